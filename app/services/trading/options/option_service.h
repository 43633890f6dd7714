#pragma once

#include "models/options/option_model.h"

namespace tarvolo {

// Figures of single option contracts that the strategy generators share. Holds
// no state, so its one instance serves the search workers and the UI thread
// alike.
class OptionService {
 public:
  static OptionService &instance();

  // The margin in dollars of one naked short contract: (mid + max(20 % of
  // the underlying less the out-of-the-money amount, 10 % of the strike))
  // x 100. The underlying is the option's own underlyingPrice; the
  // out-of-the-money amount is strike - underlying for a call and
  // underlying - strike otherwise (negative in the money).
  double marginRequirement(const Option &option) const;
};

}  // namespace tarvolo
