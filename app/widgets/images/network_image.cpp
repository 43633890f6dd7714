#include "widgets/images/network_image.h"

#include "themes/theme_context.h"
#include "utils/async/async.h"
#include "widgets/icons/glyph_icon.h"

#include <QBuffer>
#include <QCoro/QCoroNetworkReply>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <cmath>

namespace tarvolo {

NetworkImageCache &NetworkImageCache::instance() {
  static NetworkImageCache cache;
  return cache;
}

NetworkImageCache::NetworkImageCache() : images_(64 * 1024) {}  // cost in KiB

void NetworkImageCache::clear() { images_.clear(); }

QCoro::Task<std::optional<QImage>> NetworkImageCache::load(QUrl url, qint64 maxBytes) {
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) co_return std::nullopt;
  const QString key = url.toString(QUrl::FullyEncoded);
  if (QImage *cached = images_.object(key)) co_return std::optional<QImage>(*cached);  // a copy: co_return moves
  if (!network_) network_ = std::make_unique<QNetworkAccessManager>();
  QNetworkRequest request(url);
  request.setTransferTimeout(30000);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  QNetworkReply *reply = network_->get(request);
  std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owned(reply, [](QNetworkReply *r) { r->deleteLater(); });
  bool tooLarge = false;
  QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&tooLarge, reply, maxBytes](qint64 received, qint64) {
    if (received > maxBytes) {
      tooLarge = true;
      reply->abort();
    }
  });
  co_await reply;
  if (tooLarge || reply->error() != QNetworkReply::NoError) co_return std::nullopt;
  QByteArray data = reply->readAll();
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAutoTransform(true);
  // Pictures larger than any view shows are refused before decoding.
  const QSize size = reader.size();
  if (size.isValid() && qint64(size.width()) * size.height() > 40'000'000LL) co_return std::nullopt;
  QImage image = reader.read();
  if (image.isNull()) co_return std::nullopt;
  images_.insert(key, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes() / 1024));
  co_return image;
}

NetworkImageView::NetworkImageView(double radius, QWidget *parent)
    : NetworkImageView(style::kNetworkImage, radius, parent) {}

NetworkImageView::NetworkImageView(const style::NetworkImage &st, double radius, QWidget *parent)
    : QWidget(parent), st_(st), radius_(radius) {}

void NetworkImageView::setFallback(Fallback fallback) {
  fallback_ = std::move(fallback);
  update();
}

void NetworkImageView::setRadius(double radius) {
  radius_ = radius;
  update();
}

void NetworkImageView::setBorder(std::optional<style::ColorRef> color, double width) {
  border_ = color;
  borderWidth_ = width;
  update();
}

void NetworkImageView::setStatus(Status status) {
  if (status == status_) return;
  status_ = status;
  update();
  Q_EMIT statusChanged();
}

void NetworkImageView::setUrl(const QString &url) {
  if (url == url_ && status_ != Status::failed) return;
  url_ = url;
  image_ = QImage();
  ++generation_;
  if (url.trimmed().isEmpty()) {
    setStatus(Status::none);
    return;
  }
  setStatus(Status::loading);
  fireAndForget(fetch(url, generation_));
}

QCoro::Task<> NetworkImageView::fetch(QString url, quint64 generation) {
  QPointer<NetworkImageView> self(this);
  const qint64 limit = st_.maxBytes;
  std::optional<QImage> image = co_await NetworkImageCache::instance().load(QUrl(url), limit);
  if (!self || self->generation_ != generation) co_return;
  if (image) {
    self->image_ = *image;
    self->setStatus(Status::loaded);
  } else {
    self->setStatus(Status::failed);
  }
}

void NetworkImageView::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  const QRectF box(rect());
  const double radius = std::min(radius_, std::min(box.width(), box.height()) / 2);
  QPainterPath clip;
  clip.addRoundedRect(box, radius, radius);
  const AppTheme &theme = themeOf(this);
  p.save();
  p.setClipPath(clip);
  if (status_ == Status::loaded && !image_.isNull()) {
    // Cropped to fill.
    const QSizeF scaled = QSizeF(image_.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target(box.center().x() - scaled.width() / 2, box.center().y() - scaled.height() / 2, scaled.width(),
                        scaled.height());
    p.drawImage(target, image_);
  } else if (fallback_) {
    fallback_(p, box, status_);
  } else {
    p.fillRect(box, resolveColor(st_.placeholder, theme).toQColor());
    if (status_ == Status::failed) {
      const double side = std::min(st_.brokenIconSize, std::min(box.width(), box.height()) * 0.6);
      paintGlyph(p, Glyph::image, false, QRectF(box.center().x() - side / 2, box.center().y() - side / 2, side, side),
                 resolveColor(st_.brokenIcon, theme).toQColor());
    }
  }
  p.restore();
  if (border_) {
    QPen pen(resolveColor(*border_, theme).toQColor(), borderWidth_);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const double inset = borderWidth_ / 2;
    p.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), radius, radius);
  }
}

}  // namespace tarvolo
