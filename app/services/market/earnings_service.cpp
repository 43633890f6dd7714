/*
 * Fetches a company's earnings reports and answers date questions about them. The fetch goes
 * through the market data service and turns every failure into an empty list, while the date
 * methods work on a list the caller passes in. They all take the time from `now`, so a clock given
 * to the constructor governs them together.
 */
#include "services/market/earnings_service.h"

#include "environment/environment.h"
#include "services/market/market_data_service.h"
#include "utils/diagnostics/stack_trace.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace tarvolo {

EarningsService::EarningsService() : EarningsService(std::make_shared<MarketDataService>()) {}

EarningsService::EarningsService(std::shared_ptr<MarketDataService> market, Clock clock)
    : market_(std::move(market)), clock_(std::move(clock)) {}

EarningsService::~EarningsService() = default;

// An empty `clock_`, the constructor's default, means the real time.
DateTime EarningsService::now() const { return clock_ ? clock_() : DateTime::now(); }

QCoro::Task<std::vector<Earnings>> EarningsService::getEarnings(QString ticker) {
  // This local share keeps the market service alive through the await, even if this object is
  // destroyed meanwhile; nothing after the await touches a member.
  std::shared_ptr<MarketDataService> market = market_;
  std::exception_ptr failure;
  try {
    std::vector<Earnings> earnings = co_await market->getEarnings(ticker);
    co_return earnings;
  } catch (...) {
    failure = std::current_exception();
  }
  Environment &env = Environment::instance();
  env.logger().error(QStringLiteral("Failed to get earnings for ") + ticker, exceptionMessage(failure));
  env.captureException(failure, currentStackTrace());
  // A caller cannot tell this from a company without reports; the failure shows only in the log
  // and the crash report.
  co_return std::vector<Earnings>{};
}

std::optional<DateTime> EarningsService::nextEarningsDate(const std::vector<Earnings> &earnings) const {
  // Read once, so every report is compared with the same moment. With now at 100, dates 90, 120
  // and 110 give 110; a report at exactly 100 is neither next nor last, as both tests are strict.
  const std::int64_t t = now().microsecondsSinceEpoch();
  std::optional<DateTime> best;
  for (const Earnings &e : earnings)
    if (e.date.microsecondsSinceEpoch() > t && (!best || e.date.microsecondsSinceEpoch() < best->microsecondsSinceEpoch()))
      best = e.date;
  return best;
}

std::optional<DateTime> EarningsService::lastEarningsDate(const std::vector<Earnings> &earnings) const {
  // The mirror of `nextEarningsDate`: of the dates 70, 90 and 110 with now at 100, it gives 90.
  const std::int64_t t = now().microsecondsSinceEpoch();
  std::optional<DateTime> best;
  for (const Earnings &e : earnings)
    if (e.date.microsecondsSinceEpoch() < t && (!best || e.date.microsecondsSinceEpoch() > best->microsecondsSinceEpoch()))
      best = e.date;
  return best;
}

int EarningsService::daysUntil(const std::optional<DateTime> &date) const {
  if (!date) return -1;
  const std::int64_t diff = date->microsecondsSinceEpoch() - now().microsecondsSinceEpoch();
  // 36 hours ahead gives 1, and 12 hours in either direction gives 0.
  return int(diff / (86'400LL * 1'000'000LL));  // truncated toward zero
}

QString EarningsService::timingOf(const Earnings &earnings) {
  // A missing report time becomes empty text, which matches neither code and ends as "unknown".
  const QString time = earnings.reportTime.value_or(QString()).toUpper();
  if (time == QLatin1String("BMO")) return QStringLiteral("before_market");
  if (time == QLatin1String("AMC")) return QStringLiteral("after_market");
  return QStringLiteral("unknown");
}

// The event states an upcoming report whatever `days` holds, so it belongs only to a view that has
// one.
void EarningsService::trackEarningsViewed(int days, const QString &ticker) {
  Environment::instance().trackEvent(QStringLiteral("Earnings Widget Viewed"),
                                     Json{{"ticker", ticker.toStdString()},
                                          {"has_upcoming_earnings", true},
                                          {"days_until_earnings", days},
                                          {"widget", "earnings"},
                                          {"matomoName", "Earnings Widget"},
                                          {"matomoAction", "view"}});
}

}  // namespace tarvolo
