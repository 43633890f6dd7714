/*
 * Builds the widgets inside the Earnings tab's slots from a CompanyEarningsState. Each section
 * function runs the same path: a skeleton while its loads are running, a muted message when there
 * is nothing to show, else the chart, table or card. The three returns share returnSection and
 * differ only by ReturnKind, which selects the figure and the texts. Nothing here changes the
 * state; the only way back is toggleShowMore on the cubit. Failed loads are handled by the tab
 * before these functions are called.
 */
#include "features/company/company_details/tabs/earnings/widgets/earnings_sections.h"

#include "features/company/company_details/tabs/earnings/blocs/company_earnings_cubit_v2.h"
#include "utils/formatting/number_format.h"
#include "widgets/sections/section_parts.h"
#include "style/palette.h"
#include "widgets/buttons/show_more_button.h"
#include "widgets/cards/surface_card.h"
#include "widgets/charts/bar/custom_bar_graph_widget.h"
#include "widgets/charts/line/custom_line_graph_widget.h"
#include "widgets/loaders/skeleton_loaders.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>
#include <optional>
#include <vector>

namespace tarvolo::earnings_sections {

namespace {

using namespace sections;


// The text is escaped before the tags are put around it, so an ampersand or angle bracket in it
// shows as a character while the bold tag still works as markup.
QString boldRun(const QString &t) { return QStringLiteral("<b>") + t.toHtmlEscaped() + QStringLiteral("</b>"); }
// Brings its own blank line at the end, as paragraph does, so the pieces of an explanation can
// simply be joined with +.
QString formulaRun(const QString &t) {
  return QStringLiteral("<b style=\"font-family:Courier\">") + t.toHtmlEscaped() + QStringLiteral("</b><br><br>");
}
QString paragraph(const QString &t) { return t.toHtmlEscaped() + QStringLiteral("<br><br>"); }

// The wording of one return section. `key` is the name under which the expanded flag is kept in
// showMore, so it must differ between kinds. `lead` ends in a space because the collapsed or
// expanded text follows it directly.
struct ReturnTexts {
  const char *key;
  const char *noCompany;
  const char *lower;
  const char *inLine;
  const char *higher;
  const char *lead;
  const char *collapsed;
};

// The tables are static, so the returned reference stays valid after the call and each table is
// built only once. Capital employed leaves the switch and is returned at the end, which gives
// every path a return value.
const ReturnTexts &textsOf(ReturnKind kind) {
  static const ReturnTexts equity{
      "roe", "No ROE data available",
      "Company's Return on Equity is lower than the sector average. It might indicate that company does not utilize its equity "
      "in an effective way to generate profit.",
      "Company's Return on Equity is in line with the sector average. Company is utilizing its equity in an effective way to "
      "generate profit.",
      "Company's Return on Equity is higher than the sector average. It might indicate that company is utilizing its equity in a "
      "very effective way to generate profit.",
      "Return on equity (ROE) ",
      "is a key financial ratio used to measure a company's profitability in relation to the equity held by its shareholders. ..."};
  static const ReturnTexts assets{
      "roa", "No ROA data available",
      "Company's Return on Assets is lower than the sector average. It might indicate that company does not utilize its assets "
      "in an effective way to generate earnings.",
      "Company's Return on Assets is in line with the sector average. Company is utilizing its assets in an effective way to "
      "generate earnings.",
      "Company's Return on Assets is higher than the sector average. It might indicate that company is utilizing its assets in a "
      "very effective way to generate earnings.",
      "Return on assets (ROA) ",
      "is important financial ratio used to evaluate a company's profitability and efficiency. Unlike return on equity, ..."};
  static const ReturnTexts capital{
      "roc", "No ROCE data available",
      "Company's Return on Capital Employed is lower than sector average. It might indicate that company generates less profit "
      "per unit of capital employed than average company in the same sector.",
      "Company's Return on Capital Employed is in line with the sector average. Company generates profit per unit of capital "
      "employed similar to average company in the same sector.",
      "Company's Return on Capital Employed is higher than sector average. It might indicate that company generates more profit "
      "per unit of capital employed than average company in the same sector.",
      "Return on Capital Employed (ROCE) ",
      "is a financial ratio that measures a company's profitability and efficiency in generating returns from the capital it "
      "employs. It's a broader measure than ROE because ..."};
  switch (kind) {
    case ReturnKind::equity: return equity;
    case ReturnKind::assets: return assets;
    case ReturnKind::capitalEmployed: break;
  }
  return capital;
}

// Holds only what follows the bold lead: returnSection puts `lead` in front, which is why each
// text starts in mid-sentence with "is". The result is rich text made of escaped pieces and
// literal tags, so it must not be escaped again as a whole.
QString expandedText(ReturnKind kind) {
  switch (kind) {
    case ReturnKind::equity:
      return paragraph(QStringLiteral("is a key financial ratio used to measure a company's profitability in relation to the equity "
                                      "held by its shareholders. It divides the net income by the shareholders' equity. The "
                                      "formula for ROE is:")) +
             formulaRun(QStringLiteral("ROE = Net Income / Shareholders\u2032 Equity \u00D7 100%")) +
             paragraph(QStringLiteral("ROE indicates how effectively a company is utilizing its equity to generate profit. It "
                                      "measures the return earned on each unit of the owners' money.")) +
             boldRun(QStringLiteral("A high ROE ")) +
             paragraph(QStringLiteral("suggests that a company is generating a significant return on the investment made by its "
                                      "shareholders. It often points to efficient management.")) +
             QStringLiteral("However, it's important to consider the industry and compare ROE with competitors or industry "
                            "averages, and to read it together with other metrics such as debt.")
                 .toHtmlEscaped();
    case ReturnKind::assets:
      return paragraph(QStringLiteral("is important financial ratio used to evaluate a company's profitability and efficiency. "
                                      "Unlike return on equity, it looks at all the assets, whether financed by equity or debt.")) +
             boldRun(QStringLiteral("ROA ")) +
             paragraph(QStringLiteral("is calculated by dividing net income by average total assets. The formula for ROA is:")) +
             formulaRun(QStringLiteral("ROA = Net Income / Average Total Assets \u00D7 100%")) + QStringLiteral("Where:<br>") +
             boldRun(QStringLiteral("\u2022 Net Income ")) +
             QStringLiteral("is the company's total profits after taxes and other expenses.<br>").toHtmlEscaped() +
             boldRun(QStringLiteral("\u2022 Average Total Assets ")) +
             paragraph(QStringLiteral("is calculated by adding the total assets at the beginning and end of a period and dividing by 2.")) +
             boldRun(QStringLiteral("ROA ")) +
             paragraph(QStringLiteral("indicates the amount of profit a company earns for each dollar of assets it holds.")) +
             boldRun(QStringLiteral("Similar to ROE, ")) +
             QStringLiteral("it's important to consider industry norms and compare ROA with competitors to understand how well a "
                            "company is performing relative to its peers.")
                 .toHtmlEscaped();
    case ReturnKind::capitalEmployed: break;
  }
  return paragraph(QStringLiteral("is a financial ratio that measures a company's profitability and efficiency in generating returns "
                                  "from the capital it employs. It's a broader measure than ROE because it considers both equity "
                                  "and debt financing.")) +
         boldRun(QStringLiteral("ROCE ")) +
         paragraph(QStringLiteral("is calculated by dividing Earnings Before Interest and Tax (EBIT) by Capital Employed. The "
                                  "formula for ROCE is:")) +
         formulaRun(QStringLiteral("ROCE = EBIT / Capital Employed \u00D7 100%")) + QStringLiteral("Where:<br>") +
         boldRun(QStringLiteral("\u2022 EBIT ")) + QStringLiteral("is the company's earnings before interest and taxes.<br>").toHtmlEscaped() +
         boldRun(QStringLiteral("\u2022 Capital Employed ")) +
         paragraph(QStringLiteral("is the total assets minus current liabilities, or equivalently, shareholders' equity plus "
                                  "long-term debt.")) +
         boldRun(QStringLiteral("ROCE ")) +
         paragraph(QStringLiteral("shows how efficiently a company is using its capital (both debt and equity) to generate profits.")) +
         boldRun(QStringLiteral("A higher ROCE ")) +
         paragraph(QStringLiteral("indicates that a company is more efficient at generating profits from its capital base.")) +
         QStringLiteral("When evaluating ROCE, it's important to compare it with the company's cost of capital. A ROCE above the "
                        "weighted average cost of capital means the company creates value.")
             .toHtmlEscaped();
}

// Turns the stored fraction into percent, 0.2345 into 23.45. A missing record or figure becomes 0,
// which keeps all four bars and table columns in place; use countsAsPresent where absence has to
// be told from a value.
double percentOf(const std::optional<FinancialMetrics> &record, ReturnKind kind) {
  if (!record) return 0;
  return returnValue(*record, kind).value_or(0.0) * 100;
}

bool countsAsPresent(const std::optional<FinancialMetrics> &record, ReturnKind kind) {
  if (!record) return false;
  const std::optional<double> v = returnValue(*record, kind);
  // A plain 0 counts as absent and NaN as present. A record with 0 is treated like one without the
  // figure, while 0.12 or -0.05 is present.
  return v && (std::isnan(*v) || *v != 0);
}

// A missing margin has the band `none` and gets the neutral colour, so an "N/A" does not look like
// a bad result.
style::Argb marginColor(MarginBand band) {
  switch (band) {
    case MarginBand::good: return style::palette::kGain;
    case MarginBand::fair: return style::palette::kWarning;
    case MarginBand::bad: return style::palette::kLoss;
    case MarginBand::none: break;
  }
  return style::palette::kNeutral;
}

// One line with the label and its value, and the description below it. `color` applies to the
// value only; without one the choice is left to lookText.
QWidget *metricRow(const QString &label, const QString &value, const QString &description, std::optional<style::Argb> color,
                   QWidget *parent) {
  auto *row = new QWidget(parent);
  QVBoxLayout *r = columnLayout(row, 2);
  auto *top = new QWidget(row);
  auto *h = new QHBoxLayout(top);
  h->setContentsMargins(0, 0, 0, 0);
  // The label takes all the spare width, so the values line up at the right edge of the card.
  h->addWidget(lookText(label, top, {.size = 14}), 1);
  // Wrapping is off so that a number is never separated from its unit; a long label wraps instead.
  QLabel *v = lookText(value, top, {.size = 14, .weight = 700, .color = color, .wrap = false, .tabular = true});
  v->setObjectName(QStringLiteral("metric-value"));
  h->addWidget(v);
  r->addWidget(top);
  r->addWidget(lookText(description, row, {.size = 12, .alpha = 0.6}));
  return row;
}

// Shared by the two trend sections so that both charts get the same options and height. The points
// are copied into the options, so the caller's list may go away afterwards.
QWidget *trendChart(const LinePoints &points, QWidget *parent) {
  CustomLineGraphWidget::Options options;
  options.data = points;
  options.enableZoom = true;
  options.showLabels = true;
  options.labelsOnTop = true;
  auto *chart = new CustomLineGraphWidget(std::move(options), style::kLineChart, parent);
  chart->setFixedHeight(380);
  return chart;
}

// A record without its own date is placed by its creation time, so it still gets a position on the
// time axis.
LinePoint::Date pointDate(const FinancialMetrics &record) { return record.date.value_or(record.createdAt); }

// One metric row of a card: label, value text, description and value colour.
struct MetricLine {
  // `label` and `description` are bare pointers that the struct does not own. They must point to
  // text that outlives it, as the string literals used here do, and are read as Latin-1.
  const char *label;
  QString value;
  const char *description;
  std::optional<style::Argb> color;
};

// An introduction above a card of metric rows.
QWidget *metricCard(const QString &introduction, const std::vector<MetricLine> &lines, QWidget *parent) {
  auto *box = new QWidget(parent);
  QVBoxLayout *layout = columnLayout(box, 12);
  layout->addWidget(lookText(introduction, box, {.size = 13, .alpha = 0.8}));
  auto *rows = new QWidget(box);
  QVBoxLayout *rowsLayout = columnLayout(rows, 12);
  // The rows appear in the order of `lines`. Their parent is the `rows` widget, which then goes
  // into the card as a whole, while the introduction stays above the card.
  for (const MetricLine &line : lines) {
    rowsLayout->addWidget(
        metricRow(QString::fromLatin1(line.label), line.value, QString::fromLatin1(line.description), line.color, rows));
  }
  layout->addWidget(new SurfaceCard(rows, sections::cardLook(16, 12.0), box));
  return box;
}

}  // namespace

// Gives the figure as stored, a fraction, and keeps a missing one empty. percentOf scales it and
// replaces the gap with 0, while countsAsPresent needs the gap to be visible.
std::optional<double> returnValue(const FinancialMetrics &metrics, ReturnKind kind) {
  switch (kind) {
    case ReturnKind::equity: return metrics.returnOnEquity;
    case ReturnKind::assets: return metrics.returnOnAssets;
    // The section is about capital employed: it reads that figure, not the
    // return on invested capital.
    case ReturnKind::capitalEmployed: break;
  }
  return metrics.returnOnCapitalEmployed;
}

// Ends in a colon and a space because the tab appends the error text to it directly. It also
// serves as the lead that the tab passes to sections::guarded.
const char *returnFailureLead(ReturnKind kind) {
  switch (kind) {
    case ReturnKind::equity: return "Could not load Return on Equity: ";
    case ReturnKind::assets: return "Could not load Return on Assets: ";
    case ReturnKind::capitalEmployed: break;
  }
  return "Could not load Return on Capital Employed: ";
}

// The order of the checks matters: loading first, then the company's record, then the special case
// of capital employed. After them the company's record is certain to exist, while any of the three
// peer records may still be missing and is drawn as 0.
QWidget *returnSection(const CompanyEarningsState &s, ReturnKind kind, CompanyEarningsCubitV2 *cubit, QWidget *parent) {
  const ReturnTexts &texts = textsOf(kind);
  // Company and peers come from separate loads but share one chart, so the skeleton stays until
  // both have ended.
  if (s.isLoadingMetrics || s.isLoadingAverages) return new SkeletonBarGraph(4, 40);
  if (!s.companyMetrics) return mutedMessage(QString::fromLatin1(texts.noCompany), parent);
  // Only capital employed has this check, and all four records must lack the figure. If just the
  // industry has 0.12, the section is still drawn, with the industry at 12 and the others at 0.
  if (kind == ReturnKind::capitalEmployed && !countsAsPresent(s.companyMetrics, kind) && !countsAsPresent(s.industryMetrics, kind) &&
      !countsAsPresent(s.sectorMetrics, kind) && !countsAsPresent(s.marketMetrics, kind)) {
    return mutedMessage(QStringLiteral("ROCE data not available for this company and its peers"), parent);
  }
  // Worked out once in percent; the chart, the table and the verdict all use these same four
  // numbers and so cannot disagree.
  const double c = percentOf(s.companyMetrics, kind);
  const double i = percentOf(s.industryMetrics, kind);
  const double sec = percentOf(s.sectorMetrics, kind);
  const double m = percentOf(s.marketMetrics, kind);
  auto *box = new QWidget(parent);
  QVBoxLayout *layout = columnLayout(box, 10);
  CustomBarGraphWidget::Options options;
  options.data = {BarRow{QStringLiteral("Company"), c}, BarRow{QStringLiteral("Industry"), i}, BarRow{QStringLiteral("Sector"), sec},
                  BarRow{QStringLiteral("Market"), m}};
  auto *chart = new CustomBarGraphWidget(std::move(options), style::kBarChart, box);
  chart->setFixedHeight(200);
  layout->addWidget(chart);

  auto *table = new QWidget(box);
  auto *grid = new QGridLayout(table);
  grid->setContentsMargins(0, 0, 0, 0);
  // `headers` and `values` are matched by index, and the order repeats that of the bars above;
  // change all three together.
  const QString headers[] = {QStringLiteral("Company"), QStringLiteral("Industry"), QStringLiteral("Sector"), QStringLiteral("Market")};
  const double values[] = {c, i, sec, m};
  for (int col = 0; col < 4; ++col) {
    grid->addWidget(lookText(headers[col], table, {.size = 13, .weight = 700, .align = Qt::AlignCenter}), 0, col);
    // returnPercentText expects percent, which the values already are; passing the raw fraction
    // would show 0.23% instead of 23.45%.
    QLabel *v = lookText(returnPercentText(values[col]), table, {.size = 13, .align = Qt::AlignCenter, .tabular = true});
    v->setObjectName(QStringLiteral("return-value"));
    grid->addWidget(v, 1, col);
  }
  layout->addWidget(table);

  // The summary compares with the sector only; industry and market appear in the chart and table
  // but have no say. A company at 15 against a sector at 20 is below 18, so the text for lower is
  // used.
  const SectorVerdict verdict = sectorVerdict(c, sec);
  const char *summary = verdict == SectorVerdict::lower ? texts.lower : verdict == SectorVerdict::inLine ? texts.inLine : texts.higher;
  QLabel *summaryLabel = richBody(boldRun(QStringLiteral("Summary: ")) + QString::fromLatin1(summary).toHtmlEscaped(), box);
  summaryLabel->setObjectName(QStringLiteral("return-summary"));
  layout->addWidget(summaryLabel);

  // Made into a QString here because both callbacks below keep their own copy; they run on a later
  // click, long after this function has returned.
  const QString key = QString::fromLatin1(texts.key);
  const bool shown = s.isShown(key);
  // The expanded text is already rich text, while the collapsed one is plain and has to be escaped
  // before it joins the bold lead.
  const QString body = shown ? expandedText(kind) : QString::fromLatin1(texts.collapsed).toHtmlEscaped();
  // Tapping the text does the same as the button. Neither changes this widget: the key goes to the
  // cubit, and the other text appears when the section is built again from the new showMore. With
  // a null cubit the section can still be shown, but taps do nothing.
  layout->addWidget(tapText(boldRun(QString::fromLatin1(texts.lead)) + body, box,
                                     [cubit, key] { if (cubit) cubit->toggleShowMore(key); }));
  auto *button = new ShowMoreButton(QStringLiteral("Learn more"), QStringLiteral("Show less"), !shown,
                                    [cubit, key] { if (cubit) cubit->toggleShowMore(key); }, box);
  button->setObjectName(QStringLiteral("return-show-more"));
  layout->addWidget(button);
  return box;
}

QWidget *profitMargins(const CompanyEarningsState &s, QWidget *parent) {
  // Both loads are awaited: the company metrics decide whether there is anything to show, and the
  // ratio record supplies the margins.
  if (s.isLoadingMetrics || s.isLoadingComprehensive) return new SkeletonBarGraph(4, 40);
  // Without the company's metrics or a ratio record there is nothing to
  // show: the empty text, not a placeholder that never ends.
  if (!s.companyMetrics || s.comprehensiveMetrics.empty()) return mutedMessage(QStringLiteral("No profit margin data available"), parent);
  // The list holds at most one ratio record, and the check above made sure that it is there.
  const FinancialRatios &r = s.comprehensiveMetrics.front();
  // Text and colour come from the same fraction. 0.33 reads "33.00%" and is good, 0.15 is fair,
  // 0.08 is bad, and a missing value reads "N/A" in the neutral colour.
  const auto margin = [](const char *label, std::optional<double> value, const char *description) {
    return MetricLine{label, marginText(value), description, marginColor(marginBand(marginPercent(value)))};
  };
  return metricCard(QStringLiteral("Profit margins show what percentage of revenue is converted into profit at different stages "
                                   "of the income statement, revealing operational efficiency and pricing power."),
                    {
                        margin("Gross Margin", r.grossProfitMargin, "Revenue minus cost of goods sold, showing basic profitability"),
                        margin("Operating Margin", r.operatingProfitMargin, "Profit from core operations before interest and taxes"),
                        margin("Net Profit Margin", r.netProfitMargin, "Final profit after all expenses, taxes, and interest"),
                        margin("EBITDA Margin", r.ebitdaMargin, "Earnings before interest, taxes, depreciation, and amortization"),
                        margin("Pre-tax Margin", r.pretaxProfitMargin, "Income before tax as a percentage of revenue"),
                    },
                    parent);
}

QWidget *operationalEfficiency(const CompanyEarningsState &s, QWidget *parent) {
  if (s.isLoadingEfficiency) return new SkeletonBarGraph(4, 40);
  if (s.efficiencyMetrics.empty()) return mutedMessage(QStringLiteral("No operational efficiency data available"), parent);
  // Takes the first annual record in the order in which the backend sent them; nothing is sorted
  // here, so the card depends on that order.
  const FinancialMetrics &m = s.efficiencyMetrics.front();
  // The units start with a space because they follow the number directly, as in "1.25 times".
  // These figures have no good or bad band, so no colour is passed.
  const auto metric = [](const char *label, std::optional<double> value, const char *unit, const char *description) {
    return MetricLine{label, formatFixedUnit(value, 2, QString::fromLatin1(unit)), description, std::nullopt};
  };
  return metricCard(QStringLiteral("Operational efficiency metrics measure how effectively a company uses its assets and manages "
                                   "its operations to generate revenue and profits."),
                    {
                        metric("Asset Turnover", m.assetTurnover, " times", "Revenue generated per dollar of assets"),
                        metric("Inventory Turnover", m.inventoryTurnover, " times", "How quickly inventory is sold and replaced"),
                        metric("Receivables Turnover", m.receivablesTurnover, " times", "How efficiently company collects its receivables"),
                        metric("Days Sales Outstanding", m.daysSalesOutstanding, " days", "Average days to collect payment after a sale"),
                        metric("Days Inventory Outstanding", m.daysInventoryOutstanding, " days",
                               "Average days inventory sits before being sold"),
                        metric("Cash Conversion Cycle", m.cashConversionCycle, " days",
                               "Days between paying suppliers and collecting from customers"),
                    },
                    parent);
}

QWidget *roicTrend(const CompanyEarningsState &s, QWidget *parent) {
  if (s.isLoadingEfficiency) return new SkeletonLineGraph(1);
  LinePoints points;
  // A year without the figure adds no point; drawing it as 0 would look like a collapse in that
  // year. Stored fractions become percent, 0.182 becoming 18.2.
  for (const FinancialMetrics &m : s.efficiencyMetrics) {
    if (m.returnOnInvestedCapital) points.push_back({pointDate(m), QStringLiteral("ROIC"), *m.returnOnInvestedCapital * 100});
  }
  // Covers two cases at once: no annual records at all, and records of which none has the figure.
  if (points.empty()) return mutedMessage(QStringLiteral("ROIC trend data unavailable"), parent);
  return trendChart(points, parent);
}

// Draws two series in one chart, told apart by the name in each point. Unlike the ROIC trend the
// values are amounts, not fractions, so they are not multiplied by 100.
QWidget *perEmployee(const CompanyEarningsState &s, QWidget *parent) {
  if (s.isLoadingEfficiency) return new SkeletonLineGraph(1);
  LinePoints points;
  for (const FinancialMetrics &m : s.efficiencyMetrics) {
    // The two figures are tested separately, so a record may add two points, one or none, and one
    // series can be longer than the other.
    if (m.revenuePerEmployee) points.push_back({pointDate(m), QStringLiteral("Revenue / Employee"), *m.revenuePerEmployee});
    if (m.profitPerEmployee) points.push_back({pointDate(m), QStringLiteral("Profit / Employee"), *m.profitPerEmployee});
  }
  if (points.empty()) return mutedMessage(QStringLiteral("Per-employee trend data unavailable"), parent);
  return trendChart(points, parent);
}

// A table of cost ratios with one row per ratio and one column each for the company and its three
// peer groups. It waits for the same two loads as the return sections.
QWidget *costStructure(const CompanyEarningsState &s, QWidget *parent) {
  if (s.isLoadingMetrics || s.isLoadingAverages) return new SkeletonTable(3, 5);
  // Only the company's record is required; a peer group without a record keeps its column and
  // shows "N/A" in it.
  if (!s.companyMetrics) return mutedMessage(QStringLiteral("Cost structure data unavailable"), parent);
  auto *table = new QWidget(parent);
  auto *grid = new QGridLayout(table);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setVerticalSpacing(10);
  // Relative widths: of 60 shares the label column gets 16, a little over a quarter, and each
  // figure column 11.
  const int stretch[] = {16, 11, 11, 11, 11};
  for (int col = 0; col < 5; ++col) grid->setColumnStretch(col, stretch[col]);
  // The first header is empty because it stands above the row labels.
  const QString headers[] = {QString(), QStringLiteral("Company"), QStringLiteral("Industry"), QStringLiteral("Sector"), QStringLiteral("Market")};
  for (int col = 0; col < 5; ++col) grid->addWidget(lookText(headers[col], table, {.size = 13, .weight = 700}), 0, col);
  // Each row names its field by a pointer to member, so one loop reads the same ratio from all
  // four records. A new ratio needs only a new entry here.
  const struct {
    const char *label;
    std::optional<double> FinancialMetrics::*field;
  } rows[] = {
      {"R&D % of Revenue", &FinancialMetrics::researchAndDevelopmentToRevenue},
      {"SG&A % of Revenue", &FinancialMetrics::sgaToRevenue},
      {"SBC % of Revenue", &FinancialMetrics::stockBasedCompensationToRevenue},
  };
  // Pointers, so the records are not copied. Their order must match the headers after the empty
  // first one, or figures would stand under the wrong name.
  const std::optional<FinancialMetrics> *records[] = {&s.companyMetrics, &s.industryMetrics, &s.sectorMetrics, &s.marketMetrics};
  // Grid row 0 holds the headers, so the ratios start at 1.
  int r = 1;
  for (const auto &row : rows) {
    grid->addWidget(lookText(QString::fromLatin1(row.label), table, {.size = 13}), r, 0);
    for (int col = 0; col < 4; ++col) {
      // The record is tested before the field is read through the pointer to member. A missing
      // record and a missing field both end as "N/A", while 0.236 reads "23.6%".
      const std::optional<FinancialMetrics> &record = *records[col];
      QLabel *cell = lookText(costRatioText(record ? (*record).*(row.field) : std::nullopt), table,
                          {.size = 13, .weight = col == 0 ? 700 : 400, .tabular = true});
      cell->setObjectName(QStringLiteral("cost-ratio"));
      // Shifted by one because column 0 holds the label; the company, at index 0 of `records`,
      // lands in column 1 and is the one set in bold.
      grid->addWidget(cell, r, col + 1);
    }
    ++r;
  }
  // Five columns do not fit a narrow window: the table scrolls sideways then.
  return new SurfaceCard(sidewaysScroll(table), sections::cardLook(16, 12.0), parent);
}

}  // namespace tarvolo::earnings_sections
