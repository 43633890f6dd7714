/*
 * Loads the user and the market flag for the options finder and publishes them as one loaded
 * state, or an error text. The user comes first because the market check depends on the user's id.
 * refreshUser later replaces only the user and carries over the known flag. Loading and refreshing
 * run on separate lanes of loadOn.
 */
#include "features/options/options_finder/blocs/options_cubit.h"

#include "environment/environment.h"
#include "services/market/market_service.h"
#include "services/user/user_service.h"
#include "utils/diagnostics/stack_trace.h"

#include <exception>

namespace tarvolo {

OptionsCubit::OptionsCubit() : OptionsCubit(Dependencies{}) {}

// Each missing dependency is filled in on its own. users_ is a plain pointer that is not deleted
// here, so a service passed in must outlive this holder.
OptionsCubit::OptionsCubit(Dependencies d, QObject *parent)
    : SafeCubit(OptionsInitialV2{}, parent), users_(d.users ? d.users : &UserService::instance()),
      market_(d.market ? std::move(d.market) : std::make_shared<MarketService>()), alwaysOpen_(std::move(d.marketAlwaysOpenAccountIds)) {}

// Closes while the members still exist, since they are destroyed only after this body.
OptionsCubit::~OptionsCubit() { closeNow(); }

QCoro::Task<User> OptionsCubit::loadUser() {
  Environment &env = Environment::instance();
  try {
    User user = co_await users_->getProfile();
    co_await env.syncCrashReportUser();
    env.logger().info(QStringLiteral("User data loaded: ") + user.id);
    co_return user;
  } catch (...) {
    // Logged here and thrown on, so the caller still decides what the failure does to the state.
    env.logger().error(QStringLiteral("Error loading user data: ") + exceptionMessage(std::current_exception()));
    throw;
  }
}

// A failed check is logged and answered as closed, so trouble with the market service does not
// turn the whole load into an error.
QCoro::Task<bool> OptionsCubit::checkMarketOpen(QString userId) {
  if (alwaysOpen_.contains(userId)) co_return true;
  // The local copy keeps the service alive while this coroutine is suspended.
  const std::shared_ptr<MarketService> market = market_;
  try {
    const bool open = co_await market->isMarketOpen();
    co_return open;
  } catch (...) {
    Environment::instance().logger().error(QStringLiteral("Error checking market status: ") +
                                           exceptionMessage(std::current_exception()));
  }
  co_return false;
}

void OptionsCubit::trackScreenOpen() { Environment::instance().trackScreenOpen(QStringLiteral("Options")); }

QCoro::Task<OptionsLoadedV2> OptionsCubit::fetchLoaded(std::stop_token stop) {
  User user = co_await loadUser();
  const QString id = user.id;
  const auto market = [this, id] { return checkMarketOpen(id); };
  QCoro::Task<bool> asked = startUnder(stop, market);
  const bool open = co_await std::move(asked);
  co_return OptionsLoadedV2{std::move(user), open};
}

QCoro::Task<> OptionsCubit::load() {
  if (isClosed()) co_return;
  emit(OptionsLoadingV2{});
  const auto start = [this](std::stop_token stop) { return fetchLoaded(std::move(stop)); };
  const auto apply = [this](OptionsLoadedV2 loaded) {
    // Tracked only when a full load succeeds, not on failures or refreshes.
    trackScreenOpen();
    emit(std::move(loaded));
  };
  const auto failed = [this](const LoadError &failure) { emit(OptionsErrorV2{failure.userText}); };
  // loadUser has written its own error line.
  LoadFailure how;
  how.log = false;
  co_await loadOn(kLoadLane, start, apply, failed, how);
}

QCoro::Task<> OptionsCubit::refreshUser() {
  if (isClosed() || !std::holds_alternative<OptionsLoadedV2>(state())) co_return;
  const auto start = [this] { return loadUser(); };
  const auto apply = [this](User user) {
    // The state is checked again because it may have changed during the wait. If a new load has
    // put it back to loading, the refreshed user is dropped.
    if (const auto *loaded = std::get_if<OptionsLoadedV2>(&state())) emit(OptionsLoadedV2{std::move(user), loaded->isMarketOpen});
  };
  // A failed refresh leaves the old user on screen.
  const auto keep = [](const LoadError &) {};
  const LoadFailure how(QStringLiteral("Error refreshing user data: "));
  co_await loadOn(kRefreshLane, start, apply, keep, how);
}

}  // namespace tarvolo
