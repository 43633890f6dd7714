/*
 * Draws the Risk & Quality tab from the cubit's state and rebuilds the whole content whenever that
 * state changes. The constructor connects to the cubit, renders once and starts the load; after
 * that each state change leads back to render(). That method shows one error view, four skeletons
 * or four built sections, and swaps the new frame for the old one. The section builders take the
 * first metrics and ratios record as the current one, so they depend on the cubit's newest-first
 * order. Averages come from the cubit itself, while beta, ticker and currency come from the
 * company record. Texts, tones and chart points are worked out by the rules functions, and the
 * code here lays them out.
 */
#include "features/company/company_details/tabs/risk_quality/company_detail_tab_risk_quality.h"

#include "widgets/sections/failure_view.h"
#include "state/load_failure.h"
#include "environment/environment.h"
#include "features/company/company_details/tabs/risk_quality/blocs/company_risk_quality_cubit.h"
#include "features/company/company_details/tabs/risk_quality/risk_quality_rules.h"
#include "features/company/company_details/widgets/score_table.h"
#include "widgets/sections/section_parts.h"
#include "themes/text_styles.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "utils/async/async.h"
#include "utils/diagnostics/stack_trace.h"
#include "widgets/cards/surface_card.h"
#include "widgets/charts/bar/custom_bar_graph_widget.h"
#include "widgets/charts/line/custom_line_graph_widget.h"
#include "widgets/headers/company_detail_tab_header.h"
#include "widgets/loaders/skeleton_loaders.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <exception>
#include <functional>
#include <utility>

