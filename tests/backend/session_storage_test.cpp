#include "backend_fixture.h"

#include "models/user/user_model.h"
#include "services/session/clear_user_data.h"
#include "services/session/secure_storage_token_storage.h"

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

const QString kTokenKey = QStringLiteral("user_access_token_nodejs");

class SessionStorageTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    prefs->onRemove = [this](const QString &key) { removals.append(key); };
    secure->onRemove = [this](const QString &key) { removals.append(QStringLiteral("secure:") + key); };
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
  EXPECT_EQ(secure->value(kTokenKey), QStringLiteral("session-2"));
  runTask(storage.deleteToken());
  runTask(storage.deleteToken());  // an absent entry is no failure
  EXPECT_FALSE(runTask(storage.getToken()).has_value());
}

TEST_F(SessionStorageTest, LoggedInMeansANonEmptyStoredTokenAndStoreFailuresMeanNone) {
  EXPECT_TRUE(runTask(User::isLoggedIn()));
  storeSessionToken(QString());
  EXPECT_FALSE(runTask(User::isLoggedIn()));  // an empty token is no session
  secure->failReads = true;
  EXPECT_FALSE(runTask(User::isLoggedIn()));
  platform::PlatformRegistry::instance().remove<platform::SecureStore>();
  EXPECT_FALSE(runTask(SecureStorageTokenStorage::instance().getToken()).has_value());
  EXPECT_THROW(runTask(SecureStorageTokenStorage::instance().saveToken(QStringLiteral("t"))), std::runtime_error);
}

TEST_F(SessionStorageTest, ClearUserDataRemovesEntriesInOrder) {
  runTask(clearUserData());
  EXPECT_EQ(removals, QStringList({"user", "user_id_nodejs", "user_login_nodejs", "user_name_nodejs",
                                   "unique_username_nodejs", "secure:user_access_token_nodejs",
                                   "last_login_method"}));
  EXPECT_FALSE(secure->value(kTokenKey).has_value());
  EXPECT_TRUE(prefs->containsKey(QStringLiteral("onboarding_shown")));
  EXPECT_TRUE(errorLines.isEmpty());
}

TEST_F(SessionStorageTest, ClearUserDataStopsAtTheFirstFailureAndOnlyLogsIt) {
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
  EXPECT_EQ(server.count("POST", api("/auth/realtime-token")), 2);
}

}  // namespace
}  // namespace tarvolo::testing
