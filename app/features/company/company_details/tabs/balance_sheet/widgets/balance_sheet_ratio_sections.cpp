/*
 * Turns the ratios, metrics and latest statement held by the cubit into the liquidity, leverage,
 * net debt, cash versus debt and book value sections of the tab. Each section builder first looks
 * for its data and returns a plain message widget when there is none. The two ratio sections put
 * figures into cards, and each card passes through the functions that pick comparison bars, a
 * health grade and a sentence. The card's label is the key in those functions: they search it for
 * fixed English phrases, so rewording or translating a label changes the result. Nothing here
 * listens to the cubit, so a widget shows the state at the time it was built.
 */
#include "features/company/company_details/tabs/balance_sheet/widgets/balance_sheet_ratio_sections.h"
#include "utils/formatting/number_format.h"

#include "environment/environment.h"
#include "features/company/company_details/tabs/balance_sheet/blocs/company_detail_tab_balance_sheet_cubit.h"
#include "features/company/company_details/tabs/balance_sheet/widgets/statement_tab_style.h"
#include "features/company/company_details/tabs/balance_sheet/widgets/statement_text.h"
#include "app_services/ask_ai/ask_ai.h"
#include "widgets/layout/responsive_row.h"
#include "widgets/sections/section_column.h"
#include "widgets/sections/section_parts.h"
#include "themes/text_styles.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "utils/finance/currency_format.h"
#include "widgets/charts/bar/custom_bar_graph_widget.h"
#include "widgets/charts/line/custom_line_graph_widget.h"
#include "widgets/charts/pie/custom_pie_chart_widget.h"
#include "widgets/pager/paginated_horizontal_scroll_widget.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStringList>
#include <QVBoxLayout>

#include <cmath>
#include <functional>
#include <algorithm>

namespace tarvolo::balance_sheet_ratios {

namespace {


// A figure that is no number (a NaN or an infinity in the answer) reads "N/A".
QString twoDecimals(double value) { return formatFixed(value, 2); }

const style::StatementTab &ratioSt() { return style::kStatementTab; }

Logger &ratioLog() { return Environment::instance().logger(); }

double ratioOrZero(const std::optional<double> &value) { return value.value_or(0.0); }

// The member pointer lets one helper read whichever ratio a card needs. The result is empty both
// when the whole record is absent and when only that field is.
std::optional<double> ratioRatioField(const std::optional<FinancialRatios> &ratios, std::optional<double> FinancialRatios::*field) {
  if (!ratios) return std::nullopt;
  return (*ratios).*field;
}

// Takes the first entry as the latest, so it relies on the list being kept newest first. The
// absent and the empty list are both tested before front(), which is undefined on an empty vector.
// The caller gets its own copy.
std::optional<FinancialRatios> ratioLatestRatios(const CompanyDetailTabBalanceSheetCubit &cubit) {
  const auto &list = cubit.financialRatios();
  if (!list || list->empty()) return std::nullopt;
  return list->front();
}

// Same rule as for the ratios: the first entry counts as the latest, and no list or an empty one
// gives an empty result.
std::optional<FinancialMetrics> ratioLatestMetrics(const CompanyDetailTabBalanceSheetCubit &cubit) {
  const auto &list = cubit.financialMetrics();
  if (!list || list->empty()) return std::nullopt;
  return list->front();
}

// Stockholders' equity wins over total equity when both are present. The equity ratio and the
// tangible book value both go through here, so they rest on the same equity figure.
std::optional<double> ratioEquityOf(const BalanceSheet &s) {
  return s.totalStockholdersEquity ? s.totalStockholdersEquity : s.totalEquity;
}

style::Argb ratioHealthColor(Health health, const QWidget *context) {
  switch (health) {
    case Health::sound: return ratioSt().sound;
    case Health::borderline: return ratioSt().borderline;
    case Health::weak: return ratioSt().weak;
    case Health::missing: return ratioSt().missing;
    // An ordinary figure has no grade of its own and takes the theme's primary text colour, which
    // is why a widget must be passed in.
    case Health::ordinary: break;
  }
  return primaryTextColor(context);
}

// The value of a comparison card: its text on the value's colour at a fifth
// of its strength, in a rounded box.
class ratioHealthBadge : public QLabel {
 public:
  ratioHealthBadge(const QString &value, style::Argb color, QWidget *parent) : QLabel(value, parent), color_(color) {
    const AppTheme &theme = themeOf(parent);
    // The badge's own colour and tabular figures are laid over the theme's badge style; the same
    // colour is kept in the member below for painting the box.
    applyTextStyle(this, badgeTextStyle(theme, 13).withWeight(600).withColor(color).withTabularFigures(), theme);
    setContentsMargins(int(ratioSt().badgePaddingH), int(ratioSt().badgePaddingV), int(ratioSt().badgePaddingH), int(ratioSt().badgePaddingV));
    setAlignment(Qt::AlignCenter);
  }

