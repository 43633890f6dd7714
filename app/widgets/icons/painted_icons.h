#pragma once

#include "style/color_ref.h"

#include <QColor>
#include <QRectF>
#include <QWidget>

class QPainter;

namespace tarvolo {

// Small icons drawn as paths, so they need no icon font or image and stay
// sharp at any scale. Each fills or strokes inside `box` in `color`.
enum class PaintedIcon {
  chevronDown,
  chevronUp,
  update,       // a clock face inside a circular arrow
  checkCircle,  // a tick in a filled circle
  warning,      // an exclamation mark in a filled triangle
};

void paintIcon(QPainter &p, PaintedIcon icon, const QRectF &box, const QColor &color);

// An arc of a quarter turn past `angleDegrees`, the spinner of a busy button.
void paintSpinner(QPainter &p, const QRectF &box, double strokeWidth, double angleDegrees, const QColor &color);

// A painted icon as a widget of its own, in a colour of the theme.
class PaintedIconWidget : public QWidget {
 public:
  PaintedIconWidget(PaintedIcon icon, double size, style::ColorRef color, QWidget *parent = nullptr);
  PaintedIcon icon() const { return icon_; }

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  PaintedIcon icon_;
  style::ColorRef color_;
};

}  // namespace tarvolo
