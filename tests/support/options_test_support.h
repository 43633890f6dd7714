#pragma once

#include "models/options/option_chain_model.h"
#include "trade_test_support.h"

#include <string>

namespace tarvolo::testing {

// A minimal option object of the chain document (the strict members set).
inline Json optionJson(double strike, const char *side = "call", std::int64_t expiration = 1'700'000'000, double delta = 0.3,
                       const char *id = nullptr) {
  Json o = Json::object();
  o["optionId"] = id ? std::string(id) : std::string(side) + "-" + std::to_string(strike);
  o["expiration"] = expiration;
  o["strike"] = strike;
  o["side"] = side;
  o["delta"] = delta;
  o["mid"] = 1.0;
  o["inTheMoney"] = false;
  return o;
}

// The strikes of a side's options, in order.
inline std::vector<double> strikesOf(std::span<const Option> options) {
  std::vector<double> out;
  for (const Option &o : options) out.push_back(o.strike);
  return out;
}

inline std::int64_t secondsOf(const DateTime &d) { return d.microsecondsSinceEpoch() / 1'000'000; }

}  // namespace tarvolo::testing
