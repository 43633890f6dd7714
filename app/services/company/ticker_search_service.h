#pragma once

#include "models/company/ticker_search_option.h"
#include "services/etf/etf_service.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <vector>

namespace tarvolo {

class CompanyService;

// One search over listed companies and ETFs: both searches at once, merged
// (a stock wins over an ETF of the same symbol), ranked (exact symbol, an
// ETF share class "Q.x", a symbol prefix, the rest; then by symbol) and cut
// to 20. Keeps nothing between calls. Never fails: a failing half gives no
// options of its kind.
class TickerSearchService {
 public:
  static constexpr int kMaxResults = 20;

  TickerSearchService(CompanyService &companies, EtfService etfs);
  TickerSearchService();  // the shared services

  QCoro::Task<std::vector<TickerSearchOption>> search(QString query);
  // The option a typed ticker stands for: the exact symbol, else the only
  // ETF share class of it; none otherwise.
  QCoro::Task<std::optional<TickerSearchOption>> resolve(QString text);

  // A typed ticker's option, and whether a half of the search failed (then
  // no option may only mean the search could not tell).
  struct Resolution {
    std::optional<TickerSearchOption> option;
    bool searchFailed = false;
  };
  QCoro::Task<Resolution> resolveChecked(QString text);

  // The merge, ranking and cut of the two result lists (q normalised).
  static std::vector<TickerSearchOption> rank(const QString &q, const std::vector<TickerSearchOption> &stocks,
                                              const std::vector<TickerSearchOption> &etfs);

 private:
  // One half's options; `failed` says it failed (its options are then none).
  struct Half {
    std::vector<TickerSearchOption> options;
    bool failed = false;
  };
  QCoro::Task<Half> searchStocks(QString q);
  QCoro::Task<Half> searchEtfs(QString q);
  QCoro::Task<Half> searchBoth(QString q);
  static std::optional<TickerSearchOption> pick(const QString &q, const std::vector<TickerSearchOption> &options);

  CompanyService &companies_;
  EtfService etfs_;
};

}  // namespace tarvolo
