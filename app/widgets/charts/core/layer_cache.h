#pragma once

#include <QImage>
#include <QPainter>
#include <QSize>

#include <memory>
#include <optional>
#include <utility>

namespace tarvolo::charts {

// One drawn layer kept as an image, redrawn only when its key (what the layer
// depends on: data generation, ranges, theme, hover group ...), the size or
// the device pixel ratio changes.
template <class Key>
class LayerCache {
 public:
  // The layer for `key`; `paint` draws it in logical coordinates when stale.
  template <class Paint>
  const QImage &get(const Key &key, QSize size, double dpr, Paint &&paint) {
    if (!valid_ || !(key_ == key) || size_ != size || dpr_ != dpr) {
      const QSize pixels = (QSizeF(size) * dpr).toSize();
      if (pixels != image_.size()) image_ = imageOf(pixels);
      image_.setDevicePixelRatio(dpr);
      image_.fill(Qt::transparent);
      {
        QPainter p(&image_);
        std::forward<Paint>(paint)(p);
      }
      key_ = key;
      size_ = size;
      dpr_ = dpr;
      valid_ = true;
      ++redraws_;
    }
    return image_;
  }

  void invalidate() { valid_ = false; }
  // Drops the image and its memory (the next get draws anew).
  void release() {
    image_ = QImage();
    buffer_.reset();
    capacity_ = 0;
    valid_ = false;
  }
  // How often the layer was drawn (tests check that hover does not redraw it).
  int redraws() const { return redraws_; }

 private:
  // An image of `pixels` over the kept buffer, which grows (by a quarter
  // more than asked, as a window is dragged wider) only when it must: a
  // resize then draws into memory already mapped instead of a fresh block,
  // each of whose pages costs a fault on first touch.
  QImage imageOf(QSize pixels) {
    if (pixels.isEmpty()) return QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    const qsizetype stride = qsizetype(pixels.width()) * 4;
    const qsizetype bytes = stride * pixels.height();
    if (bytes > capacity_) {
      image_ = QImage();  // no image over the old buffer is left
      capacity_ = bytes + bytes / 4;
      buffer_.reset(new uchar[std::size_t(capacity_)]);
    }
    return QImage(buffer_.get(), pixels.width(), pixels.height(), stride, QImage::Format_ARGB32_Premultiplied);
  }

  std::unique_ptr<uchar[]> buffer_;
  qsizetype capacity_ = 0;
  QImage image_;
  Key key_{};
  QSize size_;
  double dpr_ = 0;
  bool valid_ = false;
  int redraws_ = 0;
};

}  // namespace tarvolo::charts
