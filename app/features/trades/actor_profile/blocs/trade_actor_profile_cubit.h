#pragma once

#include "features/trades/actor_profile/blocs/trade_actor_profile_state.h"
#include "models/actors/trade_actor_profile_arguments.h"
#include "models/common/json.h"
#include "services/company/analysis_service.h"
#include "state/safe_cubit.h"

#include <memory>

namespace tarvolo {

// The holder of one actor profile page: the profile first, then the actor's
// trades page by page. The profile and each trades page load on lanes of
// their own.
class TradeActorProfileCubit : public SafeCubit<TradeActorProfileState> {
  Q_OBJECT
 public:
  static constexpr int kPageSize = 50;

  explicit TradeActorProfileCubit(QObject *parent = nullptr);
  explicit TradeActorProfileCubit(std::shared_ptr<AnalysisService> analysis, QObject *parent = nullptr);
  ~TradeActorProfileCubit() override;

  QCoro::Task<> loadProfile(TradeActorProfileArguments arguments);
  QCoro::Task<> loadTrades(TradeActorProfileArguments arguments, bool refresh);
  // Nothing while a trades page is in flight or no further page exists.
  QCoro::Task<> loadMoreTrades(TradeActorProfileArguments arguments);

  void trackProfileOpen(const TradeActorProfileArguments &arguments) const;
  // "Insider"; "Senate", "House" or "Congress".
  static QString actorLabel(const TradeActorProfileArguments &arguments);
  // The properties of the profile's opening, in order.
  static Json profileOpenProperties(const TradeActorProfileArguments &arguments);

 private:
  enum Lane { kProfileLane = 1, kTradesLane };
  std::shared_ptr<AnalysisService> analysis_;
};

// "insider", "congress"; "profile", "trades".
QString tradeActorTypeName(TradeActorType type);
QString tradeActorViewModeName(TradeActorProfileViewMode mode);

}  // namespace tarvolo
