/*
 * Lays out the Growth tab as a fixed column of titled sections and fills it from the cubit's
 * state. Headers, period switches and one content slot per section are made once in the
 * constructor; after that a new state, company or candle list goes through render(), which hands
 * each slot the values its section depends on and a function that builds it. The builders decide
 * between placeholder, message and content, and leave the arithmetic to the growth rules and the
 * growth service. Presses go to the cubit, and the state it emits brings the result back to the
 * screen.
 */
#include "features/company/company_details/tabs/growth/company_detail_tab_growth.h"

#include "utils/formatting/date_format.h"
#include "widgets/sections/failure_view.h"
#include "utils/formatting/number_format.h"

#include "environment/environment.h"
#include "features/company/company_details/tabs/growth/blocs/company_growth_cubit_v2.h"
#include "features/company/company_details/tabs/growth/growth_rules.h"
#include "features/company/company_details/tabs/growth/services/company_detail_tab_future_growth_service.h"
#include "features/company/company_details/tabs/growth/widgets/grouped_bar_chart.h"
#include "features/company/company_details/tabs/growth/widgets/price_target_chart.h"
#include "features/company/company_details/tabs/growth/widgets/price_target_cell.h"
#include "features/company/company_details/widgets/tab_charts.h"
#include "widgets/sections/section_parts.h"
#include "style/company_tabs_palette.h"
#include "style/metrics.h"
#include "themes/tarvolo_style.h"
#include "themes/text_styles.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "utils/async/async.h"
#include "utils/finance/currency_format.h"
#include "widgets/buttons/show_more_button.h"
#include "widgets/charts/core/compact_number_format.h"
#include "widgets/headers/company_detail_tab_header.h"
#include "widgets/loaders/skeleton_loaders.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace tarvolo {

namespace m = style::metrics;

// build() looks titles up by section number, so the order here must follow the section constants.
// Too many titles fail to compile, but too few do not: the rest of the array becomes null pointers
// and those headers come out blank.
const std::array<const char *, CompanyDetailTabGrowth::kSectionCount> CompanyDetailTabGrowth::kSectionTitles = {
    "Analyst Price Targets",
    "Price Target Dispersion",
    "Earnings Surprise History",
    "Analyst Rating Changes",
    "Earnings and revenue Growth Forecasts",
    "Earnings per Share Forecasts",
    "Year-over-Year Growth Rates",
    "Per Share Metrics Growth",
    "Compound Annual Growth Rates (CAGR)",
    "Company vs Others: Earnings and Revenue Growth Forecasts",
    "Future Return on Equity",
};

namespace {

// There is no default case, so a compiler can warn when a tone is added and not handled. The
// return after the switch covers a value outside the named ones.
style::Argb toneColor(growth::RateTone tone) {
  switch (tone) {
    case growth::RateTone::up: return style::palette::kGain;
    case growth::RateTone::down: return style::palette::kLoss;
    case growth::RateTone::flat: return style::palette::kNeutral;
  }
  return style::palette::kNeutral;
}

// Puts a muted label above a bold value. The value's object name is the same on each tile, so a
// search by name in a section with three tiles finds three labels.
QWidget *statTile(const QString &label, const QString &value, style::Argb color) {
  const AppTheme &theme = applicationTheme();
  QLabel *l = sections::styledText(label, captionTextStyle(theme).withColor(mutedTextColor(theme, 0.7)));
  QLabel *v = sections::styledText(value, bodyTextStyle(theme).withWeight(700).withColor(color).withTabularFigures());
  v->setObjectName(QStringLiteral("stat-value"));
  l->setAlignment(Qt::AlignCenter);
  v->setAlignment(Qt::AlignCenter);
  return sections::column({l, v}, m::space4);
}

// Made without a parent: whoever calls this must put the item into a layout or container that
// takes it over, as legendRow() does.
QWidget *legendItem(const QString &label, style::Argb color) {
  auto *item = new QWidget;
  auto *h = new QHBoxLayout(item);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(int(m::space4));
  auto *swatch = new QLabel;
  swatch->setFixedSize(12, 12);
  QPalette pal = swatch->palette();
  pal.setColor(QPalette::Window, qColor(color));
  // A label does not paint its background by default; without this line the palette colour set on
  // the swatch would not show.
  swatch->setAutoFillBackground(true);
  swatch->setPalette(pal);
  h->addWidget(swatch);
  QLabel *text = sections::bodyText(label);
  // Keeps a two-word label such as Net Income on one line beside its swatch.
  text->setWordWrap(false);
  h->addWidget(text);
  return item;
}

// The lead text is optional, and an empty or null string adds no widget at all, so the row then
// starts with the first swatch. Items keep the order of the list, which should be the order of the
// chart's series.
QWidget *legendRow(const std::vector<std::pair<QString, style::Argb>> &items, const QString &lead = {}) {
  std::vector<QWidget *> parts;
  if (!lead.isEmpty()) {
    QLabel *leadText = sections::styledText(lead, bodyTextStyle(applicationTheme()).withWeight(700));
    leadText->setWordWrap(false);
    parts.push_back(leadText);
  }
  for (const auto &[label, color] : items) parts.push_back(legendItem(label, color));
  return sections::wrapRow(parts, m::space16, m::space8);
}

// The value is passed on as an optional, so the text for a missing figure is left to
// formatMoney(). Grouping is off, so 1234.5 gets no thousands separator.
QString rateRowText(std::optional<double> value) {
  return formatMoney(value, {.grouping = false});
}

// Turns the service's bars into the chart's row type one for one and in the same order. Nothing is
// filtered here, so a bar that should not appear has to be left out earlier.
std::vector<BarRow> barRows(const std::vector<GrowthBar> &bars) {
  std::vector<BarRow> rows;
  for (const GrowthBar &b : bars) rows.push_back(BarRow{b.name, b.value});
  return rows;
}

}  // namespace

