#pragma once

#include "widgets/images/network_image_style.h"

#include <QImage>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace tarvolo {

// A remote picture, through the app's one ImageLoader, cropped to fill the
// widget and clipped to a rounded rectangle (a circle with a radius of half the side). While it loads, and
// when there is none, `fallback` paints the box (a placeholder tone by
// default; a broken-image icon after a failure).
class NetworkImageView : public QWidget {
  Q_OBJECT
 public:
  enum class Status { none, loading, loaded, failed };
  using Fallback = std::function<void(QPainter &, const QRectF &, Status)>;

  explicit NetworkImageView(double radius, QWidget *parent = nullptr);
  NetworkImageView(const style::NetworkImage &st, double radius, QWidget *parent = nullptr);

  void setUrl(const QString &url);
  QString url() const { return url_; }
  Status status() const { return status_; }
  void setFallback(Fallback fallback);
  void setRadius(double radius);
  // A border drawn over the picture (none by default).
  void setBorder(std::optional<style::ColorRef> color, double width = 1);
  const QImage &image() const { return image_; }

 Q_SIGNALS:
  void statusChanged();

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  void refresh();
  void setStatus(Status status);

  style::NetworkImage st_;
  double radius_;
  QString url_;
  Status status_ = Status::none;
  QImage image_;
  Fallback fallback_;
  std::optional<style::ColorRef> border_;
  double borderWidth_ = 1;
  QString key_;  // the loader's key of url_
};

}  // namespace tarvolo
