#pragma once

#include "style/color.h"

#include <QString>

class QFontMetricsF;

namespace tarvolo {

// "$1.2T", "$2.5B", "$3.4M", "$5.6K" with one decimal; below a thousand "$950".
QString formatCompactDollars(double value);
// "+1.23%", "-0.50%", "0.00%".
QString formatSignedPercent(double fraction);
// Tile colour of a change: greens from 0 up (steps at 2 % and 5 %), reds below
// 0 (steps at -2 % and -4 %), grey for not-a-number.
style::Argb changeColor(double fraction);
// A tile's name set in `lines` lines of `width`: wrapped at spaces, a word
// wider than a line cut with an ellipsis (centred, it would lose both ends),
// the whole cut to what the lines hold.
QString fitTileName(const QString &name, const QFontMetricsF &metrics, double width, int lines);

}  // namespace tarvolo
