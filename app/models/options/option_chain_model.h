#pragma once

#include "models/company/company_model.h"
#include "models/company/company_volatility_data_model.h"
#include "models/options/option_model.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tarvolo {

// The options of one side ("call", "put", or any other side key the backend
// sent) of one expiration, laid out for the trade search: every option in one
// contiguous array, strike key by strike key in ascending order, the options of
// a key in the order they were listed. The search and the generators walk it
// by index.
class ChainSide {
 public:
  ChainSide() = default;
  explicit ChainSide(QString name) : name_(std::move(name)) {}

  const QString &name() const { return name_; }
  bool empty() const { return options_.empty(); }

  // Every option of the side, strike key by strike key (ascending), each once.
  std::span<const Option> options() const { return options_; }
  const Option &option(std::size_t index) const { return options_[index]; }
  std::size_t size() const { return options_.size(); }

  // The strike keys as numbers, ascending (a key whose list was empty counts).
  std::size_t strikeKeyCount() const { return keys_.size(); }
  double strikeKey(std::size_t k) const { return keys_[k]; }
  // The options filed under the k-th strike key; [keyBegin(k), keyEnd(k)) in options().
  std::span<const Option> optionsAtKey(std::size_t k) const;
  std::size_t keyBegin(std::size_t k) const { return keyStart_[k]; }
  std::size_t keyEnd(std::size_t k) const { return keyStart_[k + 1]; }

  // The `strike` of every option, each value once, in first-seen order. In
  // every chain the backend sends an option's strike is its key's value, so
  // this is ascending too.
  std::span<const double> strikes() const { return strikes_; }
  // True when the options' own strikes are finite and ascending in options()
  // order: then binary searches over them are exact.
  bool strikesAscending() const { return strikesAscending_; }
  // Index of the first option whose strike is >= `strike` (size() when none);
  // only meaningful when strikesAscending().
  std::size_t lowerBound(double strike) const;
  std::size_t upperBound(double strike) const;

  // The option whose strike is nearest to `strike`; on equal distance the one
  // later in options() order (with ascending strikes, the higher strike).
  // Null when the side has no options.
  const Option *closest(double strike) const;

 private:
  friend class OptionChain;
  friend class OptionChainBuilder;
  void finish();

  QString name_;
  std::vector<Option> options_;
  std::vector<double> keys_;
  std::vector<std::uint32_t> keyStart_{0};  // keys_.size() + 1 offsets into options_
  std::vector<double> strikes_;
  bool strikesAscending_ = true;
};

// One expiration of a chain with its sides: "call" and "put" first for every
// expiration read from the backend, then any other side keys in document order.
struct ChainExpiration {
  std::int64_t expiration = 0;  // seconds since the epoch
  std::vector<ChainSide> sides;

  const ChainSide *side(QStringView name) const;
};

// A company's option chain as the backend delivers it for the options scan,
// filed by expiration, side and strike, with the company and its volatility
// data. Built once per company and scan, then shared read-only by the trade
// searches (never changed after it is built).
//
// A new chain holds one placeholder expiration 0 whose only side is "" with
// one empty strike key 0; reading adds to it and never removes it, so the
// expirations of a read chain begin with 0 (no strategy scans it: its days to
// expiration lie far below every window).
class OptionChain {
 public:
  OptionChain();

  // Reads the "data" object of GET /options/chains/<ticker>: expiration keys
  // (decimal seconds) -> side keys -> strike keys -> lists of options.
  // Expiration keys below 1000000000 (or unreadable) are skipped. Strike keys
  // are filed in ascending numeric order; of two keys with the same value the
  // one sorted later (in document order among equals) replaces the other's
  // options. Throws JsonTypeError when the root or an expiration value is not
  // an object, a side value is not an object, a strike value is not a list, a
  // list element is not an object or an option's strict member is mistyped.
  static OptionChain fromJson(const Json &data);
  static OptionChain fromJson(const JsonView &data);
  // The same from JSON text through the fast parser (JsonReadError for text
  // that is not JSON).
  static OptionChain fromJsonText(std::string_view text);

  Company company;
  std::optional<CompanyVolatilityData> volatilityData;
  const CompanyVolatilityData *volatility() const { return volatilityData ? &*volatilityData : nullptr; }

  // The expirations in the order they were filed (placeholder first, then
  // document order).
  std::span<const ChainExpiration> entries() const { return entries_; }
  const ChainExpiration *findExpiration(std::int64_t expiration) const;
  const ChainSide *side(std::int64_t expiration, QStringView side) const;

  // The expiration keys, ascending.
  std::vector<std::int64_t> expirations() const;
  // ChainSide::strikes / options of that expiration and side; empty when unknown.
  std::span<const double> strikesFor(std::int64_t expiration, QStringView side) const;
  std::span<const Option> optionsFor(std::int64_t expiration, QStringView side) const;
  // ChainSide::closest of that expiration and side; null when unknown or empty.
  const Option *closestOption(QStringView side, std::int64_t expiration, double strike) const;

  // Whole days from the reference time to the expiration instant, truncated
  // toward zero. The reference is the company's updatedAt when that lies
  // before the expiration instant, else `now`.
  std::int64_t daysToExpiration(std::int64_t expiration, const DateTime &now) const;
  std::int64_t daysToExpiration(std::int64_t expiration) const { return daysToExpiration(expiration, DateTime::now()); }

  // Whether the two strikes sit evenly around the price (see the definition).
  // D = ((L + H) / 2) / price - 1; true when H - A == A - L and D >= 0, or
  // 0 < D < 0.05, or H <= A and |D| < 0.05 (L, H the options' strikes, A the
  // at-the-money strike).
  static bool isBalancedAroundPrice(const Option &lower, const Option &higher, double atmStrike, double price);

  // Total number of options filed.
  std::size_t optionCount() const;

 private:
  friend class OptionChainBuilder;
  std::vector<ChainExpiration> entries_;
  std::vector<std::pair<std::int64_t, std::uint32_t>> index_;  // expiration -> entry, sorted
};

// An expiration in seconds since the epoch as a local date-time (saturated at
// the limits of the date-time range, so no value can overflow).
DateTime expirationDateTime(std::int64_t seconds);
// Whole days from `from` to the expiration instant, truncated toward zero.
std::int64_t wholeDaysUntil(std::int64_t expirationSeconds, const DateTime &from);

}  // namespace tarvolo
