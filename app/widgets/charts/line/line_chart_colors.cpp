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
  // Words end at white space and underscores, where a lower-case letter or a
  // digit meets a capital ("netIncome"), and before the last capital of a run
  // that a lower-case letter follows ("EPSActual"): a run of capitals is one
  // word ("PE", "SPY").
  const auto upper = [](QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); };
  const auto lower = [](QChar c) { return c.isLower(); };
  QStringList words;
  QString current;
  const auto flush = [&] {
    if (current.isEmpty()) return;
    words << current.left(1).toUpper() + current.mid(1);
    current.clear();
  };
  for (qsizetype i = 0; i < name.size(); ++i) {
    const QChar c = name[i];
    if (c.isSpace() || c == QLatin1Char('_')) {
      flush();
      continue;
    }
    if (upper(c) && !current.isEmpty()) {
      const QChar before = current.back();
      const bool afterWordEnd = lower(before) || before.isDigit();
      const bool endsCapitalRun = upper(before) && i + 1 < name.size() && lower(name[i + 1]);
      if (afterWordEnd || endsCapitalRun) flush();
    }
    current += c;
  }
  flush();
  return words.join(QLatin1Char(' '));
}

}  // namespace tarvolo
