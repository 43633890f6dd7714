/*
 * Drives UserService and MyUserCubit against canned server routes, checking both the results and
 * the requests that were sent. A failed service call surfaces as UserServiceException: it carries
 * the backend's message, code and status when the request itself failed, and a fixed text when the
 * work around the request did. Reading the profile also writes the user's id and names to the
 * preferences, so a refused write fails that call too. The cubit's loadUser does not throw on a
 * failed load but ends with no user.
 */
#include "support/backend_fixture.h"

#include "app_services/user/my_user_cubit.h"
#include "services/user/user_service.h"

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

class UserServiceTest : public BackendTest {
 protected:
  // The service is a shared instance, so a test has to set its own routes and preferences rather
  // than count on a new service.
  UserService &service = UserService::instance();

  // Runs the task and hands back its exception for closer checks. If the task succeeds or fails
  // with another type, the test is marked as failed but goes on, and the "-" placeholder gives the
  // caller something to compare.
  template <typename T>
  UserServiceException expectFailure(QCoro::Task<T> task) {
    try {
      runTask(std::move(task));
    } catch (const UserServiceException &e) {
      return e;
    } catch (const std::exception &e) {
      ADD_FAILURE() << "failed with another error: " << e.what();
      return UserServiceException(QStringLiteral("-"));
    }
    ADD_FAILURE() << "the call did not fail";
    return UserServiceException(QStringLiteral("-"));
  }
};

