/*
 * Checks how completed tutorials travel between the local preferences store and the backend, and
 * which events the tracker reports. The first group of tests answers from a server with canned
 * responses and reads back the requests it got; the second talks to the demo backend, which
 * remembers uploads, so a merge can be checked on both sides. Local state is seeded and read
 * through the fixture's prefs, under "tutorial_completed_" plus the tutorial key. Remote errors
 * are mostly swallowed by the services, so the tests look for them in the collected log lines.
 */
#include "support/analytics_fixture.h"

#include "services/tutorial/tutorial_analytics_tracker.h"
#include "services/tutorial/tutorial_progress_remote_service.h"
#include "services/tutorial/tutorial_service.h"

namespace tarvolo::testing {
namespace {

class TutorialRemoteTest : public BackendTest {
 protected:
  // The service is built anew on each call, but over the same prefs, so flags a test has put there
  // beforehand are visible to it.
  TutorialService service() { return TutorialService(prefs, TutorialProgressRemoteService(ApiClient::instance())); }
  static QString tutorialsPath() { return api(QStringLiteral("/users/me/tutorials")); }
};

TEST_F(TutorialRemoteTest, FetchReadsTextKeysAndNeverFails) {
  struct FetchCase {
    const char *name;
    CannedResponse answer;
    QStringList expected;
    // A failed fetch and an empty one both yield an empty list; the log line is what tells them
    // apart.
    bool logged;
  };
  // In the first case 5 is not text, "x" is no object and {"other": 1} has no key, so they are
  // skipped without a log line, and the second "home" is dropped as a duplicate. A container of
  // the wrong shape is treated as an error instead.
  const std::vector<FetchCase> cases = {
      {"objects with text keys only",
       CannedResponse::envelope(Json::parse(R"({"tutorials": [{"tutorialKey": "home"}, {"tutorialKey": 5}, "x", {"tutorialKey": "home"}, {"other": 1}, {"tutorialKey": "sidebar", "completedAt": "2024-01-01"}]})")),
       {QStringLiteral("home"), QStringLiteral("sidebar")}, false},
      {"no tutorials member", CannedResponse::envelope(Json::object()), {}, false},
      {"tutorials is an object", CannedResponse::envelope(Json::parse(R"({"tutorials": {"tutorialKey": "home"}})")), {}, true},
      {"data is a list", CannedResponse::envelope(Json::array()), {}, true},
      {"server failure", CannedResponse::failure(500, QStringLiteral("SERVER_ERROR"), QStringLiteral("down")), {}, true},
  };
  for (const FetchCase &c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, an error line from an earlier case would still be found in a later one.
    logLines.clear();
    server.on("GET", tutorialsPath(), c.answer);
    EXPECT_EQ(runTask(TutorialProgressRemoteService(ApiClient::instance()).fetchCompleted()), c.expected);
    EXPECT_EQ(logsContain(QStringLiteral("TutorialProgressRemoteService.fetchCompleted error: ")), c.logged);
  }
}

TEST_F(TutorialRemoteTest, MarkCompletedKeepsTheLocalFlagWhenTheServerFails) {
  server.on("PUT", tutorialsPath() + QStringLiteral("/home"), CannedResponse::failure(500, QStringLiteral("SERVER_ERROR"), QStringLiteral("down")));
  TutorialService tutorials = service();
  EXPECT_FALSE(tutorials.isCompleted(QStringLiteral("home")));
  // The task ends normally although the server answers 500; an exception here would fail the test.
  runTask(tutorials.markCompleted(QStringLiteral("home")));
  EXPECT_TRUE(tutorials.isCompleted(QStringLiteral("home")));
  // One first attempt plus three repeats.
  EXPECT_EQ(server.count("PUT", tutorialsPath() + QStringLiteral("/home")), 4);  // a PUT may be repeated
  EXPECT_TRUE(logsContain(QStringLiteral("TutorialProgressRemoteService.markCompleted error: ")));
  // A key is one path segment, whatever it holds.
  server.clearRequests();
  runTask(tutorials.markCompleted(QStringLiteral("a/../b")));
  ASSERT_EQ(server.requests().size(), 1);
  // Both slashes are encoded and the dots stay, so ".." cannot act as a step up in the path.
  EXPECT_EQ(server.requests()[0].encodedPath, tutorialsPath() + QStringLiteral("/a%2F..%2Fb"));
}

TEST_F(TutorialRemoteTest, LocalCompletionCountsOnlyTrueFlags) {
  prefs->setBool(QStringLiteral("tutorial_completed_home"), true);
  prefs->setBool(QStringLiteral("tutorial_completed_sidebar"), false);
  // The text "true" is not a boolean, so this key must not count as completed.
  prefs->setString(QStringLiteral("tutorial_completed_seasonality"), QStringLiteral("true"));
  // The prefix counts only at the start of a key, not in its middle.
  prefs->setBool(QStringLiteral("other_tutorial_completed_x"), true);
  TutorialService tutorials = service();
  EXPECT_EQ(tutorials.localCompleted(), QStringList{QStringLiteral("home")});
  EXPECT_FALSE(tutorials.isCompleted(QStringLiteral("sidebar")));
  EXPECT_FALSE(tutorials.isCompleted(QStringLiteral("seasonality")));
}

TEST_F(TutorialRemoteTest, MergeWhileOfflineUploadsTheLocalKeysAndYieldsThem) {
  // Limits each attempt to two seconds, so a connection that hangs instead of being refused cannot
  // hold up the merge for long.
  ApiClient::instance().setAttemptTimeout(std::chrono::milliseconds(2000));
  qputenv("TARVOLO_API_BASE", HttpTestServer::closedPortUrl().toUtf8());
  prefs->setBool(QStringLiteral("tutorial_completed_home"), true);
  // The failed fetch contributes no keys, so the result is the local list alone. The upload is
  // still tried, which the second log line below shows.
  EXPECT_EQ(runTask(service().syncWithRemote()), QStringList{QStringLiteral("home")});
  EXPECT_TRUE(logsContain(QStringLiteral("TutorialProgressRemoteService.fetchCompleted error: ")));
  EXPECT_TRUE(logsContain(QStringLiteral("TutorialProgressRemoteService.markManyCompleted error: ")));
}

TEST_F(TutorialRemoteTest, AFailedLocalWriteFailsMarkCompletedAndTheMergeFallsBack) {
  class ReadOnlyPreferences : public platform::MemoryPreferences {
   public:
    bool refuse = false;
    // Returning false reports a failed write and leaves the stored value as it was.
    bool setBool(const QString &key, bool value) override {
      return refuse ? false : MemoryPreferences::setBool(key, value);
    }
  };
  auto store = std::make_shared<ReadOnlyPreferences>();
  store->setBool(QStringLiteral("tutorial_completed_sidebar"), true);
  // Set only after seeding, because "sidebar" could not be stored otherwise.
  store->refuse = true;
  TutorialService tutorials(store, TutorialProgressRemoteService(ApiClient::instance()));
  // The local write comes before the upload and its failure is thrown, so no PUT goes out for a
  // key that was not stored.
  EXPECT_ANY_THROW(runTask(tutorials.markCompleted(QStringLiteral("home"))));
  EXPECT_EQ(server.count("PUT", tutorialsPath() + QStringLiteral("/home")), 0);

  server.on("GET", tutorialsPath(), CannedResponse::envelope(Json::parse(R"({"tutorials": [{"tutorialKey": "home"}]})")));
  // The server knows "home" but it cannot be written locally, so the merge returns the local list,
  // not the union of both.
  EXPECT_EQ(runTask(tutorials.syncWithRemote()), QStringList{QStringLiteral("sidebar")});
}

TEST_F(TutorialRemoteTest, TrackerReportsStartAndSlides) {
  std::vector<std::pair<QString, Json>> tracked;
  // The reporter holds tracked by reference, so it may be called only while this test body runs.
  Environment::instance().setEventReporter([&](const QString &name, const Json &props) { tracked.push_back({name, props}); });
  const TutorialAnalyticsTracker tracker(QStringLiteral("seasonality"));
  tracker.trackStart(3);
  tracker.trackSlide(2);
  ASSERT_EQ(tracked.size(), 2u);
  EXPECT_EQ(tracked[0].first, QStringLiteral("tutorial_start_seasonality"));
  // Comparing the dumped text fixes the order of the members as well as their values. The start
  // event supplies slide 1 itself; the 3 passed in is the total.
  EXPECT_EQ(tracked[0].second.dump(), R"({"slide":1,"totalSlides":3,"platform":"osx"})");
  EXPECT_EQ(tracked[1].first, QStringLiteral("tutorial_slide_seasonality"));
  EXPECT_EQ(tracked[1].second.dump(), R"({"slide":2,"platform":"osx"})");
}

// The merge against the demo backend's record of the user's tutorials.
class TutorialMergeTest : public DemoSessionTest {
 protected:
  TutorialService service() { return TutorialService(prefs, TutorialProgressRemoteService(ApiClient::instance())); }
  // Matching by path prefix catches both the upload of one key and the upload of a list, while the
  // GET of a merge is left out.
  std::vector<demo::RecordedRequest> uploads() {
    std::vector<demo::RecordedRequest> out;
    for (const auto &r : demo->requests())
      if (r.method == "PUT" && r.path.startsWith(api(QStringLiteral("/users/me/tutorials")))) out.push_back(r);
    return out;
  }
};

TEST_F(TutorialMergeTest, ServerAndLocalKeysMeetOnBothSides) {
  signIn(QStringLiteral("user-t"));
  // Goes through the remote service alone, so the server knows "home" and the local store does
  // not.
  runTask(TutorialProgressRemoteService(ApiClient::instance()).markCompleted(QStringLiteral("home")));
  // Drops the PUT just made, so that uploads() sees only what the merge sends.
  demo->clearRequests();
  prefs->setBool(QStringLiteral("tutorial_completed_sidebar"), true);

  TutorialService tutorials = service();
  EXPECT_EQ(runTask(tutorials.syncWithRemote()), (QStringList{QStringLiteral("home"), QStringLiteral("sidebar")}));
  EXPECT_EQ(tutorials.localCompleted().size(), 2);
  EXPECT_TRUE(tutorials.isCompleted(QStringLiteral("home")));
  auto sent = uploads();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].path, api(QStringLiteral("/users/me/tutorials")));
  // Only the key the server lacked is sent; "home" is not repeated.
  EXPECT_EQ(sent[0].bodyJson(), Json::parse(R"({"tutorials": ["sidebar"]})"));

