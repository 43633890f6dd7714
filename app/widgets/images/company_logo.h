#pragma once

#include "widgets/images/company_logo_style.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>

class QPainter;

namespace tarvolo {

struct AppTheme;

// The letters of a logo's fallback: the first letter of the label, and the
// first letter of its second word when it has one ("Apple Inc" gives "AI",
// "AAPL" gives "A"); upper-cased, empty for a blank label.
QString companyLogoLetters(const QString &label);

// What one logo box shows.
struct CompanyLogoContent {
  bool hasUrl = false;          // an address was given (the box has its fill)
  const QImage *image = nullptr;  // the picture, once loaded
  bool failed = false;          // the picture could not be loaded: the letters
  QString letters;
};

// Paints a logo box into `box` (logical pixels): with an address, the fill,
// the picture scaled to fit whole inside the inner margin and clipped to the
// rounded box (the letters when it failed, nothing while it loads); without
// one, the border alone. The scaled picture is kept per address, size and
// device pixel ratio, so a repaint costs one pixmap blit.
void paintCompanyLogo(QPainter &p, const QRectF &box, double radius, const CompanyLogoContent &content,
                      const QString &cacheKey, const AppTheme &theme,
                      const style::CompanyLogo &st = style::kCompanyLogo);

// A company's logo in a box of `side` with corners of `radius` (half the
// side or more: a circle), loaded through the app's ImageLoader. When the
// picture cannot be loaded the box shows the label's letters.
class CompanyLogo : public QWidget {
  Q_OBJECT
 public:
  enum class Status { none, loading, loaded, failed };

  CompanyLogo(std::optional<QString> logoUrl, QString label, double side = style::kCompanyLogo.side,
              double radius = style::kCompanyLogo.radius, QWidget *parent = nullptr);
  CompanyLogo(const style::CompanyLogo &st, std::optional<QString> logoUrl, QString label, QWidget *parent = nullptr);
  ~CompanyLogo() override;

  void setLogo(std::optional<QString> logoUrl, QString label);
  void setSide(double side);
  void setRadius(double radius);

  QString logoUrl() const { return url_; }
  QString letters() const { return letters_; }
  Status status() const { return status_; }
  double side() const { return side_; }
  double radius() const { return radius_; }

  QSize sizeHint() const override;

 Q_SIGNALS:
  void statusChanged();

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  void refresh();
  void setStatus(Status status);

  style::CompanyLogo st_;
  QString url_;
  QString key_;
  QString letters_;
  double side_;
  double radius_;
  Status status_ = Status::none;
  QImage image_;
};

}  // namespace tarvolo
