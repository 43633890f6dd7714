#include "widgets/charts/line/line_chart_colors.h"

#include "constants/app_constants.h"

#include <algorithm>

namespace tarvolo {

std::vector<QColor> resolveLineColors(const std::vector<QColor> &colors) {
  if (colors.empty()) return AppConstants::graphColors();
  if (colors.size() == 1) return {colors[0], colors[0]};
  return colors;
}

std::vector<QColor> visibleLineColors(const std::vector<QColor> &resolved, const QStringList &seriesNames,
                                      const QStringList &hiddenSeries) {
  std::vector<QColor> out = resolved;
  for (const QString &name : hiddenSeries) {
    const qsizetype i = seriesNames.indexOf(name);
    if (i < 0 || std::size_t(i) >= resolved.size()) continue;
    const auto it = std::find(out.begin(), out.end(), resolved[std::size_t(i)]);
    if (it != out.end()) out.erase(it);
  }
  return out;
}

QString formatSeriesLabel(const QString &name) {
  QStringList pieces;
  QString current;
  for (const QChar c : name) {
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) {
      pieces << current;
      current.clear();
    }
    current += c;
  }
  pieces << current;
  QStringList words;
  for (const QString &p : pieces) {
    if (p.isEmpty()) continue;
    words << p.left(1).toUpper() + p.mid(1);
  }
  return words.join(QLatin1Char(' '));
}

}  // namespace tarvolo