 protected:
  void paintEvent(QPaintEvent *event) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(qColor(color_.withAlpha(ratioSt().badgeTint)));
    p.drawRoundedRect(QRectF(rect()), ratioSt().badgeRadius, ratioSt().badgeRadius);
    // The box is painted first so that the text lands on top of it. The painter must be ended
    // before the base class paints, since Qt allows only one active painter on a widget at a time.
    p.end();
    QLabel::paintEvent(event);
  }

 private:
  style::Argb color_;
};

// Makes an empty widget with a vertical layout, no margins and the section gap between items.
// Sections, cards and metric rows all start from it and are filled through ratioVbox.
QWidget *ratioColumn(QWidget *parent = nullptr) {
  auto *w = new QWidget(parent);
  auto *layout = new QVBoxLayout(w);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(int(ratioSt().sectionGap));
  return w;
}

// The cast is unchecked, so pass only widgets made by ratioColumn, whose layout is known to be a
// QVBoxLayout. A widget with another kind of layout would give undefined behaviour.
QVBoxLayout *ratioVbox(QWidget *w) { return static_cast<QVBoxLayout *>(w->layout()); }

// Takes the rows by value so that a caller can move them in; they are then moved on into the
// options without another copy.
QWidget *ratioBarChart(std::vector<BarRow> rows) {
  CustomBarGraphWidget::Options options;
  options.data = std::move(rows);
  options.engine = 0;
  options.barWidth = int(ratioSt().barThickness);
  return new CustomBarGraphWidget(std::move(options));
}

// The figures of one card, with missing values already turned into 0. For market and industry a 0
// means that no bar is drawn, see comparisonRows.
struct RatioCardFigures {
  QString label;
  QString description;
  double company;
  double market;
  double industry;
};

// Builds one page of the pager from top to bottom: title with badge, description, bar chart,
// summary sentence. The kind decides which ratio is read from the competitors and which summary
// function speaks.
QWidget *ratioComparisonCard(CardKind kind, const RatioCardFigures &figures, const CompanyDetailTabBalanceSheetCubit &cubit,
                        const Company &company) {
  const auto &state = cubit.state();
  ratioLog().debug((kind == CardKind::leverage ? QStringLiteral("=== LEVERAGE CHART: Building ")
                                          : QStringLiteral("=== LIQUIDITY CHART: Building ")) +
              figures.label + QStringLiteral(" ==="));
  ratioLog().debug(QStringLiteral("Available competitors: ") + QString::number(state.competitors.size()));
  ratioLog().debug(QStringLiteral("Competitor ratios count: ") + QString::number(state.competitorRatios.size()));
  // The rows are computed before any widget exists. Their count is logged before they are moved
  // into the chart further down, after which the vector must not be read.
  std::vector<BarRow> rows = comparisonRows(kind, figures.label, company.ticker, figures.company, figures.market, figures.industry,
                                          state.competitors, state.competitorRatios);
  ratioLog().debug(QStringLiteral("=== BAR CHART DATA for ") + figures.label);
  ratioLog().debug(QStringLiteral("Data count: ") + QString::number(rows.size()));

  QWidget *card = ratioColumn();
  auto *titleRow = new QHBoxLayout();
  titleRow->addWidget(statementText(figures.label, StatementText::bold), 1);
  // Only the company's own figure is graded. The peers' averages affect the bars and, for some
  // labels, the sentence, but not the colour of the badge.
  const Health health = cardHealth(figures.label, figures.company);
  titleRow->addWidget(new ratioHealthBadge(twoDecimals(figures.company), ratioHealthColor(health, card), card), 0,
                      Qt::AlignRight | Qt::AlignVCenter);
  ratioVbox(card)->addLayout(titleRow);
  ratioVbox(card)->addWidget(statementText(figures.description, StatementText::muted));
  ratioVbox(card)->addWidget(sections::fixedHeightBox(ratioBarChart(std::move(rows)), ratioSt().cardChartHeight));
  const QString summary = kind == CardKind::leverage ? leverageSummary(figures.label, figures.company, figures.industry)
                                                     : liquiditySummary(figures.label, figures.company, figures.industry);
  ratioVbox(card)->addWidget(sections::summaryLine(summary));
  // The stretch takes up spare height at the bottom, so the contents of a card stay together at
  // the top when the page is taller than they are.
  ratioVbox(card)->addStretch(1);
  return card;
}

QWidget *ratioCardPager(CardKind kind, const std::vector<RatioCardFigures> &cards, const CompanyDetailTabBalanceSheetCubit &cubit,
                   const Company &company) {
  QList<QWidget *> pages;
  // The pages follow the order of the cards, so the order in which a section lists its figures is
  // the order in which the user pages through them.
  for (const RatioCardFigures &figures : cards) pages.append(ratioComparisonCard(kind, figures, cubit, company));
  return new PaginatedHorizontalScrollWidget(pages, ratioSt().pagerHeight, style::Insets::symmetric(ratioSt().sectionGap, 0), true);
}

// Both ratio sections call this before they check their own data, so the competitor state is
// logged even when the section ends as a message.
void ratioLogCompetitorState(const CompanyDetailTabBalanceSheetCubit &cubit) {
  const auto &state = cubit.state();
  ratioLog().debug(QStringLiteral("Is loading competitors: ") +
              (state.isLoadingCompetitors ? QStringLiteral("true") : QStringLiteral("false")));
  ratioLog().debug(QStringLiteral("Competitors count: ") + QString::number(state.competitors.size()));
  ratioLog().debug(QStringLiteral("Competitor ratios count: ") + QString::number(state.competitorRatios.size()));
}

// A label at the left, its value at the right, the description beneath.
QWidget *ratioMetricRow(const QString &label, const QString &value, style::Argb valueColor, const QString &description,
                   StatementText labelKind = StatementText::bold) {
  QWidget *row = ratioColumn();
  auto *line = new QHBoxLayout();
  QLabel *name = statementText(label, labelKind);
  // The stretch of 1 gives the label the spare width and pushes the figure, which has none, to the
  // right edge.
  line->addWidget(name, 1);
  QLabel *figure = statementFigure(value, StatementText::bold, nullptr, valueColor);
  // Keeps an amount on one line, as a number broken in two would be hard to read. The object name
  // set next lets the label be found with findChild or a style sheet selector.
  figure->setWordWrap(false);
  figure->setObjectName(QStringLiteral("metric-value"));
  line->addWidget(figure, 0, Qt::AlignRight);
  ratioVbox(row)->addLayout(line);
  ratioVbox(row)->addWidget(statementText(description, StatementText::muted));
  return row;
}

// A missing amount reads "N/A" rather than a zero in the company's currency, so it cannot be
// mistaken for a real balance of nothing.
QString ratioCurrencyText(const Company &company, std::optional<double> value) {
  if (!value) return QStringLiteral("N/A");
  return currencyNumberFormat(company.currency).format(*value);
}

}  // namespace

