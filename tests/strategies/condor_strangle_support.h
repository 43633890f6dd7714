#pragma once

// Small option chains and search helpers for the tests of the condor,
// butterfly, strangle and straddle generators.

#include "strategies/strategy.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tarvolo::testing {

inline const DateTime &multiLegNow() {
  static const DateTime now = DateTime::utc(2024, 6, 3, 12);
  return now;
}

// An expiration `days` whole days after multiLegNow().
inline std::int64_t multiLegExpiration(int days = 45) { return multiLegNow().microsecondsSinceEpoch() / 1'000'000 + days * 86'400LL; }

inline TradeSearchOptions atMultiLegNow() {
  TradeSearchOptions o;
  o.now = multiLegNow();
  return o;
}

// One expiration of quotes, built up side by side, then read as the backend's
// chain document.
class QuoteChain {
 public:
  explicit QuoteChain(double price, std::int64_t expiration = multiLegExpiration()) : price_(price), expiration_(expiration) {}

  QuoteChain &put(double strike, double bid, double ask, double delta = -0.3) { return add("put", strike, bid, ask, delta); }
  QuoteChain &call(double strike, double bid, double ask, double delta = 0.3) { return add("call", strike, bid, ask, delta); }
  // Both sides at every strike from `from` to `to` with the same quotes.
  QuoteChain &grid(double from, double to, double step, double bid = 1.0, double ask = 1.1) {
    for (double k = from; k <= to + 1e-9; k += step) {
      put(k, bid, ask, -0.3);
      call(k, bid, ask, 0.3);
    }
    return *this;
  }
  // An empty strike list on a side (a key without options).
  QuoteChain &emptyStrike(const char *side, double strike) {
    data_[std::to_string(expiration_)][side][key(strike)] = Json::array();
    return *this;
  }

  std::int64_t expiration() const { return expiration_; }

  std::shared_ptr<const OptionChain> build() const {
    auto chain = std::make_shared<OptionChain>(OptionChain::fromJson(data_));
    chain->company = Company::create(QStringLiteral("ACME"), QStringLiteral("ACME"), QStringLiteral("Acme Corp"), multiLegNow(), multiLegNow());
    chain->company.currentPrice = price_;
    return chain;
  }

 private:
  static std::string key(double strike) { return QString::number(strike, 'g', 12).toStdString(); }

  QuoteChain &add(const char *side, double strike, double bid, double ask, double delta) {
    Json o = Json::object();
    o["optionId"] = std::string(side) + "-" + key(strike);
    o["expiration"] = expiration_;
    o["strike"] = strike;
    o["side"] = side;
    o["bid"] = bid;
    o["ask"] = ask;
    o["mid"] = (bid + ask) / 2;
    o["delta"] = delta;
    o["underlyingPrice"] = price_;
    o["inTheMoney"] = false;
    Json &list = data_[std::to_string(expiration_)][side][key(strike)];
    if (!list.is_array()) list = Json::array();
    list.push_back(std::move(o));
    return *this;
  }

  double price_;
  std::int64_t expiration_;
  Json data_ = Json::object();
};

// A strategy of one of the whole-expiration classes as the catalogue builds
// it: side "put", a DTE window of 30 to 55 days.
template <class S>
S multiLegStrategy(const char *id, bool isShort, std::shared_ptr<const OptionChain> chain) {
  StrategyConfig c;
  c.id = QString::fromLatin1(id);
  c.isShort = isShort;
  c.isNeutral = true;
  c.sideToCheck = QStringLiteral("put");
  c.optionChain = std::move(chain);
  return S(c);
}

// The legs of a trade in leg order, as text ("SELL PUT 90").
inline std::vector<std::string> legSummary(const Trade &t) {
  std::vector<std::string> out;
  for (const TradeLegV2 &leg : t.legs) {
    out.push_back(QStringLiteral("%1 %2 %3")
                      .arg(leg.action == LegAction::SELL ? QStringLiteral("SELL") : QStringLiteral("BUY"), leg.optionType.value_or(QString()),
                           QString::number(leg.strike.value_or(0.0), 'g', 10))
                      .toStdString());
  }
  return out;
}

// Rows as "title = value" texts (with " | subtitle" when set).
inline std::vector<std::string> rowSummary(const std::vector<TradeRow> &rows) {
  std::vector<std::string> out;
  for (const TradeRow &r : rows) {
    QString line = r.title + QStringLiteral(" = ") + r.value;
    if (r.subtitle) line += QStringLiteral(" | ") + *r.subtitle;
    out.push_back(line.toStdString());
  }
  return out;
}

}  // namespace tarvolo::testing
