/*
 * Lays out the valuation sections once and afterwards changes only their contents. The layout pass
 * fills the sections_ array; the render pass then hands every slot a tuple of the values its
 * section is drawn from, together with a lambda that builds the widget. Render runs at
 * construction, on a state change of the cubit and when setCompany brings a different record, so
 * build has to come before it. The section builders test for loading first and for missing data
 * next, and take their figures, texts and tones from the valuation namespace. Clicks go back to
 * the cubit, whose next state change leads to render again.
 */
#include "features/company/company_details/tabs/valuation/company_detail_tab_valuation.h"

#include "widgets/sections/failure_view.h"
#include "features/company/company_details/tabs/valuation/blocs/company_valuation_cubit_v2.h"
#include "features/company/company_details/tabs/valuation/valuation_rules.h"
#include "features/company/company_details/widgets/tab_charts.h"
#include "widgets/sections/section_parts.h"
#include "navigation/tutorial_keys.h"
#include "style/company_tabs_palette.h"
#include "style/metrics.h"
#include "themes/text_styles.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "utils/async/async.h"
#include "widgets/buttons/show_more_button.h"
#include "widgets/headers/company_detail_tab_header.h"
#include "widgets/loaders/skeleton_loaders.h"
#include "widgets/pager/paginated_horizontal_scroll_widget.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <tuple>

namespace tarvolo {

namespace m = style::metrics;
using namespace valuation;

// The position of a title is the number of its section: build pairs title i with slot i, and
// render fills the slots by the same numbers. The first nine come in threes (comparison, history,
// competitors) for P/E, P/B and P/S, which render relies on when it computes key * 3 + offset.
// Moving a title therefore means moving its slot in render too. build reads the titles as Latin-1,
// so other characters would come out wrong.
const std::array<const char *, CompanyDetailTabValuation::kSectionCount> CompanyDetailTabValuation::kSectionTitles = {
    "Price to Earnings Ratio (P/E)", "Historical P/E", "P/E vs Competitors",
    "Price to Book Ratio (P/B)",     "Historical P/B", "P/B vs Competitors",
    "Price to Sales Ratio (P/S)",    "Historical P/S", "P/S vs Competitors",
    "Enterprise Value Ratios",       "Cash Flow Multiples", "Yield Metrics",
    "Forward Valuation (Estimates)", "Graham & Net-Net Valuation", "Fair Value vs Share Price",
    "DCF Sensitivity",
};

namespace {

// One cell of the sensitivity grid on its rounded, coloured box.
class ValuationGridCell : public QLabel {
 public:
  // An empty text is allowed and gives the blank corner of the grid. The header flag only makes
  // the weight heavier; the box depends on the fill alone, so a header cell has no box because its
  // caller passes a transparent fill.
  ValuationGridCell(const QString &text, style::Argb fill, bool header, QWidget *parent = nullptr)
      : QLabel(text, parent), fill_(fill) {
    setAlignment(Qt::AlignCenter);
    setMinimumHeight(36);
    const AppTheme &theme = applicationTheme();
    // The grid's heads are rates too: every cell is a figure.
    applyTextStyle(this, bodyTextStyle(theme).withWeight(header ? 700 : 600).withColor(primaryTextColor(theme)).withTabularFigures(), theme);
  }
  style::Argb fill() const { return fill_; }

 protected:
  // Paints the box first and lets QLabel draw the text over it; the other order would cover the
  // figure. The painter lives in the inner block so that it has ended before QLabel opens its own
  // on the same widget, as Qt allows one active painter per widget. The box is inset by 2 on every
  // side, so a cell of the minimum height 36 shows a box 32 high.
  void paintEvent(QPaintEvent *event) override {
    if (!fill_.isTransparent()) {
      QPainter p(this);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(Qt::NoPen);
      p.setBrush(qColor(fill_));
      p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 8, 8);
    }
    QLabel::paintEvent(event);
  }