namespace tarvolo {

namespace style {

// The tab's own sizes and colours, kept in one constant. Gaps are doubles and are cut to whole
// pixels where a layout takes them.
struct RiskQualityTab {
  double sectionGap = metrics::space24;
  double blockGap = metrics::space16;
  double rowGap = metrics::space12;
  double barChartHeight = 200;
  double volatilityChartHeight = 200;
  double drawdownChartHeight = 380;
  // Window width from which comparison bars stand upright: at 1024 they are vertical, at 1023
  // horizontal.
  double wideChartWidth = 1024;
  double comparisonRadius = 15;
  Insets comparisonPadding = Insets::all(metrics::space16);
  ColorRef comparisonFillTop = ColorRef::ofRole(ColorRole::primary, 0.05);
  ColorRef comparisonFillBottom = ColorRef::ofRole(ColorRole::primary, 0.10);
  double captionAlpha = 0.6;
  // Upper limit for the rows of the score history table, not counting its header.
  int historyRows = 4;
};
inline constexpr RiskQualityTab kRiskQualityTab = {};

}  // namespace style

namespace {

const style::RiskQualityTab &riskStyle() { return style::kRiskQualityTab; }

// Makes a wrapping label with the given style. The parent must not be null, because the theme is
// looked up through it. Without a name the label keeps an empty object name.
QLabel *riskText(const QString &text, const style::TextStyle &st, QWidget *parent, const char *name = nullptr) {
  auto *label = new QLabel(text, parent);
  if (name) label->setObjectName(QString::fromLatin1(name));
  // Plain text keeps Qt from reading a value that contains markup as rich text.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  applyTextStyle(label, st, themeOf(parent));
  return label;
}

// A tone for which toneColor gives no colour leaves the style as it came in, so the text keeps its
// normal colour.
style::TextStyle riskToned(style::TextStyle st, ValueTone tone, const QWidget *context) {
  if (const auto color = toneColor(tone, context)) return st.withColor(*color);
  return st;
}

// Captions use the body text colour at 60 percent opacity, so they follow the theme and stay
// fainter than the text above them.
style::TextStyle riskCaption(const QWidget *context) {
  const AppTheme &theme = themeOf(context);
  return captionTextStyle(theme, style::kDetailSections.descriptionSize).withColor(bodyTextColor(theme).withAlpha(riskStyle().captionAlpha));
}

// A line of a label and its coloured value, with the description below.
QWidget *riskValueRow(const QString &label, const QString &value, ValueTone tone, const QString &description, QWidget *parent) {
  auto *box = new QWidget(parent);
  box->setObjectName(QStringLiteral("risk-row"));
  auto *column = new QVBoxLayout(box);
  column->setContentsMargins(0, int(style::metrics::space8), 0, int(style::metrics::space8));
  column->setSpacing(int(style::metrics::space4));
  auto *line = new QHBoxLayout;
  // The stretch of 1 gives the label the spare width, which pushes the value to the right edge and
  // lets a long label wrap.
  line->addWidget(riskText(label, labelTextStyle(box).withWeight(style::weight::semiBold), box, "risk-row-label"), 1);
  QLabel *shown = riskText(value, riskToned(labelTextStyle(box).withWeight(style::weight::bold).withTabularFigures(), tone, box), box, "risk-row-value");
  // Keeps the tone as a number on the label, so it can be read back without comparing colours. The
  // figure cards do the same.
  shown->setProperty("tone", int(tone));
  shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  line->addWidget(shown);
  column->addLayout(line);
  column->addWidget(riskText(description, riskCaption(box), box, "risk-row-description"));
  return box;
}

// One of the four volatility cards: label, bold value in its tone, caption.
QWidget *riskFigureCard(const QString &label, const QString &value, ValueTone tone, const QString &captionText, QWidget *parent) {
  // Created without a parent and handed to sectionCard at the end, together with the parent the
  // card should get.
  auto *inner = new QWidget;
  auto *column = new QVBoxLayout(inner);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(style::metrics::space4));
  column->addWidget(riskText(label, bodyTextStyle(inner), inner, "figure-label"));
  QLabel *shown = riskText(value, riskToned(valueTextStyle(inner, 20).withTabularFigures(), tone, inner), inner, "figure-value");
  shown->setProperty("tone", int(tone));
  column->addWidget(shown);
  column->addWidget(riskText(captionText, riskCaption(inner), inner, "figure-caption"));
  QWidget *card = sectionCard(inner, parent, false, style::Insets::all(style::metrics::space16));
  card->setProperty("figure", label);
  return card;
}

// A comparison card: its title, the optional line and a bar chart.
QWidget *riskComparisonCard(const QString &title, const QString &line, std::vector<BarRow> bars, QWidget *parent) {
  const auto &st = riskStyle();
  auto *inner = new QWidget;
  auto *column = new QVBoxLayout(inner);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(riskText(title, labelTextStyle(inner).withWeight(style::weight::semiBold), inner, "comparison-title"));
  // With a line, the gaps are small above it and larger below; without one, a single middle gap
  // separates the title from the chart. No empty label is added.
  if (!line.isEmpty()) {
    column->addSpacing(int(style::metrics::space4));
    column->addWidget(riskText(line, riskCaption(inner), inner, "comparison-line"));
    column->addSpacing(int(style::metrics::space12));
  } else {
    column->addSpacing(int(style::metrics::space8));
  }
  CustomBarGraphWidget::Options options;
  options.data = std::move(bars);
  options.engine = 0;
  options.barWidth = 40;
  // The width is read once, while the card is built, so a resized window changes the direction of
  // the bars at the next render. Without a parent it counts as 0, which gives horizontal bars.
  const double width = parent && parent->window() ? parent->window()->width() : 0;
  options.horizontal = width < st.wideChartWidth;
  options.headroomFactor = 1;
  auto *chart = new CustomBarGraphWidget(std::move(options), style::kBarChart, inner);
  chart->setObjectName(QStringLiteral("comparison-chart"));
  chart->setFixedHeight(int(st.barChartHeight));
  column->addWidget(chart);
  const AppTheme &theme = themeOf(parent);
  style::LinearGradient fill;
  // Two of the four slots are used: the primary colour at 5 percent on top and 10 percent at the
  // bottom. The other two are fillers, and count must match the number in use, so a third colour
  // would also need a stop and a count of 3.
  fill.colors = {resolveColor(st.comparisonFillTop, theme), resolveColor(st.comparisonFillBottom, theme), style::Argb(), style::Argb()};
  fill.stops = {0, 1, 0, 0};
  fill.count = 2;
  fill.axis = style::GradientAxis::topToBottom;
  SurfaceCard::Look look;
  look.padding = st.comparisonPadding;
  look.borderRadius = st.comparisonRadius;
  look.gradient = fill;
  auto *card = new SurfaceCard(inner, look, parent);
  card->setObjectName(QStringLiteral("comparison-card"));
  card->setProperty("title", title);
  return card;
}

// Builds one section inside its guard.
QWidget *riskGuarded(const QString &name, QWidget *parent, const std::function<QWidget *()> &build) {
  // The section title goes into the error prefix: "Risk Metrics" gives "Could not load Risk
  // Metrics: ". The builder is passed on as a function, so that it runs inside the guard and not
  // before it.
  return sections::guarded(QStringLiteral("Could not load %1: ").arg(name), build, parent);
}

// Shared setup of the two trend charts. The two flags stand side by side and are easily swapped:
// the volatility chart passes false, true and the drawdown chart true, false.
QWidget *riskLineChart(LinePoints points, double height, bool hideArea, bool labelsOnTop, const char *name, QWidget *parent) {
  CustomLineGraphWidget::Options options;
  options.data = std::move(points);
  options.enableZoom = true;
  options.engine = 0;
  options.hideArea = hideArea;
  options.showPoints = false;
  options.labelsOnTop = labelsOnTop;
  options.showLabels = true;
  // The plot's own height: the chart adds its legend and zoom row to it (a
  // fixed height on the whole cut the plot and its time axis off).
  options.height = height;
  auto *chart = new CustomLineGraphWidget(std::move(options), style::kLineChart, parent);
  chart->setObjectName(QString::fromLatin1(name));
  return chart;
}

}  // namespace

