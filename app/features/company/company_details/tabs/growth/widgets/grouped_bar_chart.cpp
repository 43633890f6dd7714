/*
 * Paints a grouped bar chart with one band per category and one bar per series. A paint first
 * finds the value range, then maps values to pixels through yOf, and draws the grid, the bars and
 * the labels from data_. Rows of data_.values belong to categories and their entries to series.
 * Nothing computed is kept between paints.
 */
#include "features/company/company_details/tabs/growth/widgets/grouped_bar_chart.h"

#include "style/palette.h"
#include "utils/formatting/number_format.h"
#include "themes/text_styles.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace tarvolo {

GroupedBarChart::GroupedBarChart(Data data, QWidget *parent) : QWidget(parent), data_(std::move(data)) {
  // The top and bottom margins take 44 pixels, which leaves at least 156 for the plot.
  setMinimumHeight(200);
}

void GroupedBarChart::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const AppTheme &theme = themeOf(this);
  const QColor axisText = qColor(mutedTextColor(theme));
  QFont font = toQFont(captionTextStyle(theme, width() >= 1024 ? 10 : 9), theme);
  p.setFont(font);
  const QFontMetricsF fm(font);

  // Both ends start at 0, so the zero line that bars grow from is inside the range.
  double lo = 0, hi = 0;
  for (const auto &row : data_.values) {
    for (const auto &v : row) {
      // An infinite value would stretch the scale beyond use, so it is skipped here and again when
      // drawing.
      if (!v || !std::isfinite(*v)) continue;
      lo = std::min(lo, *v);
      hi = std::max(hi, *v);
    }
  }
  if (data_.counts) {
    // Four whole steps from 0 up to the largest count or beyond.
    lo = 0;
    // A largest count of 10 gives steps of 3 and a top of 12; with all counts at 0 the top is 4.
    hi = 4 * std::max(1.0, std::ceil(hi / 4));
  } else {
    // Keeps yOf from dividing by 0 when there are no values or all are 0.
    if (hi - lo < 1e-9) hi = lo + 1;
    const double span = hi - lo;
    // Adds a tenth of the span as headroom. Values from -20 to 80 give an axis from -30 to 90,
    // while without negatives the bottom stays at 0.
    hi += span * 0.1;
    if (lo < 0) lo -= span * 0.1;
  }

  const double left = 48, right = 8, top = 16, bottom = 28;
  const QRectF plot(left, top, std::max(1.0, width() - left - right), std::max(1.0, height() - top - bottom));
  const auto yOf = [&](double v) { return plot.bottom() - (v - lo) / (hi - lo) * plot.height(); };

  // Value axis and the dashed grid.
  QPen grid(qColor(style::palette::kWhite.withAlpha(0.1)), 1, Qt::CustomDashLine);
  grid.setDashPattern({5, 5});
  for (int i = 0; i <= 4; ++i) {
    const double v = lo + (hi - lo) * i / 4.0;
    const double y = yOf(v);
    p.setPen(grid);
    p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    p.setPen(axisText);
    const QString label = data_.counts ? formatFixed(v, 0) : formatFixed(v, 1) + QStringLiteral("%");
    p.drawText(QRectF(0, y - 8, left - 6, 16), Qt::AlignRight | Qt::AlignVCenter, label);
  }

  const int groups = int(data_.categories.size());
  const int series = std::max<int>(1, int(data_.series.size()));
  // Returns after the grid is drawn, so an empty chart still shows its axis, and before the
  // division by groups.
  if (groups == 0) return;
  const double band = plot.width() / groups;
  // Bars share 80 percent of the band: 100 pixels and two series give 40 each, with 10 free on
  // either side.
  const double barWidth = std::max(2.0, band * 0.8 / series);
  const double zeroY = yOf(0);
  for (int g = 0; g < groups; ++g) {
    const double groupLeft = plot.left() + band * g + band * 0.1;
    // Rows may be missing or shorter than the series list; the bounds checks leave those bars out.
    for (int s = 0; s < series && g < int(data_.values.size()) && s < int(data_.values[std::size_t(g)].size()); ++s) {
      const std::optional<double> v = data_.values[std::size_t(g)][std::size_t(s)];
      if (!v || !std::isfinite(*v)) continue;
      const double x = groupLeft + barWidth * s;
      const double y = yOf(*v);
      // Taking the smaller y as the top and the absolute height lets negative bars hang below the
      // zero line.
      const QRectF bar(x, std::min(y, zeroY), barWidth - 1, std::fabs(zeroY - y));
      p.setPen(Qt::NoPen);
      p.setBrush(qColor(s < int(data_.colors.size()) ? data_.colors[std::size_t(s)] : style::palette::kGrey500));
      p.drawRoundedRect(bar, 2, 2);
      if (data_.barLabel) {
        const QString label = data_.barLabel(g, s, *v);
        if (!label.isEmpty()) {
          p.setPen(qColor(primaryTextColor(theme)));
          // Confines the shift and rotation to this label; without the restore, later bars would
          // be drawn tilted.
          p.save();
          p.translate(x + barWidth / 2, bar.top() - 4);
          p.rotate(-60);
          p.drawText(QPointF(0, 0), label);
          p.restore();
        }
      }
    }
    // Without a callback all categories are labelled. The range check also covers neighbour
    // indexes.
    const auto shown = [&](int i) { return i >= 0 && i < groups && (!data_.showCategoryLabel || data_.showCategoryLabel(i, groups)); };
    if (shown(g)) {
      // A label may reach halfway into a neighbour whose own label is left out.
      const double before = g > 0 && !shown(g - 1) ? band / 2 : 0;
      const double after = g + 1 < groups && !shown(g + 1) ? band / 2 : 0;
      const double room = band + before + after;
      p.setPen(axisText);
      const QRectF labelRect(plot.left() + band * g - before, plot.bottom() + 6, room, bottom - 6);
      p.drawText(labelRect, Qt::AlignHCenter | Qt::AlignTop, fm.elidedText(data_.categories[g], Qt::ElideRight, room));
    }
  }
}

}  // namespace tarvolo
