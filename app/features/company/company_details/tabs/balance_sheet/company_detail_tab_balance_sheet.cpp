/*
 * Draws the Balance Sheet tab as nine titled sections in one frame and keeps them in step with the
 * state of a holder, the cubit. Each state change goes through render, which shows a failure, an
 * empty look or the sections, and renderSections then compares the new state with the one last
 * drawn, so that only what changed is rebuilt. The upper four sections are built at once from the
 * state. The other five are marked in pending_ and built one a turn by buildNextPending. Taps go
 * the other way: they call the holder, and the result comes back as a state change.
 */
#include "features/company/company_details/tabs/balance_sheet/company_detail_tab_balance_sheet.h"

#include "features/company/company_details/tabs/balance_sheet/blocs/company_detail_tab_balance_sheet_cubit.h"
#include "features/company/company_details/tabs/balance_sheet/services/company_detail_tab_balance_sheet_service.h"
#include "features/company/company_details/tabs/balance_sheet/widgets/balance_sheet_ratio_sections.h"
#include "features/company/company_details/tabs/balance_sheet/widgets/statement_tab_style.h"
#include "features/company/company_details/tabs/balance_sheet/widgets/statement_text.h"
#include "app_services/ask_ai/ask_ai.h"
#include "widgets/layout/responsive_row.h"
#include "widgets/sections/section_column.h"
#include "widgets/sections/section_parts.h"
#include "utils/async/async.h"
#include "utils/formatting/date_format.h"
#include "widgets/charts/bar/custom_bar_graph_widget.h"
#include "widgets/charts/line/custom_line_graph_widget.h"
#include "widgets/charts/pie/custom_pie_chart_widget.h"
#include "widgets/loaders/skeleton_loaders.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace tarvolo {

