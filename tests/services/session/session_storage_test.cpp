/*
 * Checks how the session token in the secure store and the user entries in preferences are
 * written, read and removed together. The fixture seeds both stores and records removals from
 * either in one list, so a test can compare the order across the two. The token tests use the
 * storage singleton and count reads of the secure store to show what is answered from memory. The
 * clearing tests run clearUserData over the seeded entries, and the last group takes the seeded
 * session away again to drive SessionStore from a signed-out start.
 */
#include "support/backend_fixture.h"

#include "services/session/clear_user_data.h"
#include "services/session/secure_storage_token_storage.h"
#include "services/session/session_store.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTimer>

namespace tarvolo::testing {
namespace {

// Written out as a literal, so a change to the name SecureStorageTokenStorage stores under makes
// the lookups with this key fail.
const QString kTokenKey = QStringLiteral("user_access_token_nodejs");

class SessionStorageTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    // Both hooks append to the same list; the "secure:" prefix tells the stores apart.
    prefs->onRemove = [this](const QString &key) { removals.append(key); };
    secure->onRemove = [this](const QString &key) { removals.append(QStringLiteral("secure:") + key); };
    // clearUserData removes six of these seven; onboarding_shown is the one it has to leave.
    for (const char *key : {"user", "user_id_nodejs", "user_login_nodejs", "user_name_nodejs",
                            "unique_username_nodejs", "last_login_method", "onboarding_shown"}) {
      prefs->setString(QString::fromLatin1(key), QStringLiteral("v"));
    }
    storeSessionToken(QStringLiteral("session-1"));
  }
  // Holds refused removals as well: user_login_nodejs is listed in the test where its removal
  // fails.
  QStringList removals;
};

TEST_F(SessionStorageTest, TokenStoreReadsWritesAndRemovesTheEntry) {
  auto &storage = SecureStorageTokenStorage::instance();
  EXPECT_EQ(runTask(storage.getToken()), QStringLiteral("session-1"));
  runTask(storage.saveToken(QStringLiteral("session-2")));
  // Looks into the store itself, since getToken could answer from memory without anything having
  // been written.
  EXPECT_EQ(secure->value(kTokenKey), QStringLiteral("session-2"));
  runTask(storage.deleteToken());
  runTask(storage.deleteToken());  // an absent entry is no failure
  EXPECT_FALSE(runTask(storage.getToken()).has_value());
}

TEST_F(SessionStorageTest, SignedInMeansANonBlankTokenAndStoreFailuresMeanNone) {
  auto &storage = SecureStorageTokenStorage::instance();
  EXPECT_TRUE(runTask(storage.hasToken()));
  // The two spaces are not empty yet blank, so a plain check for emptiness would pass the first
  // round and fail the second.
  for (const char *blank : {"", "  "}) {
    SCOPED_TRACE(blank);
    storeSessionToken(QString::fromLatin1(blank));
    EXPECT_FALSE(runTask(storage.hasToken()));  // an empty token is no session
    EXPECT_FALSE(runTask(storage.getToken()).has_value());
    EXPECT_THROW(runTask(storage.saveToken(QString::fromLatin1(blank))), std::invalid_argument);
  }
  // A good token is back in place, so the false answer that follows can only come from the failing
  // read.
  storeSessionToken(QStringLiteral("session-1"));
  secure->failReads = true;
  EXPECT_FALSE(runTask(storage.hasToken()));
  // With no store registered a read just finds no token, while a save throws: its caller has to
  // learn that nothing was kept.
  platform::PlatformRegistry::instance().remove<platform::SecureStore>();
  EXPECT_FALSE(runTask(storage.getToken()).has_value());
  EXPECT_THROW(runTask(storage.saveToken(QStringLiteral("t"))), std::runtime_error);
}

