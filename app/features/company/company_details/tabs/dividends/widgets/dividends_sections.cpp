/*
 * Turns a snapshot of the dividends state into the widgets of the tab, one builder per section. A
 * builder first looks at the loading flag of the data it needs and returns a skeleton, then mostly
 * falls back to a muted message when that data is absent, and only then lays out its content.
 * Nothing is kept between calls: a tap only calls the cubit, and the new look comes from building
 * the section again with the changed state. Ratios stored as fractions are turned into percent
 * here, while the state's own yield and payout are used as percent already.
 */
#include "features/company/company_details/tabs/dividends/widgets/dividends_sections.h"

#include "utils/formatting/date_format.h"
#include "utils/formatting/number_format.h"

#include "features/company/company_details/tabs/dividends/blocs/company_dividends_alternative_cubit_v2.h"
#include "utils/formatting/number_format.h"
#include "widgets/sections/section_parts.h"
#include "style/palette.h"
#include "widgets/buttons/show_more_button.h"
#include "widgets/cards/surface_card.h"
#include "widgets/charts/bar/custom_bar_graph_widget.h"
#include "widgets/charts/line/custom_line_graph_widget.h"
#include "widgets/charts/pie/custom_pie_chart_widget.h"
#include "widgets/loaders/skeleton_loaders.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

#include <cmath>

