/*
 * Checks the rules that decide whether the user should be asked about push messages, based on
 * three stored preferences, the system's authorization status and the clock. The fixture builds a
 * new policy for each call over one shared store, so state passes between calls only through the
 * preferences. One test walks a table of stored states, one follows recorded answers through time,
 * and the last makes the store and the status provider fail.
 */
#include "platform/memory_preferences.h"
#include "support/async_test.h"
#include "app_services/push/push_opt_in_policy.h"

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

using std::chrono::hours;
using std::chrono::milliseconds;
using std::chrono::system_clock;

class PushOptInPolicyTest : public ::testing::Test {
 protected:
  // The lambdas read status and now when they are called, so a test can change both between
  // evaluations. The counter shows whether the system was consulted.
  PushOptInPolicy policy() {
    return PushOptInPolicy(
        store,
        [this]() -> QCoro::Task<platform::PushAuthorizationStatus> {
          ++statusAsked;
          co_return status;
        },
        [this] { return now; });
  }
  // Drops the part below a millisecond: with the initial clock, 1714550400123.456 ms becomes
  // 1714550400123, the precision in which the decline time is stored.
  static qint64 epochMs(system_clock::time_point t) {
    return std::chrono::duration_cast<milliseconds>(t.time_since_epoch()).count();
  }

  // Must be declared before prefs, which is bound to the object it points to; members are
  // initialized in order of declaration.
  std::shared_ptr<platform::MemoryPreferences> store = std::make_shared<platform::MemoryPreferences>();
  platform::MemoryPreferences &prefs = *store;
  platform::PushAuthorizationStatus status = platform::PushAuthorizationStatus::denied;
  int statusAsked = 0;
  // A moment with sub-millisecond digits, as the system clock gives.
  system_clock::time_point now = system_clock::time_point(milliseconds(1'714'550'400'123)) + std::chrono::microseconds(456);
};

TEST_F(PushOptInPolicyTest, DecisionTable) {
  using E = PushOptInEligibility;
  using S = platform::PushAuthorizationStatus;
  // An empty optional means that the key is absent from the store, which is a different case from
  // a stored false.
  struct PolicyCase {
    const char *name;
    std::optional<bool> accepted;
    std::optional<system_clock::duration> declinedAgo;
    std::optional<bool> prompted;
    S status;
    E expected;
    bool asked;
  };
  // The cooldown lasts seven days with the end excluded: 167 hours still wait, 168 hours prompt
  // again. A decline time 48 hours ahead counts as cooldown. A stored acceptance wins over a
  // denied system status, and the system is asked only when the user was prompted but no answer is
  // stored.
  const std::vector<PolicyCase> cases = {
      {"fresh install", {}, {}, {}, S::authorized, E::needsPrompt, false},
      {"accepted", true, hours(1), true, S::denied, E::alreadyAccepted, false},
      {"declined 6 d 23 h ago", false, hours(6 * 24 + 23), true, S::authorized, E::cooldown, false},
      {"declined exactly 7 d ago", false, hours(7 * 24), true, S::authorized, E::needsPrompt, false},
      {"declined in the future", false, -hours(48), true, S::authorized, E::cooldown, false},
      {"answered, system says yes", {}, {}, true, S::authorized, E::alreadyAccepted, true},
      {"answered, system says no", {}, {}, true, S::denied, E::cooldown, true},
      {"answered, not determined", {}, {}, true, S::notDetermined, E::cooldown, true},
      {"prompted false", {}, {}, false, S::authorized, E::needsPrompt, false},
  };
  for (const PolicyCase &c : cases) {
    SCOPED_TRACE(c.name);
    // Needed in each round because evaluate itself may write an answer or a decline time.
    prefs.clear();
    statusAsked = 0;
    status = c.status;
    if (c.accepted) prefs.setBool(QStringLiteral("push_opt_in_accepted"), *c.accepted);
    if (c.prompted) prefs.setBool(QStringLiteral("push_opt_in_prompted"), *c.prompted);
    const std::optional<qint64> declinedAt =
        c.declinedAgo ? std::optional<qint64>(epochMs(now - *c.declinedAgo)) : std::nullopt;
    if (declinedAt) prefs.setInt(QStringLiteral("push_opt_in_declined_at"), *declinedAt);

    EXPECT_EQ(runTask(policy().evaluate()), c.expected);
    EXPECT_EQ(statusAsked > 0, c.asked);
    // An answer taken from the system is written back. Authorized becomes a stored acceptance,
    // while denied or undetermined starts a cooldown at the present time. In the other cases the
    // decline time must stay as it was, including absent.
    if (c.asked && c.expected == E::alreadyAccepted) {
      EXPECT_EQ(prefs.getBool(QStringLiteral("push_opt_in_accepted")), true);
      EXPECT_FALSE(prefs.containsKey(QStringLiteral("push_opt_in_declined_at")));
    } else if (c.asked) {
      EXPECT_EQ(prefs.getInt(QStringLiteral("push_opt_in_declined_at")), epochMs(now));
      EXPECT_FALSE(prefs.containsKey(QStringLiteral("push_opt_in_accepted")));
    } else {
      EXPECT_EQ(prefs.getInt(QStringLiteral("push_opt_in_declined_at")), declinedAt);
    }
  }
}