// Maps a card's label to the field that holds the same ratio in another company's record. The kind
// is tested first, so a liquidity label given with the leverage kind yields nothing, and so does
// an unknown label.
std::optional<double> cardMetric(CardKind kind, const QString &label, const FinancialRatios &r) {
  if (kind == CardKind::leverage) {
    // This test has to come before the one for "Equity Ratio": the label "Debt to Equity Ratio"
    // contains both phrases and would otherwise return the wrong field.
    if (label.contains(QLatin1String("Debt to Equity"))) return r.debtToEquity;
    if (label.contains(QLatin1String("Debt to Assets"))) return r.debtToAssets;
    if (label.contains(QLatin1String("Interest Coverage"))) return r.interestCoverage;
    if (label.contains(QLatin1String("Equity Ratio"))) return r.equityRatio;
    return std::nullopt;
  }
  if (label.contains(QLatin1String("Current Ratio"))) return r.currentRatio;
  if (label.contains(QLatin1String("Quick Ratio"))) return r.quickRatio;
  if (label.contains(QLatin1String("Cash Ratio"))) return r.cashRatio;
  if (label.contains(QLatin1String("Operating Cash Flow Ratio"))) return r.operatingCashFlowRatio;
  return std::nullopt;
}

// Orders the bars as company, industry average, competitors, then market average. Averages and
// competitors need a value above zero to get a bar.
std::vector<BarRow> comparisonRows(CardKind kind, const QString &label, const QString &ticker, double company,
                                 double market, double industry, const std::vector<Company> &competitors,
                                 const std::map<QString, std::vector<FinancialRatios>> &competitorRatios) {
  // The company's own row goes in first whatever its value, so the result is never empty.
  std::vector<BarRow> rows{BarRow{ticker, company}};
  if (industry > 0) rows.push_back(BarRow{QStringLiteral("Industry Avg"), industry});
  // The limit counts competitors looked at, not bars drawn. If two of the first five have no
  // usable ratio, three bars appear and the sixth competitor is not tried.
  const std::size_t count = std::min<std::size_t>(competitors.size(), 5);
  for (std::size_t i = 0; i < count; ++i) {
    const QString &other = competitors[i].ticker;
    const auto found = competitorRatios.find(other);
    // A competitor may have no entry at all or an entry with an empty list. Both are skipped here,
    // as the next step reads the first element.
    if (found == competitorRatios.end() || found->second.empty()) continue;
    const std::optional<double> value = cardMetric(kind, label, found->second.front());
    // Written as a negated comparison so that a NaN is dropped along with zero and negative
    // values.
    if (!value || !(*value > 0)) continue;
    rows.push_back(BarRow{other, *value});
  }
  // The market average only fills up a sparse chart. Company plus industry makes two rows, so it
  // is added; company, industry and one competitor make three, and it is left out.
  if (rows.size() < 3 && market > 0) rows.push_back(BarRow{QStringLiteral("Market Avg"), market});
  return rows;
}

