#include "features/options/options_finder/blocs/options_cubit.h"

#include "environment/environment.h"
#include "services/market/market_service.h"
#include "services/user/user_service.h"
#include "utils/diagnostics/stack_trace.h"

#include <exception>

namespace tarvolo {

OptionsCubit::OptionsCubit() : OptionsCubit(Dependencies{}) {}

OptionsCubit::OptionsCubit(Dependencies d, QObject *parent)
    : SafeCubit(OptionsInitialV2{}, parent), users_(d.users ? d.users : &UserService::instance()),
      market_(d.market ? std::move(d.market) : std::make_shared<MarketService>()), alwaysOpen_(std::move(d.marketAlwaysOpenAccountIds)) {}

OptionsCubit::~OptionsCubit() { closeNow(); }

QCoro::Task<User> OptionsCubit::loadUser() {
  Environment &env = Environment::instance();
  try {
    User user = co_await users_->getProfile();
    co_await env.syncCrashReportUser();
    env.logger().info(QStringLiteral("User data loaded: ") + user.id);
    co_return user;
  } catch (...) {
    env.logger().error(QStringLiteral("Error loading user data: ") + exceptionMessage(std::current_exception()));
    throw;
  }
}

QCoro::Task<bool> OptionsCubit::checkMarketOpen(QString userId) {
  if (alwaysOpen_.contains(userId)) co_return true;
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

void OptionsCubit::trackScreenOpen() {
  Environment::instance().trackEvent(QStringLiteral("Screen Open"),
                                     Json{{"screen", "Options"}, {"matomoName", "Options"}, {"matomoAction", ""}});
}

QCoro::Task<> OptionsCubit::load() {
  if (isClosed()) co_return;
  CubitGuard<OptionsCubit> guard(this);
  RequestTicket ticket = startRequest();
  emit(OptionsLoadingV2{});
  try {
    User user = co_await loadUser();
    if (!guard.alive() || !ticket.isCurrent()) co_return;
    const bool open = co_await checkMarketOpen(user.id);
    if (!guard.alive() || !ticket.isCurrent()) co_return;
    trackScreenOpen();
    emit(OptionsLoadedV2{std::move(user), open});
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    Environment::instance().captureException(error, currentStackTrace());
    if (guard.alive() && ticket.isCurrent()) emit(OptionsErrorV2{exceptionMessage(error)});
  }
}

QCoro::Task<> OptionsCubit::refreshUser() {
  if (isClosed() || !std::holds_alternative<OptionsLoadedV2>(state())) co_return;
  CubitGuard<OptionsCubit> guard(this);
  try {
    User user = co_await loadUser();
    if (!guard.alive()) co_return;
    if (const auto *loaded = std::get_if<OptionsLoadedV2>(&state())) emit(OptionsLoadedV2{std::move(user), loaded->isMarketOpen});
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    Environment &env = Environment::instance();
    env.captureException(error, currentStackTrace());
    env.logger().error(QStringLiteral("Error refreshing user data: ") + exceptionMessage(error));
  }
}

}  // namespace tarvolo