// The cubit has no Qt parent, because the unique pointer owns it; a parent would make a second
// owner.
CompanyDetailTabRiskQuality::CompanyDetailTabRiskQuality(const Company &company, QWidget *parent)
    : QWidget(parent), company_(company), cubit_(std::make_unique<CompanyRiskQualityCubitV2>()) {
  setObjectName(QStringLiteral("risk_quality_tab"));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  // Connected before the load starts, so that states emitted while it starts are drawn too. The
  // render that follows puts a first frame in place without waiting for a change.
  connect(cubit_.get(), &CubitBase::stateChanged, this, &CompanyDetailTabRiskQuality::render);
  render();
  fireAndForget(cubit_->load(company_));
}

// Closes the cubit while this widget is still whole. The cubit's own destructor calls closeNow()
// again, so that method has to bear a second call.
CompanyDetailTabRiskQuality::~CompanyDetailTabRiskQuality() { cubit_->closeNow(); }

// Takes a new record for the tab without starting a load.
void CompanyDetailTabRiskQuality::setCompany(const Company &company) {
  // Of the record, only the beta is shown.
  const bool betaChanged = company.beta != company_.beta;
  // The beta is compared before this line, since the assignment overwrites the old one. The record
  // is replaced in either case, so the next render and a retry use its ticker and currency.
  company_ = company;
  if (betaChanged) render();
}

