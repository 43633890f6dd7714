#pragma once

#include "models/common/date_time.h"
#include "models/common/json.h"
#include "models/options/strategy_filter_model.h"
#include "models/trade/shared_trade_model.h"
#include "models/trade/trade_enums.h"
#include "models/trade/trade_log_model.h"
#include "models/trade/trade_model.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace tarvolo {

class ApiClient;

// Client of the main backend's trading endpoints: the user's trades, shared
// trades, the trade log and the saved per-strategy filters. Holds nothing but
// the shared backend client; caches nothing and never retries on its own (the
// client does). Each owner builds its own instance; calls may overlap.
//
// Answers: the envelope's "data" must be an object whose own "data" member
// holds the payload ({"success": true, "data": {"data": payload}}), except the
// strategy filters, whose envelope "data" is the array itself. Ids travel as
// one encoded path segment (an id that cannot be one is refused before any
// request with std::invalid_argument).
//
// Failures (the client's ApiException, a record reader's error, a payload of
// the wrong kind, which the client reports as "PARSE_ERROR") reach the caller,
// the trade log's reads included (an absent or null payload is an empty log).
class TradingService {
 public:
  TradingService();
  explicit TradingService(ApiClient &client) : client_(&client) {}

  // GET "/trading/strategy-filters": one StrategyFilter per element, in order.
  QCoro::Task<std::vector<StrategyFilter>> getStrategyFilters();
  // The same request and result.
  QCoro::Task<std::vector<StrategyFilter>> getUserStrategyFilters();

  // POST "/trading/shared-trades" with {"ticker", "strategy", "tradeData",
  // "isPublic": true}; the created record.
  QCoro::Task<SharedTrade> shareTrade(QString strategy, QString ticker, Json tradeData);
  // GET "/trading/shared-trades/<id>" without any Authorization header.
  QCoro::Task<SharedTrade> getSharedTrade(QString id);

  // GET "/trades" with, each only when given and in this order, "status",
  // "ticker", "strategyType" (the strategy) and "limit".
  QCoro::Task<std::vector<Trade>> getTrades(std::optional<int> limit = std::nullopt,
                                            std::optional<QString> status = std::nullopt,
                                            std::optional<QString> ticker = std::nullopt,
                                            std::optional<QString> strategy = std::nullopt);
  QCoro::Task<std::vector<Trade>> getTradesForTicker(QString ticker);
  // DELETE "/trades/<id>"; succeeds on a success envelope whatever its "data"
  // (an object, null or none) and on 204 without a body.
  QCoro::Task<> deleteTrade(QString id);
  // POST "/trades/<id>/close" with "exitPrice", "exitCommission", "exitFees"
  // (always 0.0), "exitNotes" (only when given), "closeReason" (its name) and
  // "exitDate" (ISO-8601, only when given).
  QCoro::Task<Trade> closeTrade(QString tradeId, TradeCloseReason reason, std::optional<QString> notes,
                                double exitCommission, double exitPrice,
                                std::optional<DateTime> exitDate = std::nullopt);

  // POST "/trading/trade-log"; "commission" and "notes" only when given;
  // "executedAt" as ISO-8601 text of the date-time as held; "legs" (an
  // option position's legs, each with its own action) last, only when `legs`
  // is an array (a null Json for none).
  QCoro::Task<TradeLog> addTradeLogEntry(QString ticker, QString action, std::int64_t quantity, double price,
                                         double totalValue, std::optional<double> commission,
                                         std::optional<QString> notes, DateTime executedAt, Json legs);
  // GET "/trading/trade-log": the entries in the backend's order; an absent
  // or null payload is an empty log, one of another kind a "PARSE_ERROR".
  // Failures are logged at debug level and reach the caller.
  QCoro::Task<std::vector<TradeLog>> getTradeLog();
  // GET "/trading/trade-log/stats": the payload's figures in the order
  // received; an absent or null payload gives none, another kind a
  // "PARSE_ERROR". Failures are logged at debug level and reach the caller.
  QCoro::Task<TradeLogStats> getTradeLogStats();

 private:
  ApiClient *client_;
};

}  // namespace tarvolo
