/*
 * Sends the trade-log and close requests to a TradingService and shows their progress as states:
 * loading first, then the result or an error text. The two writes go through callDetached and are
 * wrapped in runsToTheEnd, while loading the log goes through loadOn on its own lane and receives
 * a stop token. Each operation takes its own shared pointer to the service, so a request does not
 * need the cubit to keep the service alive.
 */
#include "app_services/trading/trading_cubit.h"

#include "environment/environment.h"
#include "services/trading/trading_service.h"
#include "utils/diagnostics/stack_trace.h"

#include <exception>
#include <utility>

namespace tarvolo {

TradingCubit::TradingCubit() : TradingCubit(std::make_shared<TradingService>()) {}

TradingCubit::TradingCubit(std::shared_ptr<TradingService> service)
    : SafeCubit<TradingState>(TradingInitialV2{}), service_(std::move(service)) {}

TradingCubit::~TradingCubit() = default;

QCoro::Task<> TradingCubit::addTradeLogEntry(QString ticker, QString action, std::int64_t quantity, double price,
                                             double totalValue, std::optional<double> commission,
                                             std::optional<QString> notes, DateTime executedAt, Json legs) {
  std::shared_ptr<TradingService> service = service_;  // the request may outlive the holder
  emit(TradingLoadingV2{});
  // A write the user asked for goes through when the screen closes meanwhile.
  const auto start = runsToTheEnd([=] {
    // Uses the local `service` on purpose: naming service_ would make the closure capture `this`,
    // tying the request to the holder's lifetime.
    return service->addTradeLogEntry(ticker, action, quantity, price, totalValue, commission, notes, executedAt, legs);
  });
  const auto apply = [this](TradeLog created) { emit(TradeLogEntryCreatedV2{std::move(created)}); };
  const auto failed = [this](const LoadError &error) { emit(TradingErrorV2{error.userText}); };
  const LoadFailure how(QStringLiteral("Error adding trade log entry: "));
  co_await callDetached(start, apply, failed, how);
}

// Static, with its parameters taken by value, so the running coroutine owns all it needs and never
// touches the cubit.
QCoro::Task<TradeLogLoadedV2> TradingCubit::fetchTradeLog(std::shared_ptr<TradingService> service, std::stop_token stop) {
  TradeLogLoadedV2 loaded;
  // The statistics are requested after the entries have arrived. If either request throws, nothing
  // is returned, so a log without its statistics is not shown.
  loaded.logs = co_await service->getTradeLog();
  const auto stats = [&service] { return service->getTradeLogStats(); };
  // The lambda holds `service` by reference, which is valid because the started request is awaited
  // within this same coroutine.
  auto asked = startUnder(stop, stats);
  loaded.stats = co_await std::move(asked);
  co_return loaded;
}

QCoro::Task<> TradingCubit::loadTradeLog() {
  std::shared_ptr<TradingService> service = service_;
  emit(TradingLoadingV2{});
  const auto start = [service](std::stop_token stop) { return fetchTradeLog(service, std::move(stop)); };
  const auto apply = [this](TradeLogLoadedV2 loaded) { emit(std::move(loaded)); };
  const auto failed = [this](const LoadError &error) { emit(TradingErrorV2{error.userText}); };
  const LoadFailure how(QStringLiteral("Error loading trade log: "));
  co_await loadOn(kTradeLogLane, start, apply, failed, how);
}

QCoro::Task<> TradingCubit::closeTrade(QString tradeId, TradeCloseReason reason, std::optional<QString> notes,
                                       double exitCommission, double exitPrice, std::optional<DateTime> exitDate) {
  std::shared_ptr<TradingService> service = service_;
  emit(TradingLoadingV2{});
  // All arguments are copied into the closure, and an absent exitDate reaches the service as
  // nullopt.
  const auto start = runsToTheEnd([=] { return service->closeTrade(tradeId, reason, notes, exitCommission, exitPrice, exitDate); });
  const auto apply = [this](Trade closed) { emit(TradeClosedV2{std::move(closed)}); };
  const auto failed = [this](const LoadError &error) { emit(TradingErrorV2{error.userText}); };
  const LoadFailure how(QStringLiteral("Error closing trade: "));
  co_await callDetached(start, apply, failed, how);
}

}  // namespace tarvolo
