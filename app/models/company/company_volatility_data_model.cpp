/*
 * Reads one company's price-jump tables from JSON, writes them back out, and answers two opposite
 * questions about them. A caller can turn a move into a percentile with percentileForMove, or a
 * percentile into a jump with expectedPriceJump, which works from the 50-day tables alone. Six
 * tables are filled and written in loops that pair a key list with an array of members by index,
 * so the list and both arrays must keep one order. Jumps are stored as fractions (0.05), while
 * moves arrive as percentages (5).
 */
#include "models/company/company_volatility_data_model.h"

#include "models/common/json_readers.h"
#include "models/common/number_text.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace tarvolo {

// Linear search in listing order, as the entries are not sorted; a percentile that is not listed
// gives nothing, not a neighbour.
std::optional<double> PercentileTable::at(std::int64_t percentile) const {
  for (const auto &[k, v] : entries) {
    if (k == percentile) return v;
  }
  return std::nullopt;
}

// Filling a table through here keeps each percentile unique, which lets at() stop at its first
// match.
void PercentileTable::set(std::int64_t percentile, double value) {
  for (auto &[k, v] : entries) {
    if (k == percentile) {
      v = value;
      return;
    }
  }
  entries.emplace_back(percentile, value);
}

namespace {

// The position in this list is what ties a key to its table in fromJson and toJson; a new key
// needs the same slot in both arrays there and a larger loop bound.
constexpr const char *kPercentileTableKeys[] = {"price_jumps_50_positive", "price_jumps_50_negative", "price_jumps_100_positive",
                                      "price_jumps_100_negative", "bb_50", "bb_100"};

PercentileTable readPercentileTable(const JsonView &percentiles, const char *key) {
  PercentileTable table;
  const JsonView v = jsonread::optionalObject(percentiles.member(key), key);
  v.forEachMember([&](std::string_view name, const JsonView &value) {
    const auto percentile = parseInt64Literal(name);
    // Such an entry is dropped on its own, so one bad member does not lose the rest of the table.
    if (!percentile || !value.isNumber()) return;
    // When two names parse to the same percentile, the later value wins but stays in the earlier
    // one's place.
    table.set(*percentile, value.number());
  });
  return table;
}

Json writePercentileTable(const PercentileTable &table) {
  Json out = Json::object();
  for (const auto &[k, v] : table.entries) {
    const std::string name = std::to_string(k);
    // The entries vector is public and could hold a percentile twice; the object then gets one
    // member with the later value.
    if (out.contains(name)) out[name] = v;
    else jsonwrite::append(out, name, v);
  }
  return out;
}

}  // namespace

CompanyVolatilityData CompanyVolatilityData::fromJson(const Json &json) { return fromJson(JsonView::of(json)); }

CompanyVolatilityData CompanyVolatilityData::fromJson(const JsonView &json) {
  jsonread::requireObject(json, "CompanyVolatilityData");
  CompanyVolatilityData d;
  const JsonView percentiles = jsonread::optionalObject(json.member("percentiles"), "percentiles");
  const JsonView bb = jsonread::optionalList(json.member("bb"), "bb");
  // A missing or empty "bb" leaves the three band values unset; otherwise the last element alone
  // is looked at.
  if (bb.isList() && bb.size() > 0) {
    const JsonView last = bb.lastElement();
    if (!last.isObject()) throw JsonTypeError("bb", "a list of objects");
    d.currentBollingerUpper = BaseModel::parseDouble(last.member("upper"));
    d.currentBollingerMiddle = BaseModel::parseDouble(last.member("middle"));
    d.currentBollingerLower = BaseModel::parseDouble(last.member("lower"));
  }
  d.ticker = jsonread::optionalText(json.member("ticker"), "ticker").value_or(QString());
  // The ticker doubles as the id, so both are empty text when the JSON has none.
  d.id = d.ticker;
  d.createdAt = DateTime::now();
  d.updatedAt = DateTime::now();
  PercentileTable *tables[] = {&d.priceJumps50Positive, &d.priceJumps50Negative, &d.priceJumps100Positive,
                               &d.priceJumps100Negative, &d.bb50, &d.bb100};
  for (std::size_t i = 0; i < 6; ++i) *tables[i] = readPercentileTable(percentiles, kPercentileTableKeys[i]);
  d.isMarketOpen = jsonread::optionalBoolean(json.member("is_market_open"), "is_market_open");
  return d;
}