// Builds a complete new frame from the current state and puts it in place of the old one. No
// widget carries over from one render to the next, so nothing outside should keep a pointer into
// the frame.
void CompanyDetailTabRiskQuality::render() {
  const auto &st = riskStyle();
  const CompanyRiskQualityState &state = cubit_->state();
  auto *frame = new QWidget(this);
  frame->setObjectName(QStringLiteral("risk-quality-frame"));
  auto *column = new QVBoxLayout(frame);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(st.sectionGap));
  // An error takes the place of the whole tab, even if other parts have data or are still loading.
  // Failed averages do not lead here, because the state has no error field for them.
  if (const std::optional<QString> error = state.firstError()) {
    // Retry runs the full load again, with the company held at the time of the click rather than
    // the one at the time of drawing.
    auto retry = [this] {
      if (cubit_) fireAndForget(cubit_->load(company_));
    };
    QWidget *failure = failureView(QStringLiteral("Error loading risk & quality data: ") + *error, retry, frame);
    failure->setObjectName(QStringLiteral("risk-quality-error"));
    column->addWidget(failure);
  } else {
    // One flag serves the four sections: if the metrics are in but the competitors are still
    // loading, each section stays a skeleton. The averages have no flag, so they do not hold the
    // sections back and are added by a later render.
    const bool loading = state.isLoading();
    // Body and skeleton are functions, so just the one that is needed gets built; making both
    // would leave unused widgets in the frame. They capture locals by reference and must not be
    // kept beyond this render.
    struct Section {
      QString title;
      std::function<QWidget *()> body;
      std::function<QWidget *()> skeleton;
    };
    const Section sections[] = {
        {QStringLiteral("Financial Quality Scores"), [&] { return buildQualityScores(state, frame); },
         [&]() -> QWidget * { return new SkeletonBarGraph(4, 40, std::nullopt, frame); }},
        {QStringLiteral("Risk Metrics"), [&] { return buildRiskMetrics(state, frame); },
         [&]() -> QWidget * { return new SkeletonTable(4, 2, frame); }},
        {QStringLiteral("Volatility Analysis"), [&] { return buildVolatilityAnalysis(state, frame); },
         [&]() -> QWidget * { return new SkeletonLineGraph(1, std::nullopt, std::nullopt, frame); }},
        {QStringLiteral("Quality Score History"), [&] { return buildQualityScoreHistory(state, frame); },
         [&]() -> QWidget * { return new SkeletonLineGraph(1, std::nullopt, std::nullopt, frame); }},
    };
    for (const Section &section : sections) {
      auto *block = new QWidget(frame);
      block->setObjectName(QStringLiteral("risk-section"));
      block->setProperty("title", section.title);
      auto *inner = new QVBoxLayout(block);
      inner->setContentsMargins(0, 0, 0, 0);
      inner->setSpacing(int(style::kDetailSections.headerGap));
      inner->addWidget(new CompanyDetailTabHeader(section.title, {}, block));
      // Skeletons are made outside the guard. Either way the result is used unchecked below, so a
      // builder has to return a widget, which is why those without data return a message instead
      // of null.
      QWidget *body = loading ? section.skeleton() : riskGuarded(section.title, frame, section.body);
      // The builders create the body under the frame; here it moves into the block of its section.
      body->setParent(block);
      inner->addWidget(body);
      column->addWidget(block);
    }
  }
  // Empty at the first render, when there is nothing to take out of the layout.
  if (frame_) {
    column_->removeWidget(frame_);
    delete frame_;
  }
  frame_ = frame;
  column_->addWidget(frame_);
}

