/*
 * Packs what a profile page needs into a QVariant and pushes that page's route on the given
 * Navigation. The push is a coroutine handed to fireAndForget, so the callers get neither a result
 * nor a task to await.
 */
#include "widgets/trading/trade_actor_navigation.h"

#include "navigation/navigation.h"
#include "utils/async/async.h"

#include <QVariant>

namespace tarvolo {

void openTradeActorProfile(Navigation &navigation, TradeActorType actorType, const QString &actorName,
                           std::optional<CongressionalChamber> chamber, std::optional<PoliticalParty> party,
                           std::optional<QString> state) {
  TradeActorProfileArguments arguments;
  arguments.actorType = actorType;
  arguments.actorName = actorName;
  arguments.chamber = chamber;
  arguments.party = party;
  arguments.state = std::move(state);
  arguments.viewMode = TradeActorProfileViewMode::profile;
  Navigation *nav = &navigation;
  const QVariant extra = QVariant::fromValue(arguments);
  // The closure holds its own copy of the variant, since the locals end with this call. The
  // Navigation is held by plain pointer, so it must outlive the push.
  fireAndForget([nav, extra]() -> QCoro::Task<> { co_await nav->push(QStringLiteral("/trade-actor-profile"), extra); });
}

void openMajorShareholderProfile(Navigation &navigation, const MajorShareholderProfileArguments &arguments) {
  Navigation *nav = &navigation;
  const QVariant extra = QVariant::fromValue(arguments);
  fireAndForget([nav, extra]() -> QCoro::Task<> { co_await nav->push(QStringLiteral("/major-shareholder-profile"), extra); });
}

}  // namespace tarvolo
