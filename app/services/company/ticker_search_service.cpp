/*
 * Turns typed text into ranked stock and ETF options, or into the single option it stands for. The
 * text is normalised, both searches run side by side, and each catches its own failure and hands
 * back a half with a flag. The halves are merged, sorted and cut in one place, and `search`,
 * `resolve` and `resolveChecked` differ only in what they take from that result.
 */
#include "services/company/ticker_search_service.h"

#include "services/company/company_service.h"
#include "services/company/response_readers.h"

#include <algorithm>
#include <set>

namespace tarvolo {

namespace {

// Lower is better. For q "ABC": "ABC" gives 0, the ETF "ABC.X" 1, a stock "ABC.X" or any "ABCD" 2,
// and an option found by something other than its symbol's start 3.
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
      // The stocks are walked first, so an ETF whose symbol is already in `seen` is dropped;
      // swapping the lists would let the ETF win.
      if (seen.insert(option.symbol).second) merged.push_back(option);
    }
  }
  std::stable_sort(merged.begin(), merged.end(), [&q](const TickerSearchOption &a, const TickerSearchOption &b) {
    const int ra = tickerSearchRank(a, q);
    const int rb = tickerSearchRank(b, q);
    if (ra != rb) return ra < rb;
    return a.symbol < b.symbol;
  });
  // The cut comes after the sort, so what falls off is the worst ranked of both lists together.
  if (merged.size() > static_cast<std::size_t>(kMaxResults)) merged.resize(kMaxResults);
  return merged;
}

QCoro::Task<TickerSearchService::Half> TickerSearchService::searchStocks(QString q) {
  Half half;
  try {
    const CompanyList companies = co_await companies_.searchCompaniesChecked(q, true);
    for (const Company &company : companies) half.options.push_back(TickerSearchOption::fromCompany(company));
  } catch (...) {
    // Options added before the exception are thrown away, which keeps the rule that a failed half
    // is empty.
    half.options.clear();
    half.failed = true;
  }
  co_return half;
}

QCoro::Task<TickerSearchService::Half> TickerSearchService::searchEtfs(QString q) {
  Half half;
  std::exception_ptr failure;
  try {
    EtfSearchFilters filters;
    filters.query = q;
    filters.sortBy = QStringLiteral("marketCap");
    filters.limit = kMaxResults;
    filters.page = 1;
    // The copy lives in this coroutine's frame, so the call runs on an object that lasts until the
    // await ends, whatever happens to this service meanwhile.
    EtfService etfs = etfs_;
    const std::vector<EtfSummary> summaries = co_await etfs.searchSummaries(std::move(filters));
    for (const EtfSummary &summary : summaries) half.options.push_back(TickerSearchOption::fromEtfSummary(summary));
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    responses::log().debug(QStringLiteral("Ticker search: the ETF search failed: "), responses::failureText(failure));
    half.options.clear();
    half.failed = true;
  }
  co_return half;
}

QCoro::Task<TickerSearchService::Half> TickerSearchService::searchBoth(QString q) {
  // Both start before either is awaited.
  QCoro::Task<Half> stocksTask = searchStocks(q);
  QCoro::Task<Half> etfsTask = searchEtfs(q);
  // Neither half lets an exception out, so a failed stock search still reaches the second await
  // and the ETF options are used.
  const Half stocks = co_await std::move(stocksTask);
  const Half etfs = co_await std::move(etfsTask);
  Half both;
  both.options = rank(q, stocks.options, etfs.options);
  both.failed = stocks.failed || etfs.failed;
  co_return both;
}

QCoro::Task<std::vector<TickerSearchOption>> TickerSearchService::search(QString query) {
  const QString q = normalizeTicker(query);
  if (q.isEmpty()) co_return std::vector<TickerSearchOption>();
  Half both = co_await searchBoth(q);
  co_return std::move(both.options);
}

// With no exact symbol, "ABC" gives "ABC.X" if that is the only ETF class, and none if "ABC.Y" is
// there too, as the choice would be arbitrary. The cut in `rank` cannot hide a second class,
// because classes sort directly after the exact symbol.
std::optional<TickerSearchOption> TickerSearchService::pick(const QString &q, const std::vector<TickerSearchOption> &options) {
  for (const TickerSearchOption &option : options) {
    if (option.symbol == q) return option;
  }
  std::optional<TickerSearchOption> shareClass;
  int shareClasses = 0;
  for (const TickerSearchOption &option : options) {
    if (option.isEtf() && option.symbol.startsWith(q + QLatin1Char('.'))) {
      ++shareClasses;
      shareClass = option;
    }
  }
  if (shareClasses == 1) return shareClass;
  return std::nullopt;
}

QCoro::Task<std::optional<TickerSearchOption>> TickerSearchService::resolve(QString text) {
  const QString q = normalizeTicker(text);
  if (q.isEmpty()) co_return std::nullopt;
  const std::vector<TickerSearchOption> options = co_await search(q);
  co_return pick(q, options);
}

QCoro::Task<TickerSearchService::Resolution> TickerSearchService::resolveChecked(QString text) {
  Resolution resolution;
  const QString q = normalizeTicker(text);
  if (q.isEmpty()) co_return resolution;
  const Half both = co_await searchBoth(q);
  // The pick is made even when one half failed, so an option and `searchFailed` can come together.
  resolution.option = pick(q, both.options);
  resolution.searchFailed = both.failed;
  co_return resolution;
}

}  // namespace tarvolo
