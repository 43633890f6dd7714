#include "widgets/text/eliding_label.h"

#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "widgets/text/elided_text.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace tarvolo {

ElidingLabel::ElidingLabel(QString text, style::TextStyle textStyle, style::ColorRef color, int maxLines,
                           QWidget *parent)
    : QWidget(parent), text_(std::move(text)), textStyle_(textStyle), color_(color), maxLines_(std::max(1, maxLines)) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void ElidingLabel::setText(const QString &text) {
  text_ = text;
  updateGeometry();
  update();
}

void ElidingLabel::setTextStyle(const style::TextStyle &textStyle) {
  textStyle_ = textStyle;
  updateGeometry();
  update();
}

QFont ElidingLabel::textFont() const { return toQFont(textStyle_, themeOf(this)); }

double ElidingLabel::lineStep() const { return lineHeight(textStyle_, textFont()); }

QStringList ElidingLabel::shownLines() const { return elideToLines(text_, textFont(), width(), maxLines_); }

bool ElidingLabel::isElided() const {
  const QStringList all = elideToLines(text_, textFont(), width(), 1 << 20);
  return all.size() > maxLines_;
}

int ElidingLabel::heightForWidth(int width) const {
  const auto lines = elideToLines(text_, textFont(), width, maxLines_).size();
  return int(std::ceil(std::max<qsizetype>(1, lines) * lineStep()));
}

QSize ElidingLabel::sizeHint() const {
  const QFontMetricsF fm(textFont());
  return {int(std::ceil(fm.horizontalAdvance(text_))), int(std::ceil(lineStep()))};
}

QSize ElidingLabel::minimumSizeHint() const {
  const QFontMetricsF fm(textFont());
  return {int(std::ceil(fm.horizontalAdvance(QChar(0x2026)))), int(std::ceil(lineStep()))};
}

void ElidingLabel::paintEvent(QPaintEvent *) {
  QPainter p(this);
  const AppTheme &t = themeOf(this);
  p.setFont(textFont());
  p.setPen(resolveColor(color_, t).toQColor());
  const double step = lineStep();
  double y = 0;
  for (const QString &line : shownLines()) {
    p.drawText(QRectF(0, y, width(), step), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
    y += step;
  }
}

void ElidingLabel::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  setToolTip(isElided() ? text_ : QString());
}

void ElidingLabel::changeEvent(QEvent *event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange) updateGeometry();
}

}  // namespace tarvolo
