#pragma once

// The trade generator shared by the iron condors and iron butterflies: one
// generation step per expiration builds every put wing and call wing of that
// expiration, pairs them and keeps the step's best trades.

#include "strategies/strategy.h"
#include "strategies/shared/whole_expiration.h"

#include <optional>
#include <vector>

namespace tarvolo::condors_and_butterflies {

// What one combination (outer put, inner put, inner call, outer call) is worth.
// A rejected combination has `skip` set and nothing else.
struct CondorTradeData {
  bool skip = true;
  // marginOk, marginToReturnOk, wingsSafe and expectedPriceAboveBreakeven.
  bool allOk = false;
  // Signed mid net price of the four legs per share: negative when the inner
  // legs are worth more.
  double priceToBuy = 0;
  double marginReq = 0;       // per contract: 100 x the wider wing
  double marginToReturn = 0;  // premium per contract as a percentage of marginReq (0 without margin)
  bool marginOk = false;
  bool marginToReturnOk = false;
  bool wingsSafe = false;
  // The price history makes a move to the breakevens as (un)likely as the
  // strategy wants; feeds only its check row, not allOk.
  bool percentileOk = false;
  bool expectedPriceAboveBreakeven = false;
  double expectedMoveDown = 0;
  double expectedMoveUp = 0;
  double breakEvenUp = 0;
  double breakEvenDown = 0;
  double width = 0;  // of each wing (both are equal)
};

// The ids "SHORT_BUTTERFLY" and "LONG_BUTTERFLY".
bool isButterfly(const Strategy &strategy);

// What the evaluation of one expiration reads, worked out once.
struct CondorSetting : ExpirationSetting {
  bool butterfly = false;
};
CondorSetting settingFor(const OptionChain &chain, const Strategy &strategy, std::int64_t expiration,
                         const StrategyFilterOption &filterOptions);

// The trade data of one combination without "percentileOk" (left false), which
// reads the price history and matters only to the check rows.
CondorTradeData evaluate(const CondorSetting &setting, const Option &outerPut, const Option &innerPut, const Option &innerCall,
                         const Option &outerCall);

// The whole trade data of one combination, read from the chain (the
// expiration is the inner call's).
CondorTradeData tradeData(const OptionChain &chain, const Strategy &strategy, const Option &outerPut, const Option &innerPut,
                          const Option &innerCall, const Option &outerCall, const StrategyFilterOption &filterOptions);

// The trade of an accepted combination (`data` not skipped).
Trade buildTrade(const CondorSetting &setting, const Option &outerPut, const Option &innerPut, const Option &innerCall,
                 const Option &outerCall, const CondorTradeData &data);

// The best trades of the candidate's expiration (at most the search's five, in
// the search's order): puts and calls filtered by the safety band, the
// at-the-money strikes and the delta bounds, wings within the width bounds,
// then every put wing with every call wing of equal width whose inner strikes
// sit evenly around the price. An expiration without put or call strikes
// gives none.
std::vector<Trade> generateTradeIfAny(const Strategy &strategy, const TradeCandidate &candidate, const StrategyFilterOption &filterOptions);

// The five check rows of a trade against the strategy's chain; none when a leg
// is missing or the chain rejects the combination (an empty chain always does).
std::vector<TradeRow> tradeChecks(const Strategy &strategy, const Trade &trade, const StrategyFilterOption &filterOptions);
// Seven to nine stat rows.
std::vector<TradeRow> tradeStats(const Strategy &strategy, const Trade &trade);

// The explanation texts the condors and butterflies share (neither has a
// protection text).
QString maxWinText(bool isShort);
QString youLoseIfText(bool isShort);
QString maxLossText(bool isShort);

}  // namespace tarvolo::condors_and_butterflies
