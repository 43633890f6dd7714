#pragma once

class QAbstractScrollArea;

namespace tarvolo {

// True when the area exists and is scrolled to at least 90 % of its maximum extent.
bool isNearBottom(const QAbstractScrollArea *area);

}  // namespace tarvolo
