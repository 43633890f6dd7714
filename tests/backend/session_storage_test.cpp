/*
 * Checks how the session token is read, cached, replaced and removed, and how clearing the user's
 * data takes the stored entries away. Each test starts with one token in the secure store and a
 * set of preference entries, and both stores report removals into one shared list. The token tests
 * count store reads to tell a cached answer from a fresh one, while the clearing tests compare the
 * removal list and the logged errors.
 */
#include "backend_fixture.h"

#include "services/session/clear_user_data.h"
#include "services/session/secure_storage_token_storage.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTimer>

namespace tarvolo::testing {
namespace {

// Spelled out here, so a changed key in the token storage fails the checks that look into the
// store directly.
const QString kTokenKey = QStringLiteral("user_access_token_nodejs");

class SessionStorageTest : public BackendTest {
 protected:
  // The base set-up comes first, because the hooks and entries below are put on the stores it
  // leaves in prefs and secure.
  void SetUp() override {
    BackendTest::SetUp();
    prefs->onRemove = [this](const QString &key) { removals.append(key); };
    // The prefix tells the two stores apart in the shared list, which thereby shows the order of
    // removals across both.
    secure->onRemove = [this](const QString &key) { removals.append(QStringLiteral("secure:") + key); };
    // The last key, onboarding_shown, is not user data: it is there to prove that clearing leaves
    // it alone.
    for (const char *key : {"user", "user_id_nodejs", "user_login_nodejs", "user_name_nodejs",
                            "unique_username_nodejs", "last_login_method", "onboarding_shown"}) {
      prefs->setString(QString::fromLatin1(key), QStringLiteral("v"));
    }
    storeSessionToken(QStringLiteral("session-1"));
  }
  QStringList removals;
};

TEST_F(SessionStorageTest, TokenStoreReadsWritesAndRemovesTheEntry) {
  auto &storage = SecureStorageTokenStorage::instance();
  EXPECT_EQ(runTask(storage.getToken()), QStringLiteral("session-1"));
  runTask(storage.saveToken(QStringLiteral("session-2")));
  // Asks the store itself, since getToken() could answer from its cache even if the write had
  // never arrived.
  EXPECT_EQ(secure->value(kTokenKey), QStringLiteral("session-2"));
  runTask(storage.deleteToken());
  runTask(storage.deleteToken());  // an absent entry is no failure
  EXPECT_FALSE(runTask(storage.getToken()).has_value());
}

TEST_F(SessionStorageTest, SignedInMeansANonBlankTokenAndStoreFailuresMeanNone) {
  auto &storage = SecureStorageTokenStorage::instance();
  EXPECT_TRUE(runTask(storage.hasToken()));
  for (const char *blank : {"", "  "}) {
    SCOPED_TRACE(blank);
    // The hasToken() call above has already seen session-1, so these checks hold only if the
    // stored blank is read in place of that earlier token.
    storeSessionToken(QString::fromLatin1(blank));
    EXPECT_FALSE(runTask(storage.hasToken()));  // an empty token is no session
    EXPECT_FALSE(runTask(storage.getToken()).has_value());
    // Reading a blank token gives none, but writing one throws, so a caller cannot end a session
    // by saving an empty text.
    EXPECT_THROW(runTask(storage.saveToken(QString::fromLatin1(blank))), std::invalid_argument);
  }
  storeSessionToken(QStringLiteral("session-1"));
  secure->failReads = true;
  EXPECT_FALSE(runTask(storage.hasToken()));
  // With no store registered, reading still just means no token, while saving throws because the
  // token would otherwise be lost unnoticed.
  platform::PlatformRegistry::instance().remove<platform::SecureStore>();
  EXPECT_FALSE(runTask(storage.getToken()).has_value());
  EXPECT_THROW(runTask(storage.saveToken(QStringLiteral("t"))), std::runtime_error);
}

TEST_F(SessionStorageTest, TheTokenIsReadOnceAndKeptUntilItChanges) {
  auto &storage = SecureStorageTokenStorage::instance();
  server.on("GET", QStringLiteral("*"), CannedResponse::envelope(Json::object()));
  auto &client = ApiClient::instance();
  // Each request needs the token for its header. The first one reads the store; the other four and
  // hasToken() below use the kept value, which gives the single read.
  for (int i = 0; i < 5; ++i) runTask(client.get(QStringLiteral("/thing"), [](const Json &) { return 0; }));
  EXPECT_TRUE(runTask(storage.hasToken()));
  EXPECT_EQ(secure->reads, 1);
  EXPECT_EQ(server.requests().last().header("Authorization"), "Bearer session-1");

  // A write or a removal through the storage is what the next read gives,
  // without asking the store.
  runTask(storage.saveToken(QStringLiteral("session-2")));
  EXPECT_EQ(runTask(storage.getToken()), QStringLiteral("session-2"));
  runTask(storage.deleteToken());
  EXPECT_FALSE(runTask(storage.hasToken()));
  // Still one read after a save and a delete, so the absence of a token is remembered as well as
  // its value.
  EXPECT_EQ(secure->reads, 1);

  // A failed read is not kept: the next call asks again.
  storeSessionToken(QStringLiteral("session-3"));
  secure->failReads = true;
  EXPECT_FALSE(runTask(storage.getToken()).has_value());
  secure->failReads = false;
  EXPECT_EQ(runTask(storage.getToken()), QStringLiteral("session-3"));

  // Another store (a new registration) is read afresh.
  auto other = std::make_shared<RecordingSecureStore>();
  // The storage still holds session-3 from the first store at this point, so a cache not tied to
  // its store would return that here.
  other->setValue(QString::fromLatin1(SecureStorageTokenStorage::kTokenKey), QStringLiteral("session-4"));
  platform::PlatformRegistry::instance().provide<platform::SecureStore>(other);
  EXPECT_EQ(runTask(storage.getToken()), QStringLiteral("session-4"));
}

TEST_F(SessionStorageTest, AReadUnderWayWhileTheTokenChangesKeepsNothingStale) {
  // A store whose read answers only after a write has gone through.
  class SlowStore : public RecordingSecureStore {
   public:
    QCoro::Task<std::optional<QString>> read(const QString &key) override {
      // The value is taken before the pause, so the read returns what was stored when it began,
      // whatever is written during the 50 ms.
      std::optional<QString> before = value(key);
      co_await QCoro::sleepFor(std::chrono::milliseconds(50));
      co_return before;
    }
  };
  auto slow = std::make_shared<SlowStore>();
  slow->setValue(QString::fromLatin1(SecureStorageTokenStorage::kTokenKey), QStringLiteral("old"));
  platform::PlatformRegistry::instance().provide<platform::SecureStore>(slow);
  auto &storage = SecureStorageTokenStorage::instance();

  // A QCoro task starts running when it is called, so this read has already picked up "old" when
  // the save begins. It finishes after the save, and its late result must not replace the cached
  // "new".
  auto pendingRead = storage.getToken();
  runTask(storage.saveToken(QStringLiteral("new")));
  EXPECT_EQ(runTask(std::move(pendingRead)), QStringLiteral("old"));  // what that reader asked for
  EXPECT_EQ(runTask(storage.getToken()), QStringLiteral("new"));
}

TEST_F(SessionStorageTest, ClearUserDataRemovesEntriesInOrder) {
  runTask(clearUserData());
  EXPECT_EQ(removals, QStringList({"user", "user_id_nodejs", "user_login_nodejs", "user_name_nodejs",
                                   "unique_username_nodejs", "secure:user_access_token_nodejs",
                                   "last_login_method"}));
  EXPECT_FALSE(secure->value(kTokenKey).has_value());
  // Seeded in SetUp() and absent from the list above, so only the listed entries go.
  EXPECT_TRUE(prefs->containsKey(QStringLiteral("onboarding_shown")));
  EXPECT_TRUE(errorLines.isEmpty());
}

TEST_F(SessionStorageTest, ClearUserDataStopsAtTheFirstFailureAndOnlyLogsIt) {
  prefs->refuseRemoval = QStringLiteral("user_login_nodejs");
  runTask(clearUserData());
  // The refused key is in the list as well: the hook records attempts, not successes. The two
  // entries before it are gone, and everything after it, the token included, stays.
  EXPECT_EQ(removals, QStringList({"user", "user_id_nodejs", "user_login_nodejs"}));
  EXPECT_TRUE(prefs->containsKey(QStringLiteral("user_name_nodejs")));
  EXPECT_EQ(secure->value(kTokenKey), QStringLiteral("session-1"));
  ASSERT_EQ(errorLines.size(), 1);
  EXPECT_TRUE(errorLines.first().startsWith(QStringLiteral("Failed to clear user data: ")));

  // An uninitialised environment is such a failure too.
  errorLines.clear();
  Environment::instance().resetForTesting();
  // Attached again after the reset, and keeping error lines only, so the list compared below holds
  // just the failure.
  Environment::instance().logger().setSink([this](LogLevel level, const QString &line) {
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
  storeSessionToken(QStringLiteral("session-1"));  // same session signs in again
  EXPECT_EQ(runTask(client.getRealtimeToken()), QStringLiteral("rt-1"));
  // The token text is rt-1 every time, so only the request count shows what happened: one fetch,
  // one cached answer, then a second fetch after clearing. Signing in with the same session shows
  // that clearing empties the cache, not a change of session token.
  EXPECT_EQ(server.count("POST", api("/auth/realtime-token")), 2);
}

}  // namespace
}  // namespace tarvolo::testing
