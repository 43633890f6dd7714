/*
 * Decides whether to ask the user about push messages, from a prompted flag, an accepted flag and
 * a decline time kept in the preferences. Evaluation reads them in a fixed order and asks the
 * system only when they leave the question open, then stores what it learned. Recording an answer
 * writes the same keys, and a write that the store refuses surfaces as std::runtime_error.
 */
#include "app_services/push/push_opt_in_policy.h"

#include "platform/platform_registry.h"
#include "platform/preferences_store.h"
#include "environment/environment.h"

#include <stdexcept>

namespace tarvolo {

namespace {

QString optInKey(const char *key) { return QString::fromLatin1(key); }

void requireStored(bool stored, const char *key) {
  if (!stored) throw std::runtime_error(std::string("Could not store ") + key);
}

// A moment 1.5 ms before the epoch gives -2, where a truncating cast would give -1.
qint64 epochMilliseconds(std::chrono::system_clock::time_point moment) {
  using namespace std::chrono;
  // Floored, also before the epoch.
  return floor<milliseconds>(moment.time_since_epoch()).count();
}

}  // namespace

PushOptInPolicy::PushOptInPolicy(std::shared_ptr<platform::PreferencesStore> prefs, StatusProvider authorizationStatus,
                                 Clock clock)
    : prefs_(std::move(prefs)),
      authorizationStatus_(std::move(authorizationStatus)),
      clock_(clock ? std::move(clock) : Clock([] { return std::chrono::system_clock::now(); })) {}

PushOptInPolicy::StatusProvider PushOptInPolicy::messagingAuthorizationStatus() {
  return []() -> QCoro::Task<platform::PushAuthorizationStatus> {
    // Looked up each time the provider runs, so a client registered after the policy was built is
    // still found.
    auto messaging = platform::PlatformRegistry::instance().get<platform::CloudMessaging>();
    if (!messaging) co_return platform::PushAuthorizationStatus::denied;
    const platform::PushNotificationSettings settings = co_await messaging->notificationSettings();
    co_return settings.authorizationStatus;
  };
}

PushOptInPolicy PushOptInPolicy::forMessaging() {
  return PushOptInPolicy(Environment::instance().sharedPrefs(), messagingAuthorizationStatus());
}

std::chrono::system_clock::time_point PushOptInPolicy::now() const { return clock_(); }

QCoro::Task<PushOptInEligibility> PushOptInPolicy::evaluate() const {
  const PushOptInPolicy self = *this;  // outlives a caller that drops the policy, the store included
  platform::PreferencesStore &prefs = *self.prefs_;
  if (prefs.getBool(optInKey(kAcceptedKey)).value_or(false)) co_return PushOptInEligibility::alreadyAccepted;

  const std::optional<qint64> declinedAt = prefs.getInt(optInKey(kDeclinedAtKey));
  if (declinedAt) {
    const auto declined = std::chrono::system_clock::time_point(std::chrono::milliseconds(*declinedAt));
    // The comparison is strict: a decline 167 hours old is still in cooldown, one exactly 168
    // hours old is not.
    if (self.now() - declined < kCooldown) co_return PushOptInEligibility::cooldown;
  }
  // A decline time that gets this far has expired, so the user is asked again although the
  // prompted flag is set.
  if (!prefs.getBool(optInKey(kPromptedKey)).value_or(false) || declinedAt)
    co_return PushOptInEligibility::needsPrompt;

  // Answered before, never declined, not marked accepted: the system decides.
  const platform::PushAuthorizationStatus status = co_await self.authorizationStatus_();
  if (status == platform::PushAuthorizationStatus::authorized) {
    requireStored(prefs.setBool(optInKey(kAcceptedKey), true), kAcceptedKey);
    co_return PushOptInEligibility::alreadyAccepted;
  }
  // Any status other than authorized is stored as a decline from now, so later calls answer
  // cooldown without asking the system until the 7 days are over.
  requireStored(prefs.setInt(optInKey(kDeclinedAtKey), epochMilliseconds(self.now())), kDeclinedAtKey);
  co_return PushOptInEligibility::cooldown;
}

QCoro::Task<> PushOptInPolicy::recordDecision(bool accepted) const {
  platform::PreferencesStore &prefs = *prefs_;
  requireStored(prefs.setBool(optInKey(kPromptedKey), true), kPromptedKey);
  if (accepted) {
    requireStored(prefs.setBool(optInKey(kAcceptedKey), true), kAcceptedKey);
    if (prefs.containsKey(optInKey(kDeclinedAtKey)))
      requireStored(prefs.remove(optInKey(kDeclinedAtKey)), kDeclinedAtKey);
  } else {
    // Must overwrite an earlier acceptance, because evaluate checks that flag first and would
    // otherwise ignore the new decline.
    requireStored(prefs.setBool(optInKey(kAcceptedKey), false), kAcceptedKey);
    requireStored(prefs.setInt(optInKey(kDeclinedAtKey), epochMilliseconds(now())), kDeclinedAtKey);
  }
  co_return;
}

}  // namespace tarvolo
