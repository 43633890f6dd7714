/*
 * Turns treemap numbers and names into what a tile can show: short money and percent text, a
 * colour step for a change, and a name cut to the room it has.
 */
#include "widgets/charts/treemap/treemap_format.h"

#include "utils/formatting/number_format.h"
#include "widgets/charts/chart_style.h"

#include <QFontMetricsF>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace tarvolo {

QString formatCompactDollars(double x) {
  return formatCompactMoney(x, {.decimals = 1, .smallDecimals = 0, .negative = CompactNegative::unscaled});
}

QString formatSignedPercent(double fraction) { return formatPercent(fraction, {.fraction = true, .sign = Sign::exceptZero}); }

style::Argb changeColor(double x) {
  const style::Treemap &st = style::kTreemap;
  // Not-a-number fails every comparison below and would end up as down3.
  if (std::isnan(x)) return st.noChange;
  if (x >= 0.05) return st.up3;
  if (x >= 0.02) return st.up2;
  if (x >= 0) return st.up1;
  // The steps below zero are strict: exactly -0.02 gives down2 and exactly -0.04 gives down3.
  if (x > -0.02) return st.down1;
  if (x > -0.04) return st.down2;
  return st.down3;
}

QString fitTileName(const QString &name, const QFontMetricsF &metrics, double width, int lines) {
  if (metrics.horizontalAdvance(name) <= width) return name;
  QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  for (QString &word : words) {
    if (metrics.horizontalAdvance(word) > width) word = metrics.elidedText(word, Qt::ElideRight, width);
  }
  // The budget is the summed width of the lines: 80 wide and 2 lines allow 160 in all, and a line
  // count below 1 counts as 1.
  return metrics.elidedText(words.join(QLatin1Char(' ')), Qt::ElideRight, width * std::max(1, lines));
}

}  // namespace tarvolo
