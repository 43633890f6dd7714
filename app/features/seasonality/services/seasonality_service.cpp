#include "features/seasonality/services/seasonality_service.h"

#include "environment/environment.h"
#include "services/company/company_service.h"
#include "services/market/market_data_service.h"
#include "state/load_failure.h"
#include "utils/async/stop_scope.h"
#include "utils/diagnostics/stack_trace.h"

#include <algorithm>

namespace tarvolo {

namespace {

QString seasonalityErrorText(const std::exception_ptr &error) { return exceptionMessage(error); }

bool seasonalityStopped(const std::exception_ptr &error) { return load_detail::isCancellation(error); }

}  // namespace

SeasonalityService::SeasonalityService(SeasonalityClock clock)
    : clock_(clock ? std::move(clock) : SeasonalityClock(&DateTime::now)),
      market_(std::make_unique<MarketDataService>()),
      companies_(CompanyService::instance()) {}

SeasonalityService::~SeasonalityService() = default;

QCoro::Task<SeasonalityCandles> SeasonalityService::getDailyCandles(QString ticker) {
  std::exception_ptr failure;
  try {
    const DateTime end = clock_();
    const DateTime start = end.addDays(-kHistoryDays);
    std::vector<Candle> candles = co_await market_->getCandles(ticker, start, end);
    std::stable_sort(candles.begin(), candles.end(), [](const Candle &a, const Candle &b) { return a.date < b.date; });
    Environment::instance().logger().debug(QStringLiteral("Fetched %1 candles for %2").arg(candles.size()).arg(ticker));
    co_return SeasonalityCandles(candles.begin(), candles.end());
  } catch (...) {
    failure = std::current_exception();
  }
  if (seasonalityStopped(failure)) std::rethrow_exception(failure);
  Environment::instance().logger().error(QStringLiteral("Error fetching candles for %1: ").arg(ticker) + seasonalityErrorText(failure));
  co_return SeasonalityCandles{};
}

QCoro::Task<QList<Company>> SeasonalityService::getAllCompanies() {
  std::exception_ptr failure;
  try {
    co_return co_await companies_.getCompanies();
  } catch (...) {
    failure = std::current_exception();
  }
  if (seasonalityStopped(failure)) std::rethrow_exception(failure);
  Environment::instance().logger().error(QStringLiteral("Error fetching all companies: ") + seasonalityErrorText(failure));
  co_return QList<Company>{};
}

QCoro::Task<QList<Company>> SeasonalityService::getCompaniesByTickers(QStringList tickers) {
  const std::stop_token stop = currentStopToken();
  QList<Company> out;
  for (const QString &ticker : tickers) {
    std::exception_ptr failure;
    try {
      throwIfStopped(stop);
      const auto fetch = [&] { return companies_.fetchCompany(ticker); };
      const std::optional<Company> company = co_await startUnder(stop, fetch);
      if (company) out.push_back(*company);
    } catch (...) {
      failure = std::current_exception();
    }
    if (!failure) continue;
    if (seasonalityStopped(failure)) std::rethrow_exception(failure);
    Environment::instance().logger().error(QStringLiteral("Error fetching company %1: ").arg(ticker) + seasonalityErrorText(failure));
  }
  co_return out;
}

}  // namespace tarvolo
