/*
 * Turns correlations and candles into the rows that the result charts draw, and builds the chart
 * widgets. predictionRows and futureMovesData keep no state between calls and cut the matches down
 * to those with the largest abs_beta; the line chart builders then group rows into series by label
 * or code. Each builder returns a new widget under `parent`, and its data is set once while
 * building, so new results need a new widget.
 */
#include "features/correlation/correlation_results/widgets/correlation_charts.h"

#include "style/palette.h"
#include "themes/theme_context.h"
#include "utils/formatting/number_format.h"
#include "utils/logging/logger.h"
#include "widgets/charts/chart_style.h"
#include "widgets/charts/core/bar_plot_widget.h"
#include "widgets/charts/core/line_plot_widget.h"

#include <QFontMetricsF>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <map>

namespace tarvolo {

namespace {

constexpr qint64 kChartDayMs = 86'400'000;
constexpr int kScenarioDays = 30;
constexpr int kResultChartHeight = 400;

// Works on its own copy, so the caller's order is untouched. The stable sort lets equal abs_beta
// values keep their input order, which makes the cut at `keep` repeatable.
QList<Correlation> byAbsBetaTop(QList<Correlation> list, int keep) {
  std::stable_sort(list.begin(), list.end(), [](const Correlation &a, const Correlation &b) { return a.abs_beta > b.abs_beta; });
  if (list.size() > keep) list.resize(keep);
  return list;
}

QString startYear(const Correlation &c) { return QString::number(c.start_date.toQDateTime().date().year()); }

// Holds the histogram at the width its bar labels need and scrolls it sideways
// when the screen is narrower; up-and-down wheel turns go on to the page.
class SidewaysChartScroll : public QScrollArea {
 public:
  explicit SidewaysChartScroll(QWidget *parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    // The chart grows with the viewport but not below its minimum width, so the sideways bar is
    // needed only once the viewport is narrower than that.
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
  }
  // A width of 0 lets the surrounding layout make the area narrower than the chart; otherwise
  // there would be nothing to scroll.
  QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }
  QSize sizeHint() const override {
    const QWidget *content = widget();
    if (!content) return {0, 0};
    // Room for the bar is always kept: the height must not hang on a width
    // the surrounding layout has not given yet.
    return {content->minimumWidth(), content->height() + horizontalScrollBar()->sizeHint().height()};
  }

 protected:
  void wheelEvent(QWheelEvent *event) override {
    // Ignored events go on to the parent widget. A turn of (0, 120) is passed on, (120, 0) scrolls
    // the chart, and a tie counts as up-and-down.
    if (std::abs(event->angleDelta().y()) >= std::abs(event->angleDelta().x())) {
      event->ignore();
      return;
    }
    QScrollArea::wheelEvent(event);
  }
};

}  // namespace

// The band opens at the candle kPatternCandles from the end, or at the first one when there are
// fewer, and closes at now rather than at the last candle. Without candles it covers the last 40
// days.
std::pair<qint64, qint64> patternBand(const ChartCandles &candles, qint64 nowMs) {
  if (candles.isEmpty()) return {nowMs - 40 * kChartDayMs, nowMs};
  const qsizetype n = candles.size();
  const qsizetype first = n >= kPatternCandles ? n - kPatternCandles : 0;
  return {candles[first].time, nowMs};
}

ChartCandles mainChartCandles(const ChartCandles &candles) {
  if (candles.size() <= kMainChartCandles) return candles;
  return candles.mid(candles.size() - kMainChartCandles);
}

// Gives the nearest multiple of 5: 7.4 goes to 5, 7.5 to 10 and -2.5 to -5. Small moves of either
// sign, such as 2.4 and -2.4, share group 0.
int scenarioGroup(double g) {
  return int(std::round(g / 5)) * 5;  // std::round takes halves away from zero
}

