#pragma once

#include "app_services/trading/trading_state.h"
#include "models/common/date_time.h"
#include "models/common/json.h"
#include "models/trade/trade_enums.h"
#include "state/safe_cubit.h"

#include <QCoro/QCoroTask>

#include <cstdint>
#include <memory>
#include <optional>

namespace tarvolo {

class TradingService;

// Turns the trade-log and close operations into states for the screens. An
// operation emits TradingLoadingV2, then exactly one result; it always
// completes normally, a failure reaching the caller only as TradingErrorV2.
// Operations on one holder are not serialised: overlapping ones each emit
// their own states, and the last to finish stays.
//
// Instances: the app-wide one (provided above the router; the close dialogs
// of the options screens use it), the trade log screen's and one per stock
// trade dialog.
class TradingCubit : public SafeCubit<TradingState> {
  Q_OBJECT
 public:
  TradingCubit();
  explicit TradingCubit(std::shared_ptr<TradingService> service);
  ~TradingCubit() override;

  QCoro::Task<> addTradeLogEntry(QString ticker, QString action, std::int64_t quantity, double price, double totalValue,
                                 std::optional<double> commission, std::optional<QString> notes, DateTime executedAt,
                                 Json legs);
  // The entries, then (once they came) the statistics.
  QCoro::Task<> loadTradeLog();
  // `exitDate`, when given, travels as "exitDate" (ISO-8601).
  QCoro::Task<> closeTrade(QString tradeId, TradeCloseReason reason, std::optional<QString> notes, double exitCommission,
                           double exitPrice, std::optional<DateTime> exitDate = std::nullopt);

 private:
  static constexpr int kTradeLogLane = 0;
  static QCoro::Task<TradeLogLoadedV2> fetchTradeLog(std::shared_ptr<TradingService> service, std::stop_token stop);
  std::shared_ptr<TradingService> service_;
};

}  // namespace tarvolo
