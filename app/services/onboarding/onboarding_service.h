#pragma once

#include "models/onboarding/onboarding_page.h"
#include "models/onboarding/onboarding_status_model.h"

#include <QDateTime>
#include <QList>

#include <functional>

namespace tarvolo {

// The show-or-skip decision of the onboarding, its stored progress, its
// pages and its events. Keeps no state of its own; preferences go through
// the environment (which fails before it is initialised).
class OnboardingService {
 public:
  using Clock = std::function<QDateTime()>;

  static constexpr const char kCompletedKey[] = "onboarding_completed";
  static constexpr const char kCompletedDateKey[] = "onboarding_completed_date";
  static constexpr const char kLastPageKey[] = "onboarding_last_page";
  // Accounts older than this many whole days skip the onboarding.
  static constexpr qint64 kMaxAccountAgeDays = 7;

  explicit OnboardingService(Clock clock = {});

  // False only when "onboarding_completed" holds true.
  bool isFirstTime() const;
  // Not completed, and no stored user or one whose account is at most seven
  // whole days old. An older account is marked completed on the way.
  bool shouldShow() const;
  // What is stored: completed or not, when (when stored) and the last page viewed.
  OnboardingStatus getStatus() const;
  QList<OnboardingPage> getPages() const;
  void markCompleted() const;
  void saveLastPage(int index) const;

  void trackScreenOpen() const;
  void trackPageView(int index, const QString &title) const;
  void trackSkip(int currentPage, int pageCount) const;

  // Whole days from `createdAt` to `now`, truncated toward zero.
  static qint64 accountAgeDays(const QDateTime &createdAt, const QDateTime &now);
  // c / n x 100, rounded half away from zero; 0 for no pages.
  static qint64 completionPercentage(int currentPage, int pageCount);

 private:
  QDateTime now() const;
  Clock clock_;
};

}  // namespace tarvolo
