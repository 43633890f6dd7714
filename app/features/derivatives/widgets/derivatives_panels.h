#pragma once

#include "features/derivatives/blocs/derivatives_state.h"
#include "features/derivatives/widgets/exchange_series.h"
#include "style/color.h"

#include <QImage>
#include <QWidget>

#include <optional>
#include <vector>

class QPainter;
class QRectF;

namespace tarvolo {

// A mini line's picture at a box's size: evenly spaced points scaled to
// their own low and high, a 2 px line in `color` on a clear ground; null for
// fewer than two values.
QImage sparklineImage(const QSizeF &box, const std::vector<double> &values, style::Argb color, qreal dpr);
// The same line drawn into `target`, a premultiplied picture that holds the
// colour `ground` where the line goes, its picture's top left corner at the
// device pixel `origin` (clipped to the target): a row's picture gets its
// line without a picture of its own to blend.
void drawSparkline(QImage &target, const QPoint &origin, const QSizeF &box, const std::vector<double> &values,
                   style::Argb color, qreal dpr, QRgb ground);

// The small line without axes under each exchange: evenly spaced points,
// scaled to their own low and high; fewer than two values keep the space.
class MiniSparkline : public QWidget {
 public:
  MiniSparkline(std::vector<double> values, style::Argb color, int height, QWidget *parent = nullptr);
  const std::vector<double> &values() const { return values_; }
  static void paint(QPainter &p, const QRectF &box, const std::vector<double> &values, style::Argb color);

 protected:
  void paintEvent(QPaintEvent *) override;

 private:
  std::vector<double> values_;
  style::Argb color_;
};

// Liquidation density by price as horizontal lines, the reference price in white.
class LiquidationStripe : public QWidget {
 public:
  LiquidationStripe(std::vector<DerivativesLiquidationBin> bins, std::optional<double> refPrice, QWidget *parent = nullptr);
  static constexpr int kHeight = 160;
  static void paint(QPainter &p, const QRectF &box, const std::vector<DerivativesLiquidationBin> &bins,
                    const std::optional<double> &refPrice);

 protected:
  void paintEvent(QPaintEvent *) override;

 private:
  std::vector<DerivativesLiquidationBin> bins_;
  std::optional<double> refPrice_;
};

// One row of a panel: a line of text, a fraction bar, a mini line or the
// liquidation stripe.
struct DerivativesPanelItem {
  enum class Kind { line, bar, sparkline, stripe };
  Kind kind = Kind::line;
  QString text;
  int role = 0;                   // lines: 0 body, 1 title, 2 label, 3 hint
  std::optional<style::Argb> dot;  // lines: a coloured dot before the text
  QString toolTip;
  double fraction = 0;             // bars
  style::Argb color, track;        // bars and lines
  int height = 0;                  // bars, lines and the stripe
  std::vector<double> values;      // mini lines
  std::vector<DerivativesLiquidationBin> bins;  // the stripe
  std::optional<double> refPrice;
  bool operator==(const DerivativesPanelItem &) const = default;
};

// A panel of the dashboard: a card painted from a list of rows, in the chart
// kit's manner (no child widgets). Each state lays a new list; one equal to
// the list shown changes nothing, and the panel asks for a new layout only
// when the heights of its rows moved.
class DerivativesPanel : public QWidget {
  Q_OBJECT
 public:
  explicit DerivativesPanel(QWidget *parent = nullptr);
  // Every line of text the panel shows, in order (tests, accessibility).
  QStringList texts() const;
  const std::vector<DerivativesPanelItem> &items() const { return items_; }
  int repaintsAsked() const { return repaintsAsked_; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void clear();
  void addLine(const QString &text, int role = 0, std::optional<style::Argb> dot = std::nullopt, QString toolTip = {});
  void addBar(double fraction, style::Argb color, style::Argb track, int height);
  void addSparkline(std::vector<double> values, style::Argb color, int height);
  void addStripe(std::vector<DerivativesLiquidationBin> bins, std::optional<double> refPrice);
  // Shows the rows laid since clear().
  void finish();

  void paintEvent(QPaintEvent *) override;
  bool event(QEvent *event) override;

 private:
  // The height of a row, and of each row, at a content width.
  static int rowHeight(const DerivativesPanelItem &item, int contentWidth);
  std::vector<int> rowHeights(const std::vector<DerivativesPanelItem> &items, int contentWidth) const;
  int contentWidth(int width) const;
  // The card around the rows' picture `rows` (logical): its rounded corners
  // and margins, the long inner runs filled opaque.
  void paintCard(QPainter &p, const QRect &rows) const;

  std::vector<DerivativesPanelItem> items_;
  std::vector<DerivativesPanelItem> building_;
  mutable int cachedWidth_ = -1;
  mutable std::vector<int> cachedHeights_;
  // The picture of the rows on the card's colour (a small margin around
  // their boxes), at the content width and pixel ratio shown. A row is drawn
  // into it again only when a frame changed it (or it moved): a repaint
  // redraws the changed rows in view and copies the picture.
  QImage rowsPicture_;
  std::vector<char> rowStale_;
  int repaintsAsked_ = 0;
};

class ExchangeDominanceBar : public DerivativesPanel {
  Q_OBJECT
 public:
  using DerivativesPanel::DerivativesPanel;
  void setData(const std::vector<DerivativesExchangeSnapshot> &exchanges, const std::optional<QString> &liquidityMode);
};

class FundingOiPanel : public DerivativesPanel {
  Q_OBJECT
 public:
  using DerivativesPanel::DerivativesPanel;
  void setData(const DerivativesSnapshot &snapshot, const DerivativesHistory &history);

 private:
  ExchangeSeriesCache series_;
};

class SpotPerpDivergencePanel : public DerivativesPanel {
  Q_OBJECT
 public:
  using DerivativesPanel::DerivativesPanel;
  void setData(const DerivativesSnapshot &snapshot, const DerivativesHistory &history);

 private:
  ExchangeSeriesCache series_;
};

class LiquidityPanel : public DerivativesPanel {
  Q_OBJECT
 public:
  using DerivativesPanel::DerivativesPanel;
  void setData(const DerivativesSnapshot &snapshot, const std::optional<DerivativesMetadata> &metadata);
};

class LiquidationPanel : public DerivativesPanel {
  Q_OBJECT
 public:
  using DerivativesPanel::DerivativesPanel;
  void setData(const std::optional<DerivativesLiquidation> &liquidation, const std::optional<DerivativesCoverage> &coverage,
               const std::optional<DerivativesMetadata> &metadata);
};

}  // namespace tarvolo