// Grades a figure against fixed limits that depend on the label, regardless of how the peers
// stand.
Health cardHealth(const QString &label, double v) {
  // For ratios where more is better; both limits belong to the better grade. With 2 and 1, a
  // current ratio of 2.0 is sound, 1.4 is borderline and 0.9 is weak.
  const auto from = [v](double sound, double borderline) {
    return v >= sound ? Health::sound : v >= borderline ? Health::borderline : Health::weak;
  };
  if (label.contains(QLatin1String("Interest Coverage"))) return from(3, 1.5);
  // For debt less is better, so the comparison is turned round: 0.5 is still sound, 0.8 is
  // borderline and 1.2 is weak. It must stand before the "Equity Ratio" test, which "Debt to
  // Equity Ratio" would also match.
  if (label.contains(QLatin1String("Debt to")))
    return v <= 0.5 ? Health::sound : v <= 1 ? Health::borderline : Health::weak;
  if (label.contains(QLatin1String("Equity Ratio"))) return from(0.5, 0.3);
  if (label.contains(QLatin1String("Current Ratio")) || label.contains(QLatin1String("Quick Ratio"))) return from(2, 1);
  if (label.contains(QLatin1String("Cash Ratio"))) return from(1, 0.5);
  if (label.contains(QLatin1String("Operating Cash Flow Ratio"))) return from(1, 0.5);
  return Health::ordinary;
}

// Picks the sentence from the company's figure c and, for debt to equity alone, the industry
// figure i. Tests run in order and the first match wins.
QString leverageSummary(const QString &label, double c, double i) {
  if (label.contains(QLatin1String("Debt to Equity"))) {
    // The absolute limit goes before the comparison with peers: a ratio of 2.5 is called high even
    // where the industry stands at 3.
    if (c > 2)
      return QStringLiteral(
          "High debt-to-equity ratio indicates significant leverage. The company relies heavily on debt financing.");
    // Within a fifth of the industry figure on either side counts as in line. With an industry
    // ratio of 1.0, 1.3 is above, 0.7 is below and 1.1 is in line.
    if (c > 1.2 * i)
      return QStringLiteral("Debt-to-equity ratio is above industry average, indicating higher leverage than peers.");
    if (c < 0.8 * i)
      return QStringLiteral(
          "Debt-to-equity ratio is below industry average, indicating conservative capital structure.");
    return QStringLiteral("Debt-to-equity ratio is in line with industry average, indicating typical leverage levels.");
  }
  if (label.contains(QLatin1String("Debt to Assets"))) {
    if (c > 0.6)
      return QStringLiteral(
          "High debt-to-assets ratio indicates most assets are financed through debt, which may pose risk.");
    // Both ends belong to the moderate band: 0.3 and 0.6 are moderate, 0.61 is high and 0.29 is
    // low.
    if (c >= 0.3) return QStringLiteral("Debt-to-assets ratio shows moderate debt usage in financing company assets.");
    return QStringLiteral("Low debt-to-assets ratio indicates conservative financing with limited debt exposure.");
  }
  if (label.contains(QLatin1String("Interest Coverage"))) {
    if (c < 1.5)
      return QStringLiteral("Low interest coverage ratio indicates potential difficulty in servicing debt obligations.");
    // Exactly 1.5 and exactly 5 both fall through to the adequate sentence.
    if (c > 5) return QStringLiteral("Strong interest coverage ratio shows excellent ability to meet interest payments.");
    return QStringLiteral("Interest coverage ratio indicates adequate earnings to service debt obligations.");
  }
  return {};
}

