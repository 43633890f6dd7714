/*
 * Groups a flat point list into one plot series per name, in order of first appearance, with dates
 * and values in parallel arrays. A second pass sorts by date any series that is out of order.
 */
#include "widgets/charts/line/line_series_builder.h"

#include "widgets/charts/line/line_chart_colors.h"

#include <algorithm>
#include <numeric>

namespace tarvolo {

std::vector<charts::LinePlotSeries> seriesByName(const LinePoints &points, const std::vector<QColor> &colors,
                                                 std::optional<QColor> pastEnd) {
  std::vector<charts::LinePlotSeries> out;
  QHash<QString, std::size_t> index;
  for (const LinePoint &p : points) {
    auto it = index.find(p.name);
    if (it == index.end()) {
      const std::size_t k = out.size();
      it = index.insert(p.name, k);
      QColor c;
      // With two colours the third series (k = 2) takes pastEnd if given, otherwise colors[0].
      // With neither, the colour stays invalid.
      if (k < colors.size()) c = colors[k];
      else if (pastEnd) c = *pastEnd;
      else if (!colors.empty()) c = colors[k % colors.size()];
      out.push_back({p.name, {}, {}, c, formatSeriesLabel(p.name)});
    }
    const auto d = p.dateTime();
    // The series already exists at this point, so one whose points are all skipped still keeps its
    // place and colour.
    if (!d || !p.value) continue;
    auto &s = out[*it];
    s.xs.push_back(double(d->millisecondsSinceEpoch()));
    s.ys.push_back(*p.value);
  }
  // The plot needs x ascending; points from the state holder already are.
  for (auto &s : out) {
    if (std::is_sorted(s.xs.begin(), s.xs.end())) continue;
    // Sorting indices keeps each value with its date: xs {3, 1, 2} gives order {1, 2, 0}. The
    // stable sort leaves equal dates in input order.
    std::vector<std::size_t> order(s.xs.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return s.xs[a] < s.xs[b]; });
    std::vector<double> xs, ys;
    for (std::size_t i : order) {
      xs.push_back(s.xs[i]);
      ys.push_back(s.ys[i]);
    }
    s.xs.swap(xs);
    s.ys.swap(ys);
  }
  return out;
}

}  // namespace tarvolo
