/*
 * Paints its own wrapped text, taking the lines from `elideToLines` through a small cache in
 * `wrapped()`. The height, the painting and the tooltip all ask that cache, so they agree on the
 * lines for a given width. The setters leave the cache alone, since the next lookup compares text
 * and font and empties it when either differs.
 */
#include "widgets/text/eliding_label.h"

#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "widgets/text/elided_text.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace tarvolo {

// At least one line is kept: a `maxLines` of 0 or less becomes 1, so text that isn't empty gives
// at least one line.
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

// The reference points into `wrapped_`, so it holds only until the next call, which may add, drop
// or clear entries. Callers read it at once or copy from it.
const ElidingLabel::Wrapped &ElidingLabel::wrapped(int width) const {
  QFont font = textFont();
  if (text_ != wrappedText_ || font != wrappedFont_) {
    wrappedText_ = text_;
    wrappedFont_ = std::move(font);
    wrapped_.clear();
  }
  for (const Wrapped &w : wrapped_) {
    if (w.width == width) return w;
  }
  // With four widths kept, a fifth pushes out the one added first, even if it was asked for
  // lately.
  if (wrapped_.size() == kKeptWidths) wrapped_.erase(wrapped_.begin());
  Wrapped w;
  w.width = width;
  w.lines = elideToLines(text_, wrappedFont_, width, maxLines_, &w.cut);
  wrapped_.push_back(std::move(w));
  return wrapped_.back();
}

QStringList ElidingLabel::shownLines() const { return wrapped(width()).lines; }

bool ElidingLabel::isElided() const { return wrapped(width()).cut; }

int ElidingLabel::heightForWidth(int width) const {
  // Empty text has no lines but still gets the height of one. Three lines with a step of 19.5 make
  // 58.5, rounded up to 59.
  const auto lines = wrapped(width).lines.size();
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
  if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange) {
    wrapped_.clear();
    updateGeometry();
  }
}

}  // namespace tarvolo