GrowthPeriodSwitch::GrowthPeriodSwitch(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("growth-period-switch"));
  auto *h = new QHBoxLayout(this);
  h->setContentsMargins(0, 0, int(m::space16), 0);
  h->setSpacing(int(m::space4));
  quarterly_ = new QLabel(QStringLiteral("QRTR"), this);
  switch_ = new QCheckBox(this);
  makeSwitch(switch_);
  annual_ = new QLabel(QStringLiteral("YEAR"), this);
  h->addWidget(quarterly_);
  h->addWidget(switch_);
  h->addWidget(annual_);
  // clicked comes from a user's press and not from setChecked(). render() calls setAnnual() on
  // each state change, and with the box's own toggled signal that call would ask the cubit to
  // switch the period once more.
  connect(switch_, &QCheckBox::clicked, this, [this] { Q_EMIT toggled(); });
  // Has to come last: it sets the box and styles both labels, so all three must exist by now.
  setAnnual(false);
}

// Brings the box and both labels in line with the given period. A pressed box has already flipped
// itself, while the other switch on the tab has not; this call makes both show what the state
// says.
void GrowthPeriodSwitch::setAnnual(bool annual) {
  switch_->setChecked(annual);
  const AppTheme &theme = applicationTheme();
  const style::TextStyle active = bodyTextStyle(theme).withSize(12).withWeight(700).withColor(theme.scheme.primary);
  const style::TextStyle idle = bodyTextStyle(theme).withSize(12).withWeight(400).withColor(mutedTextColor(theme, 0.6));
  applyTextStyle(quarterly_, annual ? idle : active, theme);
  applyTextStyle(annual_, annual ? active : idle, theme);
  // Records the lit side as a property, so it can be read without comparing fonts or colours. One
  // label is active and the other is not, in either period.
  quarterly_->setProperty("active", !annual);
  annual_->setProperty("active", annual);
}

// Reads the box itself, so between a press and the next setAnnual() the answer can be ahead of the
// cubit's period.
bool GrowthPeriodSwitch::isAnnual() const { return switch_->isChecked(); }

// Makes a cubit of its own. The other constructor runs first, so the layout, the connection and
// the first render are in place before the load starts, and the loading state it emits finds a tab
// that can draw it. Nobody waits for the load; its results arrive as state changes. As a child of
// the tab the cubit is deleted together with it.
CompanyDetailTabGrowth::CompanyDetailTabGrowth(const Company &company, std::vector<Candle> candles, QWidget *parent)
    : CompanyDetailTabGrowth(company, std::move(candles), new CompanyGrowthCubitV2(), parent) {
  ownsCubit_ = true;
  cubit_->setParent(this);
  fireAndForget(cubit_->loadData(company_));
}

// Shows a cubit made by someone else: nothing is loaded here and no ownership is taken. build()
// must run before render(), which writes into the switches and slots without checking them. The
// last render is needed because the cubit may already hold data, for which no further signal would
// come.
CompanyDetailTabGrowth::CompanyDetailTabGrowth(const Company &company, std::vector<Candle> candles, CompanyGrowthCubitV2 *cubit,
                                               QWidget *parent)
    : QWidget(parent), company_(company), candles_(std::move(candles)), cubit_(cubit) {
  setObjectName(QStringLiteral("growth_tab"));
  build();
  // With the tab as context the connection ends when the tab is destroyed, which matters for a
  // cubit that lives longer than the tab.
  connect(cubit_, &CubitBase::stateChanged, this, [this] { render(); });
  render();
}

// Closes the cubit only if this tab made it; one that was passed in goes on serving its owner. The
// child cubit is deleted later, by the base class destructor, so it can still be called here.
CompanyDetailTabGrowth::~CompanyDetailTabGrowth() {
  if (ownsCubit_ && cubit_) cubit_->closeNow();
}

// Takes over the record for what the sections read from it, such as currency, price and name, but
// starts no load: the figures stay those the cubit holds. A retry or a period switch pressed
// afterwards uses the new record. An equal record causes no redraw.
void CompanyDetailTabGrowth::setCompany(const Company &company) {
  if (company == company_) return;
  company_ = company;
  render();
}

// The comparison has to come before the move, which empties the argument. The candles feed the
// price line and the stock price shown beside each analyst's target.
void CompanyDetailTabGrowth::setCandles(std::vector<Candle> candles) {
  if (candles == candles_) return;
  candles_ = std::move(candles);
  render();
}

// Measures the top-level window and not the tab, so a 700 wide tab in a 1200 wide window counts as
// wide. The limit is inclusive: 1023 is narrow, 1024 is wide. render() asks once per pass and
// hands the same answer to the sections that need it.
bool CompanyDetailTabGrowth::isWide() const {
  const QWidget *w = window();
  return (w ? w->width() : width()) >= 1024;
}

// Runs once, from the constructor. It makes the parts that stay for the life of the tab and leaves
// the slots empty for render() to fill.
void CompanyDetailTabGrowth::build() {
  auto *v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  // Next free place in switches_. Revenue and earnings comes first and takes 0, EPS takes 1.
  // render() calls setAnnual() on each entry without a null check, so the sections that get a
  // switch must fill the array exactly.
  int switchIndex = 0;
  for (int i = 0; i < kSectionCount; ++i) {
    // These sections get extra space above them. Price targets, dispersion, EPS, year-over-year
    // and future ROE follow the part before them without it.
    if (i == kSurprises || i == kRatingChanges || i == kRevenueEarnings || i == kPerShare || i == kCagr || i == kVersusOthers) {
      v->addSpacing(int(m::space24));
    }
    auto *header = new CompanyDetailTabHeader(QString::fromLatin1(kSectionTitles[std::size_t(i)]), {}, this);
    if (i == kRevenueEarnings || i == kEps) {
      auto *row = new QWidget(this);
      auto *h = new QHBoxLayout(row);
      h->setContentsMargins(0, 0, 0, 0);
      h->addWidget(header, 1);
      auto *periodSwitch = new GrowthPeriodSwitch(row);
      h->addWidget(periodSwitch, 0, Qt::AlignBottom);
      switches_[std::size_t(switchIndex++)] = periodSwitch;
      // The signal carries no value: either switch just asks the cubit for the other period.
      // company_ is read at the time of the press, so a record set after the layout was built is
      // the one that is used.
      connect(periodSwitch, &GrowthPeriodSwitch::toggled, this, [this] {
        if (cubit_) fireAndForget(cubit_->togglePeriodType(company_));
      });
      v->addWidget(row);
    } else {
      v->addWidget(header);
    }
    // The slot keeps its place in the column while its content is replaced, so a section that goes
    // from placeholder to chart does not change the order. The number in its name is the index
    // into the titles, starting at 0.
    sections_[std::size_t(i)] = new sections::ContentSlot(this);
    sections_[std::size_t(i)]->setObjectName(QStringLiteral("growth-section-%1").arg(i));
    v->addWidget(sections_[std::size_t(i)]);
  }
  // Takes up spare height at the bottom; otherwise the sections would be spread out when they are
  // shorter than the tab.
  v->addStretch(1);
}

