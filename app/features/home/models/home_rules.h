#pragma once

#include "models/common/json.h"
#include "models/market/market_overview_model.h"
#include "widgets/charts/treemap/treemap_data_processor.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace tarvolo::home {

using Rows = QList<Json>;
using MarketRows = QList<MarketRow>;

// The rows of a backend list with a non-blank ticker, the first of each
// upper-cased ticker kept, in input order.
MarketRows sanitizeRows(const std::vector<MarketRow> &raw);
// A number, or a text with only digits, signs, "." and "," kept (","
// dropped); none for anything else.
std::optional<double> toNumber(const Json &value);
enum class MaSide { above, below };
// The rows on one side of their 50- or 200-day average, with the
// percentage recomputed from price and average, farthest first.
MarketRows nearMovingAverageRows(const std::vector<MarketRow> &raw, MaSide side, int period);
// One treemap node per company: its sector as the group, its industry as the
// subgroup, its value (never 0 or below: 1,000,000) and its change.
QList<TreemapNode> flattenSectors(const QList<SectorPerformance> &sectors);
// "global" for a trimmed, lower-cased "global"; "us" otherwise.
QString normalizeScope(const QString &scope);
QString cacheKey(const QString &scope);

// Whether the US market is open at `utc` (America/New_York, 9:30 to 16:00 on weekdays).
bool isMarketHours(const QDateTime &utc);
// Whether a sparkline loaded at `loaded` is due again at `now`: while the
// market is open after more than 5 whole minutes (from 6 on), otherwise after
// more than 1 whole hour (from 2 on).
bool isStale(const QDateTime &loaded, const QDateTime &now);

// Card texts.
QString rsiText(const MarketRow &row);  // "72.0" or "N/A"
QString changeText(std::optional<double> change);  // "+2.00%", "0.00%", "-1.23%"
QString volumeText(std::optional<double> volume);  // "2.5M"
QString ratioText(std::optional<double> ratio);    // "3.1x"

}  // namespace tarvolo::home

namespace tarvolo::home {
// The change in percent over `days` to the latest value: the reference is
// the latest item not newer than now minus `days`; none for an empty list,
// a last or reference value of 0, or no item old enough.
struct DatedValue {
  QDateTime date;
  double value = 0;
};
std::optional<double> periodReturn(const QList<DatedValue> &oldestFirst, int days, const QDateTime &now);
// The metric of an extremes row: label, value text and tone (-1 loss, 0 none, 1 gain)
// with the RSI's opacity.
struct RowMetric {
  QString label;
  QString value;
  int tone = 0;
  double alpha = 1;
};
RowMetric rowMetric(const MarketRow &row, const QString &sectionKey, int tab);
QString rowPriceText(const MarketRow &row);
}  // namespace tarvolo::home
