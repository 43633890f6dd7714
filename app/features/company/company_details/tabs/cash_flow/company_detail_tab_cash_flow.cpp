/*
 * Builds a six-section panel of cash flow charts and figures and keeps it in step with the state
 * held by a cubit. The constructor wires the cubit's change signal to render(), draws once and
 * then starts the load, so later updates arrive through that signal. render() picks between a
 * failure view, an empty view and the section column, and renderSections() compares the new state
 * with the copy in shown_ to rebuild just the bodies whose inputs changed. Clicks on the
 * explanation controls go back to the cubit, whose new state comes round through render() again.
 * The first four sections share one processing flag, while the last two have loading flags of
 * their own.
 */
#include "features/company/company_details/tabs/cash_flow/company_detail_tab_cash_flow.h"

#include "features/company/company_details/tabs/balance_sheet/widgets/statement_tab_style.h"
#include "features/company/company_details/tabs/balance_sheet/widgets/statement_text.h"
#include "app_services/ask_ai/ask_ai.h"
#include "widgets/layout/responsive_row.h"
#include "widgets/sections/section_column.h"
#include "utils/formatting/number_format.h"
#include "widgets/sections/section_parts.h"
#include "features/company/company_details/tabs/cash_flow/blocs/company_detail_tab_cash_flow_cubit.h"
#include "themes/text_styles.h"
#include "themes/theme_context.h"
#include "utils/async/async.h"
#include "widgets/buttons/show_more_button.h"
#include "widgets/charts/bar/custom_bar_graph_widget.h"
#include "widgets/charts/line/custom_line_graph_widget.h"
#include "widgets/charts/pie/custom_pie_chart_widget.h"
#include "widgets/loaders/skeleton_loaders.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <functional>
#include <utility>
#include <algorithm>
#include <cmath>