// A retry loads the whole tab again, not just the part whose error was shown. The function holds a
// plain pointer to the tab, so it may only be given to widgets that live inside the tab.
std::function<void()> CompanyDetailTabGrowth::retryAction() {
  return [this] {
    if (cubit_) fireAndForget(cubit_->loadData(company_));
  };
}

// One pass over the switches and all the slots. Each show() gets a tuple of the values the section
// depends on and a builder for it; when a section starts to read another field, add that field to
// its tuple as well.
void CompanyDetailTabGrowth::render() {
  if (!cubit_) return;
  // A reference to the cubit's current state, not a copy. The builders below capture it by
  // reference, along with other locals, so they are meant to run within this pass and must not be
  // stored for later.
  const CompanyGrowthState &s = cubit_->state();
  Logger &log = Environment::instance().logger();
  log.debug(QStringLiteral("Growth tab: estimatesError=%1, incomeStatementsError=%2, balanceSheetsError=%3, coverageError=%4, "
                           "hasAnyData=%5, loading=%6")
                .arg(s.estimatesError.value_or(QString()), s.incomeStatementsError.value_or(QString()),
                     s.balanceSheetsError.value_or(QString()), s.coverageError.value_or(QString()))
                .arg(s.hasAnyData())
                .arg(s.isLoadingAnything()));
  for (GrowthPeriodSwitch *sw : switches_) sw->setAnnual(s.isAnnual());
  const bool wide = isWide();
  // What the sections read of the page's record and candles.
  const auto pricing = std::make_tuple(company_.currency, company_.displayPrice(), candles_.size(),
                                       candles_.empty() ? 0.0 : candles_.back().close);
  sections_[kPriceTargets]->show(
      std::make_tuple(s.isLoadingCoverage, s.coverageError, s.analystCoverage, s.showAllPriceTargets, pricing),
      [&] { return priceTargetsSection(s); });
  // The coverage error is not among these values. The price target section reports a failed load
  // and offers the retry, while this one falls back to its no-data message when the list is empty.
  sections_[kDispersion]->show(std::make_tuple(s.isLoadingCoverage, s.analystCoverage, company_.currency),
                                 [&] { return dispersionSection(s); });
  sections_[kSurprises]->show(std::make_tuple(s.isLoadingEarningsSurpriseTrend, s.earningsSurpriseError, s.earningsSurpriseTrend),
                                [&] { return surpriseSection(s); });
  sections_[kRatingChanges]->show(std::make_tuple(s.isLoadingAnalystTrend, s.analystTrendError, s.analystRatingTrend),
                                    [&] { return ratingSection(s); });
  // Both forecast charts read the same five values, so they share one tuple. It is const, so the
  // first show() cannot move from it and leave the second with empty lists.
  const auto forecastSlice = std::make_tuple(s.isLoadingEstimates, s.isLoadingIncomeStatements, s.earningsEstimates,
                                             s.analystEstimates, s.incomeStatements);
  sections_[kRevenueEarnings]->show(forecastSlice, [&] { return revenueEarningsSection(s); });
  sections_[kEps]->show(forecastSlice, [&] { return epsSection(s); });
  // The width class belongs here because it changes the chart's height and the text on its bars,
  // even when the figures stay the same.
  sections_[kYearOverYear]->show(std::make_tuple(s.isLoadingIncomeStatements, s.isLoadingAnnualIncomeStatements,
                                                   s.annualIncomeStatements, s.incomeStatements, wide),
                                   [&] { return yearOverYearSection(s, wide); });
  sections_[kPerShare]->show(std::make_tuple(s.isLoadingIncomeStatements, s.incomeStatements, s.growthMetrics, s.financialMetrics),
                               [&] { return perShareSection(s); });
  sections_[kCagr]->show(std::make_tuple(s.isLoadingAnnualIncomeStatements, s.annualIncomeStatements, s.competitors,
                                           s.competitorIncomeStatements, wide, company_.name),
                           [&] { return cagrSection(s, wide); });
  sections_[kVersusOthers]->show(
      std::make_tuple(s.isLoadingEstimates, s.isLoadingIncomeStatements, s.analystEstimates, s.earningsEstimates, s.growthEstimates,
                      s.incomeStatements, s.competitorIncomeStatements, s.industryAvgAnalystEstimates, s.marketAvgAnalystEstimates,
                      s.sectorAvgAnalystEstimates),
      [&] { return versusOthersSection(s); });
  // The longest list, because the section chooses between two ways of calculating and therefore
  // depends on the inputs of both.
  sections_[kFutureRoe]->show(
      std::make_tuple(s.isLoadingEstimates, s.isLoadingBalanceSheets, s.analystEstimates, s.earningsEstimates, s.incomeStatements,
                      s.balanceSheets, s.competitorIncomeStatements, s.industryBalanceSheet, s.marketBalanceSheet,
                      s.sectorBalanceSheet, s.industryAvgAnalystEstimates, s.marketAvgAnalystEstimates, s.sectorAvgAnalystEstimates),
      [&] { return futureRoeSection(s); });
}

