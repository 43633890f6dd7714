#pragma once

#include "style/color_ref.h"

#include <QAbstractButton>
#include <QFont>
#include <QWidget>

class QPainter;

namespace tarvolo {

// Icons of the bundled Font Awesome faces, by code point.
enum class Glyph : char16_t {
  heart = 0xf004,
  comment = 0xf075,
  share = 0xf14d,  // share-from-square
  eye = 0xf06e,
  ellipsisVertical = 0xf142,
  trash = 0xf2ed,  // trash-can
  camera = 0xf030,
  gear = 0xf013,
  grid = 0xf00a,   // table-cells
  list = 0xf03a,
  arrowRight = 0xf061,
  trendUp = 0xe098,  // arrow-trend-up
  image = 0xf03e,
  chevronRight = 0xf054,
  magnifier = 0xf002,
};

// The icon face at `pixelSize`: solid, or the outlined (regular) style.
QFont glyphFont(double pixelSize, bool solid = true);
void paintGlyph(QPainter &p, Glyph glyph, bool solid, const QRectF &box, const QColor &color);

// One glyph as a widget, centred in a square of `size`, in a colour of the theme.
class GlyphIcon : public QWidget {
  Q_OBJECT
 public:
  GlyphIcon(Glyph glyph, double size, style::ColorRef color, bool solid = true, QWidget *parent = nullptr);

  Glyph glyph() const { return glyph_; }
  bool isSolid() const { return solid_; }
  void setGlyph(Glyph glyph, bool solid);
  void setColor(style::ColorRef color);
  style::ColorRef color() const { return color_; }

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  Glyph glyph_;
  bool solid_;
  style::ColorRef color_;
};

// A glyph as a flat round button: a faint disc under the pointer, the
// pointing-hand cursor, focus from the keyboard.
class GlyphButton : public QAbstractButton {
  Q_OBJECT
 public:
  GlyphButton(Glyph glyph, double size, style::ColorRef color, bool solid = true, QWidget *parent = nullptr);

  Glyph glyph() const { return glyph_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;

 private:
  Glyph glyph_;
  double size_;
  style::ColorRef color_;
  bool solid_;
  bool hover_ = false;
};

}  // namespace tarvolo