// Shows the scores of the newest quarter in a table, then the comparison with averages if there is
// one, then the earnings indicators. A value missing from the record still gets its row, with
// "N/A" as its score.
QWidget *CompanyDetailTabRiskQuality::buildQualityScores(const CompanyRiskQualityState &state, QWidget *parent) {
  const auto &st = riskStyle();
  if (state.financialMetrics.empty()) return sections::message(QStringLiteral("No quality score data available"), parent);
  const FinancialMetrics &m = state.financialMetrics.front();
  auto *box = new QWidget(parent);
  box->setObjectName(QStringLiteral("quality-scores"));
  auto *column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(st.blockGap));
  column->addWidget(sections::bodyText(QStringLiteral("Financial quality scores help assess the overall financial health and quality of a "
                                               "company's earnings and balance sheet."),
                                box));
  // Status word and tone are decided together. A Z-Score of 2.5 lies above 1.8 but not above 3, so
  // it reads "2.50" and "Grey Area"; an F-Score of 7 lies between 6 and 8 and reads "Good".
  const ScoreStatus altman = info_rules::altmanZone(m.altmanZScore);
  const ScoreStatus piotroski = info_rules::piotroskiBand(m.piotroskiFScore);
  // The first row is the header, with an empty cell above the score names. The score and status
  // cells of a row take their tone from the same ScoreStatus, so their colours cannot disagree.
  const std::vector<std::vector<TableCell>> rows = {
      {{}, {QStringLiteral("Score")}, {QStringLiteral("Status")}, {QStringLiteral("Description")}},
      {{QStringLiteral("Altman Z-Score")},
       {info_rules::formatScore(m.altmanZScore), altman.tone, true},
       {altman.status, altman.tone, false, altman},
       {QStringLiteral("Bankruptcy prediction")}},
      {{QStringLiteral("Piotroski F-Score")},
       {info_rules::formatPiotroski(m.piotroskiFScore), piotroski.tone, true},
       {piotroski.status, piotroski.tone, false, piotroski},
       {QStringLiteral("Financial strength (0-9)")}}};
  column->addWidget(sectionCard(textTable(rows, {1, 1, 1, 1}, nullptr), box));

  // Against the averages, when the market or the sector average is known.
  if (cubit_->marketAverages() || cubit_->sectorAverages()) {
    auto *block = new QWidget(box);
    block->setObjectName(QStringLiteral("average-comparison"));
    auto *inner = new QVBoxLayout(block);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(int(st.blockGap));
    inner->addWidget(riskText(QStringLiteral("Quality Score Comparison"), labelTextStyle(block).withWeight(style::weight::bold), block));
    // The flag picks the score: false for Altman Z, true for Piotroski F. The averages go in as
    // market, industry, sector, and since they share one type, a swapped order would compile
    // without complaint.
    const auto bars = [&](bool f) {
      return risk_rules::averageBars(state, company_.ticker, f, cubit_->marketAverages(), cubit_->industryAverages(),
                                     cubit_->sectorAverages());
    };
    // A single bar compares nothing, so a card needs at least two. The size is checked before the
    // bars are moved into the card.
    if (auto z = bars(false); z.size() >= 2) inner->addWidget(riskComparisonCard(QStringLiteral("Altman Z-Score Comparison"), {}, std::move(z), block));
    if (auto f = bars(true); f.size() >= 2) inner->addWidget(riskComparisonCard(QStringLiteral("Piotroski F-Score Comparison"), {}, std::move(f), block));
    column->addWidget(block);
  }

  auto *indicators = new QWidget;
  auto *list = new QVBoxLayout(indicators);
  list->setContentsMargins(0, 0, 0, 0);
  list->addWidget(riskText(QStringLiteral("Earnings Quality Indicators"), labelTextStyle(indicators).withWeight(style::weight::bold), indicators));
  // The label is more than display text: it is also passed to indicatorTone along with the value.
  // Anyone rewording a label has to check that function too.
  const struct {
    const char *label;
    std::optional<double> value;
    const char *description;
  } rowsOfIndicators[] = {
      {"Earnings Quality", m.earningsQuality, "Higher values indicate better earnings quality"},
      {"Accrual Ratio", m.accrualRatio, "Lower values suggest higher earnings quality"},
      {"Sloan Ratio", m.sloanRatio, "Lower values suggest better accounting quality"},
  };
  for (const auto &r : rowsOfIndicators) {
    const QString label = QString::fromLatin1(r.label);
    list->addWidget(riskValueRow(label, info_rules::formatScore(r.value), risk_rules::indicatorTone(label, r.value),
                             QString::fromLatin1(r.description), indicators));
  }
  column->addWidget(sectionCard(indicators, box));
  return box;
}

