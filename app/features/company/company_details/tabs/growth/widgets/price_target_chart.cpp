/*
 * Turns two unordered sets of dated values into one plot on a time axis, the prices as a joined
 * line and the targets as dots. seriesOf sorts each set and splits it into x and y arrays, and the
 * constructor configures the plot and hands it the series. After that the widget keeps the plot at
 * its own size and decides whether the plot gets the wheel.
 */
#include "features/company/company_details/tabs/growth/widgets/price_target_chart.h"

#include "style/palette.h"
#include "themes/theme_context.h"
#include "utils/finance/currency_format.h"
#include "widgets/charts/core/line_plot_widget.h"

#include <QDateTime>
#include <QEvent>
#include <QLocale>

#include <algorithm>

namespace tarvolo {

namespace {

// Takes the readings by value, so it can sort them in place. The stable sort keeps readings with
// the same date in the order given.
charts::LinePlotSeries seriesOf(QString name, std::vector<PriceTargetChart::Reading> readings, QColor color) {
  std::stable_sort(readings.begin(), readings.end(),
                   [](const PriceTargetChart::Reading &a, const PriceTargetChart::Reading &b) { return a.date < b.date; });
  charts::LinePlotSeries series;
  series.name = std::move(name);
  series.color = std::move(color);
  for (const PriceTargetChart::Reading &r : readings) {
    // Milliseconds since 1970 are near 1.7e12, far below 2^53, so a double holds them exactly.
    series.xs.push_back(static_cast<double>(r.date.millisecondsSinceEpoch()));
    series.ys.push_back(r.value);
  }
  return series;
}

}  // namespace

PriceTargetChart::PriceTargetChart(std::vector<Reading> prices, std::vector<Reading> targets, const QString &currency,
                                   QWidget *parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("price-target-chart"));
  setFixedHeight(kHeight);
  charts::LinePlotConfig config;
  config.xAxis = charts::LinePlotConfig::XAxis::time;
  config.hover = charts::LinePlotConfig::Hover::nearestPoint;
  config.legend = true;
  config.freeZoom = true;
  const CurrencyNumberFormat format = currencyNumberFormat(currency, true);
  // The formatter is captured by value because the plot still calls it after this constructor has
  // returned.
  config.valueFormat = [format](double v) { return format.format(v); };
  config.timeLabel = [](qint64 ms) {
    return QLocale().toString(QDateTime::fromMSecsSinceEpoch(ms).date(), QStringLiteral("MMM d, yyyy"));
  };
  plot_ = new charts::LinePlotWidget(config, style::kLineChart, this);
  std::vector<charts::LinePlotSeries> series;
  if (!prices.empty()) series.push_back(seriesOf(QStringLiteral("Historical Price"), std::move(prices), themeOf(this).scheme.primary.toQColor()));
  if (!targets.empty()) {
    charts::LinePlotSeries dots = seriesOf(QStringLiteral("Analyst Targets"), std::move(targets), style::palette::kInfo.toQColor());
    dots.dotsOnly = kTargetDotRadius;
    series.push_back(std::move(dots));
  }
  plot_->setSeries(std::move(series));
  plot_->setFocusPolicy(Qt::ClickFocus);
  plot_->installEventFilter(this);
  // There is no layout, so the plot gets its first size here and later ones in resizeEvent.
  plot_->setGeometry(rect());
}

bool PriceTargetChart::eventFilter(QObject *watched, QEvent *event) {
  // Unfocused, the wheel goes on to the page (left unaccepted, it travels up
  // to the scroll area); focused, the plot zooms with it.
  if (watched == plot_ && event->type() == QEvent::Wheel && !plot_->hasFocus()) {
    event->ignore();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void PriceTargetChart::resizeEvent(QResizeEvent *) {
  if (plot_) plot_->setGeometry(rect());
}

}  // namespace tarvolo