TEST_F(PushOptInPolicyTest, RecordedAnswersDriveTheNextEvaluation) {
  runTask(policy().recordDecision(false));
  EXPECT_EQ(prefs.getBool(QStringLiteral("push_opt_in_prompted")), true);
  EXPECT_EQ(prefs.getBool(QStringLiteral("push_opt_in_accepted")), false);
  EXPECT_EQ(prefs.getInt(QStringLiteral("push_opt_in_declined_at")), epochMs(now));
  EXPECT_EQ(runTask(policy().evaluate()), PushOptInEligibility::cooldown);

  // Lands exactly on the end of the cooldown, where prompting is allowed again.
  now += hours(7 * 24);
  EXPECT_EQ(runTask(policy().evaluate()), PushOptInEligibility::needsPrompt);

  runTask(policy().recordDecision(true));
  EXPECT_EQ(prefs.getBool(QStringLiteral("push_opt_in_accepted")), true);
  EXPECT_FALSE(prefs.containsKey(QStringLiteral("push_opt_in_declined_at")));
  status = platform::PushAuthorizationStatus::denied;  // withdrawn later in the system settings
  EXPECT_EQ(runTask(policy().evaluate()), PushOptInEligibility::alreadyAccepted);
  // Holds for the whole test: a recorded answer settles each evaluation without asking the system.
  EXPECT_EQ(statusAsked, 0);
}

TEST_F(PushOptInPolicyTest, StoreAndProviderFailuresReachTheCaller) {
  // Reports failure by returning false instead of throwing, so recordDecision has to check the
  // result and raise the error itself.
  class RefusingStore : public platform::MemoryPreferences {
   public:
    bool setBool(const QString &, bool) override { return false; }
  };
  auto refusing = std::make_shared<RefusingStore>();
  EXPECT_ANY_THROW(runTask(PushOptInPolicy(refusing, {}, [this] { return now; }).recordDecision(true)));

  // Prompted without a stored answer is the state in which evaluate reaches the status provider;
  // with an empty store it would finish before that.
  prefs.setBool(QStringLiteral("push_opt_in_prompted"), true);
  PushOptInPolicy failing(
      store,
      []() -> QCoro::Task<platform::PushAuthorizationStatus> {
        // The co_return below makes this lambda a coroutine, so the exception travels in the task
        // and appears when evaluate awaits it.
        const bool unavailable = true;
        if (unavailable) throw std::runtime_error("no messaging");
        co_return platform::PushAuthorizationStatus::authorized;
      },
      [this] { return now; });
  EXPECT_ANY_THROW(runTask(failing.evaluate()));
}

}  // namespace
}  // namespace tarvolo::testing
