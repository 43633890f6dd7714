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

  // The merge, ranking and cut of the two result lists (q normalised).
  static std::vector<TickerSearchOption> rank(const QString &q, const std::vector<TickerSearchOption> &stocks,
                                              const std::vector<TickerSearchOption> &etfs);

 private:
  QCoro::Task<std::vector<TickerSearchOption>> searchStocks(QString q);
  QCoro::Task<std::vector<TickerSearchOption>> searchEtfs(QString q);

  CompanyService &companies_;
  EtfService etfs_;
};

}  // namespace tarvolo
