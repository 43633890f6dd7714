/*
 * Paints one line of text with a gradient as its ink, cut with an ellipsis when the widget is too
 * narrow. `sizeHint()`, `textBox()` and the painting all take their font from `font_()`, so they
 * measure what is drawn. New text or a new style also tells the layout, while a new gradient or
 * alignment only repaints.
 */
#include "widgets/text/gradient_text.h"

#include "themes/theme_context.h"
#include "themes/theme_painter.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>

#include <cmath>

namespace tarvolo {

GradientText::GradientText(QString text, std::optional<style::TextStyle> textStyle, style::LinearGradient gradient,
                           QWidget *parent)
    : QWidget(parent), text_(std::move(text)), textStyle_(std::move(textStyle)), gradient_(gradient) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void GradientText::setText(const QString &text) {
  text_ = text;
  updateGeometry();
  update();
}

void GradientText::setTextStyle(std::optional<style::TextStyle> textStyle) {
  textStyle_ = std::move(textStyle);
  updateGeometry();
  update();
}

void GradientText::setGradient(const style::LinearGradient &gradient) {
  gradient_ = gradient;
  update();
}

void GradientText::setAlignment(Qt::Alignment alignment) {
  alignment_ = alignment;
  update();
}

// The fallback style is looked up at each call and never stored.
QFont GradientText::font_() const {
  const AppTheme &t = themeOf(this);
  return toQFont(textStyle_.value_or(t.text(style::TextRole::bodyMedium)), t);
}

QSize GradientText::sizeHint() const {
  const QFontMetricsF fm(font_());
  return {int(std::ceil(fm.horizontalAdvance(text_))), int(std::ceil(fm.height()))};
}

QRectF GradientText::textBox() const {
  const QFontMetricsF fm(font_());
  const QSizeF size(std::min<double>(fm.horizontalAdvance(text_), width()), fm.height());
  // In a right-to-left layout `alignedRect` swaps left and right.
  return QStyle::alignedRect(layoutDirection(), alignment_, size.toSize(), rect());
}

void GradientText::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  const QFont font = font_();
  p.setFont(font);
  const QRectF box = textBox();
  // Qt fills glyphs with the pen's brush, so the gradient goes on the pen.
  p.setPen(QPen(QBrush(toQGradient(gradient_, box)), 0));
  // Measured against the widget and not the box, whose size is rounded: text 80.4 wide has a box
  // of 80 but stays whole in a widget of 81.
  const QString shown = QFontMetricsF(font).elidedText(text_, Qt::ElideRight, width());
  p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

void GradientText::changeEvent(QEvent *event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange) updateGeometry();
}

}  // namespace tarvolo