 private:
  style::Argb fill_;
};

// Maps a tone to its box colour. A missing value gets the surface colour of the current theme, so
// it still has a box, unlike the header cells. The return after the switch is reached only by a
// value outside the listed tones.
style::Argb upsideFill(UpsideTone tone) {
  switch (tone) {
    case UpsideTone::missing: return applicationTheme().scheme.surface;
    case UpsideTone::strong: return style::palette::kUpsideStrong;
    case UpsideTone::positive: return style::palette::kUpsidePositive;
    case UpsideTone::mild: return style::palette::kUpsideMild;
    case UpsideTone::negative: return style::palette::kUpsideNegative;
  }
  return style::palette::kTransparent;
}

// Turns the loop number of render into a ratio: 0 is P/E, 1 is P/B and any other number falls
// through to P/S, so callers have to stay within 0 to 2.
RatioKey ratioKeyAt(int key) { return key == 0 ? RatioKey::pe : key == 1 ? RatioKey::pb : RatioKey::ps; }

}  // namespace

// The delegated constructor builds and renders first, so the sections already stand in the cubit's
// initial state when the load begins, and the signal is connected before the load can report
// anything. The new cubit has no parent until the body adopts it; from then on Qt deletes it with
// the tab.
CompanyDetailTabValuation::CompanyDetailTabValuation(const Company &company, QWidget *parent)
    : CompanyDetailTabValuation(company, new CompanyValuationCubitV2(), parent) {
  ownsCubit_ = true;
  cubit_->setParent(this);
  fireAndForget(cubit_->load(company_));
}

// ownsCubit_ keeps its default of false here, so a cubit passed in is neither given a parent nor
// closed by the tab. Its owner may delete it first, which is why cubit_ is a QPointer and is
// tested before use.
CompanyDetailTabValuation::CompanyDetailTabValuation(const Company &company, CompanyValuationCubitV2 *cubit, QWidget *parent)
    : QWidget(parent), company_(company), cubit_(cubit) {
  setObjectName(QStringLiteral("valuation_tab"));
  build();
  // With this as the context object, Qt drops the connection when the tab is destroyed, so a cubit
  // that outlives the tab can't call render on it.
  connect(cubit_, &CubitBase::stateChanged, this, [this] { render(); });
  render();
}

// The owned cubit is a child of the tab, and QObject deletes children only after this body has
// run, so it can still be closed here. The null test covers a cubit that was deleted earlier.
CompanyDetailTabValuation::~CompanyDetailTabValuation() {
  if (ownsCubit_ && cubit_) cubit_->closeNow();
}

// An equal record returns early and costs no redraw. A different one is only stored and rendered:
// nothing is loaded, so the state in the cubit must still belong to this company. Price, currency
// and ticker are read from company_, which is why render is needed although the state did not
// change.
void CompanyDetailTabValuation::setCompany(const Company &company) {
  if (company == company_) return;
  company_ = company;
  render();
}

// Must run exactly once and before render, since render uses the slots without a null test. Each
// block holds a fixed header above its slot, so the header stays while the content below it
// changes.
void CompanyDetailTabValuation::build() {
  auto *v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  for (int i = 0; i < kSectionCount; ++i) {
    if (i > 0) v->addSpacing(int(m::space24));
    auto *block = new QWidget(this);
    auto *bv = new QVBoxLayout(block);
    bv->setContentsMargins(0, 0, 0, 0);
    bv->setSpacing(0);
    bv->addWidget(new CompanyDetailTabHeader(QString::fromLatin1(kSectionTitles[std::size_t(i)]), {}, block));
    sections_[std::size_t(i)] = new sections::ContentSlot(block);
    sections_[std::size_t(i)]->setObjectName(QStringLiteral("valuation-section-%1").arg(i));
    bv->addWidget(sections_[std::size_t(i)]);
    v->addWidget(block);
    // The tutorial mark is set on the whole first block, header and content together, so it does
    // not depend on what the slot shows at the time.
    if (i == 0) TutorialKeys::instance().companyDetailsPE.attach(block);
  }
  // The stretch takes up spare height, so the sections stay together at the top when their
  // contents are short.
  v->addStretch(1);
}

