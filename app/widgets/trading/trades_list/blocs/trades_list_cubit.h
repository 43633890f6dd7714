#pragma once

#include "models/company/company_model.h"
#include "models/trade/trade_model.h"
#include "state/safe_cubit.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <variant>

namespace tarvolo {

class TradingService;

// The first four are the holder's own orders; the last three order by the
// figures the trade cells show (the premium, the rating points, the
// probability of profit).
enum class TradeSortCriteria { date, profit, ticker, tradeRating, premium, points, probability };
enum class TradeStatusFilter { all, active, closed };

struct TradesListInitialV2 {
  bool operator==(const TradesListInitialV2 &) const = default;
};
struct TradesListLoadingV2 {
  bool operator==(const TradesListLoadingV2 &) const = default;
};
struct TradesListLoadedV2 {
  QList<Trade> trades;      // shown: allTrades filtered and sorted
  QList<Trade> allTrades;   // every trade the holder was given or loaded
  std::optional<Company> company;
  int tradeCount = 0;
  std::optional<TradeSortCriteria> sortCriteria;
  bool sortAscending = false;
  std::optional<TradeStatusFilter> statusFilter;

  // New trades; every optional value not given keeps its current value.
  TradesListLoadedV2 copyWith(QList<Trade> newTrades, std::optional<bool> ascending = std::nullopt,
                              std::optional<TradeSortCriteria> criteria = std::nullopt,
                              std::optional<TradeStatusFilter> filter = std::nullopt) const;
  bool operator==(const TradesListLoadedV2 &) const = default;
};
struct TradesListErrorV2 {
  QString message;
  bool operator==(const TradesListErrorV2 &) const = default;
};
using TradesListState = std::variant<TradesListInitialV2, TradesListLoadingV2, TradesListLoadedV2, TradesListErrorV2>;

// The sort key of a trade for a criterion, compared as the list sorts.
// Returns <0, 0 or >0 for a before, equal to, or after b (ascending).
int compareTrades(const Trade &a, const Trade &b, TradeSortCriteria criteria);
// The shown trades of `trades` for a status filter, in their order.
QList<Trade> tradesWithStatus(const QList<Trade> &trades, TradeStatusFilter filter);

// A shown list of trades with its sort and status filter. Screens that own
// their list seed a new holder with seed(); loadTrades reloads a company's
// trades (all of the user's without a company) from the backend. Sorting and
// filtering act on the trades the holder holds: a filter picks from all of
// them (so "all" shows every one again) and keeps the chosen order.
class TradesListCubit : public SafeCubit<TradesListState> {
  Q_OBJECT
 public:
  explicit TradesListCubit(std::shared_ptr<TradingService> trading = nullptr, QObject *parent = nullptr);
  ~TradesListCubit() override;

  // Shows `loaded` as given (not sorted); its trades are all the holder
  // holds unless `allTrades` is set.
  void seed(TradesListLoadedV2 loaded);
  QCoro::Task<> loadTrades(std::optional<Company> company = std::nullopt);
  void sortTrades(TradeSortCriteria criteria, bool ascending);
  // The held trades of that status (every one for `all`), in the chosen order.
  void filterByStatus(TradeStatusFilter filter);

 private:
  std::shared_ptr<TradingService> trading_;
};

}  // namespace tarvolo