// Needs ratios or key metrics, not both, and shows the rows it has data for. The two lists are
// sorted separately, so their first records may belong to different quarters.
QWidget *CompanyDetailTabRiskQuality::buildRiskMetrics(const CompanyRiskQualityState &state, QWidget *parent) {
  const auto &st = riskStyle();
  if (state.financialRatios.empty() && state.financialMetrics.empty())
    return sections::message(QStringLiteral("No risk metrics data available"), parent);
  auto *box = new QWidget(parent);
  box->setObjectName(QStringLiteral("risk-metrics"));
  auto *column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(st.blockGap));
  column->addWidget(sections::bodyText(QStringLiteral("Risk metrics help identify potential financial risks and vulnerabilities in the "
                                               "company's operations and capital structure."),
                                box));
  auto *rows = new QWidget;
  auto *list = new QVBoxLayout(rows);
  list->setContentsMargins(0, 0, 0, 0);
  list->setSpacing(int(st.rowGap));
  // The flag tells metricValueText whether the value is an amount of money or a plain ratio. As
  // with the indicators, the label also takes part in choosing the tone, so it cannot be reworded
  // here alone.
  const auto addRow = [&](const QString &label, std::optional<double> value, const QString &description, bool amount) {
    list->addWidget(riskValueRow(label, risk_rules::metricValueText(value, amount, company_.currency), risk_rules::metricTone(label, value), description, rows));
  };
  if (!state.financialRatios.empty()) {
    const FinancialRatios &r = state.financialRatios.front();
    addRow(QStringLiteral("Debt to Equity Ratio"), r.debtToEquity,
           QStringLiteral("Total debt relative to equity - lower values indicate less leverage risk"), false);
    addRow(QStringLiteral("Debt Ratio"), r.debtToAssets, QStringLiteral("Total debt to total assets - measures financial leverage"), false);
    addRow(QStringLiteral("Interest Coverage Ratio"), r.interestCoverage, QStringLiteral("Times interest earned - higher is better"), false);
  }
  // Working capital comes from the key metrics, not the ratios, and is the one row passed as an
  // amount.
  if (!state.financialMetrics.empty())
    addRow(QStringLiteral("Working Capital"), state.financialMetrics.front().workingCapital,
           QStringLiteral("Current assets minus current liabilities"), true);
  column->addWidget(sectionCard(rows, box));

  // Competitors can be listed without metrics, so the list and the map are checked separately. The
  // company's own metrics are required as well, since the comparison is drawn against them.
  if (!state.competitors.empty() && !state.competitorMetrics.empty() && !state.financialMetrics.empty()) {
    // The layout already puts blockGap between neighbours, so the difference is added to reach
    // sectionGap. With gaps of 24 and 16 this adds 8.
    column->addSpacing(int(st.sectionGap - st.blockGap));
    auto *block = new QWidget(box);
    block->setObjectName(QStringLiteral("competitor-comparison"));
    auto *inner = new QVBoxLayout(block);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(int(st.blockGap));
    inner->addWidget(riskText(QStringLiteral("Risk Metrics vs Competitors"), labelTextStyle(block).withWeight(style::weight::bold), block));
    // Uses the same flag as the average comparison, false for Z and true for F, and the same
    // minimum of two bars. Each card is decided by itself, so one score can be shown without the
    // other.
    if (auto z = risk_rules::competitorBars(state, company_.ticker, false); z.size() >= 2)
      inner->addWidget(riskComparisonCard(QStringLiteral("Altman Z-Score Comparison"), QStringLiteral("Higher scores indicate lower bankruptcy risk"),
                                      std::move(z), block));
    if (auto f = risk_rules::competitorBars(state, company_.ticker, true); f.size() >= 2)
      inner->addWidget(riskComparisonCard(QStringLiteral("Piotroski F-Score Comparison"),
                                      QStringLiteral("Score out of 9 - higher scores indicate stronger financial position"), std::move(f), block));
    column->addWidget(block);
  }
  return box;
}