// Puts the price history and the scenarios on one scale where the first history close is 100.
// Closes of 50, 55 and 60 become 100, 110 and 120 at days -2, -1 and 0. The early return for empty
// input also guards front() and back() below.
std::vector<PredictionRow> predictionRows(const QString &ticker, const ChartCandles &candles,
                                          const QList<Correlation> &correlations) {
  std::vector<PredictionRow> rows;
  if (candles.isEmpty() || correlations.isEmpty()) return rows;
  const ChartCandles history = candles.size() > kPredictionHistory ? candles.mid(candles.size() - kPredictionHistory) : candles;
  const double base = history.front().close;
  const int n = int(history.size());
  const QString historyLabel = ticker + QStringLiteral(" Price");
  for (int i = 0; i < n; ++i) {
    // A first close of 0 cannot be divided by, so the history is drawn flat at 100.
    const double price = base != 0 ? history[i].close / base * 100 : 100;
    rows.push_back({i - (n - 1), price, PredictionType::historical, historyLabel});
  }
  // Read before any scenario row is added, so it is the last history price; each scenario starts
  // from it.
  const double start = rows.back().price;
  // Groups in order of first appearance, then by size (a stable sort).
  std::vector<std::pair<int, std::vector<double>>> groups;
  for (const Correlation &c : byAbsBetaTop(correlations, kMovesChartMatches)) {
    const int key = scenarioGroup(c.prediction_growth_percent);
    auto it = std::find_if(groups.begin(), groups.end(), [&](const auto &g) { return g.first == key; });
    if (it == groups.end()) {
      groups.push_back({key, {c.prediction_growth_percent}});
    } else {
      it->second.push_back(c.prediction_growth_percent);
    }
  }
  std::stable_sort(groups.begin(), groups.end(), [](const auto &a, const auto &b) { return a.second.size() > b.second.size(); });
  for (const auto &[key, moves] : groups) {
    double sum = 0;
    for (double m : moves) sum += m;
    // The label and the line use the mean of the moves, not the group's key: 6 and 7 both fall in
    // group 5 and give 6.50%. A mean of exactly 0 counts as bearish.
    const double mean = sum / double(moves.size());
    const QString label = QStringLiteral("Scenario: ") + formatFixed(mean, 2) + QStringLiteral("% (") +
                          formatCount(double(moves.size())) + QStringLiteral(" cases)");
    const PredictionType type = mean > 0 ? PredictionType::bullish : PredictionType::bearish;
    // A straight line over 31 points. From 120 with a mean of 6.5 it passes 123.9 on day 15 and
    // ends at 127.8; day 0 repeats the start price so that the line joins the history.
    for (int j = 0; j <= kScenarioDays; ++j)
      rows.push_back({j, start * (1 + (double(j) / kScenarioDays) * (mean / 100)), type, label});
  }
  return rows;
}

// Filters first, then cuts by abs_beta, then sorts by target date. Cutting before the filter would
// let strong matches of the other direction use up the places, and the date sort has to come last
// because it sets each row's index.
std::vector<MoveRow> futureMovesData(const QList<Correlation> &correlations, MovesSelection selection) {
  QList<Correlation> chosen;
  for (const Correlation &c : correlations) {
    if (selection == MovesSelection::all || (selection == MovesSelection::bullish && c.prediction_bullish) ||
        (selection == MovesSelection::bearish && c.prediction_bearish)) {
      chosen.push_back(c);
    }
  }
  chosen = byAbsBetaTop(std::move(chosen), kMovesChartMatches);
  std::stable_sort(chosen.begin(), chosen.end(), [](const Correlation &a, const Correlation &b) { return a.target_date < b.target_date; });
  std::vector<MoveRow> rows;
  for (int i = 0; i < int(chosen.size()); ++i) {
    const Correlation &c = chosen[i];
    // The index is the place in date order and says nothing of the time between matches. Matches
    // of one ticker and start year share a code, for example SPY_2020.
    rows.push_back({i, c.prediction_growth_percent, c.second_ticker + u'_' + startYear(c),
                    c.second_ticker + QStringLiteral(" (") + startYear(c) + u')'});
  }
  return rows;
}

