/*
 * Turns a company's earnings reports into one state for the view. `loadEarnings` emits loading,
 * fetches by ticker, and ends in loaded, in empty when there are no reports or none is upcoming,
 * or in error when the fetch fails.
 */
#include "widgets/trading/earnings_display_cubit.h"

#include "environment/environment.h"
#include "services/market/earnings_service.h"
#include "utils/diagnostics/stack_trace.h"

#include <exception>
#include <utility>

namespace tarvolo {

EarningsCubit::EarningsCubit() : EarningsCubit(std::make_shared<EarningsService>()) {}

EarningsCubit::EarningsCubit(std::shared_ptr<EarningsService> service)
    : SafeCubit<EarningsState>(EarningsInitialV2{}), service_(std::move(service)) {}

EarningsCubit::~EarningsCubit() = default;

// The company is taken by value: the coroutine may still run after the caller's object is gone.
QCoro::Task<> EarningsCubit::loadEarnings(Company company) {
  // The callbacks hold their own share of the service, so it lives as long as they do.
  std::shared_ptr<EarningsService> service = service_;
  emit(EarningsLoadingV2{});
  const QString ticker = company.ticker;
  const auto start = [service, ticker] { return service->getEarnings(ticker); };
  const auto apply = [this, service, ticker](std::vector<Earnings> earnings) {
    if (earnings.empty()) {
      emit(EarningsEmptyV2{QStringLiteral("No earnings data available")});
      return;
    }
    const std::optional<DateTime> next = service->nextEarningsDate(earnings);
    const std::optional<DateTime> last = service->lastEarningsDate(earnings);
    if (!next) {
      emit(EarningsEmptyV2{QStringLiteral("No upcoming earnings")});
      return;
    }
    EarningsLoadedV2 loaded;
    loaded.nextEarningsDate = *next;
    loaded.lastEarningsDate = last;
    // The first report with the matching date wins when several share it.
    for (const Earnings &e : earnings) {
      if (e.date == *next) {
        loaded.timing = EarningsService::timingOf(e);
        loaded.nextEstimatedEPS = e.estimatedEPS;
        break;
      }
    }
    if (last)
      for (const Earnings &e : earnings)
        if (e.date == *last) {
          loaded.lastActualEPS = e.actualEPS;
          break;
        }
    loaded.daysUntilEarnings = service->daysUntil(next);
    // Moved only now, because both searches above still read the list.
    loaded.earnings = std::move(earnings);
    // Kept aside for the tracking call, since `loaded` is given away on the next line.
    const int days = loaded.daysUntilEarnings;
    emit(std::move(loaded));
    EarningsService::trackEarningsViewed(days, ticker);
  };
  const auto failed = [this](const LoadError &) {
    emit(EarningsErrorV2{QStringLiteral("Failed to load earnings data"), QStringLiteral("EARNINGS_LOAD_ERROR")});
  };
  LoadFailure how(QStringLiteral("Failed to load earnings data: "));
  how.log = false;  // reported only, as it always was
  co_await loadOn(kEarningsLane, start, apply, failed, how);
}

}  // namespace tarvolo
