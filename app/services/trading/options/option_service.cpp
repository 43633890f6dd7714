/*
 * Computes the margin of a naked short option from its own quote and strike, through one shared
 * instance that is created on first use.
 */
#include "services/trading/options/option_service.h"

#include <algorithm>

namespace tarvolo {

OptionService &OptionService::instance() {
  static OptionService service;
  return service;
}

double OptionService::marginRequirement(const Option &option) const {
  const double underlying = option.underlyingPrice;
  const double outOfTheMoney = option.isCall() ? option.strike - underlying : underlying - option.strike;
  // A call with strike 110, underlying 100 and mid 2 gives max(20 - 10, 11) = 11, so (2 + 11) *
  // 100 = 1300.
  return (option.mid + std::max(0.2 * underlying - outOfTheMoney, 0.1 * option.strike)) * 100;
}

}  // namespace tarvolo