// The tuple given to a slot should name whatever its builder reads: a builder that starts to use
// another value needs that value in its tuple as well. The builder lambdas capture by reference,
// including the loop's key, so they are valid only during the show call and must not be kept for
// later.
void CompanyDetailTabValuation::render() {
  if (!cubit_) return;
  const CompanyValuationState &s = cubit_->state();
  const QString &ticker = company_.ticker;
  // Key 0 fills slots 0 to 2, key 1 slots 3 to 5 and key 2 slots 6 to 8. The three loading flags
  // differ by slot: the competitor chart waits for the competitors, the other two for the key
  // metrics.
  for (int key = 0; key < 3; ++key) {
    const RatioKey k = ratioKeyAt(key);
    const bool noRatios = s.financialRatios.empty();
    sections_[std::size_t(key * 3)]->show(
        std::make_tuple(s.isLoadingKeyMetrics, noRatios, ratioComparison(s, ticker, k).bars, s.isExpanded(keyText(k))),
        [&] { return ratioComparisonSection(s, key); });
    sections_[std::size_t(key * 3 + 1)]->show(std::make_tuple(s.isLoadingKeyMetrics, s.financialRatios.size(), ratioHistory(s, k)),
                                                [&] { return ratioHistorySection(s, key); });
    sections_[std::size_t(key * 3 + 2)]->show(std::make_tuple(s.isLoadingCompetitors, competitorComparison(s, ticker, k)),
                                                [&] { return competitorComparisonSection(s, key); });
  }
  // The expanded flag is looked up by a text key. The same text has to stand in the keys array of
  // pagedSection and in the explainer table of the rules, or the flag and the shown text would no
  // longer belong together.
  sections_[9]->show(std::make_tuple(s.isLoadingKeyMetrics, evRatioPages(s, ticker), s.isExpanded(QStringLiteral("EV_RATIOS"))),
                       [&] { return pagedSection(s, 0); });
  sections_[10]->show(std::make_tuple(s.isLoadingKeyMetrics, cashFlowPages(s, ticker), s.isExpanded(QStringLiteral("CASH_FLOW"))),
                        [&] { return pagedSection(s, 1); });
  sections_[11]->show(std::make_tuple(s.isLoadingKeyMetrics || s.isLoadingCompetitors, yieldPages(s, ticker),
                                        s.isExpanded(QStringLiteral("YIELD"))),
                        [&] { return pagedSection(s, 2); });
  sections_[12]->show(std::make_tuple(s.isLoadingForwardValuation, s.forwardValuation,
                                        forwardCompetitorList(s, ticker, &ForwardValuation::forwardPe),
                                        forwardCompetitorList(s, ticker, &ForwardValuation::forwardPeg)),
                        [&] { return forwardSection(s); });
  // currentMetrics gives a pointer, which would put an address into the tuple. Copying the record
  // into an optional puts the figures themselves there, and no record becomes nullopt.
  const std::optional<FinancialMetrics> g = s.currentMetrics() ? std::optional<FinancialMetrics>(*s.currentMetrics()) : std::nullopt;
  sections_[13]->show(std::make_tuple(s.isLoadingKeyMetrics, g, grahamCharts(s, ticker), company_.currency),
                        [&] { return grahamSection(s); });
  // An empty list is given 0.0 here, so the tuple carries dcf.empty() as well: that tells "no
  // analysis" from an analysis whose value is really 0, and the builder shows different texts for
  // the two.
  const double fair = s.dcf.empty() ? 0.0 : s.dcf.front().dcfValue;
  sections_[14]->show(std::make_tuple(s.isLoadingDcf, s.dcf.empty(), fair, company_.displayPrice()),
                        [&] { return fairValueSection(s); });
  sections_[15]->show(std::make_tuple(s.isLoadingDcfSensitivity, s.dcfSensitivityError, s.dcfSensitivity),
                        [&] { return sensitivitySection(s); });
}

// Builds the short or the full text with a button below it. Text and button share one toggle, so a
// tap on either flips the flag kept under this key in the cubit; nothing is stored in the widgets.
// The toggle holds a QPointer rather than the tab, and a click after the cubit is gone does
// nothing.
QWidget *CompanyDetailTabValuation::explainer(const CompanyValuationState &state, const QString &key) {
  const bool expanded = state.isExpanded(key);
  QPointer<CompanyValuationCubitV2> cubit = cubit_;
  const auto toggle = [cubit, key] {
    if (cubit) cubit->toggleShowMore(key);
  };
  const QString html = spansToHtml(explainerSpans(key, expanded));
  auto *text = new sections::TapText(html, toggle);
  text->setObjectName(QStringLiteral("explainer-") + key);
  auto *button = new ShowMoreButton(QStringLiteral("Learn more"), QStringLiteral("Show less"), !expanded, toggle);
  button->setObjectName(QStringLiteral("explainer-button-") + key);
  return sections::column({sections::infoNote(text), button}, 0);
}

