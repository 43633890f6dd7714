/*
 * Describes the onboarding as a variant of five states, exactly one of which holds at a time.
 * Readers pick the alternative with std::get_if, so the data of one state cannot be read while
 * another is current.
 */
#pragma once

#include "models/onboarding/onboarding_page.h"
#include "models/onboarding/onboarding_status_model.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <exception>
#include <variant>

namespace tarvolo {

struct OnboardingInitialV2 {
  bool operator==(const OnboardingInitialV2 &) const = default;
};

struct OnboardingLoadingV2 {
  QString message = QStringLiteral("Preparing your journey...");
  bool operator==(const OnboardingLoadingV2 &) const = default;
};

struct OnboardingLoadedV2 {
  QList<OnboardingPage> pages;
  int currentPage = 0;
  QString buttonText;
  bool isFirstTime = true;
  // The cubit fills this with the opposite of isFirstTime.
  bool wasCompleted = false;
  OnboardingStatus status;
  bool operator==(const OnboardingLoadedV2 &) const = default;
};

struct OnboardingCompletedV2 {
  QDateTime completedAt;
  int pagesViewed = 0;
  bool wasShown = false;
  bool operator==(const OnboardingCompletedV2 &) const = default;
};

// Two exception pointers are equal only when they refer to the same exception object, so separate
// failures with the same message still compare as different states.
struct OnboardingErrorV2 {
  QString message = QStringLiteral("Failed to load onboarding");
  std::exception_ptr error;
  bool operator==(const OnboardingErrorV2 &) const = default;
};

using OnboardingStateV2 =
    std::variant<OnboardingInitialV2, OnboardingLoadingV2, OnboardingLoadedV2, OnboardingCompletedV2, OnboardingErrorV2>;

// "Get started" on the last page, else "Let's go" on the first, else "Continue".
QString onboardingButtonText(int currentPage, int pageCount);

}  // namespace tarvolo
