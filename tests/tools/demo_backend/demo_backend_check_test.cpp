/*
 * Runs the demo backend as a separate process and calls it through the app's own client and
 * services. SetUp starts the program, reads its address from the first line it prints and points
 * the app's base addresses at it; TearDown stops it again. One test covers access without a valid
 * session, the other obtains a token from the backend's hook and walks through the user endpoints.
 * That walk shares one account, so its order matters and the deletion comes last.
 */
#include "support/backend_fixture.h"

#include "services/api/python_backend_service.h"
#include "services/user/user_service.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>

namespace tarvolo::testing {
namespace {

// The demo backend program, started as a person would start it, checked from
// the app's own client without signing in, then with a session it issues.
class DemoBackendCheckTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    const QString program = demoBackendProgram();
    // A skip leaves SetUp at once and the test body does not run, but TearDown still does, which
    // is why it looks at the process state first.
    if (program.isEmpty()) GTEST_SKIP() << "the demo backend is not part of this build";
    process.setProgram(program);
    // Port 0 lets the system pick a free port, so the real one is known only from the program's
    // output.
    process.setArguments({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--quiet")});
    process.start();
    ASSERT_TRUE(process.waitForStarted(10000));
    // Output can arrive in pieces, so it is gathered until a full line is there. If the program
    // ends or stays silent for 15 seconds the loop stops too, and the match below fails and shows
    // what was read.
    QByteArray output;
    while (!output.contains('\n') && process.waitForReadyRead(15000)) output += process.readAllStandardOutput();
    const auto match = QRegularExpression(QStringLiteral("listening on (http://127\\.0\\.0\\.1:\\d+)"))
                           .match(QString::fromUtf8(output));
    ASSERT_TRUE(match.hasMatch()) << output.constData();
    base = match.captured(1);
    // One server stands in for all three services. The variables are set in this process; the
    // child is already running and does not see them.
    for (const char *name : {"TARVOLO_API_BASE", "TARVOLO_ANALYSIS_BASE", "TARVOLO_REALTIME_BASE"})
      qputenv(name, base.toUtf8());
  }

  void TearDown() override {
    // Asks the program to stop, then forces it after five seconds. The last wait collects a killed
    // process and returns at once if it has already ended.
    if (process.state() != QProcess::NotRunning) {
      process.terminate();
      if (!process.waitForFinished(5000)) process.kill();
      process.waitForFinished(5000);
    }
    BackendTest::TearDown();
  }

  QProcess process;
  QString base;
};

TEST_F(DemoBackendCheckTest, AnswersTheVersionToAnyoneAndTheProfileOnlyToASession) {
  auto &client = ApiClient::instance();
  const Json version = runTask(client.get(QStringLiteral("/app/version"), [](const Json &d) { return d; }));
  EXPECT_TRUE(version.contains("appVersion"));

  ApiException denied = expectApiFailure(client.get(QStringLiteral("/users/profile"), [](const Json &d) { return d; }));
  EXPECT_EQ(denied.code(), QStringLiteral("UNAUTHORIZED"));
  EXPECT_EQ(denied.statusCode(), 401);
  storeSessionToken(QStringLiteral("not-a-session"));
  // The user service reports failures with its own exception type, not the client's ApiException.
  // Without ADD_FAILURE, an accepted token would leave the test passing.
  try {
    runTask(UserService::instance().getProfile());
    ADD_FAILURE() << "an unknown token was accepted";
  } catch (const UserServiceException &e) {
    EXPECT_TRUE(e.isUnauthorized());
  }
}

TEST_F(DemoBackendCheckTest, ServesTheUserEndpointsToASession) {
  // The backend's test hook hands out a session for a user id.
  Json tokenAnswer;
  {
    QNetworkAccessManager nam;
    QNetworkRequest request(QUrl(base + QStringLiteral("/__demo/tokens")));
    request.setRawHeader("Content-Type", "application/json");
    QNetworkReply *reply = nam.post(request, QByteArray(R"({"userId": "u-check"})"));
    // The reply is handled by this thread's event loop, so finished cannot fire before exec() and
    // the quit is not missed.
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    tokenAnswer = Json::parse(reply->readAll().toStdString());
    reply->deleteLater();
  }
  // A missing key reads as null here, so an unexpected answer stops the test before get() would
  // throw.
  ASSERT_TRUE(tokenAnswer["data"]["token"].is_string());
  storeSessionToken(QString::fromStdString(tokenAnswer["data"]["token"].get<std::string>()));

  auto &users = UserService::instance();
  const User me = runTask(users.getProfile());
  EXPECT_EQ(me.id, QStringLiteral("u-check"));
  EXPECT_TRUE(me.displayName.has_value());
  EXPECT_TRUE(runTask(users.addToWatchlist(QStringLiteral("ZZZZ"))).contains(QStringLiteral("ZZZZ")));
  EXPECT_FALSE(runTask(users.removeFromWatchlist(QStringLiteral("ZZZZ"))).contains(QStringLiteral("ZZZZ")));
  EXPECT_EQ(runTask(users.updateStrategies({"LONG_CALL"})), QStringList({"LONG_CALL"}));
  EXPECT_EQ(runTask(users.updateProfile(Json{{"bio", "checked"}})).bio, QStringLiteral("checked"));
  EXPECT_TRUE(runTask(users.updateDeviceInfo(std::nullopt, Json{{"deviceType", "MACOS"}}, QStringLiteral("denied"), false)));
  EXPECT_EQ(runTask(users.getUserById(QStringLiteral("someone-else"))).isFollowing, false);
  EXPECT_TRUE(runTask(ApiClient::instance().getRealtimeToken()).has_value());
  runTask(ApiClient::instance().postData(QStringLiteral("/activity/events"),
                                         Json{{"event", "Screen Open"}, {"occurredAt", 1700000000000}}));

  // The temporary service lives until the end of the full expression, so it outlasts the task that
  // runTask waits for.
  auto volatility = runTask(PythonBackendService().getVolatilityData(QStringLiteral("MSFT")));
  ASSERT_TRUE(volatility.has_value());
  EXPECT_TRUE(volatility->hasData());

  EXPECT_TRUE(runTask(users.deleteAccount()));
  // The token itself has not changed since the calls above; deleting the account has to end its
  // session as well.
  try {
    runTask(users.getProfile());
    ADD_FAILURE() << "the deleted account's session still works";
  } catch (const UserServiceException &e) {
    EXPECT_EQ(e.statusCode(), 401);
  }
}

}  // namespace
}  // namespace tarvolo::testing