TEST_F(UserServiceTest, ProfileStoresIdLoginNameAndUsername) {
  struct Case {
    const char *name;
    Json user;
    QString login;  // expected "user_login_nodejs"
  };
  const std::vector<Case> cases = {
      {"e-mail wins over phone",
       Json::parse(R"({"id": "u1", "email": "a@b.c", "phoneNumber": "+1555", "displayName": "Ann", "username": "ann"})"),
       QStringLiteral("a@b.c")},
      {"phone only", Json::parse(R"({"id": "u2", "phoneNumber": "+1555"})"), QStringLiteral("+1555")},
      {"neither keeps the earlier value", Json::parse(R"({"id": "u3"})"), QStringLiteral("+1555")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    server.clearRoutes();
    server.on("GET", api("/users/profile"), CannedResponse::envelope(c.user));
    User user = runTask(service.getProfile());
    EXPECT_EQ(user.id, QString::fromStdString(c.user["id"].get<std::string>()));
    EXPECT_EQ(prefs->getString(QStringLiteral("user_id_nodejs")), user.id);
    EXPECT_EQ(prefs->getString(QStringLiteral("user_login_nodejs")), c.login);
  }
  // Only the first user had a display name and a username, so these values also show that the two
  // later profiles did not erase them.
  EXPECT_EQ(prefs->getString(QStringLiteral("user_name_nodejs")), QStringLiteral("Ann"));
  EXPECT_EQ(prefs->getString(QStringLiteral("unique_username_nodejs")), QStringLiteral("ann"));
}

TEST_F(UserServiceTest, FailuresKeepTheBackendMessageWithItsCodeAndStatus) {
  server.on("GET", api("/users/profile"), CannedResponse::text(401, "<html>denied</html>", "text/html"));
  UserServiceException error = expectFailure(service.getProfile());
  // The body is HTML and holds no message or code, so both are derived from the status 401.
  EXPECT_EQ(error.message(), QStringLiteral("Authentication required"));
  EXPECT_EQ(error.toString(), QStringLiteral("Exception: Authentication required"));
  EXPECT_STREQ(error.what(), "Exception: Authentication required");
  EXPECT_EQ(error.statusCode(), 401);
  EXPECT_EQ(error.code(), QStringLiteral("UNAUTHORIZED"));
  EXPECT_TRUE(error.isUnauthorized());

  // A 401 whose body names no code is still recognisable by its status.
  server.on("GET", api("/users/profile"), CannedResponse::json(401, Json::parse(R"({"error": {"message": "Session ended"}})")));
  error = expectFailure(service.getProfile());
  // This body is JSON with a message but no code, so the general code is filled in and only the
  // status still marks the error as unauthorized.
  EXPECT_EQ(error.code(), QStringLiteral("HTTP_ERROR"));
  EXPECT_TRUE(error.isUnauthorized());
  // An exception made from a message alone has neither the status nor the code that would mark it.
  EXPECT_FALSE(UserServiceException(QStringLiteral("No internet connection")).isUnauthorized());
}

TEST_F(UserServiceTest, FailuresOutsideTheBackendCallBecomeTheFixedText) {
  struct Case {
    const char *name;
    QByteArray method;
    QString path;
    CannedResponse response;
    // Holds a function, not a task, because a QCoro task starts as soon as it is created and the
    // route has to be in place first.
    std::function<QCoro::Task<void>()> call;
    QString message;
  };
  // Awaits a task and drops its result, so calls with different result types fit one table. The
  // task is taken by value and therefore lives in the coroutine until it has finished.
  auto discard = [](auto task) -> QCoro::Task<void> { co_await std::move(task); };
  // The message shows where the failure arose. With ["AAPL", 3] the data is an object and gets
  // through the client, then the service rejects the 3 and uses its own text. With a list as data
  // the client already fails, giving "Failed to parse response".
  const std::vector<Case> cases = {
      {"user reader fails", "GET", api("/users/u1"), CannedResponse::envelope(Json{{"id", 5}}),
       // The user reader is the client's parse function: its failure is the client's.
       [&] { return discard(service.getUserById(QStringLiteral("u1"))); }, QStringLiteral("Failed to parse response")},
      {"non-text watchlist entry", "POST", api("/users/me/watchlist"),
       CannedResponse::envelope(Json::parse(R"({"watchlist": ["AAPL", 3]})")),
       [&] { return discard(service.addToWatchlist(QStringLiteral("AAPL"))); },
       QStringLiteral("Could not add to watchlist")},
      {"data not an object", "POST", api("/users/me/watchlist"), CannedResponse::envelope(Json::array()),
       [&] { return discard(service.addToWatchlist(QStringLiteral("AAPL"))); },
       QStringLiteral("Failed to parse response")},
      {"strategies not a list", "GET", api("/users/profile/strategies"),
       CannedResponse::envelope(Json{{"strategies", "LONG_CALL"}}), [&] { return discard(service.getStrategies()); },
       QStringLiteral("Could not get user strategies")},
      {"id that is no path segment", "DELETE", api("/users/me/watchlist/*"), CannedResponse::envelope(Json::object()),
       [&] { return discard(service.removeFromWatchlist(QStringLiteral(".."))); },
       QStringLiteral("Could not remove from watchlist")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    server.clearRoutes();
    // The check after the loop sees only what the last case sent, so the ".." case must stay last.
    server.clearRequests();
    server.on(c.method, c.path, c.response);
    UserServiceException error = expectFailure(c.call());
    EXPECT_EQ(error.message(), c.message);
  }
  // The refused segment never went out.
  EXPECT_EQ(server.requests().size(), 0);
}

TEST_F(UserServiceTest, ProfileFailsWithTheFixedTextWhenKeysCannotBeStored) {
  struct RefusingPrefs : platform::MemoryPreferences {
    // Reports every text write as failed, which hits the user id that getProfile stores.
    bool setString(const QString &, const QString &) override { return false; }
  };
  platform::PlatformRegistry::instance().provide<platform::PreferencesStore>(std::make_shared<RefusingPrefs>());
  // The environment has to be reset and set up again before the refusing store takes the place of
  // the fixture's.
  Environment::instance().resetForTesting();
  runTask(Environment::instance().init());
  server.on("GET", api("/users/profile"), CannedResponse::envelope(Json{{"id", "u1"}}));

  UserServiceException error = expectFailure(service.getProfile());
  EXPECT_EQ(error.message(), QStringLiteral("Could not get user data"));
  // The request itself succeeded and only storing failed, so there is no HTTP status to report.
  EXPECT_FALSE(error.statusCode().has_value());
}

TEST_F(UserServiceTest, WatchlistAndStrategiesReadTheirLists) {
  // An answer without the "watchlist" member is read as an empty list, not as an error.
  server.on("POST", api("/users/me/watchlist"), CannedResponse::envelope(Json{{"other", 1}}));
  server.on("DELETE", api("/users/me/watchlist/*"), CannedResponse::envelope(Json{{"watchlist", {"MSFT"}}}));
  // A null list is likewise read as empty, unlike the text value that makes getStrategies fail in
  // the table above.
  server.on("GET", api("/users/profile/strategies"), CannedResponse::envelope(Json{{"strategies", nullptr}}));
  server.on("PUT", api("/users/profile/strategies"),
            CannedResponse::envelope(Json{{"strategies", {"LONG_CALL", "SHORT_PUT"}}}));

  EXPECT_EQ(runTask(service.addToWatchlist(QStringLiteral("AAPL"))), QStringList());
  EXPECT_EQ(server.requests().last().json(), Json({{"ticker", "AAPL"}}));
  EXPECT_EQ(runTask(service.removeFromWatchlist(QStringLiteral("BRK/B"))), QStringList({"MSFT"}));
  // The slash in the ticker is encoded, so "BRK/B" stays a single path segment.
  EXPECT_EQ(server.requests().last().encodedPath, api("/users/me/watchlist/BRK%2FB"));
  EXPECT_EQ(runTask(service.getStrategies()), QStringList());
  EXPECT_EQ(runTask(service.updateStrategies({"LONG_CALL", "SHORT_PUT"})), QStringList({"LONG_CALL", "SHORT_PUT"}));
  EXPECT_EQ(server.requests().last().json(), Json::parse(R"({"strategies": ["LONG_CALL", "SHORT_PUT"]})"));
}

TEST_F(UserServiceTest, ProfileEditsDeletionAndOtherUsers) {
  server.on("PUT", api("/users/me"), CannedResponse::envelope(Json{{"id", "u1"}, {"bio", "hi"}}));
  // Deletion succeeds with null as its data; no object is needed.
  server.on("DELETE", api("/users/profile"), CannedResponse::envelope(nullptr));
  server.on("GET", api("/users/*"), CannedResponse::envelope(Json{{"id", "u 2"}}));

  User edited = runTask(service.updateProfile(Json{{"bio", "hi"}}));
  EXPECT_EQ(edited.bio, QStringLiteral("hi"));
  // Only the edited members are sent, not the whole profile.
  EXPECT_EQ(server.requests().last().json(), Json({{"bio", "hi"}}));
  EXPECT_TRUE(runTask(service.deleteAccount()));
  EXPECT_EQ(runTask(service.getUserById(QStringLiteral("u 2"))).id, QStringLiteral("u 2"));
  EXPECT_EQ(server.requests().last().encodedPath, api("/users/u%202"));
}

TEST_F(UserServiceTest, DeviceBodyStartsWithPushAllowedAndEndsWithStatus) {
  server.on("POST", api("/users/me/devices"), CannedResponse::envelope(Json::object()));
  // pushAllowed and nativeAuthStatus deliberately contradict the arguments passed below, to show
  // that the arguments win.
  Json device = Json::parse(R"({"timezoneOffsetMinutes": 60, "appVersion": "2.5.1", "pushAllowed": false,
                                "nativeAuthStatus": "stale", "deviceType": "MACOS"})");
  EXPECT_TRUE(runTask(service.updateDeviceInfo(QStringLiteral("push-tok"), device, QStringLiteral("authorized"), true)));

  const Json sent = server.requests().last().json();
  std::vector<std::string> keys;
  for (const auto &item : sent.items()) keys.push_back(item.key());
  // The order is part of the check: pushAllowed moves to the front, token follows, the remaining
  // device members keep their own order, and nativeAuthStatus moves from before deviceType to the
  // end.
  EXPECT_EQ(keys, (std::vector<std::string>{"pushAllowed", "token", "timezoneOffsetMinutes", "appVersion",
                                            "deviceType", "nativeAuthStatus"}));
  EXPECT_EQ(sent["pushAllowed"], true);
  EXPECT_EQ(sent["nativeAuthStatus"], "authorized");
  EXPECT_TRUE(logsContain(QStringLiteral("=== SENDING DEVICE DATA TO BACKEND ===")));
  // The device data is announced in the log, but the push token must not appear there.
  EXPECT_FALSE(logsContain(QStringLiteral("push-tok")));

  // Without a push token there is no "token" member.
  EXPECT_TRUE(runTask(service.updateDeviceInfo(std::nullopt, Json::object(), QStringLiteral("prompt_declined"), false)));
  EXPECT_EQ(server.requests().last().json().dump(), R"({"pushAllowed":false,"nativeAuthStatus":"prompt_declined"})");
}

// --- current user ------------------------------------------------------------

TEST_F(UserServiceTest, MyUserCubitLoadsTheProfileOrEndsWithNoUser) {
  server.on("GET", api("/users/profile"), CannedResponse::envelope(Json{{"id", "u1"}}));
  MyUserCubit cubit;
  EXPECT_FALSE(cubit.state().has_value());
  runTask(cubit.loadUser());
  ASSERT_TRUE(cubit.state().has_value());
  EXPECT_EQ(cubit.state()->id, QStringLiteral("u1"));

  // Offline: the client's four attempts, then no user.
  qputenv("TARVOLO_API_BASE", HttpTestServer::closedPortUrl().toUtf8());
  // Leaves only the pauses of the offline load to be counted: four attempts have three pauses
  // between them.
  waits.clear();
  runTask(cubit.loadUser());
  // The user loaded earlier is dropped, whereas getMe keeps the cubit's state when it fails.
  EXPECT_FALSE(cubit.state().has_value());
  EXPECT_EQ(waits.size(), 3u);
}

TEST_F(UserServiceTest, ClosedMyUserCubitIgnoresALateProfile) {
  server.on("GET", api("/users/profile"), CannedResponse::envelope(Json{{"id", "u1"}}));
  MyUserCubit cubit;
  int changes = 0;
  QObject::connect(&cubit, &CubitBase::stateChanged, &cubit, [&] { ++changes; });
  // The load starts here and is still waiting for its answer when the cubit is closed on the next
  // line. Closing first would not test a late profile.
  auto load = cubit.loadUser();
  cubit.closeNow();
  runTask(std::move(load));
  EXPECT_FALSE(cubit.state().has_value());
  // The late answer must not be announced to listeners either.
  EXPECT_EQ(changes, 0);
}

}  // namespace
}  // namespace tarvolo::testing
