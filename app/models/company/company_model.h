#pragma once

#include "models/common/base_model.h"
#include "models/common/record_table_fwd.h"
#include "models/market/candle_model.h"

#include <optional>
#include <string_view>
#include <vector>

namespace tarvolo {

struct CompanyVolatilityData;

// Outcome of a company threshold check: whether the price passes and the
// threshold it was compared with ("is_true" and "value" in map form).
struct ThresholdCheck {
  bool isTrue = false;
  double value = 0;
  Json toJson() const { return Json{{"is_true", isTrue}, {"value", value}}; }
  bool operator==(const ThresholdCheck &) const = default;
};

// Optional replacements for Company::copyWith; an empty one keeps the field.
// (The members' empty initializers let designated initializers leave any out.)
struct CompanyChanges {
  std::optional<std::vector<Candle>> candles{};
  std::optional<double> changePercent{};
  std::optional<double> currentAsk{};
  std::optional<double> currentBid{};
  std::optional<double> currentMid{};
  std::optional<double> currentPrice{};
  std::optional<DateTime> lastUpdated{};
  std::optional<double> volume{};
};

// One listed company, ETF or fund: identity, profile, listing flags, latest
// quote, a few valuation figures and, when loaded, its price candles.
struct Company : BaseModel {
  QString ticker;
  QString name;
  std::optional<QString> description;
  std::optional<QString> sector;
  std::optional<QString> industry;
  std::optional<QString> exchange;
  std::optional<QString> website;
  std::optional<QString> logoUrl;
  std::optional<QString> country;
  std::optional<QString> currency;
  std::optional<QString> ipo;  // the raw "ipoDate" text
  std::optional<DateTime> ipoDate;
  std::optional<DateTime> foundedDate;
  std::optional<QString> fiscalYearEnd;
  std::optional<BigInt> marketCap;
  std::optional<BigInt> enterpriseValue;
  std::optional<std::int64_t> employees;
  std::optional<std::int64_t> currentEmployeeCount;
  std::optional<QString> phone;
  std::optional<QString> address;
  std::optional<QString> city;
  std::optional<QString> state;
  std::optional<QString> zip;
  std::optional<QString> cik;
  std::optional<QString> cusip;
  std::optional<QString> isin;
  std::optional<QString> lei;
  std::optional<QString> sic;
  std::optional<QString> naics;
  std::optional<QString> ceo;
  std::optional<QString> cfo;
  bool isActive = true;
  bool isSP500 = false;
  bool isNasdaq100 = false;
  bool isDow30 = false;
  std::optional<double> currentPrice;
  std::optional<double> changePercent;
  std::optional<DateTime> lastUpdated;
  std::optional<double> currentAsk;
  std::optional<double> currentBid;
  std::optional<double> currentMid;
  std::optional<double> beta;
  std::optional<double> volume;  // the day's traded volume
  std::optional<BigInt> volAvg;
  std::optional<double> fiftyTwoWeekLow;
  std::optional<double> fiftyTwoWeekHigh;
  std::optional<double> fiftyDayAverage;
  std::optional<double> twoHundredDayAverage;
  std::optional<double> price;
  std::optional<double> lastDividend;
  std::optional<QString> yearRange;
  std::optional<double> dcf;
  std::optional<double> dcfDiff;
  std::optional<QString> image;
  bool isEtf = false;
  bool isAdr = false;
  bool isFund = false;
  std::optional<std::vector<Candle>> candles;  // never read or written

  // A company with the required members; time stamps default to now.
  static Company create(const QString &id, const QString &ticker, const QString &name,
                        std::optional<DateTime> createdAt = std::nullopt, std::optional<DateTime> updatedAt = std::nullopt);

  // Reads "ticker" (also into id), "image" (also into logoUrl),
  // "currentEmployeeCount" (also into employees) and "ipoDate" (raw text into
  // ipo). Throws JsonTypeError when "ticker" or "name" is missing, a text member
  // is not text, "currentEmployeeCount" is not an integer or a flag is not a
  // boolean; numbers, big integers and dates are read leniently.
  static Company fromJson(const Json &json);
  static Company fromJson(const JsonView &json);
  // The 60 keys from "id" to "isFund"; candles are not written.
  Json toJson() const;

  static std::vector<Company> listFromJson(const Json &list);
  // A JSON list of companies straight from text through the fast parser.
  static std::vector<Company> listFromJsonText(std::string_view text);

  Company copyWith(const CompanyChanges &changes) const;
  // A company with the fresher quote of `other` (prices only when above 0).
  Company mergeQuote(const Company *other) const;
  Company mergeQuote(const Company &other) const { return mergeQuote(&other); }

  // ---- price derivations ----
  // The newest candle's close when candles are loaded, else the first usable
  // quote price; 0 when none is known.
  double underlyingPrice() const;
  double strategyPrice() const { return underlyingPrice(); }
  // Highest high of the last 14 days of candles before updatedAt, else a blend
  // of the price and the 52-week high.
  double recentHigh() const;
  ThresholdCheck isAboveHighThreshold(double maxThresholdMa) const;
  ThresholdCheck isAboveBollingerThreshold(double maxThresholdMa) const;
  // The quote first, candles last; 0 when no price is known.
  double displayPrice(const std::vector<Candle> *candlesOverride = nullptr) const;
  static std::optional<double> latestCandleClose(const std::vector<Candle> *candles);
  // "$2.45T", "€980.50M", "CHF 512000".
  std::optional<QString> formattedEnterpriseValue() const;
  // The market cap in the same form ("$2.50T"); none without one.
  std::optional<QString> formattedMarketCap() const;

  // ---- move percentiles (see CompanyVolatilityData) ----
  // Percentile (0..100) of the move to `targetPrice` over `daysToExpiration`.
  double movePercentile(std::int64_t daysToExpiration, const CompanyVolatilityData *data, double targetPrice) const;
  // Likelihood (0..1) of a move of at least `movePercent`.
  double probabilityWithinMove(const CompanyVolatilityData *data, double movePercent) const;

  static const records::Table<Company> &table();

  bool operator==(const Company &) const = default;
};

}  // namespace tarvolo