// The volatility history decides whether the section appears: without a point that has both date
// and value, the message replaces the figure cards and the drawdown chart too.
QWidget *CompanyDetailTabRiskQuality::buildVolatilityAnalysis(const CompanyRiskQualityState &state, QWidget *parent) {
  const auto &st = riskStyle();
  if (state.historicalVolatility.empty()) return sections::message(QStringLiteral("No volatility data available"), parent);
  auto *box = new QWidget(parent);
  box->setObjectName(QStringLiteral("volatility-analysis"));
  auto *column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(st.blockGap));
  column->addWidget(sections::bodyText(QStringLiteral("Stock price volatility and beta coefficient measure the risk and sensitivity of the "
                                               "stock relative to market movements."),
                                box));
  // Beta belongs to the company record, not to the loaded state, which is why setCompany() redraws
  // when it changes.
  const std::optional<double> beta = company_.beta;
  // The current drawdown is read from the risk record itself, while the maximum drawdown and the
  // volatility have their own fields in the state. A missing record or summary gives no value
  // instead of reading an empty optional.
  const std::optional<double> current =
      state.riskMetrics && state.riskMetrics->summary ? state.riskMetrics->summary->currentDrawdown : std::nullopt;
  // Puts two cards side by side; the equal stretch gives them the same share of the width,
  // whatever the length of their texts.
  const auto pair = [&](QWidget *a, QWidget *b) {
    auto *row = new QHBoxLayout;
    row->setSpacing(int(st.rowGap));
    row->addWidget(a, 1);
    row->addWidget(b, 1);
    column->addLayout(row);
  };
  pair(riskFigureCard(QStringLiteral("Beta"), info_rules::formatScore(beta), risk_rules::betaTone(beta), risk_rules::betaCaption(beta), box),
       riskFigureCard(QStringLiteral("30-Day Volatility"), risk_rules::volatilityText(state.currentVolatility),
                  risk_rules::volatilityTone(state.currentVolatility), QStringLiteral("Annualized standard deviation"), box));
  pair(riskFigureCard(QStringLiteral("Max Drawdown"), risk_rules::drawdownText(state.maxDrawdown), risk_rules::drawdownTone(state.maxDrawdown),
                  QStringLiteral("Peak-to-trough decline"), box),
       riskFigureCard(QStringLiteral("Current Drawdown"), risk_rules::drawdownText(current), risk_rules::drawdownTone(current),
                  QStringLiteral("From recent peak"), box));
  column->addWidget(riskText(QStringLiteral("Historical Volatility Trend"), labelTextStyle(box).withWeight(style::weight::bold), box));
  column->addWidget(riskLineChart(risk_rules::volatilitySeries(state.historicalVolatility), st.volatilityChartHeight, false, true,
                              "volatility-chart", box));
  // The drawdown chart is built from the full risk series, not from the filtered volatility
  // history, so it has its own check.
  if (state.riskMetrics && !state.riskMetrics->series.empty()) {
    column->addWidget(riskText(QStringLiteral("Drawdown Trend"), labelTextStyle(box).withWeight(style::weight::bold), box));
    column->addWidget(riskLineChart(risk_rules::drawdownSeries(state.riskMetrics), st.drawdownChartHeight, true, false, "drawdown-chart", box));
  }
  return box;
}

// A trend needs two records at least. With a single quarter the section shows a message, although
// the scores section above can still use that quarter.
QWidget *CompanyDetailTabRiskQuality::buildQualityScoreHistory(const CompanyRiskQualityState &state, QWidget *parent) {
  const auto &st = riskStyle();
  if (state.financialMetrics.size() < 2)
    return sections::message(QStringLiteral("Insufficient historical data for quality score trends"), parent);
  auto *box = new QWidget(parent);
  box->setObjectName(QStringLiteral("quality-history"));
  auto *column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(st.rowGap));
  column->addWidget(riskText(QStringLiteral("Recent Quality Score Trend"), labelTextStyle(box).withWeight(style::weight::bold), box));
  column->addWidget(sections::bodyText(QStringLiteral("Historical trend analysis shows the financial health trajectory over recent periods."), box));
  std::vector<std::vector<TableCell>> rows = {{{QStringLiteral("Period")}, {QStringLiteral("Z-Score")}, {QStringLiteral("F-Score")}}};
  // Stops at whichever limit comes first: 12 loaded quarters give 4 rows, 3 quarters give 3.
  for (int i = 0; i < int(state.financialMetrics.size()) && i < st.historyRows; ++i) {
    const FinancialMetrics &m = state.financialMetrics[std::size_t(i)];
    // The period label is made from the position, not from the record's date, so it is right just
    // as long as the records stay sorted newest first. Each row must have three cells to match the
    // header.
    rows.push_back({{risk_rules::historyLabel(i)},
                    {info_rules::formatScore(m.altmanZScore), risk_rules::altmanTone(m.altmanZScore), true},
                    {info_rules::formatPiotroski(m.piotroskiFScore), risk_rules::piotroskiTone(m.piotroskiFScore), true}});
  }
  QWidget *table = textTable(rows, {1, 1, 1}, nullptr);
  table->setObjectName(QStringLiteral("quality-history-table"));
  column->addWidget(sectionCard(table, box));
  return box;
}

}  // namespace tarvolo
