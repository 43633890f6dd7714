#pragma once

#include "features/onboarding/blocs/onboarding_cubit_v2.h"

#include <QWidget>

#include <memory>

class QStackedLayout;

namespace tarvolo {

class OnboardingCarousel;

// The onboarding's view over its state holder: the carousel while loaded, a
// spinner otherwise. Finishing records completion and goes to "/home"; an
// onboarding that is not due (or cannot load) goes there at once, so the
// user is never left on "/onboarding".
class OnboardingView : public QWidget {
  Q_OBJECT
 public:
  OnboardingView(OnboardingCubitV2 &cubit, QWidget *parent = nullptr);

  OnboardingCarousel *carousel() const { return carousel_; }

 private:
  void render();
  void onPageChanged(int index);
  void onSkipTapped();

  OnboardingCubitV2 &cubit_;
  QStackedLayout *stack_ = nullptr;
  QWidget *spinnerPage_ = nullptr;
  OnboardingCarousel *carousel_ = nullptr;
  bool left_ = false;
};

// The screen at "/onboarding": creates the state holder, starts it and shows its view.
class OnboardingScreen : public QWidget {
  Q_OBJECT
 public:
  explicit OnboardingScreen(QWidget *parent = nullptr);
  explicit OnboardingScreen(std::unique_ptr<OnboardingCubitV2> cubit, QWidget *parent = nullptr);
  ~OnboardingScreen() override;

  OnboardingCubitV2 &cubit() const { return *cubit_; }
  OnboardingView *view() const { return view_; }

 private:
  std::unique_ptr<OnboardingCubitV2> cubit_;
  OnboardingView *view_ = nullptr;
};

}  // namespace tarvolo
