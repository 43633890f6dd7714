#pragma once

// What the whole-expiration generators (condors and butterflies, strangles and
// straddles) share: the figures of one expiration their evaluation reads, and
// the stat rows both families show.

#include "strategies/strategy.h"

#include <optional>
#include <vector>

namespace tarvolo {

// What the evaluation of one expiration reads, worked out once.
struct ExpirationSetting {
  const OptionChain *chain = nullptr;
  const Strategy *strategy = nullptr;
  const StrategyFilterOption *filter = nullptr;
  std::int64_t expiration = 0;
  double price = 0;               // the company's underlying price
  std::int64_t dte = 0;           // the chain's days to expiration
  std::optional<double> atmCall;  // the call strike nearest the price; none: nothing is accepted
  // The price moved by the jump at the whole part of maxPriceMovePercentile.
  double expectedMoveUp = 0;
  double expectedMoveDown = 0;
  bool isShort = false;
};
ExpirationSetting expirationSetting(const OptionChain &chain, const Strategy &strategy, std::int64_t expiration,
                                    const StrategyFilterOption &filterOptions);

// The first seven stat rows of both families: "Credit" or "Debit", the given
// profit and loss rows, the breakevens, the price range, the probability of
// the breakevens (with "%" after the second figure too when
// `percentAfterBoth`) and the probability of profit.
std::vector<TradeRow> wholeExpirationStatRows(const Trade &trade, bool isShort, TradeRow profit, TradeRow loss, bool percentAfterBoth);
// A stat row with a subtitle, added only when `value` is not 0.
void addStatWhenSet(std::vector<TradeRow> &rows, double value, QString title, QString text, QString subtitle);

}  // namespace tarvolo
