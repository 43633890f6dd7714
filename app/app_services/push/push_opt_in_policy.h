#pragma once

#include "platform/cloud_messaging.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>

namespace tarvolo {

namespace platform {
class PreferencesStore;
}

enum class PushOptInEligibility { alreadyAccepted, needsPrompt, cooldown };

// Whether the user has accepted push messages, must be asked, or declined
// less than 7 days ago; and the record of the user's answer. Failures of the
// store and of the status provider reach the caller.
class PushOptInPolicy {
 public:
  using StatusProvider = std::function<QCoro::Task<platform::PushAuthorizationStatus>()>;
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  static constexpr const char kPromptedKey[] = "push_opt_in_prompted";
  static constexpr const char kAcceptedKey[] = "push_opt_in_accepted";
  static constexpr const char kDeclinedAtKey[] = "push_opt_in_declined_at";
  static constexpr std::chrono::hours kCooldown{7 * 24};

  PushOptInPolicy(std::shared_ptr<platform::PreferencesStore> prefs, StatusProvider authorizationStatus, Clock clock = {});

  // Over the environment's preferences, the registered messaging client's
  // authorisation status and the system clock.
  static PushOptInPolicy forMessaging();
  // The authorisation status of the registered messaging client ("denied"
  // when there is none).
  static StatusProvider messagingAuthorizationStatus();

  QCoro::Task<PushOptInEligibility> evaluate() const;
  QCoro::Task<> recordDecision(bool accepted) const;

 private:
  std::chrono::system_clock::time_point now() const;

  // Shared: evaluate() keeps it across the wait for the system's status.
  std::shared_ptr<platform::PreferencesStore> prefs_;
  StatusProvider authorizationStatus_;
  Clock clock_;
};

}  // namespace tarvolo
