/*
 * Draws a price line over coloured bands that mark buying and selling days. The constructor
 * derives the bands from the points and creates a child plot for the line; this widget paints the
 * bands itself, and the child is drawn on top of them. Both use the plot's mapping from time to
 * pixels, which keeps the bands under the right days. Without points there is no plot, and the
 * event handlers return without doing anything.
 */
#include "features/company/company_details/tabs/trades/widgets/price_dominance_chart.h"

#include "utils/formatting/number_format.h"

#include "style/palette.h"
#include "themes/theme_context.h"
#include "utils/finance/currency_format.h"
#include "widgets/charts/core/line_plot_widget.h"

#include <QDateTime>
#include <QLocale>
#include <QPainter>

#include <algorithm>

namespace tarvolo {

namespace {

constexpr int kDominanceChartHeight = 320;

double msOf(const DateTime &date) { return static_cast<double>(date.millisecondsSinceEpoch()); }

}  // namespace

PriceDominanceChart::PriceDominanceChart(std::vector<DominancePoint> points, QString currency, bool shaded, QWidget *parent)
    : QWidget(parent), points_(std::move(points)), shaded_(shaded) {
  setObjectName(QStringLiteral("price-dominance-chart"));
  if (points_.empty()) {
    setFixedHeight(0);
    return;
  }
  setFixedHeight(kDominanceChartHeight);
  // Without shading the band list stays empty, which is enough to make paintEvent skip its work.
  if (shaded_) segments_ = dominanceSegments(points_);
  charts::LinePlotConfig config;
  config.xAxis = charts::LinePlotConfig::XAxis::time;
  config.hover = charts::LinePlotConfig::Hover::nearestPoint;
  config.hoverOnTap = false;
  const CurrencyNumberFormat format = currencyNumberFormat(currency, true);
  config.valueFormat = [format](double v) { return format.format(v); };
  config.timeLabel = [](qint64 ms) {
    return QLocale().toString(QDateTime::fromMSecsSinceEpoch(ms).date(), QStringLiteral("MMM yy"));
  };
  // The tooltip function owns a copy of the points and looks them up by hit index. That works
  // because the series below gets one x and one y per point in the same order; filtering points
  // there would shift the tooltips.
  const std::vector<DominancePoint> copy = points_;
  config.tooltipText = [copy](const std::vector<charts::LinePlotSeries> &, const std::vector<charts::LinePlotHit> &hits) {
    QStringList lines;
    for (const charts::LinePlotHit &hit : hits) {
      if (hit.index < 0 || hit.index >= static_cast<int>(copy.size())) continue;
      const DominancePoint &p = copy[static_cast<std::size_t>(hit.index)];
      lines << QLocale().toString(p.date.toQDateTime().date(), QLocale::ShortFormat)
            << QStringLiteral("Price: ") + formatFixed(p.price, 2) << p.dominance;
    }
    return lines;
  };
  plot_ = new charts::LinePlotWidget(config, style::kLineChart, this);
  charts::LinePlotSeries series;
  series.name = QStringLiteral("Price");
  series.color = themeOf(this).scheme.primary.toQColor();
  for (const DominancePoint &p : points_) {
    series.xs.push_back(msOf(p.date));
    series.ys.push_back(p.price);
  }
  plot_->setSeries({series});
  // The time axis runs on to the last day's end, so that day's band shows.
  if (shaded_ && points_.size() >= 2) {
    const double first = msOf(points_.front().date);
    const double last = msOf(points_.back().date);
    const double end = last + static_cast<double>(dominanceStepSeconds(points_)) * 1000;
    // Ten daily points span 9 days and the axis end lies 10 days after the first, so the data gets
    // the range 0 to 0.9 and the last tenth is left for the final band. Points that all share one
    // moment have no span to scale and keep the default range.
    if (last > first) plot_->setRanges({0, (last - first) / (end - first)}, {});
  }
  plot_->setGeometry(rect());
}

// The plot is not in a layout, so its geometry has to be set by hand here and at the end of the
// constructor.
void PriceDominanceChart::resizeEvent(QResizeEvent *) {
  if (plot_) plot_->setGeometry(rect());
}

void PriceDominanceChart::paintEvent(QPaintEvent *) {
  if (!plot_ || segments_.empty()) return;
  QPainter p(this);
  // The plot reports its area in its own coordinates, while this painter works in the parent's.
  // The same offset is added to the band edges below.
  const QRectF area = plot_->plotRect().translated(plot_->pos());
  if (area.width() <= 0) return;
  p.setClipRect(area);
  for (const DominanceSegment &segment : segments_) {
    const double left = plot_->mapToPixel(msOf(segment.start), 0).x() + plot_->pos().x();
    const double right = plot_->mapToPixel(msOf(segment.end), 0).x() + plot_->pos().x();
    const style::Argb color = segment.direction == DominanceDirection::buy ? style::palette::kGain : style::palette::kLoss;
    p.fillRect(QRectF(QPointF(std::min(left, right), area.top()), QPointF(std::max(left, right), area.bottom())),
               color.withAlpha(0.18).toQColor());
  }
}

}  // namespace tarvolo
