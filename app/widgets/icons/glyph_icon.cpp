#include "widgets/icons/glyph_icon.h"

#include "core/themes/font_loader.h"
#include "core/themes/theme_context.h"

#include <QPainter>

#include <cmath>

namespace tarvolo {

QFont glyphFont(double pixelSize, bool solid) {
  QFont font(iconFontFamily(solid));
  font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
  font.setWeight(solid ? QFont::Black : QFont::Normal);
  font.setStyleStrategy(QFont::NoFontMerging);
  return font;
}

void paintGlyph(QPainter &p, Glyph glyph, bool solid, const QRectF &box, const QColor &color) {
  p.save();
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.setFont(glyphFont(std::min(box.width(), box.height()) * 0.9, solid));
  p.setPen(color);
  p.drawText(box, Qt::AlignCenter, QString(QChar(static_cast<char16_t>(glyph))));
  p.restore();
}

GlyphIcon::GlyphIcon(Glyph glyph, double size, style::ColorRef color, bool solid, QWidget *parent)
    : QWidget(parent), glyph_(glyph), solid_(solid), color_(color) {
  const int side = int(std::lround(size));
  setFixedSize(side, side);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GlyphIcon::setGlyph(Glyph glyph, bool solid) {
  if (glyph == glyph_ && solid == solid_) return;
  glyph_ = glyph;
  solid_ = solid;
  update();
}

void GlyphIcon::setColor(style::ColorRef color) {
  if (color == color_) return;
  color_ = color;
  update();
}

void GlyphIcon::paintEvent(QPaintEvent *) {
  QPainter p(this);
  paintGlyph(p, glyph_, solid_, QRectF(rect()), resolveColor(color_, themeOf(this)).toQColor());
}

}  // namespace tarvolo
