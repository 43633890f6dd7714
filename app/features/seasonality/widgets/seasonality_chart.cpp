/*
 * Draws one ticker's seasonality as a card with three stacked pages (an empty notice, the bars,
 * the lines with their legend) and a toggle under it. Data enters through setInputs, which
 * computes the series and fills both plots at once, whichever is visible. The toggle calls
 * setView, which changes only view_. Both end in showData, the one place that picks the page from
 * hasInputs_, data_.empty and view_.
 */
#include "features/seasonality/widgets/seasonality_chart.h"

#include "features/seasonality/widgets/seasonality_legend.h"

#include "style/palette.h"
#include "themes/theme_context.h"
#include "utils/formatting/number_format.h"
#include "widgets/charts/chart_style.h"
#include "widgets/charts/core/bar_plot_widget.h"
#include "widgets/charts/core/line_plot_widget.h"

#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <cmath>

namespace tarvolo {

namespace {

constexpr int kSeasonalityCardInset = 16;

// One decimal only for a value under 10 in size that is not whole: 2.5 keeps its decimal, while 3
// and 12.5 are formatted with none.
QString percentLabel(double v) { return formatNumber(v, {.decimals = std::abs(v) < 10 && v != std::floor(v) ? 1 : 0}) + u'%'; }

}  // namespace

// `height` fixes the card alone; the toggle sits below it, so the whole widget is taller. Every
// child is built here and later calls only refill them, which lets setInputs start from the plots'
// current configs.
SeasonalityChart::SeasonalityChart(int height, QWidget *parent) : QWidget(parent), height_(height) {
  setObjectName(QStringLiteral("seasonality-chart"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  card_ = new QWidget(this);
  card_->setObjectName(QStringLiteral("seasonality-chart-card"));
  card_->setFixedHeight(height_);
  const AppTheme &theme = themeOf(this);
  card_->setAttribute(Qt::WA_StyledBackground, true);
  // The object name in the selector keeps the border and background on the card; without it the
  // rule would reach the child widgets too.
  card_->setStyleSheet(QStringLiteral("#seasonality-chart-card { background: %1; border: 1px solid %2; border-radius: 12px; }")
                           .arg(theme.scheme.surface.toQColor().name(QColor::HexArgb),
                                theme.scheme.onSurface.withAlpha(0.1).toQColor().name(QColor::HexArgb)));
  stack_ = new QStackedLayout(card_);
  stack_->setContentsMargins(kSeasonalityCardInset, kSeasonalityCardInset, kSeasonalityCardInset, kSeasonalityCardInset);

  empty_ = new QLabel(QStringLiteral("No data available"), card_);
  empty_->setObjectName(QStringLiteral("seasonality-empty"));
  empty_->setAlignment(Qt::AlignCenter);
  empty_->setStyleSheet(QStringLiteral("color: %1; font-size: 16px; background: transparent; border: none;")
                            .arg(theme.scheme.onSurface.withAlpha(0.5).toQColor().name(QColor::HexArgb)));
  stack_->addWidget(empty_);

  charts::BarPlotConfig barConfig;
  barConfig.radius = 6;
  barConfig.bandShare = 0.7;
  barConfig.fill = charts::BarPlotConfig::Fill::palette;
  barConfig.gridColor = theme.scheme.onSurface.withAlpha(0.1).toQColor();
  barConfig.tickLabel = percentLabel;
  barConfig.format = [](double v) { return formatPercent(v); };
  barConfig.readout = charts::BarPlotConfig::Readout::nameValue;
  barConfig.readoutOnTap = false;
  barConfig.categoryLabelSpacing = 4;
  bars_ = new charts::BarPlotWidget(barConfig, style::kBarChart, card_);
  bars_->setObjectName(QStringLiteral("seasonality-bars"));
  stack_->addWidget(bars_);

  charts::LinePlotConfig lineConfig;
  lineConfig.xAxis = charts::LinePlotConfig::XAxis::index;
  lineConfig.stroke = 2;
  // The plot's own legend is one scrolling row, clipped on a narrow card: the
  // chart's legend below it wraps instead.
  lineConfig.legend = false;
  lineConfig.hover = charts::LinePlotConfig::Hover::nearestPoint;
  // The hovered day may be fractional or off the ends, so it is rounded and held to 1..365 before
  // monthOfDay: 0.4 rounds to 0, becomes 1 and reads "Jan".
  lineConfig.indexLabel = [](double day) { return monthOfDay(std::clamp(int(std::lround(day)), 1, kDaysInYear)); };
  lineConfig.valueFormat = percentLabel;
  linesPage_ = new QWidget(card_);
  auto *linesLayout = new QVBoxLayout(linesPage_);
  linesLayout->setContentsMargins(0, 0, 0, 0);
  linesLayout->setSpacing(4);
  lines_ = new charts::LinePlotWidget(lineConfig, style::kLineChart, linesPage_);
  lines_->setObjectName(QStringLiteral("seasonality-lines"));
  legend_ = new SeasonalityLegend(linesPage_);
  linesLayout->addWidget(lines_, 1);
  linesLayout->addWidget(legend_);
  stack_->addWidget(linesPage_);
  layout->addWidget(card_);

  toggle_ = new PillSegmentRow<int>({{0, QStringLiteral("Bars")}, {1, QStringLiteral("Lines")}}, 0,
                                    [this](const int &v) { setView(v == 0 ? SeasonalityView::bars : SeasonalityView::lines); }, this);
  toggle_->setObjectName(QStringLiteral("seasonality-view-toggle"));
  layout->addWidget(toggle_, 0, Qt::AlignHCenter);
  // Must come last, as it uses the toggle and all the pages. With no inputs yet it shows the empty
  // notice and hides the toggle.
  showData();
}

bool SeasonalityChart::showsEmpty() const { return stack_->currentWidget() == empty_; }

void SeasonalityChart::setInputs(const QString &ticker, const YearlyPaths &paths, const DailyCloses &closes,
                                 const QString &period, int currentYear) {
  // The same inputs again cost only this comparison, with the short fields checked before the
  // paths and candles. hasInputs_ keeps a first call whose arguments equal the fields' initial
  // values from passing as a repeat.
  if (hasInputs_ && ticker == ticker_ && period == period_ && currentYear == year_ && paths == paths_ && closes == closes_) return;
  // Has to run before ticker_ is overwritten. The first ticker does not reset the view, so one
  // chosen earlier through setView holds.
  if (hasInputs_ && ticker != ticker_) view_ = SeasonalityView::bars;
  hasInputs_ = true;
  ticker_ = ticker;
  period_ = period;
  year_ = currentYear;
  paths_ = paths;
  closes_ = closes;
  data_ = computeSeasonalityChart(paths, closes, period, currentYear);
  ++computations_;

  std::vector<charts::BarPlotItem> items;
  charts::BarPlotConfig config = bars_->config();
  // The config is a copy of the one in use and still has the previous call's colours; new ones
  // would otherwise be added behind them and the bars would keep the old.
  config.palette.clear();
  for (const MonthlyValue &m : data_.months) {
    items.push_back({m.month, m.value});
    // One colour per bar, in the order of the items. A month without data counts as 0 here and
    // takes the green, while its item keeps the missing value.
    config.palette.push_back((m.value.value_or(0) >= 0 ? style::palette::kGreenA700 : style::palette::kRed300).toQColor());
  }
  const QString shownTicker = ticker_;
  const std::array<MonthlyValue, 12> months = data_.months;
  bars_->setConfig(config);
  bars_->setItems(std::move(items));

  charts::LinePlotConfig lineConfig = lines_->config();
  // The tooltip outlives this call, so it captures its own copies of the ticker and the annual
  // returns.
  const QMap<int, double> annual = data_.annualReturns;
  // Gives two lines per hit, the title and the value at the hovered point, and a third with the
  // annual return for a year's line. For ticker ABC the title is "ABC - 2023" or "ABC - Avg".
  lineConfig.tooltipText = [shownTicker, annual](const std::vector<charts::LinePlotSeries> &series,
                                                 const std::vector<charts::LinePlotHit> &hits) {
    QStringList out;
    for (const charts::LinePlotHit &h : hits) {
      // A hit that points outside the series or its values is skipped, so the indexing below stays
      // in range.
      if (h.series < 0 || h.series >= int(series.size())) continue;
      const charts::LinePlotSeries &s = series[std::size_t(h.series)];
      if (h.index < 0 || h.index >= int(s.ys.size())) continue;
      // Series are recognised by name alone: this text and the plain year number read below must
      // match the names buildLineSeries gives.
      const bool average = s.name == QLatin1String("Average");
      out << shownTicker + (average ? QStringLiteral(" - Avg") : QStringLiteral(" - ") + s.name);
      out << QStringLiteral("Current: ") + formatPercent(s.ys[std::size_t(h.index)]);
      bool ok = false;
      const int year = s.name.toInt(&ok);
      if (!average && ok && annual.contains(year)) {
        const double r = annual.value(year);
        out << QStringLiteral("YTD: ") + formatPercent(r, {.sign = Sign::exceptZero});
      }
    }
    return out;
  };
  lines_->setConfig(lineConfig);
  std::vector<charts::LinePlotSeries> series;
  std::vector<SeasonalityLegend::Entry> entries;
  for (const SeasonalityLine &line : data_.lines) {
    // Entries and series are filled in the same pass, so the legend has the order and colours of
    // the lines.
    entries.push_back({line.name, line.color});
    charts::LinePlotSeries s;
    s.name = line.name;
    s.xs = line.days;
    s.ys = line.values;
    s.color = line.color;
    s.stroke = line.width;
    series.push_back(std::move(s));
  }
  lines_->setSeries(std::move(series));
  legend_->setEntries(std::move(entries));
  showData();
}

// Works before any inputs too: the choice is kept in view_ while the empty notice stays up.
void SeasonalityChart::setView(SeasonalityView view) {
  view_ = view;
  showData();
}

void SeasonalityChart::showData() {
  const bool empty = !hasInputs_ || data_.empty;
  toggle_->setVisible(!empty);
  // The toggle is set from view_ each time, because setInputs can return the view to bars without
  // a click.
  toggle_->setSelected(view_ == SeasonalityView::bars ? 0 : 1);
  if (empty) {
    stack_->setCurrentWidget(empty_);
  } else {
    // The lines view is the whole page, not lines_ alone, since the legend lives on that page.
    stack_->setCurrentWidget(view_ == SeasonalityView::bars ? static_cast<QWidget *>(bars_) : linesPage_);
  }
}

// Each segment's value is the period key and its text the label, so `selected` must be a key such
// as "3y".
SeasonalityPeriodSelector *makeSeasonalityPeriodSelector(const QString &selected, std::function<void(const QString &)> onChanged,
                                                         QWidget *parent) {
  SeasonalityPeriodSelector::Segments segments;
  for (const auto &[key, label] : seasonalityPeriods()) segments.push_back({key, label});
  auto *row = new SeasonalityPeriodSelector(std::move(segments), selected, std::move(onChanged), parent);
  row->setObjectName(QStringLiteral("seasonality-period-selector"));
  return row;
}

}  // namespace tarvolo