TEST_F(SessionStorageTest, TheTokenIsReadOnceAndKeptUntilItChanges) {
  auto &storage = SecureStorageTokenStorage::instance();
  server.on("GET", QStringLiteral("*"), CannedResponse::envelope(Json::object()));
  auto &client = ApiClient::instance();
  // Five requests and the hasToken after them share one read of the store; the later ones take the
  // token from memory.
  for (int i = 0; i < 5; ++i) runTask(client.get(QStringLiteral("/thing"), [](const Json &) { return 0; }));
  EXPECT_TRUE(runTask(storage.hasToken()));
  EXPECT_EQ(secure->reads, 1);
  EXPECT_EQ(server.requests().last().header("Authorization"), "Bearer session-1");

  // A write or a removal through the storage is what the next read gives,
  // without asking the store.
  runTask(storage.saveToken(QStringLiteral("session-2")));
  EXPECT_EQ(runTask(storage.getToken()), QStringLiteral("session-2"));
  // Absence is remembered too: hasToken says no while the read count stays at 1.
  runTask(storage.deleteToken());
  EXPECT_FALSE(runTask(storage.hasToken()));
  EXPECT_EQ(secure->reads, 1);

  // A failed read is not kept: the next call asks again.
  storeSessionToken(QStringLiteral("session-3"));
  // The read must reach the failing store, so the absence remembered from deleteToken may not
  // survive storeSessionToken.
  secure->failReads = true;
  EXPECT_FALSE(runTask(storage.getToken()).has_value());
  secure->failReads = false;
  EXPECT_EQ(runTask(storage.getToken()), QStringLiteral("session-3"));

  // Another store (a new registration) is read afresh.
  auto other = std::make_shared<RecordingSecureStore>();
  // Put straight into the new store, so the storage can learn session-4 only by reading it.
  other->setValue(QString::fromLatin1(SecureStorageTokenStorage::kTokenKey), QStringLiteral("session-4"));
  platform::PlatformRegistry::instance().provide<platform::SecureStore>(other);
  EXPECT_EQ(runTask(storage.getToken()), QStringLiteral("session-4"));
}

// A read starts on the old value, a save finishes while it waits, and the late answer must not
// replace the newer token in memory.
TEST_F(SessionStorageTest, AReadUnderWayWhileTheTokenChangesKeepsNothingStale) {
  // A store whose read answers only after a write has gone through.
  class SlowStore : public RecordingSecureStore {
   public:
    QCoro::Task<std::optional<QString>> read(const QString &key) override {
      // Taken before the wait, so a write during the 50 ms leaves this read with the earlier
      // value.
      std::optional<QString> before = value(key);
      co_await QCoro::sleepFor(std::chrono::milliseconds(50));
      co_return before;
    }
  };
  auto slow = std::make_shared<SlowStore>();
  slow->setValue(QString::fromLatin1(SecureStorageTokenStorage::kTokenKey), QStringLiteral("old"));
  platform::PlatformRegistry::instance().provide<platform::SecureStore>(slow);
  auto &storage = SecureStorageTokenStorage::instance();

  // A QCoro task starts running at the call, not when it is awaited, so this read is already
  // waiting when the save begins.
  auto pendingRead = storage.getToken();
  runTask(storage.saveToken(QStringLiteral("new")));
  EXPECT_EQ(runTask(std::move(pendingRead)), QStringLiteral("old"));  // what that reader asked for
  // Would give "old" if the finished read had kept its result over the saved one.
  EXPECT_EQ(runTask(storage.getToken()), QStringLiteral("new"));
}

TEST_F(SessionStorageTest, ClearUserDataRemovesEntriesInOrder) {
  runTask(clearUserData());
  // The token goes after the five user entries and before last_login_method, so a failure among
  // those five leaves the session in place.
  EXPECT_EQ(removals, QStringList({"user", "user_id_nodejs", "user_login_nodejs", "user_name_nodejs",
                                   "unique_username_nodejs", "secure:user_access_token_nodejs",
                                   "last_login_method"}));
  EXPECT_FALSE(secure->value(kTokenKey).has_value());
  EXPECT_TRUE(prefs->containsKey(QStringLiteral("onboarding_shown")));
  EXPECT_TRUE(errorLines.isEmpty());
}