// The rows come from the newest-first list, the chart's dots from the list as it is stored.
// Coverage without a price target is still passed to a row, with 0.0 as its target, but adds no
// dot to the chart.
QWidget *CompanyDetailTabGrowth::priceTargetsSection(const CompanyGrowthState &s) {
  return sections::guarded(QStringLiteral("Could not load Analyst Price Targets: "), [&]() -> QWidget * {
    if (s.isLoadingCoverage) return new SkeletonBarGraph(4, 40);
    if (s.coverageError) return failureView(QStringLiteral("Error loading analyst data: ") + *s.coverageError, retryAction());
    if (s.analystCoverage.empty()) return sections::message(QStringLiteral("No analyst price target data available"));
    const std::vector<AnalystCoverage> rows = CompanyDetailTabFutureGrowthService::instance().coverageNewestFirst(s.analystCoverage);
    std::vector<PriceTargetChart::Reading> targets, prices;
    for (const AnalystCoverage &c : s.analystCoverage) {
      if (c.priceTarget) targets.push_back({c.date, *c.priceTarget});
    }
    for (const Candle &c : candles_) prices.push_back({c.date, c.close});
    // With neither a target nor a candle the section stays blank, rows included. A single candle
    // is enough to go on.
    if (targets.empty() && prices.empty()) return new QWidget;

    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("price-target-rows"));
    auto *lv = new QVBoxLayout(list);
    lv->setContentsMargins(0, 0, 0, 0);
    // The number must not be larger than rows.size(), because the loop below indexes the rows
    // directly.
    const int shown = growth::visiblePriceTargetRows(int(rows.size()), s.showAllPriceTargets);
    for (int i = 0; i < shown; ++i) {
      const AnalystCoverage &c = rows[std::size_t(i)];
      // The third argument is the analyst's target, the fourth the stock's own price for the date
      // of that coverage.
      lv->addWidget(new PriceTargetCell(c.analystName, c.analystCompany, c.priceTarget.value_or(0.0),
                                        growth::priceAtDate(candles_, company_, c.date),
                                        formatDate(c.date.toQDateTime(), DateStyle::iso), company_.currency));
    }
    std::vector<QWidget *> parts = {list};
    if (growth::showsPriceTargetToggle(int(rows.size()))) {
      // The button holds a guarded pointer, so a press after the cubit has been deleted does
      // nothing. It does not change its own list: the cubit flips the flag, and the next render
      // builds the rows and the button anew.
      QPointer<CompanyGrowthCubitV2> cubit = cubit_;
      auto *toggle = new ShowMoreButton(QStringLiteral("Show All"), QStringLiteral("Show Less"), !s.showAllPriceTargets, [cubit] {
        if (cubit) cubit->toggleShowAllPriceTargets();
      });
      toggle->setObjectName(QStringLiteral("price-targets-toggle"));
      parts.push_back(toggle);
    }
    parts.push_back(sections::bodyText(QStringLiteral("Historical stock price (line) and analyst price targets (dots), shown in ") +
                                     currencyCodeOrFallback(company_.currency, QStringLiteral("USD")) + QStringLiteral(".")));
    // The chart gets an empty code when the record has no currency, while the sentence above it
    // falls back to USD. Both lists are moved here, so nothing after this line may read them.
    parts.push_back(new PriceTargetChart(std::move(prices), std::move(targets), company_.currency.value_or(QString())));
    return sections::column(parts, m::space8);
  });
}

// Works from the same coverage list as the price targets and shares their loading flag, so the two
// sections leave their placeholders together.
QWidget *CompanyDetailTabGrowth::dispersionSection(const CompanyGrowthState &s) {
  if (s.isLoadingCoverage) return new SkeletonTable(1, 3);
  const std::optional<growth::TargetDispersion> d = growth::targetDispersion(s.analystCoverage);
  // No result means no spread could be formed, for which an empty list is the plainest case.
  // Everything below reads through d and relies on this check.
  if (!d) return sections::message(QStringLiteral("No price target dispersion data available"));
  const auto money = [&](double v) { return formatCurrency(v, {.currencyCode = company_.currency}); };
  auto *tiles = new QWidget;
  auto *h = new QHBoxLayout(tiles);
  h->setContentsMargins(0, 0, 0, 0);
  // Equal stretch gives the three tiles the same share of the spare width, however long their
  // amounts are.
  h->addWidget(statTile(QStringLiteral("Low"), money(d->low), style::palette::kLoss), 1);
  h->addWidget(statTile(QStringLiteral("Average"), money(d->average), style::palette::kInfo), 1);
  h->addWidget(statTile(QStringLiteral("High"), money(d->high), style::palette::kGain), 1);
  QLabel *count = sections::styledText(QString::number(d->count) + QStringLiteral(" analysts tracked"),
                               bodyTextStyle(applicationTheme()).withColor(mutedTextColor(applicationTheme(), 0.7)));
  count->setObjectName(QStringLiteral("analysts-tracked"));
  return sections::compactCard(sections::column({tiles, count}, m::space8));
}

QWidget *CompanyDetailTabGrowth::surpriseSection(const CompanyGrowthState &s) {
  if (s.isLoadingEarningsSurpriseTrend) return new SkeletonLineGraph(1);
  // The error is tested before the data, so a set error hides a trend that is still in the state.
  if (s.earningsSurpriseError)
    return failureView(QStringLiteral("Earnings surprise data unavailable: ") + *s.earningsSurpriseError, retryAction());
  if (!s.earningsSurpriseTrend || s.earningsSurpriseTrend->records.empty()) {
    return sections::message(QStringLiteral("No earnings surprise history available"));
  }
  // The parts of the summary stand on their own: the chart needs points, each tile needs its own
  // value, and the streak line is added in any case. A summary with an average but no latest value
  // therefore shows one tile.
  growth::SurpriseSummary summary = growth::surpriseSummary(*s.earningsSurpriseTrend);
  std::vector<QWidget *> parts;
  if (!summary.points.empty()) {
    tab_charts::LineChartLook look;
    look.height = 380;
    // Moves the points alone; latest, average and streak of the same summary are read further down
    // and stay intact.
    parts.push_back(tab_charts::lineChart(std::move(summary.points), look));
  }
  if (summary.latest || summary.average) {
    auto *tiles = new QWidget;
    auto *h = new QHBoxLayout(tiles);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(int(m::space12));
    // Zero takes the gain colour: 0.0 and 4.2 are shown as gains, -0.3 as a loss.
    const auto tile = [&](const char *label, double v) {
      h->addWidget(statTile(QString::fromLatin1(label), growth::signedPercent(v), v >= 0 ? style::palette::kGain : style::palette::kLoss), 1);
    };
    if (summary.latest) tile("Latest Surprise", *summary.latest);
    if (summary.average) tile("Avg Surprise", *summary.average);
    parts.push_back(tiles);
  }
  parts.push_back(sections::styledText(QStringLiteral("Current streak: ") + summary.streak, bodyTextStyle(applicationTheme()).withWeight(600)));
  return sections::column(parts, m::space12);
}

