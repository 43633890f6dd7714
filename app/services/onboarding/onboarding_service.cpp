/*
 * Decides whether the onboarding is shown, stores its progress in the preferences and reports its
 * events. The completed flag drives the decision: isFirstTime reads it, shouldShow starts from it,
 * and markCompleted sets it, either when called directly or from shouldShow for an old account.
 * The current time comes from the clock given to the constructor, so the age check and the
 * completion date follow the same source.
 */
#include "services/onboarding/onboarding_service.h"

#include "environment/environment.h"

#include <cmath>

namespace tarvolo {

namespace {
QString onboardingKey(const char *key) { return QString::fromLatin1(key); }
}  // namespace

OnboardingService::OnboardingService(Clock clock) : clock_(std::move(clock)) {}

// An empty std::function tests as false; calling it would throw std::bad_function_call, so the
// system time steps in.
QDateTime OnboardingService::now() const { return clock_ ? clock_() : QDateTime::currentDateTime(); }

bool OnboardingService::isFirstTime() const {
  // An absent value and a stored false both differ from optional(true), so both count as a first
  // time.
  return Environment::instance().prefs().getBool(onboardingKey(kCompletedKey)) != std::optional<bool>(true);
}

qint64 OnboardingService::accountAgeDays(const QDateTime &createdAt, const QDateTime &now) {
  // An account 7 days and 23 hours old gives 687,600,000,000 microseconds, which divides to 7 and
  // still passes shouldShow; at exactly 8 days the result is 8 and it no longer does. A creation
  // time 12 hours in the future gives 0, not -1.
  const qint64 micros = (now.toMSecsSinceEpoch() - createdAt.toMSecsSinceEpoch()) * 1000;
  return micros / 86'400'000'000LL;  // C++ division truncates toward zero
}

bool OnboardingService::shouldShow() const {
  if (!isFirstTime()) return false;
  const std::optional<User> user = Environment::instance().getLocalUser();
  if (!user) return true;
  const qint64 age = accountAgeDays(user->createdAt.toQDateTime(), now());
  if (age > kMaxAccountAgeDays) {
    // Although const, this call writes to the preferences: the next shouldShow already returns at
    // the isFirstTime check, without looking at the user.
    markCompleted();
    return false;
  }
  return true;
}

OnboardingStatus OnboardingService::getStatus() const {
  auto &prefs = Environment::instance().prefs();
  OnboardingStatus status;
  status.isCompleted = prefs.getBool(onboardingKey(kCompletedKey)).value_or(false);
  status.completedDate = prefs.getString(onboardingKey(kCompletedDateKey));
  // Nothing stored reads as 0, the same as a stored page 0.
  status.lastViewedPage = prefs.getInt(onboardingKey(kLastPageKey)).value_or(0);
  return status;
}

QList<OnboardingPage> OnboardingService::getPages() const {
  return {
      {QStringLiteral("assets/screenshots/mob-search.jpg"), QStringLiteral("Stop losing money!"),
       QStringLiteral("We scan whole market and show you the best option trades among all companies, expirations and "
                      "strikes.")},
      {QStringLiteral("assets/screenshots/mob-searching.jpg"), QStringLiteral("Spend less time trading"),
       QStringLiteral("Our scanner is 100% automated. Select companies and strategies, and we will find best trades "
                      "for you.")},
      {QStringLiteral("assets/screenshots/mobile-trade-2.jpg"), QStringLiteral("Trade your favorites"),
       QStringLiteral("Select and work only with your favorite companies and strategies")},
      {QStringLiteral("assets/screenshots/mob-trades-full.jpg"), QStringLiteral("Trade on your terms"),
       QStringLiteral("Adjust strategy parameters to your needs and trade on your terms.")},
      {QStringLiteral("assets/screenshots/mobile-trade.jpg"), QStringLiteral("Learn!"),
       QStringLiteral("We show detailed info about companies and strategies, so you always know what you trade.")},
  };
}

void OnboardingService::markCompleted() const {
  auto &prefs = Environment::instance().prefs();
  // isFirstTime looks only at this flag; the date is read back just by getStatus. A second call
  // overwrites the date with the later time.
  prefs.setBool(onboardingKey(kCompletedKey), true);
  // Local time, ISO-8601 without a zone suffix.
  prefs.setString(onboardingKey(kCompletedDateKey), now().toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
}

// The index is stored as given, without a check against getPages, and a stored value does not
// follow when pages are reordered or removed.
void OnboardingService::saveLastPage(int index) const {
  Environment::instance().prefs().setInt(onboardingKey(kLastPageKey), index);
}

void OnboardingService::trackScreenOpen() const {
  // The flag is read when the event is sent, so after markCompleted the event reports false.
  Environment::instance().trackScreenOpen(QStringLiteral("Onboarding"), Json{{"isFirstTime", isFirstTime()}});
}

void OnboardingService::trackPageView(int index, const QString &title) const {
  Json properties = Json::object();
  properties["pageIndex"] = index;
  properties["pageTitle"] = title.toStdString();
  properties["screen"] = ("Onboarding Page " + QString::number(index)).toStdString();
  Environment::instance().trackEvent(QStringLiteral("Onboarding Page View"), properties);
}

qint64 OnboardingService::completionPercentage(int currentPage, int pageCount) {
  if (pageCount <= 0) return 0;
  // Dividing as doubles keeps the fraction: 2 of 5 gives 40, and 1 of 8 gives 12.5, rounded to 13.
  // The result is not capped, so 6 of 5 gives 120.
  return static_cast<qint64>(std::round(double(currentPage) / double(pageCount) * 100.0));
}

void OnboardingService::trackSkip(int currentPage, int pageCount) const {
  Json properties = Json::object();
  properties["screen"] = "Onboarding Skip";
  properties["matomoName"] = "Onboarding Skip";
  properties["matomoAction"] = "Onboarding Skip";
  properties["skippedFromPage"] = currentPage;
  properties["totalPages"] = pageCount;
  properties["completionPercentage"] = completionPercentage(currentPage, pageCount);
  Environment::instance().trackEvent(QStringLiteral("Onboarding Skip"), properties);
}

}  // namespace tarvolo