namespace tarvolo {

namespace {

using CfTabState = CompanyDetailTabCashFlowState;

const style::StatementTab &cfTabSt() { return style::kStatementTab; }

// These values are positions in the section column, passed to frame_->section(int), so their order
// has to match kSectionTitles. Moving an entry in one list without the other puts a body under the
// wrong heading.
enum cfTabIndex { kCfActivities, kCfTrends, kCfSourcesUses, kCfQuality, kCfEfficiency, kCfOwnerEarnings };

// Makes a bare vertical column with no margins and the standard gap between items. It has no
// parent yet; the layout or section it is added to takes it over, so every column made here has to
// be placed somewhere.
QWidget *cfTabColumn() {
  auto *w = new QWidget();
  auto *layout = new QVBoxLayout(w);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(int(cfTabSt().sectionGap));
  return w;
}

// The cast is unchecked: it holds for widgets made by cfTabColumn(), whose layout is a
// QVBoxLayout. Passing a widget with another kind of layout, or none, would be undefined behaviour
// or a null pointer.
QVBoxLayout *cfTabVbox(QWidget *w) { return static_cast<QVBoxLayout *>(w->layout()); }

// Picks a placeholder shaped like the content that will replace it. renderSections() asks for one
// only for the four main sections, so of those the quality section is the one that lands in the
// default branch and gets a table. The efficiency and owner earnings builders create their own
// placeholders.
QWidget *cfTabSkeletonFor(int index) {
  switch (index) {
    case kCfActivities: return new SkeletonBarGraph(cfTabSt().skeletonBars, cfTabSt().barThickness);
    case kCfTrends:
    case kCfOwnerEarnings: return new SkeletonLineGraph(1);
    case kCfSourcesUses: return new SkeletonPieChart(cfTabSt().skeletonSlices);
    default: return new SkeletonTable(3, 2);
  }
}

// Shared setup for the line charts of the trends, quality and owner earnings sections, which
// differ only in area fill and point markers. The points are taken by value and moved into the
// options, so a caller that is done with its rows can move them in without a copy.
QWidget *cfTabLineChart(LinePoints data, bool areaFill, bool points) {
  CustomLineGraphWidget::Options options;
  options.data = std::move(data);
  options.enableZoom = true;
  options.engine = 0;
  // The option is phrased the other way round from the parameter, hence the negation: areaFill
  // true means hideArea false.
  options.hideArea = !areaFill;
  options.showPoints = points;
  options.labelsOnTop = true;
  options.showLabels = true;
  return new CustomLineGraphWidget(std::move(options));
}

QWidget *cfTabPieColumn(const QString &title, const std::vector<PieSlice> &rows) {
  QWidget *col = cfTabColumn();
  cfTabVbox(col)->addWidget(statementText(title, StatementText::title));
  CustomPieChartWidget::Options options;
  options.data = rows;
  options.engine = 2;
  options.showLegend = true;
  cfTabVbox(col)->addWidget(new CustomPieChartWidget(std::move(options)));
  return col;
}

// The double asterisks in these paragraphs are stripped by cfTabPlainParagraph() before display,
// so they never reach the screen and do not produce bold text. The newlines are kept and later
// become line breaks.
const char cfTabKActivitiesParagraph[] =
    "Understanding the three sections of the cash flow statement:\n\n"
    "**Operating Activities**\n"
    "Cash generated or used by the core business: net income adjusted for non-cash items such as depreciation and "
    "stock-based compensation, and for changes in working capital. Operating cash flow should ideally exceed net "
    "income.\n\n"
    "**Investing Activities**\n"
    "Cash spent on or received from long-term assets: capital expenditures, acquisitions and purchases or sales of "
    "investments. It is usually negative for growing companies that invest in their future.\n\n"
    "**Financing Activities**\n"
    "Cash exchanged with lenders and shareholders: debt issued or repaid, shares issued or bought back, and dividends "
    "paid.\n\n"
    "**Key sign patterns (operating / investing / financing)**\n"
    "- Mature company: + / - / - (funds its investments and returns cash to investors)\n"
    "- Growth company: + or - / - / + (raises capital to invest heavily)\n"
    "- Declining company: - / + / - (sells assets to meet its obligations)\n"
    "- Turnaround company: - / + / + (raises capital and sells assets to survive)";
const char cfTabKFcfParagraph[] =
    "Free Cash Flow (FCF) is arguably the most important financial metric:\n\n"
    "**Definition**\n"
    "Free cash flow = operating cash flow - capital expenditures. It is the cash left after the company has paid for "
    "running and maintaining its business.\n\n"
    "**Why it matters**\n"
    "Free cash flow pays for dividends, buybacks, debt repayment and acquisitions; it is hard to fake and shows what "
    "the business really earns in cash.\n\n"
    "**Reading the trend**\n"
    "- Positive and growing: the business generates more cash each year.\n"
    "- Positive but worsening: margins or investment needs deserve a closer look.\n"
    "- Negative: the company consumes cash; acceptable for young growth companies, a warning sign for mature ones.\n\n"
    "**Free cash flow yield** (free cash flow / market capitalisation)\n"
    "- Above 5%: potentially undervalued\n"
    "- 3% to 5%: fair value range\n"
    "- Below 3%: growth priced in, or overvalued\n\n"
    "**Quality considerations**\n"
    "Check whether free cash flow is helped by one-off working capital swings, or by capital expenditures cut below "
    "what the business needs to stay competitive.";
const char cfTabKQualityParagraph[] =
    "Cash flow quality metrics help assess earnings reliability:\n\n"
    "**Operating cash flow / net income**\n"
    "- Above 1.0: high-quality earnings backed by cash\n"
    "- 0.8 to 1.0: normal\n"
    "- Below 0.8: potential earnings-quality issues\n"
    "- Below 0.5: a red flag; investigate the accruals\n\n"
    "**Warning signs**\n"
    "Net income growing while operating cash flow falls, receivables or inventory growing faster than sales, and "
    "frequent one-off gains.\n\n"
    "**Positive indicators**\n"
    "Operating cash flow consistently above net income and a high, stable conversion of operating cash flow into "
    "free cash flow.\n\n"
    "**Common manipulations to watch**\n"
    "Stretching payables, selling receivables, capitalising ordinary expenses and classifying operating items as "
    "investing.\n\n"
    "Cash flows are much harder to fake than earnings.";

// Reads the text as UTF-8 and deletes each pair of asterisks, so "**Definition**" is shown as
// "Definition". Single characters such as the leading hyphens of the lists stay.
QString cfTabPlainParagraph(const char *text) { return QString::fromUtf8(text).remove(QStringLiteral("**")); }

}  // namespace

// Listed in the order of the cfTabIndex values. The titles are more than labels: section() finds a
// section by its title, and the cubit chooses the Ask AI question by the title it is handed, so
// renaming one affects those lookups too.
const std::array<const char *, CompanyDetailTabCashFlow::kSectionCount> CompanyDetailTabCashFlow::kSectionTitles = {
    "Cash Flow Activities", "Free Cash Flow Trends",  "Cash Sources and Uses",
    "Cash Flow Quality",    "FCF & Capex Efficiency", "Owner Earnings",
};

QString CompanyDetailTabCashFlow::percentText(std::optional<double> fraction) {
  return formatPercent(fraction, {.decimals = 1, .fraction = true});
}

CompanyDetailTabCashFlow::CompanyDetailTabCashFlow(const Company &company,
                                                   std::vector<CashFlowStatement> historicalCashFlowStatements,
                                                   QWidget *parent)
    : QWidget(parent),
      company_(company),
      historicalCashFlowStatements_(std::move(historicalCashFlowStatements)),
      cubit_(new CompanyDetailTabCashFlowCubit(this)) {
  setObjectName(QStringLiteral("cash_flow_tab"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // frame_ is not in the initializer list and gets its value here. render() uses it straight away,
  // so this has to come before both the connection and the first render() below.
  layout->addWidget(frame_ = statementColumn(kSectionTitles, this));
  // Connected before the load starts so that no state change made by the load is missed. Passing
  // this as the context object ends the connection when the tab is destroyed.
  connect(cubit_, &CubitBase::stateChanged, this, [this] { render(); });
  // Draws the cubit's initial state at once; without it the tab would stay blank until the first
  // state change.
  render();
  fireAndForget(cubit_->loadCashFlowData(company_, historicalCashFlowStatements_));
}

// Closes the cubit while the tab's own members still exist, since a destructor body runs before
// the members are destroyed. A state change delivered after that point would have render() touch a
// dead shown_ or company_.
CompanyDetailTabCashFlow::~CompanyDetailTabCashFlow() { cubit_->closeNow(); }

HeaderSection *CompanyDetailTabCashFlow::section(const QString &title) const { return frame_->section(title); }

void CompanyDetailTabCashFlow::onAskAi(const QString &title) {
  askAi(title, cubit_->getAIQuestionForHeader(title));
}

// The error has to be cleared first because render() tests errorMessage before anything else; a
// leftover message would keep the failure view up over the new load. The load reads company_ as it
// is now, so it picks up a record handed in through setCompany().
void CompanyDetailTabCashFlow::retry() {
  cubit_->clearError();
  fireAndForget(cubit_->loadCashFlowData(company_, historicalCashFlowStatements_));
}

void CompanyDetailTabCashFlow::setCompany(const Company &company) {
  // The sections read only the holder's state; a retry loads for the newer record.
  company_ = company;
}

// Chooses one of three views, in order of priority: failure, empty, sections. shown_ holds the
// state that the section bodies currently reflect, and it is emptied whenever the column is not on
// display, so the next return to the column rebuilds its bodies from scratch.
void CompanyDetailTabCashFlow::render() {
  const CfTabState &state = cubit_->state();
  if (state.errorMessage) {
    frame_->showFailure(*state.errorMessage, [this] { retry(); });
    shown_.reset();
    return;
  }
  // Having no statement counts as empty only once processing has ended. While it is still running,
  // control falls through to the column, which shows placeholders.
  if (!state.latestStatement() && !state.isProcessing) {
    frame_->showEmpty(QString::fromLatin1(CompanyDetailTabCashFlowCubit::kNoData));
    shown_.reset();
    return;
  }
  frame_->showColumn();
  renderSections(state);
  // Stored only after the sections are drawn, because renderSections() needs the previous state in
  // shown_ to find the differences. Assigning it earlier would make the states equal and nothing
  // would refresh.
  shown_ = state;
}

// Brings each section in line with the new state, replacing a body only when its inputs differ
// from those last drawn. This spares the charts a rebuild on unrelated changes, such as another
// section being expanded.
void CompanyDetailTabCashFlow::renderSections(const CfTabState &s) {
  // Points into shown_ and is null on the first draw or after a failure or empty view. It stays
  // valid for the whole call because render() overwrites shown_ only afterwards.
  const CfTabState *before = shown_ ? &*shown_ : nullptr;
  const bool processing = s.isProcessing;
  // With no earlier state this is true, which forces a first build of the main sections. The
  // changed arguments below are all false in that case, as each starts with a test of before.
  const bool processingChanged = !before || before->isProcessing != processing;

  // Handles what the four main sections have in common. The build function is passed unexecuted,
  // so an expensive chart is created only when the section is visible, not processing, and in need
  // of a new body.
  const auto mainSection = [&](int index, bool shown, bool changed, const QString &failurePrefix,
                               const std::function<QWidget *()> &build) {
    HeaderSection *section = frame_->section(index);
    section->setVisible(shown);
    // An empty callback is set during processing, as there is no finished data to ask about yet.
    // This is refreshed on each call, even when the body is kept.
    section->setAskAi(processing ? CompanyDetailTabHeader::OnAskAi()
                                 : CompanyDetailTabHeader::OnAskAi([this](const QString &title) { onAskAi(title); }));
    // A hidden section also gives up its body, so when data appears again the missing body
    // triggers a rebuild below rather than bringing back old content.
    if (!shown) {
      section->setBody(nullptr);
      return;
    }
    // Keeps the present body unless its data changed, processing began or ended, or there is no
    // body at all. Any new state field that a builder reads has to be added to that section's
    // changed test, or the section will go on showing the old value.
    if (!(changed || processingChanged || !section->body())) return;
    section->setBody(processing ? cfTabSkeletonFor(index) : sections::guarded(failurePrefix, build));
  };

  // Each main section is visible during processing even without data, so that its placeholder can
  // be seen. The expanded flag is part of the comparison because opening or closing the
  // explanation is done by rebuilding the whole body.
  mainSection(kCfActivities, processing || s.hasActivitiesData(),
              before && (before->cashFlowActivitiesData != s.cashFlowActivitiesData ||
                         before->cashFlowAnalysisSummary != s.cashFlowAnalysisSummary ||
                         before->isActivitiesExpanded() != s.isActivitiesExpanded()),
              QStringLiteral("Could not load Cash Flow Activities: "), [&] { return buildActivitiesBody(s); });
  mainSection(kCfTrends, processing || s.hasFreeCashFlowTrendsData(),
              before && (before->freeCashFlowTrendsData != s.freeCashFlowTrendsData ||
                         before->isFcfExpanded() != s.isFcfExpanded()),
              QStringLiteral("Could not load Free Cash Flow Trends: "), [&] { return buildTrendsBody(s); });
  // One side is enough to show this section; the builder leaves out whichever pie has no rows.
  mainSection(kCfSourcesUses, processing || s.hasCashSourcesData() || s.hasCashUsesData(),
              before && (before->cashSourcesData != s.cashSourcesData || before->cashUsesData != s.cashUsesData ||
                         before->isSourcesExpanded() != s.isSourcesExpanded()),
              QStringLiteral("Could not load Cash Sources and Uses: "), [&] { return buildSourcesUsesBody(s); });
  mainSection(kCfQuality, processing || s.hasQualityData(),
              before && (before->cashFlowQualityData != s.cashFlowQualityData ||
                         before->isQualityExpanded() != s.isQualityExpanded()),
              QStringLiteral("Could not load Cash Flow Quality: "), [&] { return buildQualityBody(s); });

  // The two supplemental sections follow their own loads.
  HeaderSection *efficiencySection = frame_->section(kCfEfficiency);
  // This section ignores isProcessing and is never hidden here: its builder turns every state into
  // a placeholder, a message or a table. It depends on two loads, so a change in either flag or
  // either list rebuilds it.
  if (!before || !efficiencySection->body() || before->isLoadingMetrics != s.isLoadingMetrics ||
      before->isLoadingRatios != s.isLoadingRatios || before->financialMetrics != s.financialMetrics ||
      before->financialRatios != s.financialRatios)
    efficiencySection->setBody(buildEfficiencyBody(s));
  HeaderSection *ownerSection = frame_->section(kCfOwnerEarnings);
  if (!before || !ownerSection->body() || before->isLoadingOwnerEarnings != s.isLoadingOwnerEarnings ||
      before->ownerEarnings != s.ownerEarnings)
    ownerSection->setBody(buildOwnerEarningsBody(s));
}

// Wraps a section's content with its optional explanation and the button that toggles it. The key
// ties the parts together: with "fcf", the cubit toggles "fcf" and the widgets are named
// "explanation-fcf" and "show-more-fcf". Nothing opens or closes locally; a click changes the
// cubit's state, and the body is built again with the other value of expanded.
QWidget *CompanyDetailTabCashFlow::withExplanation(QWidget *content, const QString &key, bool expanded,
                                                   const char *paragraph) {
  QWidget *body = cfTabColumn();
  cfTabVbox(body)->addWidget(content);
  if (expanded && paragraph) {
    // The text is escaped before the line breaks go in. In the reverse order the inserted br tags
    // would be escaped as well and appear as literal text. Tapping the explanation toggles it just
    // as the button does.
    auto *text = new sections::TapText(cfTabPlainParagraph(paragraph).toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")),
                                               [this, key] { cubit_->toggleShowMore(key); });
    text->setObjectName(QStringLiteral("explanation-") + key);
    cfTabVbox(body)->addWidget(text);
  } else if (expanded) {
    // A section without a paragraph still responds to being expanded, but only with extra space
    // above the button.
    cfTabVbox(body)->addSpacing(int(cfTabSt().sectionGap));
  }
  auto *button = new ShowMoreButton(QStringLiteral("Learn more"), QStringLiteral("Hide details"), !expanded,
                                    [this, key] { cubit_->toggleShowMore(key); });
  button->setObjectName(QStringLiteral("show-more-") + key);
  cfTabVbox(body)->addWidget(button);
  return body;
}

// Lays out three columns, one for each activity group, each with a title, a bar chart and a
// summary sentence. The keys passed to group() have to match those of both state maps, and a key
// that is absent is handled as having no rows or no sentence.
QWidget *CompanyDetailTabCashFlow::buildActivitiesBody(const CfTabState &s) {
  auto *row = new ResponsiveRow(int(style::kStatementTab.columnGap));
  const auto group = [&](const char *title, const QString &key) {
    QWidget *col = cfTabColumn();
    cfTabVbox(col)->addWidget(statementText(QString::fromLatin1(title), StatementText::title));
    const auto found = s.cashFlowActivitiesData.find(key);
    const std::vector<BarRow> rows = found == s.cashFlowActivitiesData.end() ? std::vector<BarRow>() : found->second;
    QWidget *chart = nullptr;
    if (rows.empty()) {
      chart = new SkeletonBarGraph(cfTabSt().skeletonBars, cfTabSt().barThickness);
    } else {
      CustomBarGraphWidget::Options options;
      // Copied rather than moved, because the number of rows is needed again for the height below.
      options.data = rows;
      options.engine = 0;
      options.barWidth = int(cfTabSt().barThickness);
      options.headroomFactor = 1.0;
      chart = new CustomBarGraphWidget(std::move(options));
    }
    // The height grows with the number of bars but never drops below room for four. Two rows give
    // 4 * barRowHeight + barBoxExtra and six give 6 * barRowHeight + barBoxExtra, so columns with
    // few bars or only a placeholder still line up with the others.
    const double height = double(std::max<std::size_t>(rows.size(), 4)) * cfTabSt().barRowHeight + cfTabSt().barBoxExtra;
    cfTabVbox(col)->addWidget(sections::fixedHeightBox(chart, height));
    const auto sentence = s.cashFlowAnalysisSummary.find(key);
    if (sentence != s.cashFlowAnalysisSummary.end() && !sentence->second.isEmpty())
      cfTabVbox(col)->addWidget(statementText(sentence->second, StatementText::small));
    // Takes up the spare height at the bottom, so that titles and charts stay aligned at the top
    // when the sentences differ in length.
    cfTabVbox(col)->addStretch(1);
    row->addColumn(col);
  };
  group("Operating Activities", QStringLiteral("operating"));
  group("Investing Activities", QStringLiteral("investing"));
  group("Financing Activities", QStringLiteral("financing"));
  return withExplanation(row, QStringLiteral("activities"), s.isActivitiesExpanded(), cfTabKActivitiesParagraph);
}

QWidget *CompanyDetailTabCashFlow::buildTrendsBody(const CfTabState &s) {
  QWidget *content = cfTabColumn();
  cfTabVbox(content)->addWidget(s.freeCashFlowTrendsData.empty() ? static_cast<QWidget *>(new SkeletonLineGraph(3))
                                                            : cfTabLineChart(s.freeCashFlowTrendsData, false, true));
  cfTabVbox(content)->addWidget(
      statementText(QStringLiteral("Operating cash flow, capital expenditures, and resulting free cash flow"),
                          StatementText::caption));
  return withExplanation(content, QStringLiteral("fcf"), s.isFcfExpanded(), cfTabKFcfParagraph);
}

// Puts the two pies side by side. Both have stretch 1, so they share the width equally, and a pie
// on its own gets all of it.
QWidget *CompanyDetailTabCashFlow::buildSourcesUsesBody(const CfTabState &s) {
  QWidget *content = cfTabColumn();
  auto *row = new QHBoxLayout();
  row->setSpacing(0);
  if (!s.cashSourcesData.empty()) {
    QWidget *sources = cfTabPieColumn(QStringLiteral("Cash Sources"), s.cashSourcesData);
    sources->setObjectName(QStringLiteral("cash-sources"));
    row->addWidget(sources, 1, Qt::AlignTop);
  }
  // The gap is added only between two pies; with a single one it would push the content off its
  // edge.
  if (!s.cashSourcesData.empty() && !s.cashUsesData.empty()) row->addSpacing(int(cfTabSt().columnGap));
  if (!s.cashUsesData.empty()) {
    QWidget *uses = cfTabPieColumn(QStringLiteral("Cash Uses"), s.cashUsesData);
    uses->setObjectName(QStringLiteral("cash-uses"));
    row->addWidget(uses, 1, Qt::AlignTop);
  }
  cfTabVbox(content)->addLayout(row);
  cfTabVbox(content)->addWidget(
      statementText(QStringLiteral("How the company generates and allocates cash"), StatementText::caption));
  // There is no paragraph for this section, so withExplanation() adds just spacing when it is
  // expanded.
  return withExplanation(content, QStringLiteral("sources"), s.isSourcesExpanded(), nullptr);
}

QWidget *CompanyDetailTabCashFlow::buildQualityBody(const CfTabState &s) {
  QWidget *content = cfTabColumn();
  cfTabVbox(content)->addWidget(s.cashFlowQualityData.empty() ? static_cast<QWidget *>(new SkeletonLineGraph(2))
                                                         : cfTabLineChart(s.cashFlowQualityData, false, true));
  cfTabVbox(content)->addWidget(statementText(
      QStringLiteral("Cash flow to net income ratio and free cash flow conversion"), StatementText::caption));
  return withExplanation(content, QStringLiteral("quality"), s.isQualityExpanded(), cfTabKQualityParagraph);
}

// Combines two separately loaded lists into three rows. It waits for both loads, but one list with
// data is enough for the table; the rows fed by the empty list show the text for a missing value.
QWidget *CompanyDetailTabCashFlow::buildEfficiencyBody(const CfTabState &s) {
  if (s.isLoadingMetrics || s.isLoadingRatios) return new SkeletonTable(3, 2);
  if (s.financialRatios.empty() && s.financialMetrics.empty())
    return sections::message(QStringLiteral("FCF efficiency data unavailable"));
  // Only the first record of each list is used, so whatever fills the lists has to put the wanted
  // period at the front. The emptiness test guards front(), which is undefined on an empty vector.
  const std::optional<FinancialRatios> ratios =
      s.financialRatios.empty() ? std::nullopt : std::optional<FinancialRatios>(s.financialRatios.front());
  const std::optional<FinancialMetrics> metrics =
      s.financialMetrics.empty() ? std::nullopt : std::optional<FinancialMetrics>(s.financialMetrics.front());
  auto *table = new QWidget();
  auto *grid = new QGridLayout(table);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setVerticalSpacing(int(cfTabSt().columnGap));
  const style::Argb accent = themeOf(nullptr).scheme.primary;
  const auto addRow = [&](int row, const QString &label, std::optional<double> value) {
    grid->addWidget(statementText(label), row, 0);
    QLabel *figure = statementFigure(percentText(value), StatementText::bold, nullptr, accent);
    figure->setObjectName(QStringLiteral("efficiency-value"));
    figure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(figure, row, 1);
  };
  addRow(0, QStringLiteral("FCF Margin"), ratios ? ratios->fcfMargin : std::nullopt);
  addRow(1, QStringLiteral("Capex / Revenue"), metrics ? metrics->capexToRevenue : std::nullopt);
  addRow(2, QStringLiteral("Capex / OCF"), metrics ? metrics->capexToOperatingCashFlow : std::nullopt);
  return sections::card(table);
}

// Draws owner earnings as a single filled line without markers. Records lacking a date or an
// amount are skipped rather than plotted as zero, so a list made up entirely of such records ends
// in the same message as an empty one.
QWidget *CompanyDetailTabCashFlow::buildOwnerEarningsBody(const CfTabState &s) {
  if (s.isLoadingOwnerEarnings) return new SkeletonLineGraph(1);
  LinePoints rows;
  for (const OwnerEarnings &record : s.ownerEarnings)
    if (record.date && record.ownerEarnings)
      rows.push_back({*record.date, QStringLiteral("Owner Earnings"), *record.ownerEarnings});
  if (rows.empty()) return sections::message(QStringLiteral("Owner earnings data unavailable"));
  return sections::fixedHeightBox(cfTabLineChart(std::move(rows), true, false), cfTabSt().trendChartHeight);
}

}  // namespace tarvolo
