#pragma once

#include "widgets/images/network_image_style.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace tarvolo {

// Pictures fetched from the web (avatars, post images), through the app's one
// ImageLoader (memory and disk cache, a bound on parallel downloads, failed
// addresses not asked again). Only http and https addresses are fetched, and
// at most `maxBytes` of each.
class NetworkImageCache {
 public:
  static NetworkImageCache &instance();

  // The picture, or none when the address is refused, the download fails or
  // the data is no picture. Never fails.
  QCoro::Task<std::optional<QImage>> load(QUrl url, qint64 maxBytes = style::kNetworkImage.maxBytes);
  void clear();

 private:
  NetworkImageCache();
};

// A remote picture cropped to fill the widget and clipped to a rounded
// rectangle (a circle with a radius of half the side). While it loads, and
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
  QCoro::Task<> fetch(QString url, quint64 generation);
  void setStatus(Status status);

  style::NetworkImage st_;
  double radius_;
  QString url_;
  Status status_ = Status::none;
  QImage image_;
  Fallback fallback_;
  std::optional<style::ColorRef> border_;
  double borderWidth_ = 1;
  quint64 generation_ = 0;
};

}  // namespace tarvolo