QWidget *CompanyDetailTabGrowth::ratingSection(const CompanyGrowthState &s) {
  if (s.isLoadingAnalystTrend) return new SkeletonLineGraph(1);
  if (s.analystTrendError)
    return failureView(QStringLiteral("Analyst rating trend unavailable: ") + *s.analystTrendError, retryAction());
  if (!s.analystRatingTrend || s.analystRatingTrend->series.empty()) {
    return sections::message(QStringLiteral("No analyst rating trend data available"));
  }
  // Counts per month: bars from 0, never a curve between whole numbers.
  growth::RatingCounts counts = growth::ratingTrendCounts(*s.analystRatingTrend);
  // Checked a second time because a series that is not empty may still come out of the counting
  // without a period, and the chart needs at least one category.
  if (counts.periods.isEmpty()) return sections::message(QStringLiteral("No analyst rating trend data available"));
  GroupedBarChart::Data data;
  data.categories = std::move(counts.periods);
  // Upgrades first, downgrades second. Names, colours and the numbers within each month are
  // matched by position alone, so all three have to keep this order, and the legend below repeats
  // it.
  data.series = {QStringLiteral("Upgrades"), QStringLiteral("Downgrades")};
  data.colors = {style::palette::kGain, style::palette::kLoss};
  data.values = std::move(counts.counts);
  data.counts = true;
  // Every other month's label when the months crowd a narrow chart.
  data.showCategoryLabel = [](int index, int count) { return count <= 6 || index % 2 == 0; };
  auto *chart = new GroupedBarChart(std::move(data));
  chart->setObjectName(QStringLiteral("rating-changes-chart"));
  chart->setFixedHeight(380);
  return sections::column({chart, legendRow({{QStringLiteral("Upgrades"), style::palette::kGain},
                                              {QStringLiteral("Downgrades"), style::palette::kLoss}},
                                             QString())},
                          m::space12);
}

QWidget *CompanyDetailTabGrowth::revenueEarningsSection(const CompanyGrowthState &s) {
  return sections::guarded(QStringLiteral("Could not load Earnings and Revenue Growth: "), [&]() -> QWidget * {
    if (s.isLoadingEstimates || s.isLoadingIncomeStatements) return new SkeletonLineGraph(1);
    const auto &service = CompanyDetailTabFutureGrowthService::instance();
    const DateTime now = DateTime::now();
    // A single earnings estimate is enough to pick the second call; the analyst estimates are a
    // replacement for a missing list and are not mixed in. The income statements go into both
    // calls, so the historical side does not depend on the choice.
    LinePoints points = s.earningsEstimates.empty()
                            ? service.revenueEarningsSeriesFromAnalystEstimates(s.analystEstimates, s.incomeStatements, now)
                            : service.revenueEarningsSeries(s.earningsEstimates, s.incomeStatements, now);
    if (points.empty()) return sections::message(QStringLiteral("No earnings and revenue growth data available"));
    return sections::column({sections::bodyText(QStringLiteral("Compare historical revenue and earnings with estimated values. Compare "
                                                           "and predict the trend for the future performance.")),
                           tab_charts::lineChart(std::move(points), {})},
                          m::space8);
  });
}

QWidget *CompanyDetailTabGrowth::epsSection(const CompanyGrowthState &s) {
  return sections::guarded(QStringLiteral("Could not load EPS Growth: "), [&]() -> QWidget * {
    if (s.isLoadingEstimates || s.isLoadingIncomeStatements) return new SkeletonLineGraph(1);
    const auto &service = CompanyDetailTabFutureGrowthService::instance();
    const DateTime now = DateTime::now();
    // Makes the same choice as the revenue chart from the same state, so the two charts rest on
    // the same kind of estimates.
    LinePoints points = s.earningsEstimates.empty() ? service.epsSeriesFromAnalystEstimates(s.analystEstimates, s.incomeStatements, now)
                                                    : service.epsSeries(s.earningsEstimates, s.incomeStatements, now);
    if (points.empty()) return sections::message(QStringLiteral("No EPS growth data available"));
    return sections::column({sections::bodyText(QStringLiteral("Earnings per share (historical and forecasted) provide investors with "
                                                           "valuable insights into a company's financial performance, "
                                                           "profitability, and growth potential.")),
                           tab_charts::lineChart(std::move(points), {})},
                          m::space8);
  });
}

