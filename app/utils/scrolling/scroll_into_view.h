#pragma once

#include <QCoro/QCoroTask>

class QWidget;

namespace tarvolo {

// Scrolls the nearest scroll area around `element` so that the element sits
// at `alignment` (0 the top, 1 the bottom) of its viewport, over `durationMs`
// with an ease-in-out curve. Completes when the scroll has ended.
QCoro::Task<> scrollIntoView(QWidget *element, double alignment, int durationMs);

}  // namespace tarvolo
