/*
 * Fetches the seasonality screen's candles and companies through the market and company services.
 * Each operation wraps its fetch in valueOrNone with its own error prefix and turns a missing
 * value into an empty list, so a caller cannot tell a failed fetch from one that found nothing.
 */
#include "features/seasonality/services/seasonality_service.h"

#include "environment/environment.h"
#include "services/company/company_service.h"
#include "services/market/market_data_service.h"
#include "state/load_fallback.h"
#include "utils/async/stop_scope.h"

#include <algorithm>

namespace tarvolo {

SeasonalityService::SeasonalityService(SeasonalityClock clock)
    : clock_(clock ? std::move(clock) : SeasonalityClock(&DateTime::now)),
      market_(std::make_unique<MarketDataService>()),
      companies_(CompanyService::instance()) {}

SeasonalityService::~SeasonalityService() = default;

QCoro::Task<SeasonalityCandles> SeasonalityService::getDailyCandles(QString ticker) {
  const DateTime end = clock_();
  // Both ends come from one reading of the clock, so the span is exactly kHistoryDays.
  const DateTime start = end.addDays(-kHistoryDays);
  auto fetch = valueOrNone(market_->getCandles(ticker, start, end), QStringLiteral("Error fetching candles for %1: ").arg(ticker));
  std::optional<std::vector<Candle>> candles = co_await std::move(fetch);
  if (!candles) co_return SeasonalityCandles{};
  // Stable, so candles of the same date keep the order they arrived in.
  std::stable_sort(candles->begin(), candles->end(), [](const Candle &a, const Candle &b) { return a.date < b.date; });
  Environment::instance().logger().debug(QStringLiteral("Fetched %1 candles for %2").arg(candles->size()).arg(ticker));
  co_return SeasonalityCandles(candles->begin(), candles->end());
}

QCoro::Task<QList<Company>> SeasonalityService::getAllCompanies() {
  auto fetch = valueOrNone(companies_.getCompanies(), QStringLiteral("Error fetching all companies: "));
  auto companies = co_await std::move(fetch);
  if (!companies) co_return QList<Company>{};
  co_return std::move(*companies);
}

QCoro::Task<QList<Company>> SeasonalityService::getCompaniesByTickers(QStringList tickers) {
  // Read once before the first suspension and handed to each fetch; a stop also ends the loop
  // before the next ticker is requested.
  const std::stop_token stop = currentStopToken();
  QList<Company> out;
  for (const QString &ticker : tickers) {
    throwIfStopped(stop);
    const auto fetch = [&] { return companies_.fetchCompany(ticker); };
    auto one = valueOrNone(startUnder(stop, fetch), QStringLiteral("Error fetching company %1: ").arg(ticker));
    // The outer optional is none when the fetch failed, the inner one when it gave no company;
    // both leave the ticker out.
    const std::optional<std::optional<Company>> company = co_await std::move(one);
    if (company && *company) out.push_back(**company);
  }
  co_return out;
}

}  // namespace tarvolo
