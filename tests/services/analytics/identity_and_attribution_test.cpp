/*
 * Checks two services that read and write the preferences around sign-in. One turns the stored
 * marketing attribution into a JSON object that begins with the login intent, and keeps it once it
 * has decoded. The other stores the linked user, sets the analytics id and records a joining event
 * if a link token is stored. Both are singletons, so a test puts the stored values in place first,
 * then calls the service and reads preferences, analytics and log lines.
 */
#include "support/analytics_fixture.h"

#include "services/analytics/link_identity_service.h"
#include "services/analytics/marketing_attribution_service.h"

namespace tarvolo::testing {
namespace {

class IdentityAndAttributionTest : public AnalyticsTest {
 protected:
  // The attribution service keeps a decoded result for the whole run, so it is reset before and
  // after each test; otherwise values would leak from one test into another.
  void SetUp() override {
    AnalyticsTest::SetUp();
    MarketingAttributionService::instance().resetForTesting();
  }
  void TearDown() override {
    MarketingAttributionService::instance().resetForTesting();
    AnalyticsTest::TearDown();
  }
  // Looks for the text anywhere in a line, so whatever the logger puts in front of it does not
  // matter.
  bool warned(const QString &prefix) const {
    for (const QString &line : logLines)
      if (line.contains(prefix)) return true;
    return false;
  }
};

TEST_F(IdentityAndAttributionTest, AttributionKeepsTheListedKeysAndIsAlwaysALogin) {
  struct AttributionCase {
    const char *name;
    std::optional<QString> stored;
    Json expected;
    bool warning;
  };
  // An empty text counts as nothing stored and gives no warning, unlike text that fails to decode
  // or decodes to a list. In the third row "af_sub5" is kept but "af_sub3" is not, and the stored
  // "signup" gives way to "login".
  const std::vector<AttributionCase> cases = {
      {"nothing stored", std::nullopt, Json{{"intent", "login"}}, false},
      {"empty text", QString(), Json{{"intent", "login"}}, false},
      {"listed keys only, nulls dropped, intent replaced and first",
       QStringLiteral(R"({"utm_source": "newsletter", "other": 1, "gclid": null, "intent": "signup", "af_sub5": 7, "af_sub3": "x"})"),
       Json{{"intent", "login"}, {"utm_source", "newsletter"}, {"af_sub5", 7}}, false},
      {"not JSON", QStringLiteral("{oops"), Json{{"intent", "login"}}, true},
      {"a JSON list", QStringLiteral("[1, 2]"), Json{{"intent", "login"}}, true},
  };
  for (const AttributionCase &c : cases) {
    SCOPED_TRACE(c.name);
    // Without this reset the first row that decodes would answer for the rows after it.
    MarketingAttributionService::instance().resetForTesting();
    logLines.clear();
    prefs->remove(QStringLiteral("zq_marketing_attribution"));
    if (c.stored) prefs->setString(QStringLiteral("zq_marketing_attribution"), *c.stored);
    const Json attribution = runTask(MarketingAttributionService::instance().getAttribution());
    // Compares the dumped text so that the position of "intent" at the front is checked too.
    EXPECT_EQ(attribution.dump(), c.expected.dump());
    EXPECT_EQ(warned(QStringLiteral("Failed to decode stored attribution: ")), c.warning);
  }
}

TEST_F(IdentityAndAttributionTest, AttributionIsReadAgainUntilItDecodesThenKept) {
  auto &service = MarketingAttributionService::instance();
  prefs->setString(QStringLiteral("zq_marketing_attribution"), QStringLiteral("not json"));
  // The fallback for unreadable text is not kept, which is why the next call sees the corrected
  // value.
  EXPECT_EQ(runTask(service.getAttribution()), Json({{"intent", "login"}}));

  prefs->setString(QStringLiteral("zq_marketing_attribution"), QStringLiteral(R"({"utm_medium": "cpc"})"));
  EXPECT_EQ(runTask(service.getAttribution()).dump(), R"({"intent":"login","utm_medium":"cpc"})");

  // Decoded once, kept for the run.
  prefs->setString(QStringLiteral("zq_marketing_attribution"), QStringLiteral(R"({"utm_medium": "email"})"));
  EXPECT_EQ(runTask(service.getAttribution()).dump(), R"({"intent":"login","utm_medium":"cpc"})");
}

TEST_F(IdentityAndAttributionTest, AttributionBeforeTheEnvironmentIsReadyIsOnlyTheIntent) {
  Environment::instance().resetForTesting();
  EXPECT_EQ(runTask(MarketingAttributionService::instance().getAttribution()), Json({{"intent", "login"}}));
  // The loading function throws without an environment, while getAttribution, called just before,
  // turns the same situation into the bare intent.
  EXPECT_ANY_THROW(runTask(MarketingAttributionService::instance().loadStoredAttribution()));
}

TEST_F(IdentityAndAttributionTest, PromotionStoresTheUserAndJoinsAStoredLinkToken) {
  struct PromotionCase {
    const char *name;
    std::optional<QString> token;
    bool joined;
  };
  const std::vector<PromotionCase> cases = {
      {"no link token", std::nullopt, false},
      {"empty link token", QString(), false},
      {"link token", QStringLiteral("lt-9"), true},
  };
  for (const PromotionCase &c : cases) {
    SCOPED_TRACE(c.name);
    analytics->events.clear();
    prefs->remove(QStringLiteral("zq_link_token"));
    if (c.token) prefs->setString(QStringLiteral("zq_link_token"), *c.token);
    runTask(LinkIdentityService::instance().promoteToUser(QStringLiteral("u-7")));
    EXPECT_EQ(prefs->getString(QStringLiteral("zq_last_linked_user_id")), QStringLiteral("u-7"));
    EXPECT_EQ(analytics->id, QStringLiteral("u-7"));
    if (c.joined) {
      // The event names both sides of the join, from the link token to the user. A missing or
      // empty token gives no event, though the user is stored and set in every row.
      ASSERT_EQ(analytics->events.size(), 1u);
      EXPECT_EQ(analytics->events[0].first, QStringLiteral("stitch_promote_to_user_id"));
      EXPECT_EQ(analytics->events[0].second.dump(), R"({"from":"lt-9","to":"u-7"})");
    } else {
      EXPECT_TRUE(analytics->events.empty());
    }
  }
}

TEST_F(IdentityAndAttributionTest, FailedPromotionIsLoggedReportedAndStopsThere) {
  // The store refuses the write: the analytics identity stays as it was.
  class RefusingPreferences : public platform::MemoryPreferences {
   public:
    bool setString(const QString &, const QString &) override { return false; }
  };
  // The refusing store must be registered before the environment is reset and started again, so
  // that init runs with it in place. The log sink is then set on the restarted environment.
  platform::PlatformRegistry::instance().provide<platform::PreferencesStore>(std::make_shared<RefusingPreferences>());
  Environment::instance().resetForTesting();
  runTask(Environment::instance().init());
  Environment::instance().logger().setSink([this](LogLevel, const QString &line) { logLines.append(line); });

  analytics->id = QStringLiteral("lt-1");
  runTask(LinkIdentityService::instance().promoteToUser(QStringLiteral("u-7")));
  // The old id survives because the refused write ends the promotion before the analytics id is
  // touched.
  EXPECT_EQ(analytics->id, QStringLiteral("lt-1"));
  EXPECT_TRUE(warned(QStringLiteral("Failed to promote analytics identity: ")));
  EXPECT_EQ(crash->messages.size(), 1);
}

}  // namespace
}  // namespace tarvolo::testing
