#pragma once

#include <QWidget>

namespace tarvolo {

// Whether a control should look focused: it has the focus and the focus came
// from the keyboard, so the first control of a new window does not look
// hovered when nobody touched it.
inline bool showsFocus(const QWidget *w) {
  return w->hasFocus() && w->window() && w->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

}  // namespace tarvolo
