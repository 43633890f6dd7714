#pragma once

#include "models/common/json.h"
#include "services/trading/strategy_filter_options_cache.h"
#include "models/company/company_model.h"
#include "models/options/strategy_definition_model.h"
#include "models/trade/shared_trade_model.h"
#include "models/trade/trade_model.h"
#include "strategies/search/strategy_service.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace tarvolo {

class CompanyService;
class TradingService;

// The figures the trade details derive from a trade. An absent figure of the
// trade counts as 0 where a figure is always given; the closed trade's and
// the open trade's own figures are there only for that kind of trade.
struct TradeMetrics {
  double entryPrice = 0;
  DateTime entryDate;
  std::int64_t daysInTrade = 0;
  int legs = 0;
  QString type;    // the enum's name, "CALL" ...
  QString status;  // "OPEN", "CLOSED" ...
  // A closed trade's:
  std::optional<double> realizedPnl;
  std::optional<double> realizedPnlPercent;
  std::optional<double> exitPrice;
  std::optional<DateTime> exitDate;
  // An open trade's:
  std::optional<double> unrealizedPnl;
  std::optional<double> unrealizedPnlPercent;
  std::optional<std::int64_t> daysToExpiration;
  double maxProfit = 0;
  double maxLoss = 0;
  std::optional<double> breakEvenPrice;
  std::optional<std::vector<double>> breakEvenPrices;
  double probabilityOfProfit = 0;
  std::optional<double> delta;
  std::optional<double> gamma;
  std::optional<double> theta;
  std::optional<double> vega;
  bool operator==(const TradeMetrics &) const = default;
};

// The data side of the trade details screen: the shared trade of a link and
// its conversion into a trade, what the screen shows around a trade, three
// summaries of a trade, and sharing (the shared record, the share text and
// the link). Every backend operation catches its own failure, logs and
// reports it and gives an empty value; the plain computations do not catch.
class TradeDetailsService {
 public:
  struct Dependencies {
    std::shared_ptr<TradingService> trading;      // empty: a new one over the shared client
    std::shared_ptr<StrategyFilterOptionsCache> strategies;  // empty: a new one over the environment's preferences
    CompanyService *companies = nullptr;          // empty: the process-wide one
  };

  TradeDetailsService();
  explicit TradeDetailsService(Dependencies dependencies);
  ~TradeDetailsService();

  // A shared-trade id a link may carry: 1 to 128 of the letters, digits, "-",
  // "_" and ".", and neither "." nor "..". Anything else is asked for nowhere.
  static bool isValidSharedTradeId(const QString &id);

  QCoro::Task<std::optional<SharedTrade>> getSharedTrade(QString id);
  // None when the record cannot be read as a trade or its ticker is no ticker.
  std::optional<Trade> tradeFromSharedTrade(const SharedTrade &shared) const;
  // The record's trade data with its missing members filled in from the record.
  static Json normalizeSharedTradeData(const SharedTrade &shared);
  // The trade built field by field from the record and the normalised data;
  // throws when "strategyType" or "strategyName" is present but no text.
  static Trade buildTradeFromSharedTrade(const SharedTrade &shared, const Json &data);

  QCoro::Task<StrategyFilterOptionsMap> getStrategyFilterOptions();
  QCoro::Task<std::optional<Company>> getCompanyDetails(QString ticker);
  // Up to 5 other trades of the same ticker and strategy type, in the
  // backend's order.
  QCoro::Task<std::vector<Trade>> getSimilarTrades(Trade trade);
  // `existing` when there is one, else a new public record of the trade.
  QCoro::Task<std::optional<SharedTrade>> createSharedTrade(Trade trade, std::optional<SharedTrade> existing);

  // The maximum profit and loss as the trade's Trade Stats card shows them
  // ("$169.76", "$∞", "Unlimited"); none where the card shows no such row or
  // a zero.
  struct ShareFigures {
    std::optional<QString> maxProfit;
    std::optional<QString> maxLoss;
  };
  static ShareFigures shareFigures(const Trade &trade);
  static QString generateShareText(const Trade &trade);
  // The web app's link of a shared record: "<web base>/trade/<id>", the id as
  // one encoded path segment.
  static QString tradeShareLink(const QString &sharedTradeId);
  static TradeMetrics calculateTradeMetrics(const Trade &trade);
  // The definition of the trade's strategy; none without a type or for one
  // that no definition has.
  static std::optional<StrategyDefinition> getStrategyInfo(const std::optional<QString> &strategyType);
  static bool isRiskyTrade(const Trade &trade);

  static void trackScreenOpen(const std::optional<Trade> &trade, const std::optional<QString> &sharedTradeId);
  static void trackTradeShared(const Trade &trade, const Json &extra);

 private:
  std::shared_ptr<TradingService> trading_;
  std::shared_ptr<StrategyFilterOptionsCache> strategies_;
  CompanyService *companies_;
};

}  // namespace tarvolo
