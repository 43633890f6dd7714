#pragma once

#include "models/common/json.h"
#include "widgets/charts/treemap/treemap_data_processor.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace tarvolo::home {

using Rows = QList<Json>;

// The rows of a backend list: objects only, each with a non-blank "ticker"
// (or "symbol"), the first of each upper-cased ticker kept, in input order.
Rows sanitizeRows(const Json &raw);
// A number, or a text with only digits, signs, "." and "," kept (","
// dropped); none for anything else.
std::optional<double> toNumber(const Json &value);
enum class MaSide { above, below };
// The rows on one side of their 50- or 200-day average, with the
// percentage recomputed from price and average, farthest first.
Rows nearMovingAverageRows(const Json &raw, MaSide side, int period);
// One row per company with "group", "subgroup", "value" (never 0 or
// below: 1,000,000) and "hierarchy", for the treemap.
Rows flattenSectors(const Rows &sectors);
// The treemap's nodes of flattened rows: "name", "group", "subgroup" as text
// (numbers as their JSON text), "value" and "secondary_value" as a number or
// a text that parses as one ("value" 0 otherwise).
std::vector<TreemapNode> treemapNodes(const Rows &flattened);
// "global" for a trimmed, lower-cased "global"; "us" otherwise.
QString normalizeScope(const QString &scope);
QString cacheKey(const QString &scope);

// Whether the US market is open at `utc` (America/New_York, 9:30 to 16:00 on weekdays).
bool isMarketHours(const QDateTime &utc);

// Card texts.
QString rsiText(const Json &row);           // "72.0" or "N/A"
std::optional<double> rsiValue(const Json &row);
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
RowMetric rowMetric(const Json &row, const QString &sectionKey, int tab);
QString rowPriceText(const Json &row);
}  // namespace tarvolo::home
