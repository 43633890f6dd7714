/*
 * Checks the helpers that load the signed-in user's profile into a MyUserCubit and read the app
 * version. They treat failure differently: getMe logs it, passes the exception on and leaves the
 * cubit as it was, while getAppVersion logs it and returns no value. The responses come from
 * canned routes on the test server.
 */
#include "support/backend_fixture.h"

#include "app_services/user/my_user_cubit.h"
#include "services/user/user_extension.h"
#include "services/user/user_service.h"

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

class UserExtensionTest : public BackendTest {};

TEST_F(UserExtensionTest, GetMeEmitsTheProfileUnlessTheHolderIsClosed) {
  server.on("GET", api("/users/profile"), CannedResponse::envelope(Json::parse(R"({"id": "u7", "username": "ann"})")));
  MyUserCubit cubit;
  const User user = runTask(UserExtension::getMe(cubit));
  EXPECT_EQ(user.id, "u7");
  ASSERT_TRUE(cubit.state());
  EXPECT_EQ(cubit.state()->username, "ann");
  EXPECT_EQ(prefs->getString(QStringLiteral("user_id_nodejs")), "u7");

  MyUserCubit closed;
  runTask(closed.close());
  // The profile is still fetched and returned; only the update of the closed cubit is left out.
  EXPECT_EQ(runTask(UserExtension::getMe(closed)).id, "u7");
  EXPECT_FALSE(closed.state());
}

TEST_F(UserExtensionTest, GetMeReportsAndPassesOnAFailure) {
  server.on("GET", api("/users/profile"), CannedResponse::failure(500, "SERVER_ERROR", "profile store down"));
  MyUserCubit cubit;
  // Starts from a known user, so the check below can show that a failed load does not clear the
  // state.
  cubit.setUser(User::fromJson(Json{{"id", "earlier"}}));
  EXPECT_THROW(runTask(UserExtension::getMe(cubit)), UserServiceException);
  ASSERT_TRUE(cubit.state());
  EXPECT_EQ(cubit.state()->id, "earlier");
  EXPECT_TRUE(logsContain(QStringLiteral("UserV2Extension.getMe: Error - ")));
}

TEST_F(UserExtensionTest, AppVersionIsTheDataObjectOrNothing) {
  server.on("GET", api("/app/version"), CannedResponse::envelope(Json::parse(R"({"appVersion": "9.8.7", "forceUpdate": false})")));
  AppVersionInfo expected;
  expected.appVersion = QStringLiteral("9.8.7");
  expected.forceUpdate = false;
  expected.hasMembers = true;
  EXPECT_EQ(runTask(UserExtension::getAppVersion()), expected);

  // These fail at different depths: a good envelope with the wrong kind of data, an error
  // envelope, and a body that cannot be parsed at all.
  const std::vector<std::pair<const char *, CannedResponse>> failing = {
      {"data that is no object", CannedResponse::envelope(Json::array({"9.8.7"}))},
      {"an error envelope", CannedResponse::failure(404, "NOT_FOUND", "no version")},
      {"a page that is no JSON", CannedResponse::text(200, "<html></html>", "text/html")},
  };
  for (const auto &[name, response] : failing) {
    SCOPED_TRACE(name);
    logLines.clear();
    // Removes the previous round's answer for the same path before the new one is set.
    server.clearRoutes();
    server.on("GET", api("/app/version"), response);
    EXPECT_EQ(runTask(UserExtension::getAppVersion()), std::nullopt);
    EXPECT_TRUE(logsContain(QStringLiteral("Error getting app version: ")));
  }
}

}  // namespace
}  // namespace tarvolo::testing