// Works like leverageSummary, with the industry figure used for the current ratio alone.
QString liquiditySummary(const QString &label, double c, double i) {
  if (label.contains(QLatin1String("Current Ratio"))) {
    // Falling short of 1 outranks the comparison with peers, so 0.9 gets the warning even when the
    // industry average is 0.7.
    if (c < 1)
      return QStringLiteral(
          "Current ratio below 1.0 indicates potential liquidity issues. The company may struggle to meet short-term "
          "obligations.");
    // With an industry average of 1.5 the lower bound is 1.2, so a current ratio of 1.1 reads as
    // below average although it covers the short-term obligations.
    if (c < 0.8 * i)
      return QStringLiteral(
          "Current ratio is below industry average, which may indicate tighter liquidity compared to peers.");
    if (c > 1.2 * i)
      return QStringLiteral("Current ratio is above industry average, indicating strong short-term liquidity position.");
    return QStringLiteral("Current ratio is in line with industry average, indicating normal liquidity levels.");
  }
  if (label.contains(QLatin1String("Quick Ratio"))) {
    if (c < 1)
      return QStringLiteral(
          "Quick ratio below 1.0 suggests limited ability to cover short-term liabilities without selling inventory.");
    if (c >= 1.5)
      return QStringLiteral("Strong quick ratio indicates excellent short-term liquidity without relying on inventory.");
    return QStringLiteral("Quick ratio shows adequate liquidity to meet short-term obligations.");
  }
  if (label.contains(QLatin1String("Cash Ratio"))) {
    if (c < 0.5) return QStringLiteral("Low cash ratio indicates limited cash reserves relative to current liabilities.");
    if (c >= 1) return QStringLiteral("High cash ratio shows strong cash position to cover all current liabilities.");
    return QStringLiteral("Cash ratio indicates moderate cash reserves for short-term needs.");
  }
  return {};
}

// Unlike cardHealth this takes an optional, so a missing figure gets its own grade instead of
// being judged as zero. "Long-term Debt to Capitalization" matches the debt test; an amount such
// as the tangible book value stays ordinary.
Health metricRowHealth(const QString &label, std::optional<double> value) {
  if (!value) return Health::missing;
  if (label.contains(QLatin1String("Debt to")))
    return *value <= 0.5 ? Health::sound : *value <= 1 ? Health::borderline : Health::weak;
  return Health::ordinary;
}

// Prefers the ratio as delivered and otherwise derives it from the statement: equity of 40 on
// assets of 100 gives 0.4. Inside the function the parameter hides the helper of the same name.
std::optional<double> companyEquityRatio(const std::optional<FinancialRatios> &ratioLatestRatios,
                                         const std::optional<BalanceSheet> &latest) {
  if (ratioLatestRatios && ratioLatestRatios->equityRatio) return ratioLatestRatios->equityRatio;
  if (!latest) return std::nullopt;
  const std::optional<double> equity = ratioEquityOf(*latest);
  // Assets of zero are ruled out before the division, so the result is empty instead of an
  // infinity or a NaN.
  if (equity && latest->totalAssets && *latest->totalAssets != 0) return *equity / *latest->totalAssets;
  return std::nullopt;
}