TEST_F(SessionStorageTest, ClearUserDataStopsAtTheFirstFailureAndOnlyLogsIt) {
  // The third removal is refused, so the steps after it do not run: the name and the token are
  // still there.
  prefs->refuseRemoval = QStringLiteral("user_login_nodejs");
  runTask(clearUserData());
  EXPECT_EQ(removals, QStringList({"user", "user_id_nodejs", "user_login_nodejs"}));
  EXPECT_TRUE(prefs->containsKey(QStringLiteral("user_name_nodejs")));
  EXPECT_EQ(secure->value(kTokenKey), QStringLiteral("session-1"));
  ASSERT_EQ(errorLines.size(), 1);
  EXPECT_TRUE(errorLines.first().startsWith(QStringLiteral("Failed to clear user data: ")));

  // An uninitialised environment is such a failure too.
  errorLines.clear();
  Environment::instance().resetForTesting();
  Environment::instance().logger().setSink([this](LogLevel level, const QString &line) {
    // Only error lines are collected, so that other output cannot upset the exact comparison
    // below.
    if (level == LogLevel::error) errorLines.append(line);
  });
  EXPECT_NO_THROW(runTask(clearUserData()));
  EXPECT_EQ(errorLines, QStringList({QStringLiteral("Failed to clear user data: ") + Environment::kNotInitialized}));
}

TEST_F(SessionStorageTest, ClearUserDataEmptiesTheRealtimeTokenCache) {
  server.on("POST", api("/auth/realtime-token"), CannedResponse::envelope(Json{{"token", "rt-1"}}));
  auto &client = ApiClient::instance();
  EXPECT_EQ(runTask(client.getRealtimeToken()), QStringLiteral("rt-1"));
  EXPECT_EQ(runTask(client.getRealtimeToken()), QStringLiteral("rt-1"));
  runTask(clearUserData());
  // The session token is the same as before, so a cache that merely compared session tokens would
  // still answer here. Three calls make two requests: the first, and this one after the clearing.
  storeSessionToken(QStringLiteral("session-1"));  // same session signs in again
  EXPECT_EQ(runTask(client.getRealtimeToken()), QStringLiteral("rt-1"));
  EXPECT_EQ(server.count("POST", api("/auth/realtime-token")), 2);
}

// The one writer of the session: what a sign-in stores, in which order,
// and what it leaves alone when it cannot start a session.
class SessionStoreTest : public SessionStorageTest {
 protected:
  void SetUp() override {
    SessionStorageTest::SetUp();
    // Takes back the two seeded preferences that a sign-in writes, so finding them later means
    // that begin stored them.
    for (const char *key : {"user_id_nodejs", "last_login_method"}) prefs->remove(QString::fromLatin1(key));
    runTask(SecureStorageTokenStorage::instance().deleteToken());
    // Comes last, because the removals above belong to the set-up and would otherwise be listed
    // ahead of a test's own.
    removals.clear();
  }
  static SignInResult result(std::optional<QString> token, const QString &userId) {
    SignInResult r;
    r.user.id = userId;
    r.token = std::move(token);
    return r;
  }
};

