#pragma once

#include "state/safe_cubit.h"
#include "features/onboarding/blocs/onboarding_state_v2.h"
#include "services/onboarding/onboarding_service.h"

#include <QCoro/QCoroTask>

namespace tarvolo {

// The onboarding's state holder: decides whether the pages show, follows
// the page the user is on and records the finish.
class OnboardingCubitV2 : public SafeCubit<OnboardingStateV2> {
 public:
  explicit OnboardingCubitV2(OnboardingService service = OnboardingService(), QObject *parent = nullptr);

  QCoro::Task<> init();
  void goToPage(int index);
  void complete();

  const OnboardingService &service() const { return service_; }

 private:
  OnboardingService service_;
};

}  // namespace tarvolo