// The delivered metric comes first; otherwise intangibles and goodwill are taken off equity, as in
// 500 - 120 - 80 = 300. A missing deduction counts as 0, but without equity there is no result.
// The parameter hides the helper of the same name here too.
std::optional<double> tangibleBookValue(const std::optional<FinancialMetrics> &ratioLatestMetrics,
                                        const std::optional<BalanceSheet> &latest) {
  if (ratioLatestMetrics && ratioLatestMetrics->tangibleBookValue) return ratioLatestMetrics->tangibleBookValue;
  if (!latest) return std::nullopt;
  const std::optional<double> equity = ratioEquityOf(*latest);
  if (!equity) return std::nullopt;
  return *equity - ratioOrZero(latest->intangibleAssets) - ratioOrZero(latest->goodwill);
}

// Keeps the order of the metrics and leaves out records without net debt, so a gap is not drawn as
// zero. A record without a date is placed at the time it was created.
LinePoints netDebtRows(const std::optional<std::vector<FinancialMetrics>> &metrics) {
  LinePoints rows;
  if (!metrics) return rows;
  for (const FinancialMetrics &m : *metrics)
    if (m.netDebt) rows.push_back({m.date ? *m.date : m.createdAt, QStringLiteral("Net Debt"), *m.netDebt});
  return rows;
}

// Prefers the reported totals and adds up the parts only when a total is absent, a missing part
// counting as 0. Short-term debt of 30 with no long-term figure gives 30.
std::vector<PieSlice> cashVsDebtRows(const BalanceSheet &s) {
  const double cash = s.cashAndShortTermInvestments ? *s.cashAndShortTermInvestments
                                                    : ratioOrZero(s.cashAndCashEquivalents) + ratioOrZero(s.shortTermInvestments);
  const double debt = s.totalDebt ? *s.totalDebt : ratioOrZero(s.shortTermDebt) + ratioOrZero(s.longTermDebt);
  // Slices are sized by magnitude, because a pie cannot show a negative share.
  return {PieSlice{QStringLiteral("Cash"), std::fabs(cash), QStringLiteral("Assets")},
          PieSlice{QStringLiteral("Debt"), std::fabs(debt), QStringLiteral("Liabilities")}};
}

QString formatCurrency(std::optional<double> value) {
  // The dollar sign whatever the company's currency, the sign after it.
  return formatCompactMoney(value, {.largest = 1e9});
}

QWidget *buildLiquidityRatiosSection(const CompanyDetailTabBalanceSheetCubit &cubit, const Company &company) {
  ratioLogCompetitorState(cubit);
  const std::optional<FinancialRatios> latest = ratioLatestRatios(cubit);
  if (!latest) return sections::message(QString::fromLatin1(kLiquidityUnavailable));
  const auto &market = cubit.marketRatios();
  const auto &industry = cubit.industryRatios();
  // One member pointer reads the same field from the company, the market and the industry, so the
  // three figures of a card cannot drift apart. The lambda refers to locals and is used only
  // within this call.
  const auto cardOf = [&](const char *label, const char *description, std::optional<double> FinancialRatios::*field) {
    return RatioCardFigures{QString::fromUtf8(label), QString::fromUtf8(description), ratioOrZero((*latest).*field),
                    ratioOrZero(ratioRatioField(market, field)), ratioOrZero(ratioRatioField(industry, field))};
  };
  const std::vector<RatioCardFigures> cards{
      cardOf("Current Ratio",
           "Current assets divided by current liabilities. Values > 1 indicate ability to cover short-term obligations.",
           &FinancialRatios::currentRatio),
      cardOf("Quick Ratio", "Similar to current ratio but excludes inventory. Also known as acid-test ratio.",
           &FinancialRatios::quickRatio),
      cardOf("Cash Ratio", "Most conservative liquidity measure. Cash and equivalents divided by current liabilities.",
           &FinancialRatios::cashRatio),
      cardOf("Operating Cash Flow Ratio",
           "Operating cash flow divided by current liabilities. Shows ability to pay debts from operations.",
           &FinancialRatios::operatingCashFlowRatio),
  };
  QWidget *section = ratioColumn();
  ratioVbox(section)->addWidget(statementText(QStringLiteral(
      "Liquidity ratios measure a company's ability to meet its short-term obligations using its most liquid assets.")));
  ratioVbox(section)->addWidget(ratioCardPager(CardKind::liquidity, cards, cubit, company));

  const std::optional<FinancialMetrics> metrics = ratioLatestMetrics(cubit);
  // Empty when there are no metrics at all or when the latest record lacks the amount; both end as
  // "N/A" in the missing colour.
  const std::optional<double> workingCapital = metrics ? metrics->workingCapital : std::nullopt;
  // Presence is tested first, as the value is read right after. Exactly zero does not count as
  // positive and takes the weak colour.
  const style::Argb color = !workingCapital ? ratioSt().missing : *workingCapital > 0 ? ratioSt().sound : ratioSt().weak;
  QWidget *row = ratioMetricRow(QStringLiteral("Working Capital"), ratioCurrencyText(company, workingCapital), color,
                           QStringLiteral("Current assets minus current liabilities. Positive values indicate financial health."));
  row->setObjectName(QStringLiteral("working-capital-row"));
  ratioVbox(section)->addWidget(sections::card(row));
  return section;
}

