/*
 * Puts the onboarding cubit on screen as a spinner or a carousel and leaves for the home when it
 * is over. The screen owns the cubit and starts init(); the view redraws on each state change and
 * sends page changes and taps back to the cubit. Both ways out set left_, which keeps render()
 * from navigating again.
 */
#include "features/onboarding/screens/onboarding_screen.h"

#include "navigation/navigation.h"
#include "features/onboarding/widgets/onboarding_carousel.h"
#include "utils/async/async.h"
#include "widgets/loaders/progress_spinner.h"

#include <QStackedLayout>
#include <QVBoxLayout>

namespace tarvolo {

OnboardingView::OnboardingView(OnboardingCubitV2 &cubit, QWidget *parent) : QWidget(parent), cubit_(cubit) {
  setObjectName(QStringLiteral("onboarding-view"));
  stack_ = new QStackedLayout(this);
  spinnerPage_ = new QWidget(this);
  auto *centre = new QVBoxLayout(spinnerPage_);
  centre->addWidget(new ProgressSpinner(spinnerPage_), 0, Qt::AlignCenter);
  stack_->addWidget(spinnerPage_);
  connect(&cubit_, &CubitBase::stateChanged, this, &OnboardingView::render);
  // The signal reports only later changes, so the state the cubit already has is drawn by hand.
  render();
}

void OnboardingView::render() {
  const OnboardingStateV2 &state = cubit_.state();
  if (const auto *loaded = std::get_if<OnboardingLoadedV2>(&state)) {
    // The carousel is built once, from the first loaded state. Each page change comes back here as
    // a new loaded state, and rebuilding would throw away the page the user has just reached.
    if (!carousel_) {
      carousel_ = new OnboardingCarousel(loaded->pages, [this] { onSkipTapped(); }, this);
      connect(carousel_, &OnboardingCarousel::pageChanged, this, &OnboardingView::onPageChanged);
      stack_->addWidget(carousel_);
    }
    stack_->setCurrentWidget(carousel_);
    return;
  }
  stack_->setCurrentWidget(spinnerPage_);
  // Nothing to show: the onboarding is done or could not load.
  const auto *completed = std::get_if<OnboardingCompletedV2>(&state);
  // A completion with wasShown set comes from the user's tap, where onSkipTapped() does the
  // navigating itself.
  const bool notDue = completed && !completed->wasShown;
  if ((notDue || std::holds_alternative<OnboardingErrorV2>(state)) && !left_) {
    left_ = true;
    Navigation::current().go(QStringLiteral("/home"));
  }
}

void OnboardingView::onPageChanged(int index) { cubit_.goToPage(index); }

void OnboardingView::onSkipTapped() {
  cubit_.complete();
  left_ = true;
  Navigation::current().go(QStringLiteral("/home"));
}

OnboardingScreen::OnboardingScreen(QWidget *parent) : OnboardingScreen(nullptr, parent) {}

OnboardingScreen::OnboardingScreen(std::unique_ptr<OnboardingCubitV2> cubit, QWidget *parent)
    : QWidget(parent), cubit_(std::move(cubit)) {
  setObjectName(QStringLiteral("onboarding-screen"));
  if (!cubit_) cubit_ = std::make_unique<OnboardingCubitV2>();
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  view_ = new OnboardingView(*cubit_, this);
  layout->addWidget(view_);
  // Started after the view exists and is connected, so that the view follows the states from
  // loading onwards.
  fireAndForget(cubit_->init());
}

OnboardingScreen::~OnboardingScreen() {
  if (cubit_) cubit_->closeNow();
}

}  // namespace tarvolo