TEST_F(SessionStoreTest, ASignInStoresTheTokenTheUserAndTheMethod) {
  struct Case {
    const char *name;
    SignInResult result;
    LoginMethod method;
    // What must be stored afterwards; nullopt means that the entry is absent.
    std::optional<QString> token, userId, lastMethod;
    bool throws;
  };
  // The token decides: without a usable one begin throws and none of the three entries is written.
  // A missing user id costs only user_id_nodejs, while the token and the method are still stored.
  const std::vector<Case> cases = {
      {"google", result(QStringLiteral("tok-g"), QStringLiteral("u-1")), LoginMethod::google, QStringLiteral("tok-g"),
       QStringLiteral("u-1"), QStringLiteral("google"), false},
      {"phone", result(QStringLiteral("tok-p"), QStringLiteral("u-2")), LoginMethod::phone, QStringLiteral("tok-p"),
       QStringLiteral("u-2"), QStringLiteral("phone"), false},
      {"a user without id", result(QStringLiteral("tok"), QString()), LoginMethod::phone, QStringLiteral("tok"),
       std::nullopt, QStringLiteral("phone"), false},
      {"no token", result(std::nullopt, QStringLiteral("u-3")), LoginMethod::phone, std::nullopt, std::nullopt,
       std::nullopt, true},
      {"a blank token", result(QStringLiteral("  "), QStringLiteral("u-3")), LoginMethod::google, std::nullopt,
       std::nullopt, std::nullopt, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Each row needs an ended session to start from. "no token" expects no method, for example,
    // although the row before it stored "phone".
    runTask(SessionStore::instance().end());
    bool threw = false;
    // Caught by hand instead of with EXPECT_THROW, so the same checks on the stores follow both
    // outcomes.
    try {
      runTask(SessionStore::instance().begin(c.result, c.method));
    } catch (const std::exception &) {
      threw = true;
    }
    EXPECT_EQ(threw, c.throws);
    EXPECT_EQ(secure->value(kTokenKey), c.token);
    // Asks the storage as well as the store, so a rejected token that lingered in memory would be
    // noticed.
    EXPECT_EQ(runTask(SecureStorageTokenStorage::instance().getToken()), c.token);
    EXPECT_EQ(prefs->getString(QStringLiteral("user_id_nodejs")), c.userId);
    EXPECT_EQ(prefs->getString(QStringLiteral("last_login_method")), c.lastMethod);
  }
}

TEST_F(SessionStoreTest, ATokenThatCannotBeWrittenStoresNothingElse) {
  // With the token refused, neither preference may appear, or they would name a user and a method
  // for a session that does not exist.
  secure->failWrites = true;
  EXPECT_THROW(runTask(SessionStore::instance().begin(result(QStringLiteral("tok"), QStringLiteral("u-1")), LoginMethod::google)),
               std::runtime_error);
  EXPECT_FALSE(prefs->containsKey(QStringLiteral("user_id_nodejs")));
  EXPECT_FALSE(prefs->containsKey(QStringLiteral("last_login_method")));
}

TEST_F(SessionStoreTest, SignOutRemovesTheTokenAndTheUserIdEvenWhenOneStepFails) {
  runTask(SessionStore::instance().begin(result(QStringLiteral("tok"), QStringLiteral("u-1")), LoginMethod::phone));
  removals.clear();
  EXPECT_TRUE(runTask(SessionStore::instance().forgetSignIn()));
  // Narrower than clearUserData: just the token, then the user id.
  EXPECT_EQ(removals, QStringList({"secure:user_access_token_nodejs", "user_id_nodejs"}));
  EXPECT_EQ(prefs->getString(QStringLiteral("last_login_method")), QStringLiteral("phone"));  // the login screen's hint

  // The token entry refuses to go: the user id goes all the same, and the call says so.
  runTask(SessionStore::instance().begin(result(QStringLiteral("tok"), QStringLiteral("u-1")), LoginMethod::phone));
  // Affects the secure store alone, so the user id can still be removed. Unlike clearUserData,
  // forgetSignIn carries on past a failed step and reports it by returning false.
  secure->failRemovals = true;
  EXPECT_FALSE(runTask(SessionStore::instance().forgetSignIn()));
  EXPECT_FALSE(prefs->containsKey(QStringLiteral("user_id_nodejs")));
  EXPECT_FALSE(errorLines.isEmpty());
}

}  // namespace
}  // namespace tarvolo::testing