QWidget *buildLeverageSection(const CompanyDetailTabBalanceSheetCubit &cubit, const Company &company) {
  ratioLogCompetitorState(cubit);
  const std::optional<FinancialRatios> latest = ratioLatestRatios(cubit);
  if (!latest) return sections::message(QString::fromLatin1(kLeverageUnavailable));
  const auto &market = cubit.marketRatios();
  const auto &industry = cubit.industryRatios();
  // The statement is a second source for the equity ratio and the tangible book value. It may be
  // absent, and both functions accept that.
  const std::optional<BalanceSheet> statement = cubit.state().latestStatement();
  const auto cardOf = [&](const char *label, const char *description, std::optional<double> FinancialRatios::*field) {
    return RatioCardFigures{QString::fromUtf8(label), QString::fromUtf8(description), ratioOrZero((*latest).*field),
                    ratioOrZero(ratioRatioField(market, field)), ratioOrZero(ratioRatioField(industry, field))};
  };
  RatioCardFigures equity = cardOf("Equity Ratio", "Total equity divided by total assets. Higher values indicate less financial leverage.",
                         &FinancialRatios::equityRatio);
  // The equity card is made apart from the others because its company figure may have to be
  // derived from the statement. Its market and industry figures still come straight from the ratio
  // records.
  equity.company = ratioOrZero(companyEquityRatio(latest, statement));
  const std::vector<RatioCardFigures> cards{
      cardOf("Debt to Equity Ratio",
           "Total debt divided by shareholders' equity. Lower values indicate less financial risk.",
           &FinancialRatios::debtToEquity),
      cardOf("Debt to Assets Ratio",
           "Total debt as a percentage of total assets. Shows proportion of assets financed by debt.",
           &FinancialRatios::debtToAssets),
      cardOf("Interest Coverage Ratio",
           "EBIT divided by interest expense. Higher values indicate better ability to service debt.",
           &FinancialRatios::interestCoverage),
      equity,
  };
  QWidget *section = ratioColumn();
  ratioVbox(section)->addWidget(statementText(QStringLiteral(
      "Leverage and solvency metrics assess a company's long-term financial stability and its ability to meet debt "
      "obligations.")));
  ratioVbox(section)->addWidget(ratioCardPager(CardKind::leverage, cards, cubit, company));

  QWidget *box = ratioColumn();
  const QString capitalLabel = QStringLiteral("Long-term Debt to Capitalization");
  // A fraction of one, not a percentage: the health limits of 0.5 and 1 are applied to it as it
  // is, and only the text is turned into a percentage.
  const std::optional<double> capital = latest->debtToCapital;
  ratioVbox(box)->addWidget(ratioMetricRow(capitalLabel, debtToCapitalText(capital),
                                 ratioHealthColor(metricRowHealth(capitalLabel, capital), section),
                                 QStringLiteral("Long-term debt as a percentage of total capitalization.")));
  const QString tangibleLabel = QStringLiteral("Tangible Book Value");
  const std::optional<double> tangible = tangibleBookValue(ratioLatestMetrics(cubit), statement);
  ratioVbox(box)->addWidget(ratioMetricRow(tangibleLabel, ratioCurrencyText(company, tangible),
                                 ratioHealthColor(metricRowHealth(tangibleLabel, tangible), section),
                                 QStringLiteral("Book value minus intangible assets. Real asset value backing each share.")));
  ratioVbox(section)->addWidget(sections::card(box));
  return section;
}

