/*
 * Drives a trade details page: it loads a trade with its surroundings and shares it on request.
 * initialize() emits a loading state and runs fetchDetails(), whose result becomes a loaded or an
 * error state. shareTrade() starts only from loaded content, passes through a sharing state and
 * returns to loaded; after a failure it shows the error for two seconds first. Because the cubit
 * may be gone when a co_await resumes, the coroutines keep their own copies of what they need and
 * sharing asks a guard before touching the cubit again.
 */
#include "features/options/trade_details/blocs/trade_details_cubit.h"

#include "environment/environment.h"
#include "features/options/options_failures.h"
#include "features/options/trade_details/services/trade_details_service.h"
#include "platform/platform_registry.h"
#include "platform/share_sheet.h"

#include <QCoro/QCoroTimer>

#include <exception>
#include <stdexcept>
#include <utility>

namespace tarvolo {

namespace {
// Must differ from kDetailsLane, or a running load would count as a running share.
constexpr int kShareLane = 1;
}

TradeDetailsCubit::TradeDetailsCubit() : TradeDetailsCubit(Dependencies{}) {}

// A missing service is replaced here. The share sheet and the delay may stay empty: shareTrade()
// then looks up the platform's sheet, and pause() uses a real timer.
TradeDetailsCubit::TradeDetailsCubit(Dependencies dependencies)
    : SafeCubit<TradeDetailsState>(TradeDetailsInitialV2{}),
      service_(dependencies.service ? std::move(dependencies.service) : std::make_shared<TradeDetailsService>()),
      shareSheet_(std::move(dependencies.shareSheet)),
      delay_(std::move(dependencies.delay)) {}

TradeDetailsCubit::~TradeDetailsCubit() = default;

QCoro::Task<> TradeDetailsCubit::pause(std::chrono::milliseconds wait) {
  if (delay_) {
    // The copy keeps the callable alive while it is awaited, even if the cubit goes away.
    Delay delay = delay_;
    co_await delay(wait);
  } else {
    co_await QCoro::sleepFor(wait);
  }
}

// Works on its arguments alone, taken by value, so it can finish without the cubit.
QCoro::Task<std::optional<TradeDetailsLoadedV2>> TradeDetailsCubit::fetchDetails(std::shared_ptr<TradeDetailsService> service,
                                                                                 std::optional<QString> sharedTradeId,
                                                                                 std::optional<Trade> trade,
                                                                                 std::stop_token stop) {
  std::optional<SharedTrade> shared;
  // A trade that is passed in wins: the shared id is then not looked up, and sharedTrade stays
  // empty.
  if (sharedTradeId && !trade) {
    shared = co_await service->getSharedTrade(*sharedTradeId);
    if (shared) trade = service->tradeFromSharedTrade(*shared);
  }
  // An empty result means not found, which initialize() turns into the TRADE_NOT_FOUND error.
  if (!trade) co_return std::nullopt;
  TradeDetailsLoadedV2 loaded;
  const std::optional<User> user = Environment::instance().getLocalUser();
  // False when there is no local user.
  loaded.isOwnTrade = user && user->id == trade->userId;
  // The three loads run side by side; each gives an empty value on failure.
  std::optional<QCoro::Task<StrategyFilterOptionsMap>> filters;
  std::optional<QCoro::Task<std::optional<Company>>> company;
  std::optional<QCoro::Task<std::vector<Trade>>> similar;
  {
    // QCoro tasks start when called, so all three are under way before the first co_await below.
    // Loads of 100, 300 and 200 ms take about 300 ms together, not 600.
    StopScope scope(stop);
    filters.emplace(service->getStrategyFilterOptions());
    company.emplace(service->getCompanyDetails(trade->ticker));
    similar.emplace(service->getSimilarTrades(*trade));
  }
  StrategyFilterOptionsMap filterMap = co_await std::move(*filters);
  std::optional<Company> loadedCompany = co_await std::move(*company);
  std::vector<Trade> similarTrades = co_await std::move(*similar);
  loaded.trade = *trade;
  loaded.sharedTrade = shared;
  loaded.filterOptions.insert(filterMap.begin(), filterMap.end());
  loaded.company = std::move(loadedCompany);
  loaded.isRisky = TradeDetailsService::isRiskyTrade(*trade);
  loaded.tradeMetrics = TradeDetailsService::calculateTradeMetrics(*trade);
  loaded.strategyInfo = TradeDetailsService::getStrategyInfo(trade->strategyType);
  loaded.similarTrades = std::move(similarTrades);
  co_return std::optional<TradeDetailsLoadedV2>(std::move(loaded));
}

QCoro::Task<> TradeDetailsCubit::initialize(std::optional<QString> sharedTradeId, std::optional<Trade> trade) {
  std::shared_ptr<TradeDetailsService> service = service_;  // the loads may outlive the holder
  emit(TradeDetailsLoadingV2{});
  TradeDetailsService::trackScreenOpen(trade, sharedTradeId);
  // Captures no this, unlike the two handlers below, so the load itself does not depend on the
  // cubit.
  const auto start = [service, sharedTradeId, trade](std::stop_token stop) {
    return fetchDetails(service, sharedTradeId, trade, std::move(stop));
  };
  const auto apply = [this](std::optional<TradeDetailsLoadedV2> loaded) {
    if (!loaded) {
      emit(TradeDetailsErrorV2{QStringLiteral("Trade not found"), QStringLiteral("TRADE_NOT_FOUND"), {}});
    } else {
      emit(std::move(*loaded));
    }
  };
  const auto failed = [this](const LoadError &error) {
    emit(TradeDetailsErrorV2{QStringLiteral("Failed to load trade details"), std::nullopt, error.error});
  };
  const LoadFailure how(QStringLiteral("Failed to initialize trade details: "));
  co_await loadOn(kDetailsLane, start, apply, failed, how);
}

QCoro::Task<> TradeDetailsCubit::shareTrade() {
  // Only from the loaded content, and never while a share runs.
  const auto *loaded = std::get_if<TradeDetailsLoadedV2>(&state());
  if (!loaded || isRequestRunning(kShareLane)) co_return;
  // A copy, because the next emit replaces the state that loaded points into. It is also the
  // content restored at the end.
  const TradeDetailsLoadedV2 start = *loaded;
  RequestTicket ticket = startRequest(kShareLane);
  CubitGuard<TradeDetailsCubit> guard(this);
  std::shared_ptr<TradeDetailsService> service = service_;
  std::shared_ptr<platform::ShareSheet> sheet = shareSheet_;
  if (!sheet) sheet = platform::PlatformRegistry::instance().get<platform::ShareSheet>();
  TradeDetailsSharingV2 sharing;
  // Fills the part that the sharing state inherits, so the page keeps its content while the share
  // runs.
  static_cast<TradeDetailsLoadedV2 &>(sharing) = start;
  emit(std::move(sharing));
  std::optional<SharedTrade> shared;
  std::exception_ptr failure;
  try {
    QString text = TradeDetailsService::generateShareText(start.trade);
    shared = co_await service->createSharedTrade(start.trade, start.sharedTrade);
    if (!guard.alive()) co_return;
    // Without a shared record the text still goes out, just without a link.
    const bool hasUrl = shared.has_value();
    if (shared) text += QStringLiteral("\n\n") + TradeDetailsService::tradeShareLink(shared->id);
    // Thrown inside the try, so a missing sheet is logged and shown like any other failed share.
    if (!sheet) throw std::runtime_error("No share sheet is available");
    const QString outcome = co_await sheet->share(text);
    if (!guard.alive()) co_return;
    TradeDetailsService::trackTradeShared(start.trade, Json{{"hasUrl", hasUrl}, {"source", "trade_details"}});
    // Keeps the shared record in the state, from where the next share hands it to
    // createSharedTrade().
    emit(start.copyWith(shared));
    // The screen says where the text went (the clipboard has no sheet of its own to show).
    Q_EMIT shareFinished(outcome, hasUrl);
    co_return;
  } catch (...) {
    // Handled after the catch block, as C++ allows no co_await inside a handler and the pause
    // below needs one.
    failure = std::current_exception();
  }
  if (!guard.alive()) co_return;
  logAndReportFailure(QStringLiteral("Failed to share trade: "), failure);
  emit(TradeDetailsErrorV2{QStringLiteral("Failed to share trade"), std::nullopt, failure});
  co_await pause(std::chrono::seconds(2));
  // Asked again, as the cubit may have gone during the pause. A record created before the failure
  // is kept.
  if (guard.alive()) emit(start.copyWith(shared));
}

}  // namespace tarvolo
