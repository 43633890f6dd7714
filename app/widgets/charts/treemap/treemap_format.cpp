#include "widgets/charts/treemap/treemap_format.h"

#include "widgets/charts/chart_style.h"

#include <cmath>

namespace tarvolo {

QString formatCompactDollars(double x) {
  struct Step {
    double at;
    const char *suffix;
  };
  static constexpr Step steps[] = {{1e12, "T"}, {1e9, "B"}, {1e6, "M"}, {1e3, "K"}};
  for (const Step &s : steps) {
    if (x >= s.at) return QStringLiteral("$") + QString::number(x / s.at, 'f', 1) + QLatin1String(s.suffix);
  }
  return QStringLiteral("$") + QString::number(x, 'f', 0);
}

QString formatSignedPercent(double fraction) {
  return (fraction > 0 ? QStringLiteral("+") : QString()) + QString::number(fraction * 100, 'f', 2) + QStringLiteral("%");
}

style::Argb changeColor(double x) {
  const style::Treemap &st = style::kTreemap;
  if (std::isnan(x)) return st.noChange;
  if (x >= 0.05) return st.up3;
  if (x >= 0.02) return st.up2;
  if (x >= 0) return st.up1;
  if (x > -0.02) return st.down1;
  if (x > -0.04) return st.down2;
  return st.down3;
}

}  // namespace tarvolo