  // Now both sides agree: no upload at all.
  demo->clearRequests();
  EXPECT_EQ(runTask(tutorials.syncWithRemote()), (QStringList{QStringLiteral("home"), QStringLiteral("sidebar")}));
  EXPECT_TRUE(uploads().empty());

  // Another device of the same user sees both.
  auto other = std::make_shared<platform::MemoryPreferences>();
  EXPECT_EQ(runTask(TutorialService(other, TutorialProgressRemoteService(ApiClient::instance())).syncWithRemote()),
            (QStringList{QStringLiteral("home"), QStringLiteral("sidebar")}));
}

// A merge waiting on the backend while the environment lets its store go (it
// is reset and set up over another store) finishes over the store it began
// with, and keeps it alive until then.
TEST_F(TutorialMergeTest, AMergeKeepsItsStoreWhenTheEnvironmentMovesToAnother) {
  signIn(QStringLiteral("user-t"));
  runTask(TutorialProgressRemoteService(ApiClient::instance()).markCompleted(QStringLiteral("home")));
  prefs->setBool(QStringLiteral("tutorial_completed_sidebar"), true);
  // A weak pointer watches the store without keeping it alive.
  const std::weak_ptr<platform::MemoryPreferences> first = prefs;

  // A QCoro task runs at once up to its first wait, so the merge has its store before the switch
  // below. The service is a temporary that is gone after this statement, so the task cannot depend
  // on it.
  QCoro::Task<QStringList> merge = TutorialService().syncWithRemote();  // now waiting for the backend
  auto second = std::make_shared<platform::MemoryPreferences>();
  // The new store must be registered before init() runs, so that the environment is set up over
  // it.
  platform::PlatformRegistry::instance().provide<platform::PreferencesStore>(second);
  Environment::instance().resetForTesting();
  runTask(Environment::instance().init());
  // Gives up the fixture's own reference, so from here only the waiting merge can keep the first
  // store alive.
  prefs.reset();
  ASSERT_FALSE(first.expired());

  EXPECT_EQ(runTask(std::move(merge)), (QStringList{QStringLiteral("home"), QStringLiteral("sidebar")}));
  EXPECT_TRUE(first.expired());
  // Nothing of the merge may leak into the new store.
  EXPECT_TRUE(second->keys().isEmpty());
}

}  // namespace
}  // namespace tarvolo::testing