QWidget *CompanyDetailTabValuation::ratioComparisonSection(const CompanyValuationState &state, int key) {
  return sections::guarded(QStringLiteral("Could not load valuation data: "), [&]() -> QWidget * {
    const RatioKey k = ratioKeyAt(key);
    // Loading is tested before emptiness, because the list may well be empty while the load runs
    // and the "no data" text would then show too early.
    if (state.isLoadingKeyMetrics) return new SkeletonBarGraph(4, 40);
    if (state.financialRatios.empty()) return sections::message(QStringLiteral("No valuation data available"));
    const RatioComparison cmp = ratioComparison(state, company_.ticker, k);
    // The table: Company, Industry, Sector, Market over the four values.
    auto *table = new QWidget;
    auto *grid = new QGridLayout(table);
    grid->setContentsMargins(0, 0, 0, 0);
    const QStringList heads = {QStringLiteral("Company"), QStringLiteral("Industry"), QStringLiteral("Sector"), QStringLiteral("Market")};
    // The values come in the order company, industry, sector, market and must match heads position
    // by position. The bars of the same comparison have another order, with the market second.
    const QStringList values = cmp.tableValues();
    for (int c = 0; c < 4; ++c) {
      QLabel *head = sections::styledText(heads[c], bodyTextStyle(applicationTheme()).withWeight(700));
      QLabel *value = sections::styledText(values[c], bodyTextStyle(applicationTheme()).withTabularFigures());
      head->setAlignment(Qt::AlignCenter);
      value->setAlignment(Qt::AlignCenter);
      value->setObjectName(QStringLiteral("ratio-table-value"));
      grid->addWidget(head, 0, c);
      grid->addWidget(value, 1, c);
    }
    std::vector<QWidget *> parts = {tab_charts::barChart(toChartRows(cmp.bars), 200), sections::compactCard(table)};
    const double sector = cmp.sector;
    // There may be no sentence, for instance when the sector value is 0 because it is missing; the
    // section then goes from the table straight to the explainer.
    if (const std::optional<QString> sentence = ratioSummarySentence(k, cmp.company, sector)) {
      QLabel *verdict = sections::summaryLine(*sentence);
      verdict->setObjectName(QStringLiteral("ratio-verdict"));
      parts.push_back(verdict);
    }
    parts.push_back(explainer(state, keyText(k)));
    return sections::column(parts, m::space12);
  });
}

QWidget *CompanyDetailTabValuation::ratioHistorySection(const CompanyValuationState &state, int key) {
  return sections::guarded(QStringLiteral("Could not load historical data: "), [&]() -> QWidget * {
    const RatioKey k = ratioKeyAt(key);
    if (state.isLoadingKeyMetrics) return new SkeletonLineGraph(1);
    // Two tests are needed: this one counts the records, the next one counts what ratioHistory
    // keeps. Five records whose P/E is negative pass here and still leave no points.
    if (state.financialRatios.size() <= 1) return sections::message(QStringLiteral("Insufficient historical data"));
    LinePoints points = ratioHistory(state, k);
    if (points.empty()) return sections::message(QStringLiteral("No historical data available"));
    tab_charts::LineChartLook look;
    look.hideArea = false;
    look.height = 400;
    return sections::column({sections::bodyText(QStringLiteral("Change of the ") + keyLabel(k) + QStringLiteral(" over time:")),
                           tab_charts::lineChart(std::move(points), look)},
                          m::space8);
  });
}

QWidget *CompanyDetailTabValuation::competitorComparisonSection(const CompanyValuationState &state, int key) {
  return sections::guarded(QStringLiteral("Could not load competitor comparison: "), [&]() -> QWidget * {
    const RatioKey k = ratioKeyAt(key);
    if (state.isLoadingCompetitors) return new SkeletonBarGraph(4, 40);
    const ChartEntries bars = competitorComparison(state, company_.ticker, k);
    if (bars.empty()) return sections::message(QStringLiteral("No competitor comparison data available"));
    return sections::column({sections::bodyText(QStringLiteral("Compare the ") + keyLabel(k) +
                                            QStringLiteral(" ratio to other companies from the same industry. See if the current "
                                                           "value is optimal or too high or low:")),
                           tab_charts::barChart(toChartRows(bars), 350, 20)},
                          m::space8);
  });
}