QString histogramBarLabel(const HistogramBin &bin) {
  return bin.lbl + u'\n' + formatCount(double(bin.count)) + (bin.count == 1 ? QStringLiteral(" move") : QStringLiteral(" moves"));
}

QWidget *buildMovesDistributionChart(const QList<HistogramBin> &bins, QWidget *parent) {
  const AppTheme &theme = themeOf(parent);
  charts::BarPlotConfig config;
  config.mergeCategories = false;
  config.barPixels = 50;
  config.radius = style::kBarChart.barRadius;
  config.fill = charts::BarPlotConfig::Fill::gradient;
  config.gradient = style::kBarChart.barGradient;
  config.gradient.axis = style::GradientAxis::topToBottom;
  int largest = 0;
  for (const HistogramBin &b : bins) largest = std::max(largest, b.count);
  config.axisMin = 0;
  // One above the largest count leaves room over the tallest bar, and keeps the axis from having
  // no length when there are no bins.
  config.axisMax = largest + 1;
  config.gridColor = style::chartcolors::kGrid.toQColor();
  config.gridDash = style::kChartAxis.gridDash;
  config.valueLabels = true;
  config.valueLabelColor = theme.scheme.onPrimary.toQColor();
  // Holds its own copy of the bins, since the chart can call it after this function has returned.
  config.valueLabelText = [bins](int i) { return i >= 0 && i < bins.size() ? histogramBarLabel(bins[i]) : QString(); };
  config.categoryLabelShift = 7.5;
  config.readout = charts::BarPlotConfig::Readout::nameValue;
  config.readoutOnTap = true;
  config.format = [](double v) { return formatNumber(v, {.decimals = 0}); };
  auto *chart = new charts::BarPlotWidget(config, style::kBarChart, parent);
  chart->setObjectName(QStringLiteral("correlation-moves-distribution"));
  std::vector<charts::BarPlotItem> items;
  for (const HistogramBin &b : bins) items.push_back({formatPercent(b.move, {.decimals = 0}), double(b.count)});
  chart->setItems(std::move(items));
  chart->setFixedHeight(kResultChartHeight);

  // Each bar's two-line label must fit over its own slot, or neighbours overlap.
  QFont labelFont(theme.fontFamily);
  labelFont.setPixelSize(10);
  const QFontMetricsF metrics(labelFont);
  double widest = 0;
  for (const HistogramBin &b : bins) {
    for (const QString &line : histogramBarLabel(b).split(u'\n')) widest = std::max(widest, metrics.horizontalAdvance(line));
  }
  constexpr double kLabelGap = 4;
  constexpr double kAxisRoom = 48;  // the count axis and the plot's side padding
  // Ten bins whose widest line is 61 pixels need 48 + 10 * 65 = 698; with a widest line of 40 the
  // bar's own 50 pixels decide, giving 548.
  chart->setMinimumWidth(int(std::ceil(kAxisRoom + bins.size() * std::max(config.barPixels.value_or(50.0), widest + kLabelGap))));
  auto *scroll = new SidewaysChartScroll(parent);
  scroll->setObjectName(QStringLiteral("correlation-moves-distribution-scroll"));
  scroll->setWidget(chart);
  // Has to follow setWidget, which turns the chart's background filling on.
  chart->setAutoFillBackground(false);
  return scroll;
}

