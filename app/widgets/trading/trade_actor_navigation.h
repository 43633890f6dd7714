#pragma once

#include "models/actors/trade_actor_profile_arguments.h"

#include <optional>

namespace tarvolo {

class Navigation;

// Opens the profile of an insider or a member of Congress on top of the
// current page.
void openTradeActorProfile(Navigation &navigation, TradeActorType actorType, const QString &actorName,
                           std::optional<CongressionalChamber> chamber = std::nullopt,
                           std::optional<PoliticalParty> party = std::nullopt,
                           std::optional<QString> state = std::nullopt);
// Opens the holdings of a major shareholder.
void openMajorShareholderProfile(Navigation &navigation, const MajorShareholderProfileArguments &arguments);

}  // namespace tarvolo