namespace tarvolo::dividends_sections {

namespace {

using namespace sections;


// Holds the opening tag only; formula() adds the closing one.
const char kFormulaStyle[] = "<b style=\"font-family:Courier\">";

// Takes plain text and escapes it, so a < or & in the wording shows as typed. Text that already
// holds markup must not go through here, or its tags would be shown to the reader.
QString bold(const QString &t) { return QStringLiteral("<b>") + t.toHtmlEscaped() + QStringLiteral("</b>"); }
// The two breaks leave an empty line after the formula, as para() does after a paragraph, so
// pieces can be joined without separators.
QString formula(const QString &t) { return QString::fromLatin1(kFormulaStyle) + t.toHtmlEscaped() + QStringLiteral("</b><br><br>"); }
QString para(const QString &t) { return t.toHtmlEscaped() + QStringLiteral("<br><br>"); }

// A card of label / bold value rows.
QWidget *tableCard(const std::vector<std::pair<QString, QString>> &rows, QWidget *parent) {
  auto *grid = new QWidget(parent);
  auto *layout = new QGridLayout(grid);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setVerticalSpacing(10);
  int r = 0;
  // Rows appear in the order given, with the label in column 0 and the value right-aligned in
  // column 1.
  for (const auto &[label, value] : rows) {
    layout->addWidget(lookText(label, grid, {.size = 14}), r, 0);
    QLabel *v = lookText(value, grid, {.size = 14, .weight = 700, .align = Qt::AlignRight | Qt::AlignVCenter, .tabular = true});
    // Each value label in the table gets this same name, so a lookup by name has to expect several
    // matches.
    v->setObjectName(QStringLiteral("dividend-value"));
    layout->addWidget(v, r, 1);
    ++r;
  }
  return new SurfaceCard(grid, sections::cardLook(16, 12.0), parent);
}

// The date is converted to local time before it is formatted, so the day shown depends on the time
// zone of the machine.
QString dateOr(const std::optional<DateTime> &date) {
  if (!date) return QStringLiteral("N/A");
  return formatDate(date->toLocal().toQDateTime(), DateStyle::medium);
}

// The switch has no default, so a compiler can warn when a new band is added. The none band leaves
// the switch and takes the neutral colour below it.
style::Argb bandColor(MetricBand band) {
  switch (band) {
    case MetricBand::good: return style::palette::kGain;
    case MetricBand::fair: return style::palette::kWarning;
    case MetricBand::bad: return style::palette::kLoss;
    case MetricBand::none: break;
  }
  return style::palette::kNeutral;
}

// Works as bandColor() does, with one step more: excellent and good get two different greens.
style::Argb ratingColor(DividendRating rating) {
  switch (rating) {
    case DividendRating::excellent: return style::palette::kGain;
    case DividendRating::good: return style::palette::kGreen300;
    case DividendRating::fair: return style::palette::kWarning;
    case DividendRating::poor: return style::palette::kLoss;
    case DividendRating::none: break;
  }
  return style::palette::kNeutral;
}

// Absence is carried through instead of becoming 0, so the formatter can still tell a missing
// figure from a real zero. A fraction of 0.034 with factor 100 gives 3.4.
std::optional<double> scaled(const std::optional<double> &value, double factor) {
  std::optional<double> out;
  if (value.has_value()) out = value.value() * factor;
  return out;
}

// A figure the bars can draw: one that is no number draws as none.
double drawable(double value) { return std::isfinite(value) ? value : 0.0; }

// A missing record, a missing yield and a figure that is not finite come out as 0, so the caller
// cannot tell them from an average that really is zero. A stored 0.021 gives 2.1.
double averageYield(const std::optional<FinancialRatios> &ratios) {
  return ratios && ratios->dividendYield ? drawable(*ratios->dividendYield * 100) : 0.0;
}

}  // namespace

// The two sources differ in unit: the state's ratio is returned as it is, in percent, while the
// record holds a fraction, so 0.45 becomes 45. The result is not checked here and may be negative,
// above 100 or not finite; earningsPayout() sorts those cases out.
double payoutValue(const CompanyDividendsAlternativeState &state) {
  // The test is for presence, not for a value above zero: a ratio of 0 is returned and the records
  // are not consulted.
  if (const std::optional<double> ratio = state.payoutRatio()) return *ratio;
  if (!state.financialRatios.empty() && state.financialRatios.front().dividendPayoutRatio) {
    return *state.financialRatios.front().dividendPayoutRatio * 100;
  }
  return 0;
}

// Both ends count, so 0 and 100 draw as a pie, while -5 and 130 do not. NaN fails both comparisons
// and gives false.
bool payoutDrawsAsPie(double payout) { return payout >= 0 && payout <= 100; }

QWidget *history(const CompanyDividendsAlternativeState &s, CompanyDividendsAlternativeCubitV2 *cubit, QWidget *parent) {
  // Loading is checked before the points, so a reload shows the skeleton even when older points
  // are still in the state. The skeleton gets no parent here; whoever receives it has to place it.
  if (s.isLoadingStatements) return new SkeletonLineGraph(1);
  const std::vector<PaymentsHistoryPoint> points = paymentsHistory(s);
  if (points.empty()) return mutedMessage(QStringLiteral("Dividend data is not available. The financial data is being updated."), parent);
  auto *box = new QWidget(parent);
  QVBoxLayout *layout = columnLayout(box, 10);
  CustomLineGraphWidget::Options options;
  // Each point carries its own name, so several measures travel in one flat list. The order is the
  // one paymentsHistory() gave; nothing is sorted here.
  for (const PaymentsHistoryPoint &p : points) options.data.push_back({p.date, p.name, p.value});
  options.enableZoom = true;
  options.hideArea = true;
  options.showPoints = true;
  options.showLabels = true;
  options.labelsOnTop = false;
  layout->addWidget(new CustomLineGraphWidget(std::move(options), style::kLineChart, box));

  // The same key must be used here and in the tap handler below, otherwise a tap would flip an
  // entry that this text does not read.
  const bool yieldShown = s.isShown(QStringLiteral("divYield"));
  const QString clickToExpand = QStringLiteral(" (click to expand)");
  // The handler holds the bare cubit pointer. The check covers a null cubit, where the tap does
  // nothing; a cubit that is given must outlive this widget.
  layout->addWidget(tapText(
      yieldShown ? bold(QStringLiteral("Dividend Yield:")) + QStringLiteral("<br>") +
                       para(QStringLiteral("The dividend yield is a financial ratio that measures the dividend income generated by a "
                                           "stock relative to its market price. It is calculated as follows:")) +
                       formula(QStringLiteral("Dividend Yield = Annual Dividend Per Share / Stock Price × 100%")) +
                       para(QStringLiteral("The dividend yield indicates the percentage return an investor receives from dividends "
                                           "for each dollar invested in the stock.")) +
                       QStringLiteral("A high yield is attractive only when the dividend behind it can be sustained; weigh it "
                                      "against the company's earnings and cash flow.").toHtmlEscaped()
                 : bold(QStringLiteral("Dividend Yield:")) + clickToExpand.toHtmlEscaped(),
      box, [cubit] { if (cubit) cubit->toggleShowMore(QStringLiteral("divYield")); }));
  // This text and the next have a flag of their own in the state instead of a key in the show-more
  // entries, so the three explanations open and close independently.
  layout->addWidget(tapText(
      s.descriptionPayoutRatioShown
          ? bold(QStringLiteral("Payout Ratio:")) + QStringLiteral("<br>") +
                para(QStringLiteral("The payout ratio is a financial ratio that measures the proportion of earnings paid out to "
                                    "shareholders in the form of dividends. It is calculated as follows:")) +
                formula(QStringLiteral("Payout Ratio = Dividends Per Share / Earnings Per Share × 100%")) +
                para(QStringLiteral("The payout ratio indicates how much of a company's earnings are being distributed to "
                                    "shareholders as dividends, rather than retained for reinvestment in the business.")) +
                QStringLiteral("A lower ratio leaves room to grow the dividend; a higher one leaves less cushion if earnings fall.")
                    .toHtmlEscaped()
          : bold(QStringLiteral("Payout Ratio:")) + clickToExpand.toHtmlEscaped(),
      box, [cubit] { if (cubit) cubit->toggleDescriptionPayoutRatio(); }));
  layout->addWidget(tapText(
      s.descriptionDivPaidAndCapexCoverageRatioShown
          ? bold(QStringLiteral("Dividend Paid and Capex Coverage Ratio:")) + QStringLiteral("<br>") +
                para(QStringLiteral("This ratio measures a company's ability to cover both its dividend payments to shareholders "
                                    "and its capital expenditures (capex) from its operating cash flow.")) +
                para(QStringLiteral("It is calculated as follows:")) +
                formula(QStringLiteral("Dividend Paid and Capex Coverage Ratio = Operating Cash Flow / (Dividends Paid + Capital "
                                       "Expenditures)")) +
                para(QStringLiteral("A ratio greater than 1 indicates that the company generates enough cash flow from its "
                                    "operations to cover both dividend payments and capital expenditures, which is generally "
                                    "considered favorable.")) +
                QStringLiteral("A ratio below 1 means the company needs other sources of cash, such as debt or savings, to pay "
                               "for both.").toHtmlEscaped()
          : bold(QStringLiteral("Dividend Paid and Capex Coverage Ratio:")) + clickToExpand.toHtmlEscaped(),
      box, [cubit] { if (cubit) cubit->toggleDescriptionDivPaidAndCapexCoverageRatio(); }));
  return box;
}

QWidget *calendar(const CompanyDividendsAlternativeState &s, const std::optional<QString> &currency, QWidget *parent) {
  // The next dividend comes with the insights, so this section waits for their flag and not for
  // the one of the statements.
  if (s.isLoadingInsights) return new SkeletonTable(2, 2);
  // Insights without a next dividend and no insights at all lead to the same message. Past this
  // line both optionals may be dereferenced.
  if (!s.dividendInsights || !s.dividendInsights->nextDividend) return mutedMessage(QStringLiteral("No upcoming dividend data available"), parent);
  const DividendNext &next = *s.dividendInsights->nextDividend;
  // These three rows are present in every table; a missing ex-dividend or pay date reads N/A.
  std::vector<std::pair<QString, QString>> rows = {
      {QStringLiteral("Ex-Dividend"), dateOr(next.exDividendDate)},
      {QStringLiteral("Pay Date"), dateOr(next.paymentDate)},
      {QStringLiteral("Dividend Amount"), formatMoney(next.amount, {.currency = currency, .grouping = false})},
  };
  // The record and declaration dates are left out when unknown, instead of reading N/A, so the
  // table has three to five rows.
  if (next.recordDate) rows.push_back({QStringLiteral("Record Date"), dateOr(next.recordDate)});
  if (next.declarationDate) rows.push_back({QStringLiteral("Declaration Date"), dateOr(next.declarationDate)});
  return tableCard(rows, parent);
}

QWidget *growthStreak(const CompanyDividendsAlternativeState &s, QWidget *parent) {
  if (s.isLoadingInsights) return new SkeletonTable(2, 2);
  if (!s.dividendInsights) return mutedMessage(QStringLiteral("Dividend growth data unavailable"), parent);
  const DividendInsights &d = *s.dividendInsights;
  // The year count is wrapped in an optional double because the conditional needs one type for
  // both branches, and a bare double has none in common with nullopt. The streak is limited to
  // values from zero up, while the growth rate has no such limit because dividends can shrink:
  // -0.031 is passed on as -3.1.
  return tableCard({{QStringLiteral("Growth Streak"),
                     formatFixedUnit(d.growthStreakYears ? std::optional<double>(double(*d.growthStreakYears)) : std::nullopt, 0,
                                     QStringLiteral(" years"), {.range = Range::nonNegative})},
                    {QStringLiteral("5Y Dividend CAGR"),
                     formatFixedUnit(scaled(d.dividendCagr5y, 100), 1, QStringLiteral("%"))}},
                   parent);
}

QWidget *safetyGauge(const CompanyDividendsAlternativeState &s, QWidget *parent) {
  if (s.isLoadingInsights) return new SkeletonTable(3, 2);
  if (!s.dividendInsights || !s.dividendInsights->safetyMetrics) {
    return mutedMessage(QStringLiteral("Dividend safety metrics unavailable"), parent);
  }
  const DividendSafetyMetrics &m = *s.dividendInsights->safetyMetrics;
  // Coverage is a multiple and goes in unscaled, so 2.5 stays 2.5 with an x. The other two are
  // fractions and are multiplied by 100 first: an FCF yield of 0.062 becomes 6.2. A missing metric
  // does not remove its row; its absence is passed to the formatter.
  return tableCard({{QStringLiteral("Dividend Coverage"), formatFixedUnit(m.dividendCoverage, 2, QStringLiteral("x"))},
                    {QStringLiteral("FCF Yield"), formatFixedUnit(scaled(m.fcfYield, 100), 1, QStringLiteral("%"))},
                    {QStringLiteral("Dividend Payout"), formatFixedUnit(scaled(m.dividendPayoutRatio, 100), 1, QStringLiteral("%"))}},
                   parent);
}

QWidget *yieldVsMarket(const CompanyDividendsAlternativeState &s, const QString &ticker, QWidget *parent) {
  if (s.isLoadingStatements) return new SkeletonBarGraph(4, 40);
  const std::optional<double> current = s.currentDividendYield();
  // The message appears only when there is neither a current yield nor any ratio record. A first
  // record without a yield still gets past this line, and the company's bar is then drawn at 0.
  if (!current && s.financialRatios.empty()) return mutedMessage(QStringLiteral("No dividend yield data available"), parent);
  // front() is reached only without a current yield, and the check above has made sure that the
  // list is not empty in that case. The current yield is in percent already; the record's 0.034
  // has to become 3.4 to share the axis with it.
  const double company = drawable(current ? *current
                                          : (s.financialRatios.front().dividendYield ? *s.financialRatios.front().dividendYield * 100 : 0.0));
  const double industry = averageYield(s.industryAvgFinancialRatios);
  const double sector = averageYield(s.sectorAvgFinancialRatios);
  const double market = averageYield(s.marketAvgFinancialRatios);
  auto *box = new QWidget(parent);
  QVBoxLayout *layout = columnLayout(box, 10);
  CustomBarGraphWidget::Options options;
  options.data = {BarRow{ticker, company}, BarRow{QStringLiteral("Industry Average, %"), industry},
                  BarRow{QStringLiteral("Sector Average, %"), sector}, BarRow{QStringLiteral("Market Average, %"), market}};
  options.barWidth = 40;
  options.headroomFactor = 1;
  auto *chart = new CustomBarGraphWidget(std::move(options), style::kBarChart, box);
  chart->setObjectName(QStringLiteral("dividend-yield-chart"));
  chart->setFixedHeight(200);
  chart->setMaximumWidth(500);
  // The extra widget carries the left margin, so that the chart is indented while the summary
  // below keeps the full width.
  auto *indent = new QWidget(box);
  auto *row = new QHBoxLayout(indent);
  row->setContentsMargins(60, 0, 0, 0);
  row->addWidget(chart, 1);
  layout->addWidget(indent);
  QString verdictText;
  // Without a verdict the switch still needs a value, and inLine stands in for it. The text chosen
  // that way is replaced after the switch, so the two places belong together: without the later
  // check, a missing comparison would read as a yield in line with the sector.
  switch (dividendYieldVerdict(company, sector).value_or(PeerVerdict::inLine)) {
    case PeerVerdict::lower:
      verdictText = QStringLiteral("Company's Dividend Yield is lower than the sector average. It might indicate that company is "
                                   "paying out less to shareholders than its competitors, for example because it reinvests its "
                                   "profits or faces financial difficulties.");
      break;
    case PeerVerdict::inLine:
      verdictText = QStringLiteral("Company's Dividend Yield is in line with the sector average. It might indicate that company is "
                                   "paying out dividends at a similar rate to its competitors.");
      break;
    case PeerVerdict::higher:
      verdictText = QStringLiteral("Company's Dividend Yield is higher than the sector average. It might indicate that company is "
                                   "paying out more to shareholders than its competitors, which may attract income-oriented "
                                   "investors.");
      break;
  }
  if (!dividendYieldVerdict(company, sector)) verdictText = QStringLiteral("No sector average is available to compare the yield with.");
  // The verdict is escaped separately from the bold lead, because the label takes rich text and
  // escaping the joined string would show the tags.
  QLabel *summaryLabel = richBody(bold(QStringLiteral("Summary: ")) + verdictText.toHtmlEscaped(), box);
  summaryLabel->setObjectName(QStringLiteral("dividend-yield-summary"));
  layout->addWidget(summaryLabel);
  return box;
}

QWidget *earningsPayout(const CompanyDividendsAlternativeState &s, CompanyDividendsAlternativeCubitV2 *cubit, QWidget *parent) {
  if (s.isLoadingStatements) return new SkeletonBarGraph(4, 40);
  const double payout = payoutValue(s);
  // payoutValue() returns 0 both for a real zero and for no data, so paysDividends() decides: a
  // payer with a payout of 0 still gets its chart, others get the message. The finite check keeps
  // NaN and infinity from both the chart and the written figures.
  if (!std::isfinite(payout) || (payout == 0 && !s.paysDividends())) return mutedMessage(QStringLiteral("No dividend payout data available"), parent);
  auto *box = new QWidget(parent);
  QVBoxLayout *layout = columnLayout(box, 10);
  // A payout of 45 gives slices of 45 and 55. A payout of 130 goes to the other branch, where the
  // retained part is written as -30.
  if (payoutDrawsAsPie(payout)) {
    CustomPieChartWidget::Options options;
    options.engine = 2;
    options.showLegend = true;
    options.data = {PieSlice{QStringLiteral("Earnings Payout"), payout}, PieSlice{QStringLiteral("Earnings Retained"), 100 - payout}};
    auto *pie = new CustomPieChartWidget(std::move(options), style::kPieChart, box);
    pie->setObjectName(QStringLiteral("earnings-payout-pie"));
    layout->addWidget(pie);
  } else {
    // A loss, or dividends above earnings: two slices would not add up to
    // the whole, so the figures are written out.
    QLabel *figures = richBody(bold(QStringLiteral("Earnings Payout: ")) + formatFixed(payout, 2).toHtmlEscaped() +
                                   QStringLiteral("%<br>") + bold(QStringLiteral("Earnings Retained: ")) +
                                   formatFixed(100 - payout, 2).toHtmlEscaped() + QStringLiteral("%"),
                               box, 16);
    figures->setObjectName(QStringLiteral("earnings-payout-figures"));
    layout->addWidget(figures);
  }
  // This one flag picks the text and sets the button, so the two agree after each rebuild.
  const bool shown = s.isShown(QStringLiteral("earningsPayout"));
  const QString lead = bold(QStringLiteral("Earnings Payout:")) + QStringLiteral("<br>");
  const QString body =
      shown ? para(QStringLiteral("Earnings payout refers to the percentage of a company's earnings that are paid out to "
                                  "shareholders in the form of dividends.")) +
                  para(QStringLiteral("The earnings payout ratio can be calculated using the formula:")) +
                  formula(QStringLiteral("Earnings Payout Ratio = Dividends Paid / Net Earnings × 100%")) +
                  para(QStringLiteral("A higher ratio means a larger share of the profits goes to shareholders. Income investors "
                                      "watch it because it tells how much room the dividend has.")) +
                  bold(QStringLiteral("Earnings Retained:")) + QStringLiteral("<br>") +
                  para(QStringLiteral("Retained earnings are the part of the profits the company keeps.")) +
                  para(QStringLiteral("They fund growth: new products, plants, acquisitions and research.")) +
                  para(QStringLiteral("They can also pay down debt or build a cushion for harder years.")) +
                  para(QStringLiteral("A company that retains much should show it through growing earnings over time.")) +
                  QStringLiteral("Paying out and retaining are the two ways to allocate profits; the balance shows the company's "
                                 "priorities.").toHtmlEscaped()
            : QStringLiteral("Earnings payout refers to the percentage of a company's earnings that are paid out to shareholders "
                             "in the form of dividends ...").toHtmlEscaped();
  // Tapping the text and pressing the button below flip the same key, so either control can undo
  // the other.
  layout->addWidget(tapText(lead + body, box, [cubit] { if (cubit) cubit->toggleShowMore(QStringLiteral("earningsPayout")); }));
  // The button is given the inverse of the flag, which is true while the details are folded away.
  auto *button = new ShowMoreButton(QStringLiteral("Learn more"), QStringLiteral("Hide details"), !shown,
                                    [cubit] { if (cubit) cubit->toggleShowMore(QStringLiteral("earningsPayout")); }, box);
  button->setObjectName(QStringLiteral("earnings-payout-more"));
  layout->addWidget(button);
  return box;
}

// Has no message for missing data: once the statements have loaded, the score and all four metric
// rows are built, and an absent figure is passed on as absent.
QWidget *sustainability(const CompanyDividendsAlternativeState &s, QWidget *parent) {
  if (s.isLoadingStatements) return new SkeletonTable(3, 2);
  // The figures lead to the score, the score to a rating, and the rating to both the wording and
  // the colour, so the headline text and its tint cannot disagree.
  const DividendSustainability figures = dividendSustainabilityOf(s);
  const DividendRating rating = dividendRatingOf(figures.score);
  const style::Argb color = ratingColor(rating);
  auto *box = new QWidget(parent);
  QVBoxLayout *layout = columnLayout(box, 12);
  layout->addWidget(lookText(QStringLiteral("Dividend sustainability metrics assess whether a company can maintain or grow its dividend "
                                        "payments over time based on its cash generation and earnings stability."),
                         box, {.size = 13, .alpha = 0.8}));
  // Both placeholders are filled in a single call, so a percent sign in the rating text would not
  // be taken for a placeholder. The rating text goes into the markup unescaped and therefore has
  // to be free of HTML characters. The colour name has the #rrggbb form, without alpha.
  QLabel *score = richBody(QStringLiteral("Dividend Sustainability Score: <b style=\"color:%1\">%2</b>")
                               .arg(color.toQColor().name(), dividendRatingText(rating)),
                           box, 15);
  score->setAlignment(Qt::AlignCenter);
  score->setObjectName(QStringLiteral("dividend-sustainability-score"));
  // The card uses the rating colour at 12 percent opacity, so the text in the full colour stays
  // readable on it.
  layout->addWidget(new SurfaceCard(score, sections::cardLook(12, 12.0, color.withAlpha(0.12)), box));

  auto *rows = new QWidget(box);
  QVBoxLayout *rowsLayout = columnLayout(rows, 12);
  // The order of the entries is the order of the rows. The figures are formatted as they come,
  // with no scaling here, so those with a percent suffix must already be in percent.
  const struct {
    QString title;
    std::optional<double> value;
    QString suffix;
    QString description;
  } metrics[] = {
      {QStringLiteral("Free Cash Flow Coverage"), figures.fcfCoverage, QStringLiteral("x"),
       QStringLiteral("FCF divided by dividends paid. Values > 1 indicate dividends are well covered by cash generation.")},
      {QStringLiteral("Earnings Coverage"), figures.earningsCoverage, QStringLiteral("x"),
       QStringLiteral("Net income divided by dividends. Higher values indicate more sustainable dividends.")},
      {QStringLiteral("Free Cash Flow Yield"), figures.fcfYield, QStringLiteral("%"),
       QStringLiteral("FCF as a percentage of market cap. Higher yields suggest better value and dividend potential.")},
      {QStringLiteral("Dividend Growth Rate (5Y)"), figures.growth, QStringLiteral("%"),
       QStringLiteral("Average annual dividend growth over the past 5 years.")},
  };
  for (const auto &m : metrics) {
    auto *row = new QWidget(rows);
    QVBoxLayout *r = columnLayout(row, 2);
    auto *top = new QWidget(row);
    auto *h = new QHBoxLayout(top);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(lookText(m.title, top, {.size = 14}), 1);
    // The band is looked up by the row's title, so the title is a key as well as a caption:
    // rewording it in the table above also requires a look at sustainabilityBand(). Wrapping is
    // off to keep figure and unit on one line.
    QLabel *value = lookText(formatFixedUnit(m.value, 2, m.suffix), top,
                         {.size = 14, .weight = 700, .color = bandColor(sustainabilityBand(m.title, m.value)), .wrap = false, .tabular = true});
    // The name is shared by the values of all four rows, so a search by name finds them in row
    // order, not a particular one.
    value->setObjectName(QStringLiteral("sustainability-value"));
    h->addWidget(value);
    r->addWidget(top);
    r->addWidget(lookText(m.description, row, {.size = 12, .alpha = 0.6}));
    rowsLayout->addWidget(row);
  }
  layout->addWidget(new SurfaceCard(rows, sections::cardLook(16, 12.0), box));

  const std::vector<DividendHistoryPoint> historyPoints = s.dividendHistory();
  // With no payments on record the headings are left out together with the chart, and the section
  // ends after the metrics card.
  if (!historyPoints.empty()) {
    layout->addWidget(lookText(QStringLiteral("Dividend Payment History"), box, {.size = 15, .weight = 700}));
    // The number of points is shown as a number of years, which holds as long as dividendHistory()
    // gives one point per year; five points read as the last 5 years.
    layout->addWidget(lookText(QStringLiteral("Last ") + QString::number(historyPoints.size()) + QStringLiteral(" years of dividend payments"),
                           box, {.size = 13, .alpha = 0.7}));
    CustomLineGraphWidget::Options options;
    // All points get the same name, as there is just one measure here, unlike in history().
    for (const DividendHistoryPoint &p : historyPoints) options.data.push_back({p.date, QStringLiteral("Dividend Per Share"), p.value});
    options.enableZoom = true;
    options.showPoints = true;
    options.showLabels = true;
    options.labelsOnTop = true;
    // The options are moved into the chart and must not be read after this line.
    auto *chart = new CustomLineGraphWidget(std::move(options), style::kLineChart, box);
    chart->setObjectName(QStringLiteral("dividend-history-chart"));
    chart->setFixedHeight(380);
    layout->addWidget(chart);
  }
  return box;
}

}  // namespace tarvolo::dividends_sections