// Reads the figure as a fraction, so 0.45 stands for 45 percent, and asks for two decimals.
QString debtToCapitalText(std::optional<double> fraction) { return formatPercent(fraction, {.decimals = 2, .fraction = true}); }

QWidget *buildNetDebtTrendSection(const CompanyDetailTabBalanceSheetCubit &cubit) {
  LinePoints rows = netDebtRows(cubit.financialMetrics());
  // Covers both no metrics and metrics without a single net debt figure. The check must come
  // before the rows are moved into the options.
  if (rows.empty()) return sections::message(QStringLiteral("Net debt trend unavailable"));
  CustomLineGraphWidget::Options options;
  options.data = std::move(rows);
  options.enableZoom = true;
  options.engine = 0;
  options.hideArea = false;
  options.showPoints = false;
  options.labelsOnTop = true;
  options.showLabels = true;
  return sections::fixedHeightBox(new CustomLineGraphWidget(std::move(options)), ratioSt().trendChartHeight);
}

QWidget *buildCashVsDebtSection(const CompanyDetailTabBalanceSheetCubit &cubit) {
  const std::optional<BalanceSheet> latest = cubit.state().latestStatement();
  if (!latest) return sections::message(QStringLiteral("Cash vs debt data unavailable"));
  CustomPieChartWidget::Options options;
  options.data = cashVsDebtRows(*latest);
  options.engine = 2;
  options.showLegend = true;
  options.height = ratioSt().cashDebtPieHeight;
  return new CustomPieChartWidget(std::move(options));
}

// Only the company's own metrics are required. Peer averages are looked up cell by cell, so a
// missing industry, sector or market record leaves the rest of the table intact.
QWidget *buildBookValueSection(const CompanyDetailTabBalanceSheetCubit &cubit, const Company &company) {
  const std::optional<FinancialMetrics> latest = ratioLatestMetrics(cubit);
  if (!latest) return sections::message(QStringLiteral("Book value data unavailable"));
  auto *table = new QWidget();
  auto *grid = new QGridLayout(table);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(int(ratioSt().sectionGap));
  grid->setVerticalSpacing(int(ratioSt().columnGap));
  const int widths[] = {16, 11, 11, 11, 11};
  // The label column gets 16 of 60 shares of the width and each of the four money columns 11, so
  // the longer row titles have more room.
  for (int c = 0; c < 5; ++c) grid->setColumnStretch(c, widths[c]);
  const QStringList heads{QString(), QStringLiteral("Company"), QStringLiteral("Industry"), QStringLiteral("Sector"),
                          QStringLiteral("Market")};
  for (int c = 0; c < heads.size(); ++c) grid->addWidget(statementText(heads[c], StatementText::bold), 0, c);
  // Empty for an absent record as well as an absent field, so the formatters handle both cases in
  // the same way.
  const auto field = [](const std::optional<FinancialMetrics> &m, std::optional<double> FinancialMetrics::*f) {
    return m ? (*m).*f : std::nullopt;
  };
  // Fills one line across the five columns in the order of the heads. Row 0 holds the heads, so
  // rows of figures start at 1.
  const auto buildRow = [&](int row, const QString &label, std::optional<double> FinancialMetrics::*f) {
    grid->addWidget(statementText(label), row, 0);
    // The company's own figure in its currency; the peers' averages as the backend gives them.
    grid->addWidget(statementFigure(formatCompactMoneyIn(field(latest, f), company.currency, {.largest = 1e9}), StatementText::bold), row, 1);
    grid->addWidget(statementFigure(formatCurrency(field(cubit.industryMetrics(), f))), row, 2);
    grid->addWidget(statementFigure(formatCurrency(field(cubit.sectorMetrics(), f))), row, 3);
    grid->addWidget(statementFigure(formatCurrency(field(cubit.marketMetrics(), f))), row, 4);
  };
  buildRow(1, QStringLiteral("Book Value / Share"), &FinancialMetrics::bookValuePerShare);
  buildRow(2, QStringLiteral("Tangible BV / Share"), &FinancialMetrics::tangibleBookValuePerShare);
  // Five columns of money do not fit a narrow window (nor longer currency
  // symbols): the table keeps its width and scrolls sideways then.
  return sections::card(sections::sidewaysScroll(table));
}

}  // namespace tarvolo::balance_sheet_ratios
