#include "services/company/ticker_search_service.h"

#include "services/company/company_service.h"
#include "services/company/response_readers.h"

#include <algorithm>
#include <set>

namespace tarvolo {

namespace {

int tickerSearchRank(const TickerSearchOption &option, const QString &q) {
  if (option.symbol == q) return 0;
  if (option.isEtf() && option.symbol.startsWith(q + QLatin1Char('.'))) return 1;
  if (option.symbol.startsWith(q)) return 2;
  return 3;
}

}  // namespace

TickerSearchService::TickerSearchService(CompanyService &companies, EtfService etfs)
    : companies_(companies), etfs_(std::move(etfs)) {}
TickerSearchService::TickerSearchService() : TickerSearchService(CompanyService::instance(), EtfService()) {}

std::vector<TickerSearchOption> TickerSearchService::rank(const QString &q, const std::vector<TickerSearchOption> &stocks,
                                                          const std::vector<TickerSearchOption> &etfs) {
  std::vector<TickerSearchOption> merged;
  std::set<QString> seen;
  for (const auto *list : {&stocks, &etfs}) {
    for (const TickerSearchOption &option : *list) {
      if (seen.insert(option.symbol).second) merged.push_back(option);
    }
  }
  std::stable_sort(merged.begin(), merged.end(), [&q](const TickerSearchOption &a, const TickerSearchOption &b) {
    const int ra = tickerSearchRank(a, q);
    const int rb = tickerSearchRank(b, q);
    if (ra != rb) return ra < rb;
    return a.symbol < b.symbol;
  });
  if (merged.size() > static_cast<std::size_t>(kMaxResults)) merged.resize(kMaxResults);
  return merged;
}

QCoro::Task<std::vector<TickerSearchOption>> TickerSearchService::searchStocks(QString q) {
  std::vector<TickerSearchOption> options;
  try {
    const CompanyList companies = co_await companies_.searchCompanies(q, true);
    for (const Company &company : companies) options.push_back(TickerSearchOption::fromCompany(company));
  } catch (...) {
    options.clear();
  }
  co_return options;
}

QCoro::Task<std::vector<TickerSearchOption>> TickerSearchService::searchEtfs(QString q) {
  std::vector<TickerSearchOption> options;
  std::exception_ptr failure;
  try {
    EtfSearchFilters filters;
    filters.query = q;
    filters.sortBy = QStringLiteral("marketCap");
    filters.limit = kMaxResults;
    filters.page = 1;
    EtfService etfs = etfs_;
    const std::vector<EtfSummary> summaries = co_await etfs.searchSummaries(std::move(filters));
    for (const EtfSummary &summary : summaries) options.push_back(TickerSearchOption::fromEtfSummary(summary));
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    responses::log().debug(QStringLiteral("Ticker search: the ETF search failed: "), responses::failureText(failure));
    options.clear();
  }
  co_return options;
}

QCoro::Task<std::vector<TickerSearchOption>> TickerSearchService::search(QString query) {
  const QString q = normalizeTicker(query);
  if (q.isEmpty()) co_return std::vector<TickerSearchOption>();
  // Both start before either is awaited.
  QCoro::Task<std::vector<TickerSearchOption>> stocksTask = searchStocks(q);
  QCoro::Task<std::vector<TickerSearchOption>> etfsTask = searchEtfs(q);
  const std::vector<TickerSearchOption> stocks = co_await std::move(stocksTask);
  const std::vector<TickerSearchOption> etfs = co_await std::move(etfsTask);
  co_return rank(q, stocks, etfs);
}

QCoro::Task<std::optional<TickerSearchOption>> TickerSearchService::resolve(QString text) {
  const QString q = normalizeTicker(text);
  if (q.isEmpty()) co_return std::nullopt;
  const std::vector<TickerSearchOption> options = co_await search(q);
  for (const TickerSearchOption &option : options) {
    if (option.symbol == q) co_return std::optional<TickerSearchOption>(option);
  }
  std::optional<TickerSearchOption> shareClass;
  int shareClasses = 0;
  for (const TickerSearchOption &option : options) {
    if (option.isEtf() && option.symbol.startsWith(q + QLatin1Char('.'))) {
      ++shareClasses;
      shareClass = option;
    }
  }
  if (shareClasses == 1) co_return shareClass;
  co_return std::nullopt;
}

}  // namespace tarvolo
