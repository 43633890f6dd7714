#pragma once

#include "models/common/big_int.h"
#include "models/company/company_model.h"
#include "models/company/employee_count_model.h"
#include "models/company/executive_compensation_model.h"
#include "models/company/executive_model.h"
#include "models/company/share_metrics_model.h"
#include "models/market/candle_model.h"
#include "widgets/charts/line/line_point.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace tarvolo {

// What a value's colour means; the views map it to the palette.
enum class ValueTone { none, grey, green, lightGreen, orange, red, blue, onSurface };

// A score's status word and its tone.
struct ScoreStatus {
  QString status;
  ValueTone tone = ValueTone::grey;
  bool operator==(const ScoreStatus &) const = default;
};

// One label and value row of a card.
struct LabelValueRow {
  QString label;
  QString value;
  bool separator = true;
  bool operator==(const LabelValueRow &) const = default;
};

// One tile of the market-data grid.
struct MarketDataTile {
  QString title;
  QString value;
  ValueTone tone = ValueTone::onSurface;
  bool operator==(const MarketDataTile &) const = default;
};

// One person of the leadership table.
struct LeadershipRow {
  QString name;
  QString title;
  std::optional<BigInt> compensation;
  std::optional<std::int64_t> year;
  bool operator==(const LeadershipRow &) const = default;
};

// The rules the Info and Risk & Quality tabs show their figures by. Pure
// functions of the records: the views only lay out what they return.
namespace info_rules {

// "N/A" for an absent score, else two decimals.
QString formatScore(std::optional<double> score);
// Altman Z: "Safe" above 3, "Grey Area" above 1.8, "Distress Zone" otherwise, "Unknown" when absent.
ScoreStatus altmanZone(std::optional<double> z);
// Piotroski F: "Strong" from 8, "Good" from 6, "Fair" from 4, "Weak" below, "Unknown" when absent.
ScoreStatus piotroskiBand(std::optional<std::int64_t> f);
// The Piotroski score as a whole number, "N/A" when absent.
QString formatPiotroski(std::optional<std::int64_t> f);

// The newest candle (the earlier of two with the same date); none for no candles.
const Candle *latestCandle(const std::vector<Candle> &candles);
// The first positive of price, current price, mid, the bid-ask mean, bid,
// ask and the newest candle's close.
std::optional<double> currentPrice(const Company &company, const std::vector<Candle> &candles);
std::optional<double> fiftyTwoWeekLow(const Company &company, const std::vector<Candle> &candles);
std::optional<double> fiftyTwoWeekHigh(const Company &company, const std::vector<Candle> &candles);
// (current - low) / (high - low) clamped to 0..1; none unless all are known and low < high.
std::optional<double> fiftyTwoWeekPosition(std::optional<double> current, std::optional<double> low,
                                           std::optional<double> high);
// The marker's left edge on a bar `width` wide.
double fiftyTwoWeekMarkerLeft(double position, double width, double markerSize);

// The overview card's rows: country, sector, industry, employees, website.
std::vector<LabelValueRow> overviewRows(const Company &company, std::optional<std::int64_t> employees);
bool hasCompanyFacts(const Company &company);
std::vector<LabelValueRow> companyFacts(const Company &company);
// "$2.50T", "$999999"; none without a market cap.
std::optional<QString> formattedMarketCap(const Company &company);
std::vector<MarketDataTile> marketDataTiles(const Company &company, const std::vector<Candle> &candles);
// (window width / 120, rounded down) - 1, at least 1.
int marketGridColumns(double windowWidth);

// The share structure card's rows; "Short % of Float" only when known.
std::vector<LabelValueRow> shareStructureRows(const ShareMetrics &metrics);
// "$1.23M", "$-2.50M", "$950", "-" when absent.
QString productivityValue(std::optional<double> value, const std::optional<QString> &currency);

// "1m" for "1 Month" and so on; a label without a short form as itself.
QString periodShortForm(const QString &period);
// The value with two decimals and "%"; green above 0, red otherwise.
QString returnText(double value);
ValueTone returnTone(double value);

// Chief executives first, then chief financial officers, then other chiefs,
// then everyone else (a stable order within a rank).
int executiveRank(const QString &title);
void sortExecutives(std::vector<Executive> &executives);
// Newest fiscal year first (stable).
void sortCompensation(std::vector<ExecutiveCompensation> &records);
// Up to seven rows: the first ten executives with their newest pay record
// (names matched without regard to case), then the other people of the pay
// records in list order.
std::vector<LeadershipRow> leadershipRows(const std::vector<Executive> &executives,
                                          const std::vector<ExecutiveCompensation> &compensation);
// "$25.40M (2023)", "$850K (2023)", "$900", "N/A" when absent.
QString compensationText(const std::optional<BigInt> &amount, std::optional<std::int64_t> year,
                         const std::optional<QString> &currency);

// One point per record with a count of at least 1, oldest period first.
LinePoints employeeChartPoints(const std::vector<EmployeeCount> &counts);
// "164K".
QString employeeCountText(std::int64_t count);

}  // namespace info_rules
}  // namespace tarvolo