QWidget *CompanyDetailTabGrowth::yearOverYearSection(const CompanyGrowthState &s, bool wide) {
  return sections::guarded(QStringLiteral("Could not load YoY Growth Rates: "), [&]() -> QWidget * {
    // The fallback list follows the period switch and may be quarterly, hence the pass through
    // latestYearlyStatements() below. This is a reference into the state, so no statements are
    // copied here.
    const std::vector<IncomeStatement> &source = s.annualIncomeStatements.empty() ? s.incomeStatements : s.annualIncomeStatements;
    // Waits only as long as there are no annual statements. A reload with annual data at hand
    // keeps the chart on screen; without it both loads are awaited, so the fallback does not
    // appear while the annual statements are still on their way.
    if (s.annualIncomeStatements.empty() && (s.isLoadingIncomeStatements || s.isLoadingAnnualIncomeStatements)) {
      return new SkeletonLineGraph(1);
    }
    if (source.empty()) return sections::message(QStringLiteral("No year-over-year growth data available"));
    const std::vector<IncomeStatement> yearly = growth::latestYearlyStatements(source);
    const std::vector<growth::YoyEntry> entries = growth::yoyEntries(yearly);
    // A growth rate compares two years, so a single one gives nothing to show. The entries are
    // checked as well, since two years alone do not guarantee a rate.
    if (yearly.size() < 2 || entries.empty()) return sections::message(QStringLiteral("Insufficient data to calculate growth rates"));
    GroupedBarChart::Data data;
    data.series = {QStringLiteral("Revenue"), QStringLiteral("Net Income"), QStringLiteral("EBITDA"), QStringLiteral("EPS")};
    data.colors = {style::palette::kYoyRevenue, style::palette::kYoyNetIncome, style::palette::kYoyEbitda, style::palette::kYoyEps};
    for (const growth::YoyEntry &e : entries) {
      data.categories.append(e.year);
      // The four values must stand in the order of data.series, because position is all that ties
      // a bar to its name and colour. With Revenue at 0 and EPS at 3, swapping two of them would
      // draw one metric under the other's name.
      data.values.push_back({e.revenue, e.netIncome, e.ebitda, e.eps});
    }
    // The label function is called after this method has returned and data has been moved into the
    // chart, so it needs its own copy of the names and must capture it by value.
    const QStringList metrics = data.series;
    data.barLabel = [metrics, wide](int, int series, double value) { return growth::yoyBarLabel(metrics[series], value, wide); };
    auto *chart = new GroupedBarChart(std::move(data));
    chart->setObjectName(QStringLiteral("yoy-chart"));
    chart->setFixedHeight(wide ? 300 : 400);
    QLabel *intro = sections::bodyText(QStringLiteral(
        "Year-over-year growth rates comparing each metric to the same period last year. Each year shows 4 bars representing "
        "different metrics (Revenue, Net Income, EBITDA, EPS)."));
    // font() gives read-only access, so italic is set on a copy that keeps the family and size of
    // the text style.
    QFont italic = intro->font();
    italic.setItalic(true);
    intro->setFont(italic);
    return sections::column({intro, chart,
                           legendRow({{QStringLiteral("Revenue"), style::palette::kYoyRevenue},
                                      {QStringLiteral("Net Income"), style::palette::kYoyNetIncome},
                                      {QStringLiteral("EBITDA"), style::palette::kYoyEbitda},
                                      {QStringLiteral("EPS"), style::palette::kYoyEps}},
                                     QStringLiteral("Metrics: "))},
                          m::space12);
  });
}

QWidget *CompanyDetailTabGrowth::perShareSection(const CompanyGrowthState &s) {
  return sections::guarded(QStringLiteral("Could not load Per Share Metrics: "), [&]() -> QWidget * {
    // Only while loading: statements that never come leave the empty text.
    if (s.isLoadingIncomeStatements) return new SkeletonLineGraph(1);
    // Statements and financial metrics must be tested before front() is called on them, which is
    // undefined on an empty list. The growth metrics have to be there too, although the rows below
    // take no value from them.
    if (s.growthMetrics.empty() || s.financialMetrics.empty() || s.incomeStatements.empty()) {
      return sections::message(QStringLiteral("No per-share metrics data available"));
    }
    // Lists are newest first, so the front is the latest entry. The statement follows the period
    // switch: its EPS is a quarter's or a year's figure, depending on the period chosen.
    const IncomeStatement &st = s.incomeStatements.front();
    const FinancialMetrics &km = s.financialMetrics.front();
    // Diluted EPS has priority and the plain figure stands in when it is missing. The other five
    // rows come from the financial metrics, not from the statement.
    const std::vector<std::tuple<const char *, std::optional<double>, const char *>> rows = {
        {"Earnings Per Share (EPS)", st.epsDiluted ? st.epsDiluted : st.eps, "Net income divided by shares outstanding"},
        {"Revenue Per Share", km.revenuePerShare, "Total revenue divided by shares outstanding"},
        {"Book Value Per Share", km.bookValuePerShare, "Shareholders equity divided by shares outstanding"},
        {"Operating Cash Flow Per Share", km.operatingCashFlowPerShare, "Cash from operations divided by shares outstanding"},
        {"Free Cash Flow Per Share", km.freeCashFlowPerShare, "Free cash flow divided by shares outstanding"},
        {"Tangible Book Value Per Share", km.tangibleBookValuePerShare, "Book value minus intangibles divided by shares"},
    };
    const AppTheme &theme = applicationTheme();
    std::vector<QWidget *> items;
    // A metric without a value keeps its row and differs only in the text of its value, so the
    // card has six rows whenever it is shown.
    for (const auto &[label, value, description] : rows) {
      auto *line = new QWidget;
      auto *h = new QHBoxLayout(line);
      h->setContentsMargins(0, 0, 0, 0);
      h->addWidget(sections::styledText(QString::fromLatin1(label), bodyTextStyle(theme).withWeight(600)), 1);
      QLabel *v = sections::styledText(rateRowText(value), bodyTextStyle(theme).withWeight(700).withColor(theme.scheme.primary).withTabularFigures());
      v->setObjectName(QStringLiteral("per-share-value"));
      h->addWidget(v);
      items.push_back(sections::column(
          {line, sections::styledText(QString::fromLatin1(description), bodyTextStyle(theme).withColor(mutedTextColor(theme, 0.6)))}, m::space4));
    }
    return sections::column({sections::bodyText(QStringLiteral("Per-share metrics show company performance on a per-share basis, "
                                                           "helping investors compare companies of different sizes and track "
                                                           "dilution effects.")),
                           sections::compactCard(sections::column(items, m::space12))},
                          m::space12);
  });
}

