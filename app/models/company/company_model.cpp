/*
 * Reads and writes Company records through a key table and derives prices, alert thresholds and
 * move percentiles from them. Most derived values start from underlyingPrice, which prefers the
 * newest candle's close and then tries the live quotes; displayPrice uses its own order, with
 * quotes first. mergeQuote builds a set of changes and applies it with copyWith, so both return a
 * new Company and leave the original as it was. Missing data falls through to the next source, and
 * a price of 0 means none was found.
 */
#include "models/company/company_model.h"

#include "models/common/json_document.h"
#include "models/common/record_table_impl.h"
#include "models/company/company_volatility_data_model.h"
#include "utils/finance/currency_format.h"
#include "utils/formatting/number_format.h"

#include <algorithm>
#include <cmath>

namespace tarvolo {

const records::Table<Company> &Company::table() {
  using F = records::Fields<Company>;
  // One key may feed two members: "ticker" fills id and ticker, "image" fills logoUrl and image,
  // "currentEmployeeCount" fills both employee members, and "ipoDate" is kept as text and as a
  // date. In each pair one field gets its own name through as(), so keep that when editing either.
  static const records::Table<Company> table(
      "Company",
      {
          F::text({"ticker"}, &Company::id).as("id"),
          F::date({"createdAt"}, &Company::createdAt).orNow(),
          F::date({"updatedAt"}, &Company::updatedAt).orNow(),
          F::text({"ticker"}, &Company::ticker),
          F::text({"name"}, &Company::name),
          F::text({"description"}, &Company::description),
          F::text({"sector"}, &Company::sector),
          F::text({"industry"}, &Company::industry),
          F::text({"exchange"}, &Company::exchange),
          F::text({"website"}, &Company::website),
          F::text({"image"}, &Company::logoUrl).as("logoUrl"),
          F::text({"country"}, &Company::country),
          F::text({"currency"}, &Company::currency),
          F::text({"ipoDate"}, &Company::ipo).as("ipo"),
          F::date({"ipoDate"}, &Company::ipoDate),
          F::date({"foundedDate"}, &Company::foundedDate),
          F::text({"fiscalYearEnd"}, &Company::fiscalYearEnd),
          F::lenientBigInt({"marketCap"}, &Company::marketCap),
          F::lenientBigInt({"enterpriseValue"}, &Company::enterpriseValue),
          F::integer({"currentEmployeeCount"}, &Company::employees).as("employees"),
          F::integer({"currentEmployeeCount"}, &Company::currentEmployeeCount),
          F::text({"phone"}, &Company::phone),
          F::text({"address"}, &Company::address),
          F::text({"city"}, &Company::city),
          F::text({"state"}, &Company::state),
          F::text({"zip"}, &Company::zip),
          F::text({"cik"}, &Company::cik),
          F::text({"cusip"}, &Company::cusip),
          F::text({"isin"}, &Company::isin),
          F::text({"lei"}, &Company::lei),
          F::text({"sic"}, &Company::sic),
          F::text({"naics"}, &Company::naics),
          F::text({"ceo"}, &Company::ceo),
          F::text({"cfo"}, &Company::cfo),
          F::boolean({"isActive"}, &Company::isActive).orDefault(true),
          F::boolean({"isSP500"}, &Company::isSP500).orDefault(false),
          F::boolean({"isNasdaq100"}, &Company::isNasdaq100).orDefault(false),
          F::boolean({"isDow30"}, &Company::isDow30).orDefault(false),
          F::lenientDouble({"currentPrice"}, &Company::currentPrice),
          F::lenientDouble({"changePercent"}, &Company::changePercent),
          F::date({"lastUpdated"}, &Company::lastUpdated),
          F::lenientDouble({"currentAsk"}, &Company::currentAsk),
          F::lenientDouble({"currentBid"}, &Company::currentBid),
          F::lenientDouble({"currentMid"}, &Company::currentMid),
          F::lenientDouble({"beta"}, &Company::beta),
          F::lenientDouble({"volume"}, &Company::volume),
          F::lenientBigInt({"volAvg"}, &Company::volAvg),
          F::lenientDouble({"fiftyTwoWeekLow"}, &Company::fiftyTwoWeekLow),
          F::lenientDouble({"fiftyTwoWeekHigh"}, &Company::fiftyTwoWeekHigh),
          F::lenientDouble({"fiftyDayAverage"}, &Company::fiftyDayAverage),
          F::lenientDouble({"twoHundredDayAverage"}, &Company::twoHundredDayAverage),
          F::lenientDouble({"price"}, &Company::price),
          F::lenientDouble({"lastDividend"}, &Company::lastDividend),
          F::text({"yearRange"}, &Company::yearRange),
          F::lenientDouble({"dcf"}, &Company::dcf),
          F::lenientDouble({"dcfDiff"}, &Company::dcfDiff),
          F::text({"image"}, &Company::image),
          F::boolean({"isEtf"}, &Company::isEtf).orDefault(false),
          F::boolean({"isAdr"}, &Company::isAdr).orDefault(false),
          F::boolean({"isFund"}, &Company::isFund).orDefault(false),
      });
  return table;
}

Company Company::create(const QString &id, const QString &ticker, const QString &name, std::optional<DateTime> createdAt,
                        std::optional<DateTime> updatedAt) {
  Company c;
  c.id = id;
  c.ticker = ticker;
  c.name = name;
  // Each missing timestamp takes its own now(), so the two defaults may differ slightly.
  c.createdAt = createdAt ? *createdAt : DateTime::now();
  c.updatedAt = updatedAt ? *updatedAt : DateTime::now();
  return c;
}

Company Company::fromJson(const Json &json) { return table().read(json); }
Company Company::fromJson(const JsonView &json) { return table().read(json); }
Json Company::toJson() const { return table().write(*this); }
std::vector<Company> Company::listFromJson(const Json &list) { return table().readList(list); }

std::vector<Company> Company::listFromJsonText(std::string_view text) {
  std::vector<Company> out;
  // The rows are read inside the callback, while the root view is in scope; only finished records
  // leave it.
  withJsonDocument(text, [&](const JsonView &root) { out = table().readList(root); });
  return out;
}

// An unset change means "keep", so this can replace a value but cannot clear one.
Company Company::copyWith(const CompanyChanges &changes) const {
  Company c = *this;
  if (changes.candles) c.candles = changes.candles;
  if (changes.changePercent) c.changePercent = changes.changePercent;
  if (changes.currentAsk) c.currentAsk = changes.currentAsk;
  if (changes.currentBid) c.currentBid = changes.currentBid;
  if (changes.currentMid) c.currentMid = changes.currentMid;
  if (changes.currentPrice) c.currentPrice = changes.currentPrice;
  if (changes.lastUpdated) c.lastUpdated = changes.lastUpdated;
  if (changes.volume) c.volume = changes.volume;
  return c;
}

// Takes the fresh quote from other and keeps everything else, this company's candles included. A
// null other gives an unchanged copy.
Company Company::mergeQuote(const Company *other) const {
  if (!other) return *this;
  // A fresh price counts only above zero: a fresh 0 over an old 101.5 keeps 101.5. NaN fails the
  // comparison and keeps the old value too.
  const auto positive = [](const std::optional<double> &fresh, const std::optional<double> &old) {
    return fresh && *fresh > 0 ? fresh : old;
  };
  CompanyChanges changes;
  changes.currentPrice = positive(other->currentPrice, currentPrice);
  changes.currentMid = positive(other->currentMid, currentMid);
  changes.currentAsk = positive(other->currentAsk, currentAsk);
  changes.currentBid = positive(other->currentBid, currentBid);
  // Zero and negative changes are real values, so presence alone decides here, and likewise for
  // the volume below.
  changes.changePercent = other->changePercent ? other->changePercent : changePercent;
  changes.volume = other->volume ? other->volume : volume;
  changes.lastUpdated = other->lastUpdated ? other->lastUpdated : lastUpdated;
  return copyWith(changes);
}

namespace {

// The newest candle (the first of the newest dates in list order), or null.
const Candle *newestCandle(const std::optional<std::vector<Candle>> &candles) {
  if (!candles || candles->empty()) return nullptr;
  // The result points into the caller's vector and is valid only until that vector changes. The
  // list need not be sorted.
  const Candle *newest = &candles->front();
  for (const Candle &c : *candles) {
    if (c.date.isAfter(newest->date)) newest = &c;
  }
  return newest;
}

bool positiveQuote(const std::optional<double> &v) { return v && *v > 0; }

}  // namespace

// Candles outrank live quotes here. Without candles the order is last price, bid/ask midpoint,
// quoted mid, then a single side: with no last price, bid 99 and ask 101 give 100.
double Company::underlyingPrice() const {
  if (const Candle *newest = newestCandle(candles)) return newest->close;
  if (positiveQuote(currentPrice)) return *currentPrice;
  if (positiveQuote(currentBid) && positiveQuote(currentAsk)) return (*currentBid + *currentAsk) / 2;
  if (positiveQuote(currentMid)) return *currentMid;
  if (positiveQuote(currentBid)) return *currentBid;
  if (positiveQuote(currentAsk)) return *currentAsk;
  return 0;
}

double Company::recentHigh() const {
  if (candles && !candles->empty()) {
    // 1209600 seconds are 14 days, counted back from updatedAt and not from the current time. A
    // candle exactly at the cutoff is left out.
    const DateTime cutoff = updatedAt.addSeconds(-1209600);
    std::optional<double> high;
    for (const Candle &c : *candles) {
      if (!c.date.isAfter(cutoff)) continue;
      if (!high || c.high > *high) high = c.high;
    }
    // Empty when no candle lies inside the window; the estimate below then takes over.
    if (high) return *high;
  }
  if (!fiftyTwoWeekHigh) return underlyingPrice();
  const double p = underlyingPrice();
  const double h = *fiftyTwoWeekHigh;
  // Leans toward the current price: price 100 and yearly high 120 give 70 + 36 = 106. Without a
  // usable price the high alone is cut by 5 percent, 120 to 114.
  if (p > 0 && h > 0) return 0.7 * p + 0.3 * h;
  return h * 0.95;
}

ThresholdCheck Company::isAboveHighThreshold(double maxThresholdMa) const {
  const double price = underlyingPrice();
  double base = recentHigh();
  // Matters when the candles in the window carry a high of 0; the reduced yearly high then
  // replaces it.
  if (base == 0 && fiftyTwoWeekHigh) base = *fiftyTwoWeekHigh * 0.95;
  // The argument is a fraction, not a percentage: base 200 and 0.05 give a threshold of 190. It is
  // not clamped here, unlike in the Bollinger check.
  const double threshold = base - maxThresholdMa * base;
  return {price > threshold, threshold};
}

ThresholdCheck Company::isAboveBollingerThreshold(double maxThresholdMa) const {
  const double price = underlyingPrice();
  // Written as a negation so that NaN is rejected along with zero and negative prices.
  if (!(price > 0)) return {false, 0.0};
  const Candle *newest = newestCandle(candles);
  const double v = std::clamp(maxThresholdMa, 0.0, 1.0);
  // Lowest base allowed, growing with v: price 100 and v 0.1 give 105.98. With no band the
  // threshold is 105.98 * 0.9 = 95.382, so the price is above it; an upper band of 120 gives 108,
  // and it is not.
  const double floor = (0.598 * v + 1) * price;
  const double upper = newest && newest->bbUpper ? *newest->bbUpper : floor;
  // The comparison is false for a NaN band, so the floor is used then as well.
  const double base = upper >= floor ? upper : floor;
  const double threshold = base * (1 - v);
  return {price > threshold, threshold};
}

// Looks at the newest candle alone: if its close is not positive the result is none, with no step
// back to an older candle. On equal dates the first in the list wins.
std::optional<double> Company::latestCandleClose(const std::vector<Candle> *list) {
  if (!list || list->empty()) return std::nullopt;
  const Candle *latest = &list->front();
  for (const Candle &c : *list) {
    if (c.date.isAfter(latest->date)) latest = &c;
  }
  if (latest->close > 0) return latest->close;
  return std::nullopt;
}

// The reverse preference of underlyingPrice: live quotes come first and candles last. The quoted
// mid also goes ahead of the bid/ask average, so the two methods can return different prices for
// the same company.
double Company::displayPrice(const std::vector<Candle> *candlesOverride) const {
  if (positiveQuote(currentPrice)) return *currentPrice;
  if (positiveQuote(currentMid)) return *currentMid;
  if (positiveQuote(currentBid) && positiveQuote(currentAsk)) return (*currentBid + *currentAsk) / 2;
  if (positiveQuote(currentBid)) return *currentBid;
  if (positiveQuote(currentAsk)) return *currentAsk;
  if (positiveQuote(price)) return *price;
  // A given override replaces the company's own candles even when it is empty; the two lists are
  // not combined.
  const std::vector<Candle> *list = candlesOverride ? candlesOverride : (candles ? &*candles : nullptr);
  if (const auto close = latestCandleClose(list)) return *close;
  return 0;
}

namespace {

// A big amount with the currency symbol and T, B or M from a million up,
// else its decimal digits.
QString formattedAmount(const BigInt &amount, const std::optional<QString> &currency) {
  return formatCompactMoneyIn(amount.toDouble(), currency, {
                                                .smallDecimals = 0,
                                                .smallest = 1e6,
                                                .negative = CompactNegative::unscaled});
}

}  // namespace

std::optional<QString> Company::formattedEnterpriseValue() const {
  if (!enterpriseValue) return std::nullopt;
  return formattedAmount(*enterpriseValue, currency);
}

std::optional<QString> Company::formattedMarketCap() const {
  if (!marketCap) return std::nullopt;
  return formattedAmount(*marketCap, currency);
}

double Company::probabilityWithinMove(const CompanyVolatilityData *data, double movePercent) const {
  if (data && data->hasData()) {
    // The direction comes from the sign of the move and the size from its absolute value. A
    // percentile of 80 gives (100 - 80) / 100 = 0.2.
    return (100 - data->percentileForMove(50, movePercent >= 0, std::fabs(movePercent))) / 100;
  }
  // A beta that is no number counts as unknown, and no move needs no
  // division: a beta of 0 would otherwise turn a zero move into NaN.
  const double b = beta && std::isfinite(*beta) ? *beta : 1.0;
  const double move = std::fabs(movePercent);
  // Falls linearly to 0 at a move of 10 percent times beta. With beta 1 a move of 4 gives 0.6,
  // halved to 0.3; with beta 2 it gives 0.8, halved to 0.4. A beta of 0 with a nonzero move
  // divides to infinity, which the clamp turns into 0. This path cannot exceed 0.5.
  const double r = std::clamp(move == 0 ? 1.0 : 1 - move / b / 10, 0.0, 1.0);
  return std::clamp(r * 0.5, 0.0, 1.0);
}

double Company::movePercentile(std::int64_t daysToExpiration, const CompanyVolatilityData *data, double targetPrice) const {
  const double p = underlyingPrice();
  // Without a price there is nothing to divide by, so the percentile is 0.
  if (p == 0) return 0;
  // Distance to the target in percent of the price: 200 to 210 is 5. The sign is dropped here, and
  // the direction is passed on separately.
  const double m = std::fabs((targetPrice - p) / p * 100);
  if (data && data->hasData()) {
    // Day 50 itself still uses 50; from day 51 on it is 100. A target equal to the price counts as
    // not upward.
    return data->percentileForMove(daysToExpiration > 50 ? 100 : 50, targetPrice > p, m);
  }
  // Without volatility data: the beta-based likelihood of the move, scaled by
  // the time to expiration, turned into a percentile the way the data path
  // relates the two (likelihood = (100 - percentile) / 100), so callers always
  // get a percentile between 0 and 100.
  const double timeFactor = std::clamp(static_cast<double>(daysToExpiration) / 365.0, 0.1, 1.0);
  // Data is null or empty at this point, so the call takes its beta path. With 73 days the factor
  // is 0.2; beta 1 and a move of 4 give 0.3 * 0.2 = 0.06, hence percentile 94. The factor stays at
  // 0.1 for 36 days or fewer and at 1 from 365 on. As the likelihood is at most 0.5, this branch
  // does not go below 50.
  const double likelihood = probabilityWithinMove(data, m) * timeFactor;
  return 100 * (1 - likelihood);
}

// Emits the table's members in this translation unit, so code that includes only the table's
// declaration can link to them.
template class records::Table<Company>;

}  // namespace tarvolo
