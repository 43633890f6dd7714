/*
 * Exercises the sign-in service through its phone, Google and logout flows, with an HTTP test
 * server as the backend and fakes for the device side. Answers from the backend pass through
 * processAuthResponse, which turns them into one fixed result map and starts the identity
 * promotion. The tests check that map, the exact request bodies and which failures are reported to
 * the crash fake. The fakes, the server and the attribution are fixture state, so tests that loop
 * over cases clear what an earlier round left behind.
 */
#include "auth_fixture.h"

#include "services/analytics/link_identity_service.h"
#include "services/session/secure_storage_token_storage.h"

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

class AuthServiceTest : public AuthTest {};

TEST_F(AuthServiceTest, SignInAnswersBecomeOneResultMap) {
  auto service = makeService();
  struct Case {
    const char *name;
    Json answer;
    // A nullptr here becomes JSON null: the key is expected to be present without a value, not to
    // be missing.
    Json accessToken, refreshToken;
    bool isNewUser;
  };
  // Without a refresh token the access token takes its place, so "t1" appears as both, while an
  // answer with "r2" keeps the two apart. A missing isNewUser counts as false.
  const std::vector<Case> cases = {
      {"token only", Json{{"token", "t1"}, {"user", {{"id", "u-1"}}}}, "t1", "t1", false},
      {"refresh and new user", Json{{"token", "t2"}, {"refreshToken", "r2"}, {"isNewUser", true}, {"user", {{"id", "u-1"}}}},
       "t2", "r2", true},
      {"no token at all", Json{{"user", {{"id", "u-1"}}}}, nullptr, nullptr, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const Json result = service->processAuthResponse(c.answer);
    std::vector<std::string> keys;
    for (const auto &[key, value] : result.items()) keys.push_back(key);
    // Compares the order of the keys as well as their names.
    EXPECT_EQ(keys, (std::vector<std::string>{"success", "token", "accessToken", "refreshToken", "isNewUser", "user"}));
    EXPECT_EQ(result["success"], true);
    EXPECT_EQ(result["accessToken"], c.accessToken);
    EXPECT_EQ(result["token"], c.accessToken);
    EXPECT_EQ(result["refreshToken"], c.refreshToken);
    EXPECT_EQ(result["isNewUser"], c.isNewUser);
    EXPECT_EQ(result["user"]["id"], "u-1");
  }
  // The session token the sign-in flows store: non-empty text only.
  EXPECT_EQ(sessionTokenOf(service->processAuthResponse(cases[0].answer)), QStringLiteral("t1"));
  // A null token gives no session token, and neither does the empty text on the next line, so
  // neither would be stored.
  EXPECT_FALSE(sessionTokenOf(service->processAuthResponse(cases[2].answer)).has_value());
  EXPECT_FALSE(sessionTokenOf(service->processAuthResponse(Json{{"token", ""}, {"user", {{"id", "u"}}}})).has_value());

  // A user with an empty id starts no identity promotion; a missing or unreadable user fails.
  promoted.clear();
  service->processAuthResponse(Json{{"token", "t"}, {"user", {{"id", ""}}}});
  EXPECT_TRUE(promoted.isEmpty());
  EXPECT_THROW(service->processAuthResponse(Json{{"token", "t"}}), std::exception);
  // An id that is a number instead of text counts as unreadable.
  EXPECT_THROW(service->processAuthResponse(Json{{"token", "t"}, {"user", {{"id", 7}}}}), std::exception);
}

TEST_F(AuthServiceTest, RateLimitedPhoneRequestsGiveTheSmsTroubleMap) {
  auto service = makeService();
  // Compared as dumped text below, so key order and wording have to match too. The message is the
  // service's own and not what the server sent.
  const Json expected = Json::parse(
      R"({"success":false,"errorCode":"PHONE_AUTH_RATE_LIMITED","message":"We're having trouble sending a verification SMS to your number. Please try signing in with Google or Apple instead."})");
  struct Case {
    const char *name;
    CannedResponse answer;
  };
  // A bare 429 is enough without any code, while under 400 and 403 it is the error code that marks
  // the limit.
  const std::vector<Case> cases = {
      {"429 without a code", CannedResponse::text(429, "slow down")},
      {"400 TOO_MANY_ATTEMPTS", CannedResponse::failure(400, QStringLiteral("TOO_MANY_ATTEMPTS"), QStringLiteral("no"))},
      {"403 RATE_LIMIT_EXCEEDED", CannedResponse::failure(403, QStringLiteral("RATE_LIMIT_EXCEEDED"), QStringLiteral("no"))},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Lets the count of 2 below stand for one send and one verification in this round.
    server.clearRequests();
    server.on("POST", api("/auth/phone-login"), c.answer);
    server.on("POST", api("/auth/phone-verification"), c.answer);
    const std::optional<Json> sent = runTask(service->sendPhoneCode(QStringLiteral("+4930123456")));
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(sent->dump(), expected.dump());
    const std::optional<Json> verified = runTask(service->verifyPhoneCode(QStringLiteral("+4930123456"), QStringLiteral("123456")));
    ASSERT_TRUE(verified.has_value());
    EXPECT_EQ(verified->dump(), expected.dump());
    EXPECT_EQ(server.requests().size(), 2);  // a 4xx is never retried
  }
  // A rate limit is answered with a value and does not go to the crash reports, unlike the
  // failures in the next test.
  EXPECT_TRUE(crash->messages.isEmpty());
  EXPECT_TRUE(isPhoneAuthRateLimited(QStringLiteral("PHONE_AUTH_RATE_LIMITED")));
  EXPECT_FALSE(isPhoneAuthRateLimited(std::nullopt));
  EXPECT_EQ(PhoneAuthRateLimitedException::smsTrouble().toString(),
            QStringLiteral("PhoneAuthRateLimitedException: ") + QString::fromUtf8(kSmsTroubleText));
}

TEST_F(AuthServiceTest, OtherFailuresGiveNoValueAndAReport) {
  auto service = makeService();
  // Points the API at a port where nothing listens, so both calls fail without an HTTP answer. The
  // variable has to be set back below before the test server can be reached again.
  qputenv("TARVOLO_API_BASE", HttpTestServer::closedPortUrl().toUtf8());  // NETWORK_ERROR
  EXPECT_FALSE(runTask(service->sendPhoneCode(QStringLiteral("+15551234567"))).has_value());
  EXPECT_FALSE(runTask(service->verifyPhoneCode(QStringLiteral("+15551234567"), QStringLiteral("123456"))).has_value());
  // One report for each of the two failed calls.
  EXPECT_EQ(crash->messages.size(), 2);
  qputenv("TARVOLO_API_BASE", server.baseUrl().toUtf8());

  // A verification answer without a user object is an ordinary failure.
  server.on("POST", api("/auth/phone-verification"), CannedResponse::envelope(Json{{"token", "t"}}));
  EXPECT_FALSE(runTask(service->verifyPhoneCode(QStringLiteral("+15551234567"), QStringLiteral("123456"))).has_value());
}

TEST_F(AuthServiceTest, TheAttributionTravelsOnlyWhenItHoldsSomething) {
  auto service = makeService();
  // The backend's answer is empty, so the message checked below is supplied by the service.
  server.on("POST", api("/auth/phone-login"), CannedResponse::envelope(Json::object()));
  server.on("POST", api("/auth/phone-verification"), CannedResponse::envelope(signInAnswer("tok")));

  const std::optional<Json> sent = runTask(service->sendPhoneCode(QStringLiteral("+15551234567")));
  ASSERT_TRUE(sent.has_value());
  EXPECT_EQ((*sent)["message"], "Verification code sent");
  runTask(service->verifyPhoneCode(QStringLiteral("+15551234567"), QStringLiteral("654321")));
  // With nothing to attribute, the key is left out altogether instead of being sent as an empty
  // object.
  EXPECT_EQ(server.requestsTo("POST", api("/auth/phone-login")).front().json().dump(), R"({"phoneNumber":"+15551234567"})");
  EXPECT_EQ(server.requestsTo("POST", api("/auth/phone-verification")).front().json().dump(),
            R"({"phoneNumber":"+15551234567","verificationCode":"654321","sessionId":""})");

  // Set after the service was made and still sent with the next request, so the attribution is
  // read at the time of the call.
  attribution = Json{{"intent", "login"}, {"utm_source", "newsletter"}};
  server.clearRequests();
  runTask(service->sendPhoneCode(QStringLiteral("+15551234567")));
  EXPECT_EQ(server.requests().front().json().dump(),
            R"({"phoneNumber":"+15551234567","attribution":{"intent":"login","utm_source":"newsletter"}})");
}

TEST_F(AuthServiceTest, GoogleSignInSendsTheExchangedTokenAndTheProfile) {
  auto service = makeService();
  server.on("POST", api("/auth/social"), CannedResponse::envelope(signInAnswer("session-g")));
  struct Case {
    const char *name;
    std::optional<QString> displayName;
    Json firstName, lastName;
  };
  // The display name is split at the first space: "Ava G Berg" gives "Ava" and "G Berg", and
  // "Cher" gives an empty last name. Without a display name both parts are null.
  const std::vector<Case> cases = {
      {"three words", QStringLiteral("Ava G Berg"), "Ava", "G Berg"},
      {"one word", QStringLiteral("Cher"), "Cher", ""},
      {"no name", std::nullopt, nullptr, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    server.clearRequests();
    // Both sources of a name are set alike, so in the last case neither can stand in for the
    // other.
    exchange->user->displayName = c.displayName;
    google->account->displayName = c.displayName;
    const std::optional<Json> result = runTask(service->signInWithGoogle());
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ((*result)["accessToken"], "session-g");
    const Json body = server.requests().front().json();
    EXPECT_EQ(body["provider"], "google");
    EXPECT_EQ(body["idToken"], "auth-id-token");  // the authentication service's, not Google's
    EXPECT_FALSE(body.contains("attribution"));
    std::vector<std::string> keys;
    for (const auto &[key, value] : body["profile"].items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"googleId", "email", "displayName", "firstName", "lastName", "photoUrl"}));
    EXPECT_EQ(body["profile"]["googleId"], "g-1");
    EXPECT_EQ(body["profile"]["email"], "ava@example.com");  // the exchanged user's e-mail first
    EXPECT_EQ(body["profile"]["firstName"], c.firstName);
    EXPECT_EQ(body["profile"]["lastName"], c.lastName);
  }
  EXPECT_EQ(google->initializedWith, QStringLiteral("client-1.apps.googleusercontent.com"));
  // Google's token goes into the exchange, and the token that comes out of it is the one the
  // backend received above.
  EXPECT_EQ(exchange->exchangedIdToken, QStringLiteral("google-id-token"));
}

TEST_F(AuthServiceTest, GoogleSignInThatYieldsNothingGivesNoValue) {
  auto service = makeService();
  server.on("POST", api("/auth/social"), CannedResponse::envelope(signInAnswer("session-g")));
  // The flow is stopped at three successive points: no account, no tokens, and no user from the
  // exchange. Each gives an empty result.
  google->account.reset();  // the chooser was closed
  EXPECT_FALSE(runTask(service->signInWithGoogle()).has_value());
  EXPECT_TRUE(logsContain(QStringLiteral("Google sign-in cancelled or failed: ")));

  google->account = platform::GoogleAccount{QStringLiteral("g-1"), {}, {}, {}, std::nullopt};
  google->token.reset();
  EXPECT_FALSE(runTask(service->signInWithGoogle()).has_value());
  EXPECT_TRUE(logsContain(QStringLiteral("Google sign-in missing token(s): idToken=false, accessToken=false")));

  google->token = QStringLiteral("access");
  exchange->user.reset();  // the exchange yields no user
  EXPECT_FALSE(runTask(service->signInWithGoogle()).has_value());
  // Covers all three attempts: none of them got as far as the backend.
  EXPECT_EQ(server.count("POST", api("/auth/social")), 0);
}

TEST_F(AuthServiceTest, OneSignInLogsTheIdentityEventOnce) {
  // Only the attribution is replaced. The other providers stay at their defaults, so the promotion
  // goes through to the analytics fake.
  AuthService::Providers providers;
  providers.attribution = []() -> QCoro::Task<Json> { co_return Json::object(); };
  AuthService service(ApiClient::instance(), std::move(providers));  // the real identity promotion
  // The stored link token has to be there before the sign-in, as it becomes the "from" of the
  // event; the user id in the answer becomes the "to".
  prefs->setString(QString::fromLatin1(LinkIdentityService::kLinkTokenKey), QStringLiteral("link-9"));
  server.on("POST", api("/auth/phone-verification"), CannedResponse::envelope(signInAnswer("tok", QStringLiteral("u-7"))));
  ASSERT_TRUE(runTask(service.verifyPhoneCode(QStringLiteral("+15551234567"), QStringLiteral("123456"))).has_value());
  spinUntil([&] { return analytics->id.has_value(); });
  // Waits on after the id was set so that a second event would be counted too.
  spinFor(std::chrono::milliseconds(50));
  int promotions = 0;
  for (const auto &[name, parameters] : analytics->events) {
    if (name != QLatin1String(LinkIdentityService::kPromoteEvent)) continue;
    ++promotions;
    EXPECT_EQ(parameters["from"], "link-9");
    EXPECT_EQ(parameters["to"], "u-7");
  }
  EXPECT_EQ(promotions, 1);
}

TEST_F(AuthServiceTest, LogoutClearsTheLocalSessionWhateverTheBackendAnswers) {
  auto service = makeService();
  for (bool backendFails : {false, true}) {
    SCOPED_TRACE(backendFails ? "backend fails" : "backend answers");
    crash->messages.clear();
    // Stored anew in each round, because the logout before it removed the session.
    storeSessionToken(QStringLiteral("session-1"));
    prefs->setString(QStringLiteral("user_id_nodejs"), QStringLiteral("u-1"));
    if (backendFails) {
      server.on("POST", api("/auth/logout"), CannedResponse::failure(401, QStringLiteral("UNAUTHORIZED"), QStringLiteral("expired")));
    } else {
      server.on("POST", api("/auth/logout"), CannedResponse::envelope(Json::object()));
    }
    // The counter runs on across the rounds, so the check is for one more sign-out than before.
    const int googleBefore = google->signOuts;
    // The result tells only whether the backend agreed. The stored token, the user id and the
    // Google session are cleared in either case.
    EXPECT_EQ(runTask(service->logout()), !backendFails);
    EXPECT_FALSE(secure->value(QStringLiteral("user_access_token_nodejs")).has_value());
    EXPECT_FALSE(prefs->containsKey(QStringLiteral("user_id_nodejs")));
    EXPECT_EQ(google->signOuts, googleBefore + 1);
    EXPECT_EQ(crash->messages.size(), backendFails ? 1 : 0);  // the backend failure, on its own
  }
  // The logout request carried the session.
  EXPECT_EQ(server.requestsTo("POST", api("/auth/logout")).front().header("Authorization"), QByteArray("Bearer session-1"));
}

}  // namespace
}  // namespace tarvolo::testing