QWidget *CompanyDetailTabValuation::pagedSection(const CompanyValuationState &state, int which) {
  static const char *const keys[] = {"EV_RATIOS", "CASH_FLOW", "YIELD"};
  // Yields wait for the competitors too. The first two kinds wait only for the key metrics and are
  // built from whatever competitors the state holds at that moment.
  const bool loading = which == 2 ? state.isLoadingKeyMetrics || state.isLoadingCompetitors : state.isLoadingKeyMetrics;
  if (loading) return new SkeletonTable(which == 0 ? 3 : 2, 2);
  const std::vector<ChartPage> pages = which == 0   ? evRatioPages(state, company_.ticker)
                                       : which == 1 ? cashFlowPages(state, company_.ticker)
                                                    : yieldPages(state, company_.ticker);
  const double pageHeight = which == 2 ? 300 : 250;
  std::vector<QWidget *> parts = {explainer(state, QString::fromLatin1(keys[which]))};
  if (!pages.empty()) {
    QList<QWidget *> widgets;
    for (const ChartPage &page : pages) {
      // A page can be empty when the company's figure and all averages are 0, since averageChart
      // drops zeros. A blank widget then keeps the page's place in the pager.
      if (page.entries.empty()) {
        widgets.append(new QWidget);
        continue;
      }
      double chartHeight = page.kind == ChartPage::Kind::average ? 200 : 250;
      // The operating cash flow chart derives its height from the page: 250 gives 202. The pager
      // itself is 40 higher than the page, so 290 here and 340 for the yields.
      if (page.kind == ChartPage::Kind::priceToOcf) chartHeight = priceToOcfChartHeight(pageHeight);
      QWidget *chart = tab_charts::titledBarChart(page.title, toChartRows(page.entries), chartHeight);
      chart->setObjectName(QStringLiteral("chart-page"));
      chart->setProperty("pageTitle", page.title);
      widgets.append(chart);
    }
    parts.push_back(new PaginatedHorizontalScrollWidget(widgets, pageHeight + 40, style::Insets::symmetric(m::space8, 0), true));
  }
  return sections::column(parts, m::space12);
}

QWidget *CompanyDetailTabValuation::forwardSection(const CompanyValuationState &state) {
  if (state.isLoadingForwardValuation) return new SkeletonTable(2, 2);
  if (!state.forwardValuation) return sections::message(QStringLiteral("Forward valuation data unavailable"));
  const ForwardCards cards = forwardCards(*state.forwardValuation);
  std::vector<QWidget *> parts = {
      sections::metricCardRow({{QStringLiteral("Forward P/E"), cards.pe}, {QStringLiteral("Forward PEG"), cards.peg}}),
      sections::metricCardRow({{QStringLiteral("Forward EPS"), cards.eps}, {QStringLiteral("EPS Growth"), cards.growth}})};
  const ChartEntries pe = forwardCompetitorList(state, company_.ticker, &ForwardValuation::forwardPe);
  const ChartEntries peg = forwardCompetitorList(state, company_.ticker, &ForwardValuation::forwardPeg);
  // A chart needs two bars to compare anything. The count does not ask whose they are: two
  // competitors are enough even if the company's own figure is missing.
  if (pe.size() >= 2) parts.push_back(tab_charts::titledBarChart(QStringLiteral("Forward P/E vs Competitors"), toChartRows(pe), 200, 600));
  if (peg.size() >= 2) parts.push_back(tab_charts::titledBarChart(QStringLiteral("Forward PEG vs Competitors"), toChartRows(peg), 200, 600));
  return sections::column(parts, m::space8);
}

QWidget *CompanyDetailTabValuation::grahamSection(const CompanyValuationState &state) {
  if (state.isLoadingKeyMetrics) return new SkeletonTable(2, 2);
  const FinancialMetrics *g = state.currentMetrics();
  if (!g) return sections::message(QStringLiteral("No Graham metrics available"));
  std::vector<QWidget *> parts = {sections::metricCardRow({
      {QStringLiteral("Graham Number"), grahamCurrency(g->grahamNumber, company_.currency)},
      {QStringLiteral("NCAV / Share"), grahamCurrency(g->netCurrentAssetValuePerShare, company_.currency)},
      {QStringLiteral("Net-Net"), twoDecimalsOrNa(g->grahamNetNet)},
  })};
  for (const TitledEntries &chart : grahamCharts(state, company_.ticker)) {
    parts.push_back(tab_charts::titledBarChart(chart.title, toChartRows(chart.entries), 180, 600));
  }
  return sections::column(parts, m::space16);
}

