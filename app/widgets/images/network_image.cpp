/*
 * Shows one remote picture, cropped to fill a rounded box, with a fallback until it is there.
 * `setUrl()` stores the address and its loader key, asks the shared loader for the picture and
 * calls `refresh()`, which copies the loader's answer into `image_` and `status_`. The loader's
 * `finished` signal leads to `refresh()` again for a picture that arrives later. `paintEvent()`
 * works from that stored state alone and never asks the loader.
 */
#include "widgets/images/network_image.h"

#include "themes/theme_context.h"
#include "widgets/icons/glyph_icon.h"

#include "widgets/images/image_loader.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tarvolo {

NetworkImageView::NetworkImageView(double radius, QWidget *parent)
    : NetworkImageView(style::kNetworkImage, radius, parent) {}

NetworkImageView::NetworkImageView(const style::NetworkImage &st, double radius, QWidget *parent)
    : QWidget(parent), st_(st), radius_(radius) {
  // The loader reports every address to every view, so each view picks out its own key.
  connect(&ImageLoader::instance(), &ImageLoader::finished, this, [this](const QString &key, bool) {
    if (!key_.isEmpty() && key == key_) refresh();
  });
}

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
  // After a failure the same address may be set again, but the loader still answers failed until
  // it has forgotten that address.
  if (url == url_ && status_ != Status::failed) return;
  url_ = url;
  image_ = QImage();
  if (url.trimmed().isEmpty()) {
    key_.clear();
    setStatus(Status::none);
    return;
  }
  key_ = ImageLoader::keyOf(url);
  setStatus(Status::loading);
  ImageLoader::instance().request(url, st_.maxBytes);
  // Needed because `request()` reports nothing for an address already known; a picture in memory
  // or just read from disk is taken here.
  refresh();
}

void NetworkImageView::refresh() {
  if (key_.isEmpty()) return;
  ImageLoader &loader = ImageLoader::instance();
  if (std::optional<QImage> image = loader.cached(url_)) {
    image_ = std::move(*image);
    setStatus(Status::loaded);
    // `setStatus()` does not repaint when the status was already loaded, yet the image may be new.
    update();
  } else if (loader.hasFailed(url_)) {
    image_ = QImage();
    setStatus(Status::failed);
  }
}

void NetworkImageView::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  const QRectF box(rect());
  // At most half the shorter side: a radius of 500 in a 40 x 60 box becomes 20.
  const double radius = std::min(radius_, std::min(box.width(), box.height()) / 2);
  QPainterPath clip;
  clip.addRoundedRect(box, radius, radius);
  const AppTheme &theme = themeOf(this);
  p.save();
  p.setClipPath(clip);
  if (status_ == Status::loaded && !image_.isNull()) {
    // Cropped to fill.
    const QSizeF scaled = QSizeF(image_.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    // Centred, so the excess is cut equally on both sides: a 200 x 100 picture in a 50 x 50 box
    // scales to 100 x 50 and starts at x = 25 - 50 = -25.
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
  // Ends the clip, so that the border is not cut by it.
  p.restore();
  if (border_) {
    QPen pen(resolveColor(*border_, theme).toQColor(), borderWidth_);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // A pen is centred on its path; moving the path in by half the width keeps the whole stroke
    // inside the widget.
    const double inset = borderWidth_ / 2;
    p.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), radius, radius);
  }
}

}  // namespace tarvolo