QWidget *buildPredictionChart(const QString &ticker, const ChartCandles &candles, const QList<Correlation> &correlations,
                              QWidget *parent) {
  const AppTheme &theme = themeOf(parent);
  const std::vector<PredictionRow> rows = predictionRows(ticker, candles, correlations);
  charts::LinePlotConfig config;
  config.xAxis = charts::LinePlotConfig::XAxis::index;
  config.smooth = true;
  config.stroke = 1;
  config.hover = charts::LinePlotConfig::Hover::nearestPoint;
  config.fadeUnselected = true;
  config.fadedAlpha = 50;
  config.niceValueRange = true;
  config.indexLabel = [](double x) {
    const int day = int(std::lround(x));
    return day == 0 ? QStringLiteral("Today") : formatNumber(double(day), {.grouping = false}) + u'd';
  };
  config.valueFormat = [](double v) { return formatNumber(v, {.decimals = 0}); };
  config.ruleX = 0;  // today
  config.ruleColor = theme.scheme.onSurface.withAlpha(0.3).toQColor();
  std::vector<charts::LinePlotSeries> series;
  // Maps a label to a place in `series` and not to an address, because push_back may move the
  // elements.
  std::map<QString, std::size_t> byLabel;
  for (const PredictionRow &row : rows) {
    auto it = byLabel.find(row.label);
    if (it == byLabel.end()) {
      charts::LinePlotSeries s;
      s.name = row.label;
      switch (row.type) {
        case PredictionType::historical: s.color = theme.scheme.primary.toQColor(); s.stroke = 2; break;
        case PredictionType::bullish: s.color = style::palette::kGain.withAlpha(0.7).toQColor(); break;
        case PredictionType::bearish: s.color = style::palette::kLoss.withAlpha(0.7).toQColor(); break;
      }
      it = byLabel.emplace(row.label, series.size()).first;
      series.push_back(std::move(s));
    }
    series[it->second].xs.push_back(row.dayOffset);
    series[it->second].ys.push_back(row.price);
  }
  auto *chart = new charts::LinePlotWidget(config, style::kLineChart, parent);
  chart->setObjectName(QStringLiteral("correlation-prediction-chart"));
  chart->setSeries(std::move(series));
  chart->setFixedHeight(kResultChartHeight);
  return chart;
}

QWidget *buildMovesChart(const std::vector<MoveRow> &rows, const QList<QColor> &colors, QWidget *parent) {
  if (rows.empty()) {
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("correlation-moves-empty"));
    return box;
  }
  charts::LinePlotConfig config;
  config.xAxis = charts::LinePlotConfig::XAxis::index;
  config.smooth = true;
  config.stroke = 0.5;
  config.points = true;
  config.hover = charts::LinePlotConfig::Hover::nearestPoint;
  config.fadeUnselected = true;
  config.fadedAlpha = 100;
  config.valueFormat = [](double v) { return formatPercent(v, {.decimals = 2}); };
  config.tooltipText = [](const std::vector<charts::LinePlotSeries> &series, const std::vector<charts::LinePlotHit> &hits) {
    QStringList lines;
    for (const charts::LinePlotHit &h : hits) {
      if (h.series < 0 || h.series >= int(series.size())) continue;
      const charts::LinePlotSeries &s = series[std::size_t(h.series)];
      if (h.index < 0 || h.index >= int(s.ys.size())) continue;
      lines << s.displayName() << QStringLiteral("Change: ") + formatPercent(s.ys[std::size_t(h.index)], {.decimals = 2});
    }
    return lines;
  };
  std::vector<charts::LinePlotSeries> series;
  std::map<QString, std::size_t> byCode;
  for (const MoveRow &row : rows) {
    auto it = byCode.find(row.code);
    if (it == byCode.end()) {
      charts::LinePlotSeries s;
      s.name = row.code;
      s.label = row.ticker;
      const std::size_t k = series.size();
      // Colours go round when there are more series than colours: with 3 colours the fourth series
      // gets the first again. The empty case is split off because a remainder by 0 is undefined.
      s.color = colors.isEmpty() ? style::palette::kNeutral.toQColor() : colors[qsizetype(k) % colors.size()];
      it = byCode.emplace(row.code, k).first;
      series.push_back(std::move(s));
    }
    // Rows of one code form one line even when other codes lie between them: indexes 0 and 4
    // become two neighbouring points of the series.
    series[it->second].xs.push_back(row.index);
    series[it->second].ys.push_back(row.close);
  }
  auto *chart = new charts::LinePlotWidget(config, style::kLineChart, parent);
  chart->setObjectName(QStringLiteral("correlation-moves-chart"));
  chart->setSeries(std::move(series));
  chart->setFixedHeight(kResultChartHeight);
  return chart;
}

}  // namespace tarvolo
