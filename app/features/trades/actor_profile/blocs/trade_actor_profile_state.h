#pragma once

#include "models/actors/congressional_trading_model.h"
#include "models/actors/insider_trading_model.h"
#include "models/actors/trade_actor_profile_model.h"

#include <QList>
#include <QString>

#include <optional>

namespace tarvolo {

// One actor's page: the profile and the actor's trades, paged by the last
// record's id (only the list of the actor's kind is filled).
struct TradeActorProfileState {
  std::optional<TradeActorProfile> profile;
  QList<InsiderTrading> insiderTrades;
  QList<CongressionalTrading> congressTrades;
  bool isLoading = false;
  bool isLoadingMore = false;
  bool hasMore = true;
  std::optional<QString> cursor;
  std::optional<QString> error;

  bool operator==(const TradeActorProfileState &) const = default;
};

}  // namespace tarvolo
