/*
 * Keeps the last few heights QLabel worked out, in two parallel arrays used as a ring, and empties
 * them once anything in `Measured` differs.
 */
#include "widgets/text/wrapping_label.h"

#include <QEvent>

#include <algorithm>

namespace tarvolo {

int WrappingLabel::heightForWidth(int width) const {
  Measured now{text(), font(), textFormat(), wordWrap(), margin(), indent(), alignment(), contentsMargins()};
  if (now != measured_) {
    measured_ = std::move(now);
    forget();
  }
  for (int i = 0; i < count_; ++i) {
    if (widths_[std::size_t(i)] == width) return heights_[std::size_t(i)];
  }
  const int height = QLabel::heightForWidth(width);
  widths_[std::size_t(next_)] = width;
  heights_[std::size_t(next_)] = height;
  // After four widths the fifth overwrites slot 0, while `count_` stays at 4.
  next_ = (next_ + 1) % kWidths;
  count_ = std::min(count_ + 1, kWidths);
  return height;
}

// The old numbers stay in the arrays; a count of 0 keeps the lookup from reading them.
void WrappingLabel::forget() const {
  count_ = 0;
  next_ = 0;
}

bool WrappingLabel::event(QEvent *event) {
  // Another screen may measure the same font differently.
  if (event->type() == QEvent::ScreenChangeInternal) forget();
  return QLabel::event(event);
}

void WrappingLabel::changeEvent(QEvent *event) {
  // So may a change of style.
  forget();
  QLabel::changeEvent(event);
}

}  // namespace tarvolo
