/*
 * Measures and paints a one-line text chip. Size hints, elision and painting all take their font
 * from resolvedTextStyle, which is virtual, so an override changes measurement and drawing
 * together. Setters that affect the size call updateGeometry as well as update, so that the layout
 * asks for the hints again.
 */
#include "widgets/badges/pill_badge.h"

#include "themes/theme_context.h"
#include "themes/theme_painter.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace tarvolo {

PillBadge::PillBadge(QString label, Colors colors, QWidget *parent)
    : PillBadge(style::kPillBadge, std::move(label), std::move(colors), parent) {}

PillBadge::PillBadge(const style::PillBadge &st, QString label, Colors colors, QWidget *parent)
    : QWidget(parent), st_(st), label_(std::move(label)), colors_(std::move(colors)), padding_(st.padding) {
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  // Reads the member because the parameter has been moved from. The tooltip keeps the full label
  // readable when the chip cuts it.
  setToolTip(label_);
}

void PillBadge::setLabel(const QString &label) {
  label_ = label;
  setToolTip(label_);
  updateGeometry();
  update();
}

// Colours don't enter the size hints, so a repaint is enough.
void PillBadge::setColors(const Colors &colors) {
  colors_ = colors;
  update();
}

void PillBadge::setPadding(const style::Insets &padding) {
  padding_ = padding;
  updateGeometry();
  update();
}

void PillBadge::setTextStyle(std::optional<style::TextStyle> textStyle) {
  textStyle_ = std::move(textStyle);
  updateGeometry();
  update();
}

// A style set through setTextStyle wins whole, so the label colour in colors_ then plays no part.
// Otherwise the theme's role text gets the chip's weight and that colour, or the chip style's
// colour when none is given.
style::TextStyle PillBadge::resolvedTextStyle() const {
  const AppTheme &t = themeOf(this);
  if (textStyle_) return *textStyle_;
  return t.text(st_.labelRole)
      .withWeight(st_.labelWeight)
      .withColor(colors_.color.value_or(resolveColor(st_.label, t)));
}

// Rounds up so that the full label fits: an advance of 40.3 with 20 of horizontal padding gives
// 61, where 60 would force an ellipsis.
QSize PillBadge::sizeHint() const {
  const style::TextStyle ts = resolvedTextStyle();
  const QFont font = toQFont(ts, themeOf(this));
  const QFontMetricsF fm(font);
  return {int(std::ceil(fm.horizontalAdvance(label_) + padding_.horizontal())),
          int(std::ceil(lineHeight(ts, font) + padding_.vertical()))};
}

QSize PillBadge::minimumSizeHint() const {
  // Room for the ellipsis alone.
  const QFontMetricsF fm(toQFont(resolvedTextStyle(), themeOf(this)));
  return {int(std::ceil(fm.horizontalAdvance(QChar(0x2026)) + padding_.horizontal())), sizeHint().height()};
}

QString PillBadge::shownLabel() const {
  const QFontMetricsF fm(toQFont(resolvedTextStyle(), themeOf(this)));
  // The floor of 0 covers a chip narrower than its own padding.
  return fm.elidedText(label_, Qt::ElideRight, std::max(0.0, width() - padding_.horizontal()));
}

void PillBadge::paintEvent(QPaintEvent *) {
  QPainter p(this);
  const AppTheme &t = themeOf(this);
  style::BoxDecoration box{.fill = colors_.backgroundColor, .radius = st_.radius};
  if (colors_.borderColor) box.border = style::BorderSide{*colors_.borderColor, st_.borderWidth};
  paintBox(p, QRectF(rect()), box);
  const style::TextStyle ts = resolvedTextStyle();
  p.setFont(toQFont(ts, t));
  // A style set from outside may carry no colour; the chip style's label colour then stands in.
  p.setPen(ts.color.value_or(resolveColor(st_.label, t)).toQColor());
  const QRectF text = QRectF(rect()).adjusted(padding_.left, padding_.top, -padding_.right, -padding_.bottom);
  p.drawText(text, Qt::AlignCenter | Qt::TextSingleLine, shownLabel());
}

void PillBadge::changeEvent(QEvent *event) {
  QWidget::changeEvent(event);
  // Either change can alter the font metrics, which makes the earlier size hints stale.
  if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange) updateGeometry();
}

}  // namespace tarvolo