QWidget *CompanyDetailTabValuation::fairValueSection(const CompanyValuationState &state) {
  return sections::guarded(QStringLiteral("Could not load DCF analysis: "), [&]() -> QWidget * {
    if (state.isLoadingDcf) return new SkeletonBarGraph(4, 40);
    if (state.dcf.empty()) return sections::message(QStringLiteral("No DCF analysis available"));
    const FairValueView view = fairValueView(state.dcf.front().dcfValue, company_.displayPrice());
    std::vector<QWidget *> parts;
    if (!view.bars.empty()) parts.push_back(tab_charts::barChart(toChartRows(view.bars), 200));
    const QString method = QStringLiteral(
        "The discounted cash flow (DCF) is a valuation method used to estimate the value of an investment based on its "
        "expected future cash flows.");
    // The order of the branches matters. An unknown fair value is handled first, also when the
    // price is unknown as well. The last branch may dereference the verdict because fairValueView
    // sets one whenever both values are known.
    if (!view.fairValueKnown) {
      QLabel *note = sections::styledText(QStringLiteral("The DCF model gives no positive fair value for this company."),
                                  bodyTextStyle(applicationTheme()).withColor(mutedTextColor(applicationTheme())));
      note->setObjectName(QStringLiteral("dcf-note"));
      parts.push_back(note);
      parts.push_back(sections::bodyText(method));
    } else if (!view.priceKnown) {
      QLabel *note = sections::styledText(
          QStringLiteral("Current share price is not available. Only showing the fair value based on DCF analysis."),
          bodyTextStyle(applicationTheme()).withColor(mutedTextColor(applicationTheme())));
      note->setObjectName(QStringLiteral("dcf-note"));
      parts.push_back(note);
      parts.push_back(sections::bodyText(method));
    } else {
      QLabel *verdict = sections::bodyText(*view.verdict);
      verdict->setObjectName(QStringLiteral("dcf-verdict"));
      parts.push_back(verdict);
      parts.push_back(sections::bodyText(method + QStringLiteral(
                                                    " The DCF formula allows investors to estimate the value of an investment "
                                                    "based on its expected future cash flows.")));
    }
    return sections::column(parts, m::space12);
  });
}

QWidget *CompanyDetailTabValuation::sensitivitySection(const CompanyValuationState &state) {
  if (state.isLoadingDcfSensitivity) return new SkeletonTable(3, 3);
  // The error goes before the test for data, so a failed load offers a retry instead of the plain
  // "unavailable" text. The retry runs the cubit's load for the company held at the time of the
  // click, the same call that starts the tab.
  if (state.dcfSensitivityError) {
    auto retry = [this] {
      if (cubit_) fireAndForget(cubit_->load(company_));
    };
    return failureView(QStringLiteral("DCF sensitivity unavailable: ") + *state.dcfSensitivityError, retry);
  }
  if (!state.dcfSensitivity || state.dcfSensitivity->discountRates.empty() || state.dcfSensitivity->growthRates.empty()) {
    return sections::message(QStringLiteral("DCF sensitivity data unavailable"));
  }
  const DcfGrid grid = dcfGrid(*state.dcfSensitivity);
  auto *table = new QWidget;
  table->setObjectName(QStringLiteral("dcf-grid"));
  auto *layout = new QGridLayout(table);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(int(m::space4));
  // Row 0 and column 0 belong to the rates, so figures start at 1,1: the cell for discount rate i
  // and growth rate j sits at row i + 1, column j + 1. Without the blank corner cell the top left
  // place would be empty.
  layout->addWidget(new ValuationGridCell(QString(), style::palette::kTransparent, true), 0, 0);
  for (int j = 0; j < grid.growthHeaders.size(); ++j) {
    layout->addWidget(new ValuationGridCell(grid.growthHeaders[j], style::palette::kTransparent, true), 0, j + 1);
  }
  for (std::size_t i = 0; i < grid.rows.size(); ++i) {
    const DcfGrid::Row &row = grid.rows[i];
    layout->addWidget(new ValuationGridCell(row.label, style::palette::kTransparent, true), int(i) + 1, 0);
    for (std::size_t j = 0; j < row.cells.size(); ++j) {
      auto *cell = new ValuationGridCell(upsideText(row.cells[j]), upsideFill(upsideTone(row.cells[j])), false);
      cell->setObjectName(QStringLiteral("dcf-cell"));
      layout->addWidget(cell, int(i) + 1, int(j) + 1);
    }
  }
  return sections::compactCard(sections::sidewaysScroll(table));
}

}  // namespace tarvolo
