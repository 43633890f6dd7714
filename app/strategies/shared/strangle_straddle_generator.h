#pragma once

// The trade generator shared by the strangles and straddles: one generation
// step per expiration pairs the filtered puts with the filtered calls and keeps
// the step's best trades.

#include "strategies/strategy.h"
#include "strategies/shared/whole_expiration.h"

#include <optional>
#include <vector>

namespace tarvolo::strangles_and_straddles {

// What one put/call pair is worth. A rejected pair has `skip` set and nothing
// else; the flags of the other variant stay false.
struct StrangleTradeData {
  bool skip = true;
  // Long: debit per share (> 0). Short: minus the credit per share (<= 0).
  double priceToBuy = 0;
  bool allOk = false;
  double marginReq = 0;       // short: dollars for the pair of contracts; long 0
  double marginToReturn = 0;  // short: percent; long 0
  bool marginRequirementOk = false;
  bool marginToReturnOk = false;
  bool spreadOk = false;
  // Long only.
  bool debitOk = false;
  bool callDeltaOk = false;
  bool putDeltaOk = false;
  bool percentileOk = false;  // the required move is not too rare
  // Short only.
  bool creditOk = false;
  bool strikesOk = false;
  bool currentPriceOk = false;
  // Long: the expected range reaches past both breakevens; short: both
  // breakevens lie outside it.
  bool expectedPriceAboveBreakeven = false;
  double expectedMoveDown = 0;
  double expectedMoveUp = 0;
  double breakEvenUp = 0;
  double breakEvenDown = 0;
};

// The ids "SHORT_STRADDLE" and "LONG_STRADDLE".
bool isStraddle(const Strategy &strategy);

// What the evaluation of one expiration reads, worked out once.
struct StrangleSetting : ExpirationSetting {
  bool straddle = false;
};
StrangleSetting settingFor(const OptionChain &chain, const Strategy &strategy, std::int64_t expiration,
                           const StrategyFilterOption &filterOptions);

StrangleTradeData evaluate(const StrangleSetting &setting, const Option &put, const Option &call);
// The trade data of one pair, read from the chain (the expiration is the put's).
StrangleTradeData tradeData(const OptionChain &chain, const Strategy &strategy, const Option &put, const Option &call,
                            const StrategyFilterOption &filterOptions);

// The trade of an accepted pair (`data` not skipped).
Trade buildTrade(const StrangleSetting &setting, const Option &put, const Option &call, const StrangleTradeData &data);

// The best trades of the candidate's expiration (at most the search's five, in
// the search's order): the puts and calls that pass the band, at-the-money and
// delta filters, each pair once, the puts of a call limited to those that sit
// evenly around the price with it. An expiration without put or call strikes
// gives none.
std::vector<Trade> generateTradeIfAny(const Strategy &strategy, const TradeCandidate &candidate, const StrategyFilterOption &filterOptions);

// The check rows of a trade against the strategy's chain; none when a leg is
// missing or the chain rejects the pair (an empty chain always does).
std::vector<TradeRow> tradeChecks(const Strategy &strategy, const Trade &trade, const StrategyFilterOption &filterOptions);
// The stat rows; `lastLongLegs` takes the strikes of the last bought put and
// call (straddles) instead of the first ones (strangles).
std::vector<TradeRow> tradeStats(const Strategy &strategy, const Trade &trade, bool lastLongLegs);

// The explanation texts the strangles and straddles share.
QString maxWinText(bool isShort);
QString youLoseIfText(bool isShort);
QString maxLossText(bool isShort);

}  // namespace tarvolo::strangles_and_straddles
