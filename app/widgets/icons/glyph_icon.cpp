/*
 * Paints icon-font glyphs as text, either as a plain icon or inside a round button. Both widgets
 * go through `paintGlyph`, passing a square box and a colour resolved from the theme at paint
 * time, so a change to glyph scaling there affects both.
 */
#include "widgets/icons/glyph_icon.h"

#include "themes/font_loader.h"
#include "themes/theme_context.h"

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

// Saves and restores the painter, so the caller's font, pen and hints survive the call.
void paintGlyph(QPainter &p, Glyph glyph, bool solid, const QRectF &box, const QColor &color) {
  p.save();
  p.setRenderHint(QPainter::TextAntialiasing, true);
  // The shorter side sets the font size, with a little room left: a 20 by 30 box gives 18 pixels.
  p.setFont(glyphFont(std::min(box.width(), box.height()) * 0.9, solid));
  p.setPen(color);
  // The enum's underlying type is 16 bits wide, so one QChar holds the whole code point.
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

GlyphButton::GlyphButton(Glyph glyph, double size, style::ColorRef color, bool solid, QWidget *parent)
    : QAbstractButton(parent), glyph_(glyph), size_(size), color_(color), solid_(solid) {
  setCursor(Qt::PointingHandCursor);
  // The button is reached with Tab but doesn't take the focus on a click, so the focus disc
  // doesn't linger after a mouse press.
  setFocusPolicy(Qt::TabFocus);
  // The button is larger than its glyph to make room for the disc: size 16 gives a side of 28.
  // `sizeHint` repeats this formula and has to stay in step.
  const int side = int(std::lround(size_ * 1.75));
  setFixedSize(side, side);
}

QSize GlyphButton::sizeHint() const {
  const int side = int(std::lround(size_ * 1.75));
  return {side, side};
}

void GlyphButton::enterEvent(QEnterEvent *event) {
  hover_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void GlyphButton::leaveEvent(QEvent *event) {
  hover_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

void GlyphButton::paintEvent(QPaintEvent *) {
  const AppTheme &theme = themeOf(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QColor color = resolveColor(color_, theme).toQColor();
  if (hover_ || hasFocus() || isDown()) {
    QColor disc = color;
    // Replaces the colour's own alpha; a pressed button gets the stronger disc even while hovered.
    disc.setAlphaF(isDown() ? 0.18 : 0.1);
    p.setPen(Qt::NoPen);
    p.setBrush(disc);
    p.drawEllipse(QRectF(rect()));
  }
  // Centres the glyph box in the disc: with size 16 and side 28 it starts at 6 on both axes.
  const QRectF box((width() - size_) / 2, (height() - size_) / 2, size_, size_);
  paintGlyph(p, glyph_, solid_, box, color);
}

}  // namespace tarvolo
