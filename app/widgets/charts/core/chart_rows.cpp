/*
 * Writes a double as the shortest text that reads back to the same value, whatever the locale;
 * non-finite values become "null".
 */
#include "widgets/charts/core/chart_rows.h"

#include <charconv>
#include <cmath>

namespace tarvolo::charts {

QString rowNumberText(double value) {
  if (!std::isfinite(value)) return QStringLiteral("null");
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? QString::fromLatin1(buf, int(end - buf)) : QString();
}

}  // namespace tarvolo::charts
