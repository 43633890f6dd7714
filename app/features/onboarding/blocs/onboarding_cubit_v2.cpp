/*
 * Drives the onboarding through its states and reports each step to the service. init() ends in
 * completed when nothing is due, in loaded with the pages and a start page, or in error when
 * something throws. goToPage() and complete() act only on the loaded state and do nothing before
 * it or after the finish.
 */
#include "features/onboarding/blocs/onboarding_cubit_v2.h"

#include "utils/diagnostics/stack_trace.h"
#include "environment/environment.h"

#include <algorithm>

namespace tarvolo {

// The last page is tested first, so a single page, being both first and last, reads "Get started".
QString onboardingButtonText(int currentPage, int pageCount) {
  if (currentPage == pageCount - 1) return QStringLiteral("Get started");
  if (currentPage == 0) return QStringLiteral("Let's go");
  return QStringLiteral("Continue");
}

OnboardingCubitV2::OnboardingCubitV2(OnboardingService service, QObject *parent)
    : SafeCubit<OnboardingStateV2>(OnboardingInitialV2{}, parent), service_(std::move(service)) {}

QCoro::Task<> OnboardingCubitV2::init() {
  emit(OnboardingLoadingV2{});
  try {
    service_.trackScreenOpen();
    if (!service_.shouldShow()) {
      // The false marks an onboarding that never appeared, which the view takes as its cue to
      // leave; complete() passes true.
      emit(OnboardingCompletedV2{QDateTime::currentDateTime(), 0, false});
      co_return;
    }
    const QList<OnboardingPage> pages = service_.getPages();
    const OnboardingStatus status = service_.getStatus();
    const qint64 stored = status.lastViewedPage;
    // A stored page outside the list (an older app had more pages) starts
    // at the nearest page that exists.
    const int lastIndex = std::max(0, int(pages.size()) - 1);
    // With four pages a stored 6 becomes 3 and a stored -1 becomes 0. The max above keeps the
    // upper bound at 0 for an empty list, since clamp needs its bounds in order.
    const int currentPage = int(std::clamp<qint64>(stored, 0, lastIndex));
    const bool firstTime = service_.isFirstTime();
    emit(OnboardingLoadedV2{pages, currentPage, onboardingButtonText(currentPage, int(pages.size())), firstTime,
                            !firstTime, status});
    if (!pages.isEmpty()) service_.trackPageView(currentPage, pages[currentPage].title);
  } catch (...) {
    const auto error = std::current_exception();
    auto &env = Environment::instance();
    env.logger().error(QStringLiteral("Failed to initialize onboarding: "), exceptionMessage(error));
    env.captureException(error, currentStackTrace());
    emit(OnboardingErrorV2{QStringLiteral("Failed to load onboarding"), error});
  }
  co_return;
}

void OnboardingCubitV2::goToPage(int index) {
  const auto *loaded = std::get_if<OnboardingLoadedV2>(&state());
  if (!loaded) return;
  OnboardingLoadedV2 next = *loaded;
  service_.saveLastPage(index);
  // The range test guards the lookup of the page's title.
  if (index >= 0 && index < next.pages.size()) service_.trackPageView(index, next.pages[index].title);
  next.currentPage = index;
  next.buttonText = onboardingButtonText(index, int(next.pages.size()));
  emit(std::move(next));
}

void OnboardingCubitV2::complete() {
  const auto *loaded = std::get_if<OnboardingLoadedV2>(&state());
  if (!loaded) return;
  const int pageCount = int(loaded->pages.size());
  service_.trackSkip(loaded->currentPage, pageCount);
  service_.markCompleted();
  emit(OnboardingCompletedV2{QDateTime::currentDateTime(), pageCount, true});
}

}  // namespace tarvolo