QWidget *CompanyDetailTabGrowth::cagrSection(const CompanyGrowthState &s, bool wide) {
  return sections::guarded(QStringLiteral("Could not load CAGR Metrics: "), [&]() -> QWidget * {
    // Compound growth needs years: it is read from the annual statements.
    const std::vector<IncomeStatement> &statements = s.annualIncomeStatements;
    if (s.isLoadingAnnualIncomeStatements) return new SkeletonLineGraph(1);
    // Two annual statements or fewer give the message in place of both cards; from three on the
    // 3-year part is attempted.
    if (statements.size() < 3) return sections::message(QStringLiteral("Insufficient historical data for CAGR calculation"));
    // Growth over three years lies between four annual statements, as from 2020 to 2023, which has
    // three steps. The 5-year call further down passes 6 by the same count.
    const growth::CagrRates own = growth::cagrRates(statements, 4);
    const auto competitorRates = growth::competitorCagrs(s.competitorIncomeStatements);
    const growth::CagrChartData data = growth::cagrChartData(company_, own, s.competitors, competitorRates);
    std::vector<QWidget *> parts = {sections::bodyText(QStringLiteral(
        "Compound Annual Growth Rate (CAGR) shows the average annual growth rate over multiple years, smoothing out volatility "
        "to reveal long-term growth trends."))};
    // An empty chart is replaced by a message and does not end the section: the 5-year card below
    // may still follow.
    if (data.points.empty()) {
      parts.push_back(sections::message(QStringLiteral("No CAGR data available")));
    } else {
      // Both kinds of chart are made 32 lower than this height, so a change to that margin has to
      // be made in both branches.
      const double height = growth::cagrChartHeight(data.categories, wide, data.companies);
      QWidget *chart = nullptr;
      // Without competitor rates a plain chart with one bar per category will do. With them the
      // bars are grouped by category, with one series for each company.
      if (competitorRates.empty()) {
        std::vector<BarRow> rows;
        for (const growth::CagrPoint &p : data.points) rows.push_back(BarRow{p.category, p.value});
        chart = tab_charts::barChart(std::move(rows), height - 32);
      } else {
        GroupedBarChart::Data grouped;
        // The first pass gathers names in the order they appear, each once; the second fills the
        // grid. Points (Revenue, A, 5), (Revenue, B, 3) and (EPS, A, 7) give the categories
        // Revenue and EPS, the series A and B, and the values 5 and 3 in the first row, 7 and
        // unset in the second.
        for (const growth::CagrPoint &p : data.points) {
          if (!grouped.categories.contains(p.category)) grouped.categories.append(p.category);
          if (!grouped.series.contains(p.company)) grouped.series.append(p.company);
        }
        // The palette is reused from the eleventh series on: index 10 gets the colour of index 0.
        // The legend below picks its colours by the same formula, so data.legend has to list the
        // companies in the order of the series.
        for (int i = 0; i < grouped.series.size(); ++i) grouped.colors.push_back(style::palette::kCagrPalette[i % 10]);
        // Each cell starts unset, so a company without a rate for a category stays a missing value
        // and does not turn into a rate of zero. Needs the final number of categories and series,
        // so it cannot move above the first pass.
        grouped.values.assign(std::size_t(grouped.categories.size()),
                              std::vector<std::optional<double>>(std::size_t(grouped.series.size())));
        for (const growth::CagrPoint &p : data.points) {
          // indexOf() finds both names, since the first pass added those of each point. If a
          // company had two points for one category, the later one would win.
          grouped.values[std::size_t(grouped.categories.indexOf(p.category))][std::size_t(grouped.series.indexOf(p.company))] = p.value;
        }
        // The labels are left out when the rule says no for this many bars at this width. With
        // them, a rate of 12.34 reads 12.3%.
        if (growth::showCagrBarLabels(int(data.points.size()), wide)) {
          grouped.barLabel = [](int, int, double v) { return QString::number(v, 'f', 1) + QStringLiteral("%"); };
        }
        grouped.showCategoryLabel = &growth::shouldShowAxisLabel;
        chart = new GroupedBarChart(std::move(grouped));
        chart->setFixedHeight(int(height - 32));
      }
      // Named after the branches, so either kind of chart is found under the same name.
      chart->setObjectName(QStringLiteral("cagr-chart"));
      std::vector<QWidget *> block = {tab_charts::chartTitle(QStringLiteral("3-Year CAGR"), 700), sections::compactCard(chart)};
      if (!competitorRates.empty()) {
        std::vector<std::pair<QString, style::Argb>> legend;
        for (int i = 0; i < data.legend.size(); ++i) legend.emplace_back(data.legend[i], style::palette::kCagrPalette[i % 10]);
        block.push_back(legendRow(legend));
      }
      block.push_back(sections::infoNote(sections::styledText(QStringLiteral("Positive CAGR indicates growth, negative indicates decline over the period"),
                                                    bodyTextStyle(applicationTheme()).withColor(mutedTextColor(applicationTheme())))));
      parts.push_back(sections::column(block, m::space12));
    }
    // The second card needs five annual statements; with three or four the section ends after the
    // 3-year part.
    if (statements.size() > 4) {
      const growth::CagrRates five = growth::cagrRates(statements, 6);
      std::vector<QWidget *> rows = {tab_charts::chartTitle(QStringLiteral("5-Year CAGR"), 700)};
      // The pairs deduce their labels as plain character pointers, so all three elements have one
      // type, which a braced list in a loop requires. A further entry must have the same type of
      // rate.
      for (const auto &[label, rate] : {std::pair{"Revenue", five.revenue}, std::pair{"EPS", five.eps}, std::pair{"Net Income", five.netIncome}}) {
        auto *line = new QWidget;
        auto *h = new QHBoxLayout(line);
        h->setContentsMargins(0, int(m::space4), 0, int(m::space4));
        h->addWidget(sections::bodyText(QString::fromLatin1(label)), 1);
        // Text and colour come from two separate rules applied to the same rate, so a change to
        // one should be checked against the other.
        QLabel *v = sections::styledText(growth::growthRateText(rate), bodyTextStyle(applicationTheme()).withWeight(600).withColor(toneColor(growth::growthRateTone(rate))).withTabularFigures());
        v->setObjectName(QStringLiteral("cagr-five-year-value"));
        h->addWidget(v);
        rows.push_back(line);
      }
      parts.push_back(sections::compactCard(sections::column(rows, 0)));
    }
    return sections::column(parts, m::space16);
  });
}