Json CompanyVolatilityData::toJson() const {
  Json out = Json::object();
  jsonwrite::append(out, "id", jsonwrite::text(id));
  jsonwrite::append(out, "createdAt", jsonwrite::date(createdAt));
  jsonwrite::append(out, "updatedAt", jsonwrite::date(updatedAt));
  jsonwrite::append(out, "ticker", jsonwrite::text(ticker));
  Json percentiles = Json::object();
  const PercentileTable *tables[] = {&priceJumps50Positive, &priceJumps50Negative, &priceJumps100Positive,
                                     &priceJumps100Negative, &bb50, &bb100};
  for (std::size_t i = 0; i < 6; ++i) jsonwrite::append(percentiles, kPercentileTableKeys[i], writePercentileTable(*tables[i]));
  jsonwrite::append(out, "percentiles", std::move(percentiles));
  // The bands go out as three flat members and the flag as "isMarketOpen", whereas fromJson takes
  // them from "bb" and "is_market_open".
  jsonwrite::append(out, "currentBollingerUpper", jsonwrite::value(currentBollingerUpper));
  jsonwrite::append(out, "currentBollingerMiddle", jsonwrite::value(currentBollingerMiddle));
  jsonwrite::append(out, "currentBollingerLower", jsonwrite::value(currentBollingerLower));
  jsonwrite::append(out, "isMarketOpen", jsonwrite::value(isMarketOpen));
  return out;
}

// The bb tables do not count, so data holding only those is treated as having none.
bool CompanyVolatilityData::hasData() const {
  return !priceJumps50Positive.empty() || !priceJumps50Negative.empty() || !priceJumps100Positive.empty() ||
         !priceJumps100Negative.empty();
}

double CompanyVolatilityData::percentileForMove(std::int64_t window, bool up, double movePercent) const {
  // Any window above 50 selects the 100-day tables, and 50 or less the 50-day ones.
  const PercentileTable &table = window > 50 ? (up ? priceJumps100Positive : priceJumps100Negative)
                                             : (up ? priceJumps50Positive : priceJumps50Negative);
  if (table.empty()) return 50;
  // The sign is dropped because the direction comes from `up`: both 5 and -5 become 0.05.
  const double x = std::fabs(movePercent) / 100;
  double bestDistance = std::numeric_limits<double>::infinity();
  std::int64_t k = 50;
  for (const auto &[key, value] : table.entries) {
    const double distance = std::fabs(value - x);
    // The strict comparison lets the first listed entry win a tie.
    if (distance < bestDistance) {
      bestDistance = distance;
      k = key;
    }
  }
  // Interpolation needs k and k + 1 both listed with the move between their values; otherwise k is
  // returned whole. With 70 at 0.04 and 71 at 0.06, a 4.5 percent move is nearest to 70 and gives
  // 70 + 0.005 / 0.02 = 70.25.
  if (k > 0 && k < 99) {
    const auto low = table.at(k);
    const auto high = table.at(k + 1);
    if (low && high && *low <= x && x <= *high) {
      // Equal neighbours leave nothing to interpolate: the move sits at k.
      if (*high == *low) return static_cast<double>(k);
      return static_cast<double>(k) + (x - *low) / (*high - *low);
    }
  }
  return static_cast<double>(k);
}

double expectedPriceJump(std::int64_t percentile, bool up, const CompanyVolatilityData *data) {
  // Null data is allowed and leads to the rule of thumb, as does an empty 50-day table when only
  // the other tables hold entries.
  if (data && data->hasData()) {
    const PercentileTable &table = up ? data->priceJumps50Positive : data->priceJumps50Negative;
    if (const auto exact = table.at(percentile)) return *exact;
    // Distance without overflow for any pair of 64-bit keys.
    const auto distance = [](std::int64_t a, std::int64_t b) {
      // The casts come before the subtraction because the largest 64-bit value minus -1 would
      // overflow as signed; unsigned arithmetic wraps to the true distance, as 3 and -2 give 5.
      return a >= b ? static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b)
                    : static_cast<std::uint64_t>(b) - static_cast<std::uint64_t>(a);
    };
    const std::pair<std::int64_t, double> *nearest = nullptr;
    for (const auto &entry : table.entries) {
      // On equal distance the earlier entry stays: asked for 75 with 70 and 80 listed, whichever
      // comes first is used.
      if (!nearest || distance(entry.first, percentile) < distance(nearest->first, percentile)) nearest = &entry;
    }
    if (nearest) return nearest->second;
  }
  // Percentile 75, for example, gives 0.75 * 0.04 + 0.01 = 0.04, a four percent jump.
  return static_cast<double>(percentile) / 100 * 0.04 + 0.01;
}

}  // namespace tarvolo
