/*
 * Lets callers reach the loaded trade content through either state that carries it, and copy it
 * with a new shared record.
 */
#include "features/options/trade_details/blocs/trade_details_state.h"

#include <utility>

namespace tarvolo {

TradeDetailsLoadedV2 TradeDetailsLoadedV2::copyWith(std::optional<SharedTrade> shared) const {
  TradeDetailsLoadedV2 copy = *this;
  // An empty argument keeps the current record, so this cannot clear it.
  if (shared) copy.sharedTrade = std::move(shared);
  return copy;
}

const Company *TradeDetailsLoadedV2::shownCompany() const {
  if (company) return &*company;
  if (trade.company) return &*trade.company;
  return nullptr;
}

const TradeDetailsLoadedV2 *tradeDetailsContent(const TradeDetailsState &state) {
  // get_if matches the exact alternative, so the derived sharing state needs its own test.
  if (const auto *sharing = std::get_if<TradeDetailsSharingV2>(&state)) return sharing;
  return std::get_if<TradeDetailsLoadedV2>(&state);
}

}  // namespace tarvolo