QWidget *CompanyDetailTabGrowth::versusOthersSection(const CompanyGrowthState &s) {
  return sections::guarded(QStringLiteral("Could not load Company vs Others: "), [&]() -> QWidget * {
    if (s.isLoadingEstimates || s.isLoadingIncomeStatements) return new SkeletonBarGraph(4, 40);
    // One of these three lists is enough to go on; analyst estimates alone are not.
    if (s.earningsEstimates.empty() && s.growthEstimates.empty() && s.incomeStatements.empty()) {
      return sections::message(QStringLiteral("No growth forecast data available"));
    }
    const auto &service = CompanyDetailTabFutureGrowthService::instance();
    // The averages may still be unset here, because the section does not wait for them. They are
    // among its values in render(), so their arrival leads to another pass with them. One result
    // feeds both charts, which therefore share the same inputs and the same moment.
    const ExpectedGrowth g = service.expectedGrowth(s.analystEstimates, s.competitorIncomeStatements, s.earningsEstimates,
                                                    s.incomeStatements, s.industryAvgAnalystEstimates, s.marketAvgAnalystEstimates,
                                                    s.sectorAvgAnalystEstimates, DateTime::now());
    auto *columns = new QWidget;
    auto *h = new QHBoxLayout(columns);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(tab_charts::titledBarChart(QStringLiteral("Earnings Growth Forecasts"), barRows(service.comparisonBars(g.earnings)), 230, 600), 1);
    h->addWidget(tab_charts::titledBarChart(QStringLiteral("Revenue Growth Forecasts"), barRows(service.comparisonBars(g.revenue)), 230, 600), 1);
    return sections::column({sections::bodyText(QStringLiteral("Compare earnings and revenue growth forecasts for the company with average "
                                                           "values for the sector and the market.")),
                           columns},
                          m::space12);
  });
}

QWidget *CompanyDetailTabGrowth::futureRoeSection(const CompanyGrowthState &s) {
  return sections::guarded(QStringLiteral("Could not load Future ROE: "), [&]() -> QWidget * {
    if (s.isLoadingEstimates || s.isLoadingBalanceSheets) return new SkeletonTable(4, 2);
    const auto &service = CompanyDetailTabFutureGrowthService::instance();
    // Read once, so the choice between the two calculations and the calculation itself use the
    // same moment.
    const DateTime now = DateTime::now();
    // The analyst estimates are used when they have an income two to three years ahead, and also
    // when there are no earnings estimates to turn to. So the first call must cope with estimates
    // that lack such an income, even with an empty list. Either call gets a null balance sheet
    // when none has been loaded.
    const FutureRoe roe =
        service.hasAnalystIncomeTwoToThreeYears(s.analystEstimates, now) || s.earningsEstimates.empty()
            ? service.futureRoeFromAnalystEstimates(s.latestBalanceSheet(), s.analystEstimates, s.industryBalanceSheet,
                                                    s.industryAvgAnalystEstimates, s.marketBalanceSheet, s.marketAvgAnalystEstimates,
                                                    s.sectorBalanceSheet, s.sectorAvgAnalystEstimates, now)
            : service.futureRoe(s.latestBalanceSheet(), s.competitorIncomeStatements, s.earningsEstimates, s.incomeStatements,
                                s.industryBalanceSheet, s.marketBalanceSheet, s.sectorBalanceSheet, now);
    auto *table = new QWidget;
    table->setObjectName(QStringLiteral("future-roe-table"));
    auto *grid = new QGridLayout(table);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnStretch(0, 2);
    const QStringList heads = {QString(), QStringLiteral("Company"), QStringLiteral("Industry"), QStringLiteral("Sector"),
                               QStringLiteral("Market")};
    // Row 0 holds the headings, with a blank one above the row labels. The label column has
    // stretch 2 and the four value columns 1 each, so spare width is split 2 to 1 to 1 to 1 to 1.
    for (int c = 0; c < heads.size(); ++c) {
      grid->addWidget(sections::styledText(heads[c], bodyTextStyle(applicationTheme()).withWeight(700)), 0, c, Qt::AlignCenter);
      if (c > 0) grid->setColumnStretch(c, 1);
    }
    const auto row = [&](int r, const char *label, const PartyValues &v, bool percent) {
      grid->addWidget(sections::bodyText(QString::fromLatin1(label)), r, 0);
      // Must follow the order of the headings: company, industry, sector, market. The service
      // calls above take market before sector, so the order cannot be copied from there.
      const double values[] = {v.company, v.industry, v.sector, v.market};
      for (int c = 0; c < 4; ++c) {
        // NaN and both infinities read N/A, so a ratio divided by zero would not print as a
        // number. A percentage is shown as it comes, with two decimals and no sign: 12.5 reads
        // 12.50, and 0.125 would not be scaled up.
        const QString text = !std::isfinite(values[c]) ? QStringLiteral("N/A")
                             : percent                  ? QString::number(values[c], 'f', 2)
                                                        : formatCompact(values[c]);
        QLabel *cell = sections::styledText(text, bodyTextStyle(applicationTheme()).withTabularFigures());
        cell->setAlignment(Qt::AlignCenter);
        grid->addWidget(cell, r, c + 1);
      }
    };
    // Numbering starts at 1 because the headings take row 0. The percent sign stands in this
    // label, which is why the cells go without it.
    row(1, "ROE (%)", roe.roe, true);
    row(2, "Equity", roe.shareholdersEquity, false);
    row(3, "Income", roe.expectedIncome, false);
    // The chart under the table draws the same roe.roe values as the first row, so the two cannot
    // drift apart.
    return sections::column({sections::bodyText(QStringLiteral("Future return on equity is calculated by dividing expected net income by "
                                                           "shareholder's equity, providing insights into a company's profitability "
                                                           "and efficient use of equity capital.")),
                           sections::compactCard(sections::sidewaysScroll(table)), tab_charts::barChart(barRows(service.comparisonBars(roe.roe)), 230)},
                          m::space12);
  });
}

}  // namespace tarvolo
