#pragma once

#include "features/company/company_details/tabs/valuation/blocs/company_valuation_state.h"
#include "models/actors/dcf_sensitivity_model.h"
#include "models/common/json.h"
#include "widgets/charts/core/chart_rows.h"
#include "models/company/financial_ratios_model.h"
#include "models/company/forward_valuation_model.h"
#include "widgets/charts/line/line_point.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The rules of the Valuation tab: which bars, pages, sentences and colours a
// state gives. Pure functions of their arguments; the tab's widgets only lay
// out what these return.
namespace tarvolo::valuation {

// One bar: its label and value.
struct ChartEntry {
  QString name;
  double value = 0;
  bool operator==(const ChartEntry &) const = default;
};
using ChartEntries = std::vector<ChartEntry>;
// The bar chart's rows {"name", "value"}.
std::vector<BarRow> toChartRows(const ChartEntries &entries);

enum class RatioKey { pe, pb, ps };
QString keyText(RatioKey key);   // "PE", "PB", "PS"
QString keyLabel(RatioKey key);  // "P/E", "P/B", "P/S"
std::optional<double> ratioOf(const FinancialRatios *ratios, RatioKey key);

// The verdict sentence that follows "Summary: ", comparing the company's
// ratio with its sector's average (missing values arrive as 0). A negative
// P/E has its own sentence; otherwise a missing or non-positive average
// gives no sentence (there is nothing to compare with). At or below 0.9 x the
// average the ratio is "relatively low", below 1.1 x "same level", else "higher".
std::optional<QString> ratioSummarySentence(RatioKey key, double company, double sectorAverage);

// An explainer: a teaser shown collapsed and the full text as spans.
struct TextSpan {
  QString text;
  bool bold = false;
  int breaksAfter = 0;  // line breaks after the span: 0, 1 or 2 (a blank line)
  bool operator==(const TextSpan &) const = default;
};
// The keys with an explainer.
inline constexpr const char *kExplainerKeys[] = {"PE", "PB", "PS", "EV_RATIOS", "CASH_FLOW", "YIELD"};
// The spans after the info icon: the teaser alone while collapsed, the full
// text when expanded; empty for a key without an explainer.
std::vector<TextSpan> explainerSpans(const QString &key, bool expanded);
// The spans as rich text (bold spans in <b>, breaks as <br>), escaped.
QString spansToHtml(const std::vector<TextSpan> &spans);

// Sections 1, 4 and 7: the company, "Market", "Industry", "Sector" bars and
// the table row (Company, Industry, Sector, Market) with two decimals.
struct RatioComparison {
  ChartEntries bars;
  double company = 0, market = 0, industry = 0, sector = 0;
  QStringList tableValues() const;
};
RatioComparison ratioComparison(const CompanyValuationState &state, const QString &ticker, RatioKey key);
// Sections 2, 5, 8: oldest first, entries with a date and a value above 0.
LinePoints ratioHistory(const CompanyValuationState &state, RatioKey key);
// Sections 3, 6, 9: the company (when its ratio is above 0), then each
// competitor in the state's order whose current ratio is above 0.
ChartEntries competitorComparison(const CompanyValuationState &state, const QString &ticker, RatioKey key);

// A ratio field of FinancialRatios.
using RatioField = std::optional<double> FinancialRatios::*;

// Average chart: the company, "Market", "Industry", "Sector", zeros dropped
// (the company's too).
ChartEntries averageChart(const QString &ticker, double company, double market, double industry, double sector);
// Competitor chart on `field` (EV/EBIT, EV/FCF): the company, "Sector Avg"
// when the sector has the value, the competitors' values above 0 lowest
// first (at most 5), and "Market Avg" only when nothing but the company is left.
ChartEntries competitorChart(const CompanyValuationState &state, const QString &ticker, double company, RatioField field);
// Price to operating cash flow: the company, "Market Avg", "Sector Avg",
// "Industry Avg" when present, then the competitors as above; no fallback.
ChartEntries priceToOcfChart(const CompanyValuationState &state, const QString &ticker, double company);
// The P/OCF chart's height inside a page `available` high (none: unbounded).
double priceToOcfChartHeight(std::optional<double> available);

enum class YieldMetric { earnings, freeCashFlow, dividend, bookValue };
// Yield chart in percent: the company unfiltered, "Sector Avg", competitors
// above 0 highest first (at most 5), and "Market Avg" when only the company
// is left (none for the book value yield).
ChartEntries yieldChart(const CompanyValuationState &state, const QString &ticker, YieldMetric metric, double companyPercent);

// One page of a paged section.
struct ChartPage {
  enum class Kind { average, competitor, priceToOcf, yield };
  Kind kind = Kind::average;
  QString title;
  ChartEntries entries;  // empty: a blank page
  bool operator==(const ChartPage &) const = default;
};
std::vector<ChartPage> evRatioPages(const CompanyValuationState &state, const QString &ticker);
std::vector<ChartPage> cashFlowPages(const CompanyValuationState &state, const QString &ticker);
std::vector<ChartPage> yieldPages(const CompanyValuationState &state, const QString &ticker);

// Section 13: the four card texts and the competitor lists.
struct ForwardCards {
  QString pe, peg, eps, growth;
};
ForwardCards forwardCards(const ForwardValuation &forward);
using ForwardField = std::optional<double> ForwardValuation::*;
// The company (when it has the value), then every competitor forward
// valuation that has it, in arrival order. Shown from 2 entries.
ChartEntries forwardCompetitorList(const CompanyValuationState &state, const QString &ticker, ForwardField field);

// Section 14. "$1.23K", "$999.99", "$2.50B", "$-1.50M"; "N/A" without a value.
QString grahamCurrency(std::optional<double> value, const std::optional<QString> &currency);
QString twoDecimalsOrNa(std::optional<double> value);
// The company (its ticker), "Industry", "Sector", "Market", each when present.
ChartEntries grahamComparisonData(const QString &ticker, std::optional<double> company, std::optional<double> industry,
                                  std::optional<double> sector, std::optional<double> market);
struct TitledEntries {
  QString title;
  ChartEntries entries;
  bool operator==(const TitledEntries &) const = default;
};
// The comparison charts that have at least 2 entries, in order.
std::vector<TitledEntries> grahamCharts(const CompanyValuationState &state, const QString &ticker);

// Section 16.
enum class UpsideTone { missing, strong, positive, mild, negative };
// missing; >= 10 strong; >= 0 positive; >= -10 mild; else negative.
UpsideTone upsideTone(std::optional<double> upside);
// A fraction as a percent with one decimal: 0.025 -> "2.5%".
QString ratePercent(double fraction);
// An implied upside (already in percent) with one decimal, or "—".
QString upsideText(std::optional<double> upside);
struct DcfGrid {
  QStringList growthHeaders;
  struct Row {
    QString label;
    std::vector<std::optional<double>> cells;
  };
  std::vector<Row> rows;
};
// Rows by discount rate, columns by growth rate; a position past the grid's
// end is a missing cell.
DcfGrid dcfGrid(const DcfSensitivity &sensitivity);

// Section 15: the bars and the verdict of the DCF fair value against the
// share price. A fair value of 0 or less is no valuation: it gives no verdict
// and no fair-value bar.
struct FairValueView {
  ChartEntries bars;
  std::optional<QString> verdict;
  bool priceKnown = false;
  bool fairValueKnown = false;
};
FairValueView fairValueView(double fairValue, double price);

}  // namespace tarvolo::valuation
