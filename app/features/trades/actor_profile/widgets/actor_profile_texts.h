#pragma once

#include "models/actors/trade_actor_profile_arguments.h"
#include "models/actors/trade_actor_profile_model.h"

#include <QString>

#include <vector>

namespace tarvolo {

// The texts of an actor's profile page.

// The first character of the name upper-cased; "U" for an empty name.
QString actorAvatarLetter(const QString &displayName);
// "senate · democrat · TX": the chamber (or "Congress"), the party, the state
// when present (also when empty), the value names as they are.
QString actorHeaderSubtitle(const TradeActorProfile &profile);

enum class RolePillColor { primary, secondary, onSurface, democrat, republican };
struct RolePill {
  QString label;
  RolePillColor color;
  bool operator==(const RolePill &) const = default;
};
// Congress: the chamber upper-cased, the party, the state upper-cased; an
// insider: the title, or "Corporate Insider".
std::vector<RolePill> actorRolePills(const TradeActorProfile &profile, TradeActorType type);

// A holding's amount: the net value, else the value, in compact dollars;
// else the share count; else "-".
QString actorHoldingAmountText(const TradeActorHoldingEstimate &holding);
// The summary's net value in compact dollars.
QString actorNetValueText(double netValue);

// The summary stands in one row from a card width of 360, else stacked.
bool actorSummaryInOneRow(double cardWidth);

// "Net Traded Value by Ticker (Approx)" or "Holdings (Approx)";
// "Recent Trades" or "All Trades".
QString actorHoldingsTitle(TradeActorType type);
QString actorTradesTitle(TradeActorProfileViewMode mode);

}  // namespace tarvolo