namespace {

using BsTabState = CompanyDetailTabBalanceSheetState;

const style::StatementTab &bsTabSt() { return style::kStatementTab; }

// The values index the frame's sections, pending_ and kSectionTitles, so the order here must match
// the order of the titles. Position matters too: indexes up to kBsLiabilities get an Ask AI
// action, and those from kBsLiquidity on are built later.
enum bsTabIndex { kBsPosition, kBsDebtToEquity, kBsAssets, kBsLiabilities, kBsLiquidity, kBsLeverage, kBsNetDebt, kBsCashVsDebt, kBsBookValue };

// The first of the sections built on the turns after the data's.
constexpr int kBsFirstDeferred = kBsLiquidity;

// The widget has no parent yet; whoever adds it to a layout or a section takes it over. Its layout
// is a QVBoxLayout, which bsTabVbox counts on.
QWidget *bsTabColumn() {
  auto *w = new QWidget();
  auto *layout = new QVBoxLayout(w);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(int(bsTabSt().sectionGap));
  return w;
}

// The cast is unchecked, so pass only widgets made by bsTabColumn.
QVBoxLayout *bsTabVbox(QWidget *w) { return static_cast<QVBoxLayout *>(w->layout()); }

QWidget *bsTabBarSkeleton() { return new SkeletonBarGraph(bsTabSt().skeletonBars, bsTabSt().barThickness); }

// Picks a placeholder shaped like the content to come, so the section changes little when the data
// arrives. The default serves Liquidity, Leverage and Book Value; a new section lands there too
// unless it gets a case.
QWidget *bsTabSkeletonFor(int index) {
  switch (index) {
    case kBsPosition: return bsTabBarSkeleton();
    case kBsDebtToEquity:
    case kBsNetDebt: return new SkeletonLineGraph(1);
    case kBsAssets:
    case kBsLiabilities:
    case kBsCashVsDebt: return new SkeletonPieChart(bsTabSt().skeletonSlices);
    default: return new SkeletonTable(3, 2);
  }
}

// Converts to local time first, because the same moment can fall on different days in UTC and in
// the user's zone.
QString bsTabDayText(const DateTime &date) { return formatDate(date.toLocal().toQDateTime(), DateStyle::iso); }

// The text is escaped before the tags go round it, so "R&D" becomes "<b>R&amp;D</b>" and the tags
// stay markup.
QString bsTabBold(const QString &text) { return QStringLiteral("<b>") + text.toHtmlEscaped() + QStringLiteral("</b>"); }

// Escaping has to come first: done after the replacement, it would turn each <br> into visible
// text. A blank line in the source, "\n\n", becomes two breaks.
QString bsTabParagraphs(const QString &text) { return text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")); }

// Kept apart from the teaser because only this lead is set in bold; its trailing space separates
// the two.
const char bsTabKDebtToEquityLead[] = "The debt-to-equity (D/E) ratio ";
const char bsTabKDebtToEquityTeaser[] =
    "is a financial metric that compares a company's total debt to its shareholders' equity. It's a measure of a "
    "company's financial leverage ...";
const char bsTabKDebtToEquityFull[] =
    "The debt-to-equity (D/E) ratio is a financial metric that compares a company's total debt to its shareholders' "
    "equity. It's a measure of a company's financial leverage: a higher ratio means the company finances more of its "
    "operations with debt than with its own funds, which can bring higher returns in good times and higher risk in "
    "bad ones.\n\n"
    "Reading the ratio's history over quarters or years shows how the company's use of debt changes:\n"
    "- Stability or trend: a steady ratio points to a consistent financing policy; a rising one to growing reliance "
    "on debt, a falling one to paying debt down or growing equity.\n"
    "- Comparison with industry: capital-heavy industries carry more debt by nature, so compare the ratio with peers.\n"
    "- Impact on financial health: a high and rising ratio makes the company more sensitive to interest rates and "
    "downturns.\n"
    "- Relationship with performance: debt that funds profitable growth can be healthy; debt that grows while "
    "earnings shrink is a warning sign.\n"
    "- Management strategy: changes in the ratio often reflect decisions on buybacks, acquisitions or expansion.\n\n"
    "No single value is good or bad in itself; the ratio is best read together with cash flows, interest coverage "
    "and the company's stage of growth.";
// Shared by the assets and the liabilities sections while they are collapsed.
const char bsTabKEntriesTeaser[] = "Click to learn more about what do these balance sheet entries mean...";
const char bsTabKAssetsFull[] =
    "1. Long-Term and Other Assets:\n"
    "This category typically encompasses assets expected to provide benefits to the company over a period exceeding "
    "one year. It includes long-term investments, intangible assets, goodwill and other non-current assets.\n"
    "What does it tell us: how much the company has invested in its long-term future.\n\n"
    "2. Cash and Short-Term Investments:\n"
    "Cash on hand and investments that can be turned into cash within a year.\n"
    "What does it tell us: the company's immediate liquidity and its cushion against surprises.\n\n"
    "3. Receivables:\n"
    "Money owed to the company by its customers for goods or services already delivered.\n"
    "What does it tell us: how much of its sales the company still has to collect; fast-growing receivables may "
    "point to loose credit terms.\n\n"
    "4. Inventory:\n"
    "Raw materials, work in progress and finished goods waiting to be sold.\n"
    "What does it tell us: how much capital is tied up in goods; inventory growing faster than sales can signal "
    "weakening demand.\n\n"
    "5. Physical Assets:\n"
    "Property, plant and equipment after depreciation.\n"
    "What does it tell us: how capital-intensive the business is.\n\n"
    "Understanding these entries lets you judge how the company deploys its resources and how easily it can meet its "
    "obligations.";
const char bsTabKLiabilitiesFull[] =
    "1. Total Equity:\n"
    "Represents the residual interest in the company's assets after deducting its liabilities.\n"
    "What does it tell us: how much of the company the shareholders own outright.\n\n"
    "2. Total Debt:\n"
    "Short-term and long-term borrowings on which the company pays interest.\n"
    "What does it tell us: the company's financial leverage and its fixed obligations.\n\n"
    "3. Accounts Payable:\n"
    "Money the company owes its suppliers for goods and services received.\n"
    "What does it tell us: how the company uses supplier credit to fund its operations.\n\n"
    "4. Other Liabilities:\n"
    "Obligations such as accrued expenses, deferred revenue and taxes.\n"
    "What does it tell us: commitments that do not carry interest but still have to be met.\n\n"
    "Together these entries show how the company finances its assets, and how much of that financing it owes to "
    "others.";

}  // namespace

// In the order of bsTabIndex. The titles also serve as lookup keys for section(title). An array
// with fewer titles than kSectionCount would still compile and leave null pointers at its end.
const std::array<const char *, CompanyDetailTabBalanceSheet::kSectionCount> CompanyDetailTabBalanceSheet::kSectionTitles = {
    "Short and Long Term Financial Position",
    "Debt to Equity History",
    "Balance Sheet Assets",
    "Balance Sheet Liabilities and Equity",
    "Liquidity Ratios",
    "Leverage & Solvency Metrics",
    "Net Debt Trend",
    "Cash vs Debt Split",
    "Book Value per Share",
};

CompanyDetailTabBalanceSheet::CompanyDetailTabBalanceSheet(const Company &company,
                                                           std::vector<BalanceSheet> historicalBalanceSheet,
                                                           QWidget *parent)
    : QWidget(parent),
      company_(company),
      historicalBalanceSheet_(std::move(historicalBalanceSheet)),
      cubit_(new CompanyDetailTabBalanceSheetCubit(this)) {
  setObjectName(QStringLiteral("balance_sheet_tab"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // frame_ is set here, before the first render, which draws into it.
  layout->addWidget(frame_ = statementColumn(kSectionTitles, this));
  // Connected before the load starts, so that no state change of the load is missed.
  connect(cubit_, &CubitBase::stateChanged, this, [this] { render(); });
  render();
  // Passes the member, since the parameter was moved from above. The member is kept so that retry
  // can hand over the same statements again.
  fireAndForget(cubit_->loadBalanceSheetData(company_, historicalBalanceSheet_));
}

// Closes the holder while the tab's own members still exist. They are destroyed before the QWidget
// base deletes its children, and a state change arriving in between would render into members that
// are gone.
CompanyDetailTabBalanceSheet::~CompanyDetailTabBalanceSheet() { cubit_->closeNow(); }

// Starts no load. When the state is the same as last drawn, a new currency is what makes
// renderSections rebuild Liquidity, Leverage and Cash vs Debt. An equal record returns early and
// costs no redraw.
void CompanyDetailTabBalanceSheet::setCompany(const Company &company) {
  if (company == company_) return;
  company_ = company;
  render();
}

HeaderSection *CompanyDetailTabBalanceSheet::section(const QString &title) const { return frame_->section(title); }

// The question is fetched at the moment of the click, so it belongs to the state of that moment
// and not to the one in which the header was wired.
void CompanyDetailTabBalanceSheet::onAskAi(const QString &title) {
  askAi(title, cubit_->getAIQuestionForHeader(title));
}

// The error goes first because render shows the failure look for as long as errorMessage is set.
// The load then uses the company as last given to setCompany.
void CompanyDetailTabBalanceSheet::retry() {
  cubit_->clearError();
  fireAndForget(cubit_->loadBalanceSheetData(company_, historicalBalanceSheet_));
}

// Chooses one of three looks, in this order: failure, empty, sections. It runs on each state
// change and again from setCompany.
void CompanyDetailTabBalanceSheet::render() {
  const BsTabState &state = cubit_->state();
  // An error wins even if the state still holds statements from before.
  if (state.errorMessage) {
    frame_->showFailure(*state.errorMessage, [this] { retry(); });
    // Forgets what was waiting and what was shown. The next time the sections appear there is no
    // earlier state to compare with, so the visible ones are all rebuilt.
    pending_.fill(false);
    shown_.reset();
    return;
  }
  // Without statements the empty look waits until no load is running; during a load the sections
  // show their skeletons instead.
  if (!state.latestStatement() && !state.isProcessing) {
    frame_->showEmpty(QString::fromLatin1(CompanyDetailTabBalanceSheetCubit::kNoData));
    pending_.fill(false);
    shown_.reset();
    return;
  }
  frame_->showColumn();
  renderSections(state);
  // Must follow renderSections, which still needs the previous state to compare with. The copy is
  // also what buildNextPending draws from on later turns.
  shown_ = state;
}

// Goes through the nine sections in order and works out for each whether it is visible and whether
// its data differs from what was last drawn. Sections with no difference keep their widgets, so
// expanding one text does not rebuild the other charts.
void CompanyDetailTabBalanceSheet::renderSections(const BsTabState &s) {
  // Points into shown_, which holds still until render replaces it after this method returns. Null
  // on the first draw and after a failure or empty look.
  const BsTabState *before = shown_ ? &*shown_ : nullptr;
  const bool processing = s.isProcessing;
  // True at both ends of a load: at the start it brings the skeletons in, at the end it replaces
  // them with content. It is also true when nothing was drawn before.
  const bool processingChanged = !before || before->isProcessing != processing;
  // Gives an empty callback during a load, so the header has nothing to call until the data behind
  // the question has arrived.
  const auto askAi = [this, processing]() -> CompanyDetailTabHeader::OnAskAi {
    if (processing) return {};
    return [this](const QString &title) { onAskAi(title); };
  };

  // Brings one section up to date: hidden, left alone, skeleton, marked for a later turn, or built
  // now, tested in that order.
  const auto update = [&](int index, bool shown, bool changed) {
    HeaderSection *section = frame_->section(index);
    section->setVisible(shown);
    // Set on every pass, even when the body stays, because the callback depends on whether a load
    // is running.
    if (index <= kBsLiabilities) section->setAskAi(askAi());
    bool &pending = pending_[std::size_t(index)];
    // Dropping the body frees the chart and makes sure of a rebuild: when the section is shown
    // again, the missing body passes the test below.
    if (!shown) {
      pending = false;
      section->setBody(nullptr);
      return;
    }
    // A body is kept unless its data changed, a load began or ended, it is still waiting for its
    // turn, or there is none yet.
    if (!(changed || processingChanged || pending || !section->body())) return;
    if (processing) {
      pending = false;
      section->setBody(bsTabSkeletonFor(index));
      return;
    }
    // The sections below the fold are built on the following turns, one a
    // turn, so that the data's arrival stays within a frame; until then a
    // section keeps what it showed (its skeleton).
    if (index >= kBsFirstDeferred) {
      // The mark records which section waits; the request only asks for a turn. Up to five
      // sections can be marked in one pass, and buildNextPending works through them.
      pending = true;
      buildPendingLater_.request();
      return;
    }
    pending = false;
    section->setBody(buildBody(index, s));
  };

  // With no earlier state the last argument is false, but processingChanged is then true, so the
  // first draw still builds the section.
  update(kBsPosition, processing || s.hasFinancialPositionData(),
         before && (before->financialPositionData != s.financialPositionData ||
                    before->financialPositionSummary != s.financialPositionSummary));
  // Compares only this section's own expand mark. Toggling "assets" changes showMore as well but
  // leaves this chart alone.
  update(kBsDebtToEquity, processing || s.hasDebtToEquityData(),
         before && (before->debtToEquityData != s.debtToEquityData ||
                    before->isDebtToEquityExpanded() != s.isDebtToEquityExpanded()));
  // The statements are compared along with the slices because the section's title carries the
  // report date of the latest one.
  update(kBsAssets, processing || s.hasAssetsData(),
         before && (before->balanceSheetAssetsData != s.balanceSheetAssetsData ||
                    before->historicalBalanceSheet != s.historicalBalanceSheet ||
                    before->isAssetsExpanded() != s.isAssetsExpanded()));
  update(kBsLiabilities, processing || s.hasLiabilitiesData(),
         before && (before->balanceSheetLiabilitiesData != s.balanceSheetLiabilitiesData ||
                    before->historicalBalanceSheet != s.historicalBalanceSheet ||
                    before->isLiabilitiesExpanded() != s.isLiabilitiesExpanded()));

  // The lower sections read what the holder loaded, which changes only
  // while the load runs; they are rebuilt when it ends.
  // They also write the company's amounts in its currency.
  const bool peersChanged = before && (before->competitors != s.competitors || before->competitorRatios != s.competitorRatios ||
                                       before->historicalBalanceSheet != s.historicalBalanceSheet ||
                                       shownCurrency_ != company_.currency);
  // Stored only after the comparison above. Going from USD to EUR makes peersChanged true in this
  // pass and lets the next pass find the two equal again.
  shownCurrency_ = company_.currency;
  // The five lower sections are never hidden while the column is shown, unlike the four above,
  // which disappear when they have no data.
  update(kBsLiquidity, true, peersChanged);
  update(kBsLeverage, true, peersChanged);
  // No change test of its own: it is redrawn when a load begins or ends, while it is waiting, or
  // when it has no body.
  update(kBsNetDebt, true, false);
  update(kBsCashVsDebt, true, peersChanged);
  update(kBsBookValue, true, false);
}

// Makes the content of one section, for direct use by renderSections and for later turns by
// buildNextPending. Each case pairs the builder with the opening words of the message for that
// section's failure.
QWidget *CompanyDetailTabBalanceSheet::buildBody(int index, const BsTabState &s) {
  namespace ratios = balance_sheet_ratios;
  // The builders passed in capture by reference, so they have to run before buildBody returns and
  // must not be stored.
  const auto guarded = [](const char *lead, const std::function<QWidget *()> &build) {
    return sections::guarded(QString::fromLatin1(lead), build);
  };
  switch (index) {
    case kBsPosition:
      return guarded("Could not load Financial Position: ", [&] { return buildFinancialPositionSection(s); });
    case kBsDebtToEquity:
      return guarded("Could not load Debt to Equity History: ", [&] { return buildDebtToEquitySection(s); });
    case kBsAssets:
      return guarded("Could not load Balance Sheet Assets: ", [&] { return buildAssetsSection(s); });
    case kBsLiabilities:
      return guarded("Could not load Balance Sheet Liabilities: ", [&] { return buildLiabilitiesSection(s); });
    case kBsLiquidity:
      // The ratio builders read the holder itself instead of the state passed in; those whose
      // amounts or figures depend on the company also get company_.
      return guarded("Could not load Liquidity Ratios: ",
                     [&] { return ratios::buildLiquidityRatiosSection(*cubit_, company_); });
    case kBsLeverage:
      return guarded("Could not load Leverage Metrics: ", [&] { return ratios::buildLeverageSection(*cubit_, company_); });
    case kBsNetDebt:
      return guarded("Could not load Net Debt Trend: ", [&] { return ratios::buildNetDebtTrendSection(*cubit_); });
    case kBsCashVsDebt:
      return guarded("Could not load Cash vs Debt Split: ", [&] { return ratios::buildCashVsDebtSection(*cubit_); });
    default:
      return guarded("Could not load Book Value per Share: ",
                     [&] { return ratios::buildBookValueSection(*cubit_, company_); });
  }
}

void CompanyDetailTabBalanceSheet::buildNextPending() {
  // A tab that shows its failure or empty look since drops what waited; a
  // tab refilled since has set its skeletons and cleared the marks.
  if (!shown_ || !frame_->columnShown() || shown_->isProcessing) {
    pending_.fill(false);
    return;
  }
  // Takes the lowest marked index, so the sections fill in from top to bottom.
  const auto next = std::find(pending_.begin(), pending_.end(), true);
  if (next == pending_.end()) return;
  *next = false;
  const int index = int(next - pending_.begin());
  // Draws from the state of the last render, the same one the upper sections show.
  frame_->section(index)->setBody(buildBody(index, *shown_));
  // Asks for another turn only while marks remain. With indexes 4 to 8 marked, five turns build
  // one section each and the fifth asks for no more.
  if (std::find(pending_.begin(), pending_.end(), true) != pending_.end()) buildPendingLater_.request();
}

// Looks at the marks alone. They are cleared when skeletons go in, so this is also true during a
// load and does not show that the data has arrived.
bool CompanyDetailTabBalanceSheet::settled() const {
  return std::find(pending_.begin(), pending_.end(), true) == pending_.end();
}

// Builds two columns with the same parts: caption, bar chart and summary sentence. The keys must
// be those the service writes into both maps.
QWidget *CompanyDetailTabBalanceSheet::buildFinancialPositionSection(const BsTabState &s) {
  // Side by side in a wide window, one above the other in a narrow one.
  auto *body = new ResponsiveRow(int(style::kStatementTab.columnGap));
  // fixedBox sets the height of the chart's box; nullopt lets the height follow the number of
  // rows.
  const auto side = [&](const char *caption, const QString &key, std::optional<double> fixedBox) {
    QWidget *col = bsTabColumn();
    bsTabVbox(col)->addWidget(statementText(QString::fromLatin1(caption), StatementText::title));
    const auto found = s.financialPositionData.find(key);
    const std::vector<BarRow> rows = found == s.financialPositionData.end() ? std::vector<BarRow>() : found->second;
    QWidget *chart = nullptr;
    if (rows.empty()) {
      chart = bsTabBarSkeleton();
    } else {
      CustomBarGraphWidget::Options options;
      options.data = rows;
      options.engine = 0;
      options.barWidth = int(bsTabSt().barThickness);
      chart = new CustomBarGraphWidget(std::move(options));
    }
    // The service gives two rows a side, so the short-term box is 2 * barRowHeight + barBoxExtra
    // high, while the long-term box has its set height whatever the row count.
    const double height = fixedBox ? *fixedBox : double(rows.size()) * bsTabSt().barRowHeight + bsTabSt().barBoxExtra;
    bsTabVbox(col)->addWidget(sections::fixedHeightBox(chart, height));
    const auto sentence = s.financialPositionSummary.find(key);
    // A key with no sentence gives an empty line instead of failing.
    bsTabVbox(col)->addWidget(
        sections::summaryLine(sentence == s.financialPositionSummary.end() ? QString() : sentence->second));
    // Takes up the spare height, so that content stays at the top when the columns stand side by
    // side and one is taller.
    bsTabVbox(col)->addStretch(1);
    body->addColumn(col);
  };
  side("Short Term", QStringLiteral("shortTerm"), std::nullopt);
  side("Long Term", QStringLiteral("longTerm"), bsTabSt().longTermBarBox);
  return body;
}

QWidget *CompanyDetailTabBalanceSheet::buildDebtToEquitySection(const BsTabState &s) {
  // Returns a blank widget and not null, because update treats a missing body as a reason to build
  // again on every render.
  if (s.debtToEquityData.empty()) return new QWidget();
  QWidget *body = bsTabColumn();
  CustomLineGraphWidget::Options options;
  // One list holds both lines; each point names its series, totalDebt or totalEquity.
  options.data = s.debtToEquityData;
  options.enableZoom = true;
  options.engine = 0;
  options.hideArea = true;
  options.showPoints = true;
  options.labelsOnTop = true;
  options.showLabels = true;
  bsTabVbox(body)->addWidget(new CustomLineGraphWidget(std::move(options)));
  // The full text repeats the lead as its first words, so it replaces the bold lead and teaser
  // together. Every part is escaped because the result is shown as rich text.
  const QString text = s.isDebtToEquityExpanded()
                           ? bsTabParagraphs(QString::fromUtf8(bsTabKDebtToEquityFull))
                           : bsTabBold(QString::fromUtf8(bsTabKDebtToEquityLead)) + QString::fromUtf8(bsTabKDebtToEquityTeaser).toHtmlEscaped();
  // The tap does not change this text itself. The holder flips the mark for "de", the new state
  // comes back through render, and the section is rebuilt with the other text.
  auto *toggle = new sections::TapText(text, [this] { cubit_->toggleShowMore(QStringLiteral("de")); });
  toggle->setObjectName(QStringLiteral("explanation-de"));
  bsTabVbox(body)->addWidget(toggle);
  return body;
}

namespace {

// Common body of the assets and liabilities sections: dated title, pie chart and expandable
// explanation. The callers differ only in texts, slices and key.
QWidget *bsTabEntriesSection(const QString &titleLead, const std::optional<BalanceSheet> &latest, const std::vector<PieSlice> &rows,
                        bool expanded, const char *fullText, const QString &key, std::function<void()> onToggle) {
  QWidget *body = bsTabColumn();
  QString title = titleLead;
  // titleLead must end in a space. With a statement the title reads, for example, "Balance Sheet
  // Assets on 2024-12-31 (Last report date)"; without one, "Balance Sheet Assets (Last report
  // date)".
  if (latest)
    title += QStringLiteral("on ") + bsTabDayText(CompanyDetailTabBalanceSheetService::reportDate(*latest)) +
             QStringLiteral(" (Last report date)");
  else
    title += QStringLiteral("(Last report date)");
  bsTabVbox(body)->addWidget(statementText(title, StatementText::bold));
  if (rows.empty()) {
    bsTabVbox(body)->addWidget(new SkeletonPieChart(bsTabSt().skeletonSlices));
  } else {
    CustomPieChartWidget::Options options;
    options.data = rows;
    options.engine = 2;
    options.showLegend = true;
    bsTabVbox(body)->addWidget(new CustomPieChartWidget(std::move(options)));
  }
  const QString text = expanded ? bsTabParagraphs(QString::fromUtf8(fullText)) : QString::fromUtf8(bsTabKEntriesTeaser).toHtmlEscaped();
  auto *toggle = new sections::TapText(text, std::move(onToggle));
  // Gives the two toggles distinct names, explanation-assets and explanation-liab.
  toggle->setObjectName(QStringLiteral("explanation-") + key);
  bsTabVbox(body)->addWidget(toggle);
  return body;
}

}  // namespace

// The key "assets" must match the one isAssetsExpanded reads, or a tap would flip a mark that this
// section does not look at.
QWidget *CompanyDetailTabBalanceSheet::buildAssetsSection(const BsTabState &s) {
  return bsTabEntriesSection(QStringLiteral("Balance Sheet Assets "), s.latestStatement(), s.balanceSheetAssetsData,
                        s.isAssetsExpanded(), bsTabKAssetsFull, QStringLiteral("assets"),
                        [this] { cubit_->toggleShowMore(QStringLiteral("assets")); });
}

// Works like buildAssetsSection, with the key "liab" that isLiabilitiesExpanded reads.
QWidget *CompanyDetailTabBalanceSheet::buildLiabilitiesSection(const BsTabState &s) {
  return bsTabEntriesSection(QStringLiteral("Liabilities and Equity "), s.latestStatement(), s.balanceSheetLiabilitiesData,
                        s.isLiabilitiesExpanded(), bsTabKLiabilitiesFull, QStringLiteral("liab"),
                        [this] { cubit_->toggleShowMore(QStringLiteral("liab")); });
}

}  // namespace tarvolo
