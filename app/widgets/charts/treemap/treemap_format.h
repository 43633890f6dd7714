#pragma once

#include "style/color.h"

#include <QString>

namespace tarvolo {

// "$1.2T", "$2.5B", "$3.4M", "$5.6K" with one decimal; below a thousand "$950".
QString formatCompactDollars(double value);
// "+1.23%", "-0.50%", "0.00%".
QString formatSignedPercent(double fraction);
// Tile colour of a change: greens from 0 up (steps at 2 % and 5 %), reds below
// 0 (steps at -2 % and -4 %), grey for not-a-number.
style::Argb changeColor(double fraction);

}  // namespace tarvolo
