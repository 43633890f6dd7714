/*
 * Runs the trade log's requests against the trading service and publishes their progress as
 * states. Each operation emits a loading state, awaits the service, and then emits either its
 * result or an error with the exception's message. A failure therefore reaches listeners as a
 * state and is not thrown to the caller.
 */
#include "features/trading/blocs/trading_cubit.h"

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

// The parameters are taken by value because a coroutine keeps its own copies of them across the
// await, while references could dangle once the caller has returned.
QCoro::Task<> TradingCubit::addTradeLogEntry(QString ticker, QString action, std::int64_t quantity, double price,
                                             double totalValue, std::optional<double> commission,
                                             std::optional<QString> notes, DateTime executedAt, Json legs) {
  CubitGuard<TradingCubit> guard(this);
  std::shared_ptr<TradingService> service = service_;  // the request may outlive the holder
  emit(TradingLoadingV2{});
  std::optional<TradeLog> created;
  std::exception_ptr failure;
  try {
    created = co_await service->addTradeLogEntry(ticker, action, quantity, price, totalValue, commission, notes, executedAt,
                                                 std::move(legs));
  } catch (...) {
    // The exception is kept for later so that one check of the guard covers both outcomes before
    // the cubit is touched.
    failure = std::current_exception();
  }
  // After the await the cubit may be gone, so nothing below may use a member or emit until this
  // has passed.
  if (!guard.alive()) co_return;
  if (failure) {
    const QString message = exceptionMessage(failure);
    Environment::instance().logger().debug(QStringLiteral("Error adding trade log entry: ") + message);
    emit(TradingErrorV2{message});
    co_return;
  }
  emit(TradeLogEntryCreatedV2{std::move(*created)});
}

// Loads entries and statistics as one result, published only when both requests succeed.
QCoro::Task<> TradingCubit::loadTradeLog() {
  CubitGuard<TradingCubit> guard(this);
  std::shared_ptr<TradingService> service = service_;
  emit(TradingLoadingV2{});
  TradeLogLoadedV2 loaded;
  std::exception_ptr failure;
  try {
    loaded.logs = co_await service->getTradeLog();
    // Starts after the entries have arrived; if it throws, those entries are dropped and only the
    // error is emitted.
    loaded.stats = co_await service->getTradeLogStats();
  } catch (...) {
    failure = std::current_exception();
  }
  if (!guard.alive()) co_return;
  if (failure) {
    const QString message = exceptionMessage(failure);
    Environment::instance().logger().debug(QStringLiteral("Error loading trade log: ") + message);
    emit(TradingErrorV2{message});
    co_return;
  }
  emit(std::move(loaded));
}

QCoro::Task<> TradingCubit::closeTrade(QString tradeId, TradeCloseReason reason, std::optional<QString> notes,
                                       double exitCommission, double exitPrice, std::optional<DateTime> exitDate) {
  CubitGuard<TradingCubit> guard(this);
  std::shared_ptr<TradingService> service = service_;
  emit(TradingLoadingV2{});
  std::optional<Trade> closed;
  std::exception_ptr failure;
  try {
    closed = co_await service->closeTrade(tradeId, reason, notes, exitCommission, exitPrice, exitDate);
  } catch (...) {
    failure = std::current_exception();
  }
  // The same rule as for adding an entry: the closing request may finish after the cubit has gone,
  // and then no state is emitted.
  if (!guard.alive()) co_return;
  if (failure) {
    const QString message = exceptionMessage(failure);
    Environment::instance().logger().debug(QStringLiteral("Error closing trade: ") + message);
    emit(TradingErrorV2{message});
    co_return;
  }
  emit(TradeClosedV2{std::move(*closed)});
}

}  // namespace tarvolo
