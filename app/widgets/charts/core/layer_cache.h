#pragma once

#include <QImage>
#include <QPainter>
#include <QSize>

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
      image_ = QImage((QSizeF(size) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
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
  // How often the layer was drawn (tests check that hover does not redraw it).
  int redraws() const { return redraws_; }

 private:
  QImage image_;
  Key key_{};
  QSize size_;
  double dpr_ = 0;
  bool valid_ = false;
  int redraws_ = 0;
};

}  // namespace tarvolo::charts
