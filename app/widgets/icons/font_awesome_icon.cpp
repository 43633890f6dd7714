/*
 * Draws one Font Awesome glyph as centred text. The font and the theme colour are worked out again
 * at each paint, so the setters just store a value and ask for a repaint.
 */
#include "widgets/icons/font_awesome_icon.h"

#include "themes/font_loader.h"
#include "themes/theme_context.h"

#include <QPainter>

#include <cmath>

namespace tarvolo {

QString FontAwesomeGlyph::text() const {
  const char32_t point = codePoint;
  // The explicit length of 1 is needed because a lone code point has no terminator; one above
  // 0xFFFF becomes a surrogate pair.
  return QString::fromUcs4(&point, 1);
}

QFont fontAwesomeFont(FontAwesomeGlyph::Style style, double pixelSize) {
  const bool solid = style == FontAwesomeGlyph::Style::solid;
  QFont font(iconFontFamily(solid));
  // Qt needs a pixel size above zero, so 0.3, which rounds to 0, becomes 1.
  font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
  // Both styles may share one family name; the weight tells them apart.
  font.setWeight(solid ? QFont::Black : QFont::Normal);
  // Stops Qt from taking a glyph missing in this font from some other family.
  font.setStyleStrategy(QFont::NoFontMerging);
  return font;
}

FontAwesomeIcon::FontAwesomeIcon(FontAwesomeGlyph glyph, double size, style::ColorRef color, QWidget *parent)
    : QWidget(parent), glyph_(glyph), size_(size), color_(color) {
  setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

void FontAwesomeIcon::setGlyphSize(double size) {
  size_ = size;
  // The size hint depends on the size, so the layout has to ask for it again.
  updateGeometry();
  update();
}

void FontAwesomeIcon::setOffset(QPointF offset) {
  offset_ = offset;
  update();
}

void FontAwesomeIcon::setColor(style::ColorRef color) {
  color_ = color;
  update();
}

QSize FontAwesomeIcon::sizeHint() const {
  // Leaves a margin around the glyph: size 18 gives 22.5, rounded up to 23.
  const int side = int(std::ceil(size_ * 1.25));
  return {side, side};
}

void FontAwesomeIcon::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.setFont(fontAwesomeFont(glyph_.style, size_));
  p.setPen(resolveColor(color_, themeOf(this)).toQColor());
  p.drawText(QRectF(rect()).translated(offset_), Qt::AlignCenter, glyph_.text());
}

}  // namespace tarvolo
