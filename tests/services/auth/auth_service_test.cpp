/*
 * Drives the sign-in service through a local HTTP test server and fake collaborators, and checks
 * what callers get back, what goes over the wire and what is reported. The tests build the
 * service, script answers with server.on(), run the coroutines to their end with runTask() and
 * then read the recorded requests, logs and reports. Routes, fakes and reports are fixture state
 * shared by the steps of one test, so a loop clears what it counts before each case. One test
 * builds the service by hand, so that the real identity promotion runs.
 */
#include "support/auth_fixture.h"

#include "services/analytics/link_identity_service.h"
#include "services/session/secure_storage_token_storage.h"

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

class AuthServiceTest : public AuthTest {};

// Feeds processAuthResponse() directly, without a request, to pin how the optional fields of an
// answer are filled in. A missing refreshToken takes the token's value, so an answer with only t1
// gives t1 three times, and a missing isNewUser counts as false.
TEST_F(AuthServiceTest, SignInAnswersBecomeOneResult) {
  auto service = makeService();
  struct Case {
    const char *name;
    Json answer;
    // An empty token is a value that is present yet blank, which QString() compares equal to;
    // std::nullopt is no value at all.
    std::optional<QString> token, refreshToken, sessionToken;
    bool isNewUser;
  };
  const std::vector<Case> cases = {
      {"token only", Json{{"token", "t1"}, {"user", {{"id", "u-1"}}}}, QStringLiteral("t1"), QStringLiteral("t1"),
       QStringLiteral("t1"), false},
      {"refresh and new user", Json{{"token", "t2"}, {"refreshToken", "r2"}, {"isNewUser", true}, {"user", {{"id", "u-1"}}}},
       QStringLiteral("t2"), QStringLiteral("r2"), QStringLiteral("t2"), true},
      {"no token at all", Json{{"user", {{"id", "u-1"}}}}, std::nullopt, std::nullopt, std::nullopt, false},
      {"an empty token", Json{{"token", ""}, {"user", {{"id", "u-1"}}}}, QString(), QString(), std::nullopt, false},
      {"a token that is no text", Json{{"token", 42}, {"user", {{"id", "u-1"}}}}, std::nullopt, std::nullopt, std::nullopt,
       false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // None of these answers may throw. The number 42 as a token reads as if the key were missing,
    // in contrast to a user id of the wrong type, which fails below.
    const SignInResult result = service->processAuthResponse(c.answer);
    EXPECT_EQ(result.token, c.token);
    EXPECT_EQ(result.refreshToken, c.refreshToken);
    // Stricter than token: a blank token stays a value in token but yields no session token, so
    // callers that need a session have to ask here.
    EXPECT_EQ(result.sessionToken(), c.sessionToken);
    EXPECT_EQ(result.isNewUser, c.isNewUser);
    EXPECT_EQ(result.user.id, QStringLiteral("u-1"));
  }

  // A user with an empty id starts no identity promotion; a missing or unreadable user fails.
  promoted.clear();
  service->processAuthResponse(Json{{"token", "t"}, {"user", {{"id", ""}}}});
  // This says something only because promoted was cleared first; the u-1 answers above could have
  // left entries in it.
  EXPECT_TRUE(promoted.isEmpty());
  EXPECT_THROW(service->processAuthResponse(Json{{"token", "t"}}), std::exception);
  EXPECT_THROW(service->processAuthResponse(Json{{"token", "t"}, {"user", {{"id", 7}}}}), std::exception);
}

// Three different refusals have to reach the caller as one exception type, from both phone calls.
// Status 429 is enough without a readable code; under 400 and 403 the error code decides.
TEST_F(AuthServiceTest, RateLimitedPhoneRequestsThrowTheSmsTroubleAndReportNothing) {
  auto service = makeService();
  struct Case {
    const char *name;
    CannedResponse answer;
  };
  const std::vector<Case> cases = {
      {"429 without a code", CannedResponse::text(429, "slow down")},
      {"400 TOO_MANY_ATTEMPTS", CannedResponse::failure(400, QStringLiteral("TOO_MANY_ATTEMPTS"), QStringLiteral("no"))},
      {"403 RATE_LIMIT_EXCEEDED", CannedResponse::failure(403, QStringLiteral("RATE_LIMIT_EXCEEDED"), QStringLiteral("no"))},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    server.clearRequests();
    server.on("POST", api("/auth/phone-login"), c.answer);
    server.on("POST", api("/auth/phone-verification"), c.answer);
    // Caught by hand because the message is checked too. If nothing is thrown, ADD_FAILURE marks
    // it; an exception of another type leaves the block and fails the test.
    try {
      runTask(service->sendPhoneCode(QStringLiteral("+4930123456")));
      ADD_FAILURE() << "the code request succeeded";
    } catch (const PhoneAuthRateLimitedException &e) {
      EXPECT_EQ(e.message(), QString::fromUtf8(kSmsTroubleText));
    }
    EXPECT_THROW(runTask(service->verifyPhoneCode(QStringLiteral("+4930123456"), QStringLiteral("123456"))),
                 PhoneAuthRateLimitedException);
    // One request from sendPhoneCode() and one from verifyPhoneCode(); the log of requests was
    // cleared at the top of the loop, so the count holds for this case alone.
    EXPECT_EQ(server.requests().size(), 2);  // a 4xx is never retried
  }
  // Stands after the loop and so covers all six refused calls at once.
  EXPECT_TRUE(ownReports().isEmpty());
  // The predicate also accepts a code that none of the cases above used, and takes a missing code
  // as not limited.
  EXPECT_TRUE(isPhoneAuthRateLimited(QStringLiteral("PHONE_AUTH_RATE_LIMITED")));
  EXPECT_FALSE(isPhoneAuthRateLimited(std::nullopt));
  EXPECT_EQ(PhoneAuthRateLimitedException::smsTrouble().toString(),
            QStringLiteral("PhoneAuthRateLimitedException: ") + QString::fromUtf8(kSmsTroubleText));
  // On Linux the way out is Google's sign-in, in one wording everywhere.
  EXPECT_TRUE(QString::fromUtf8(kSmsTroubleText).endsWith(QStringLiteral(". Please try signing in with Google instead.")));
  // Here a line break parts the two sentences, where the text above has a space.
  EXPECT_EQ(QString::fromUtf8(kSmsTroubleDialogText),
            QStringLiteral("We're having trouble sending a verification SMS to your number.\nPlease try signing in with Google instead."));
}

// A wrong code typed by the user is an expected outcome and is not reported, while a refused
// number or an unreadable answer is reported once. In all cases the caller still gets the
// ApiException with its code and status.
TEST_F(AuthServiceTest, FailuresReachTheCallerTypedAndOnlyUnexpectedOnesAreReported) {
  auto service = makeService();
  const QString phone = QStringLiteral("+15551234567");
  // Runs a task and hands back a copy of the ApiException it ended with. Success and any other
  // exception both give std::nullopt. The parameter is auto because the service's calls return
  // tasks of different types, and it is moved on because a QCoro task cannot be copied.
  auto failureOf = [](auto task) -> std::optional<ApiException> {
    try {
      runTask(std::move(task));
    } catch (const ApiException &e) {
      return e;
    } catch (...) {
    }
    return std::nullopt;
  };
  struct Case {
    const char *name;
    const char *endpoint;
    CannedResponse answer;
    QString code;
    // The HTTP status carried by the exception. It is 200 in the unreadable case, since the server
    // answered normally and just the body could not be parsed.
    int status;
    int reports;
  };
  const std::vector<Case> cases = {
      {"a wrong code", "/auth/phone-verification", CannedResponse::failure(400, QStringLiteral("INVALID_CODE"), QStringLiteral("wrong")),
       QStringLiteral("INVALID_CODE"), 400, 0},
      {"a refused number", "/auth/phone-login", CannedResponse::failure(400, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("bad")),
       QStringLiteral("VALIDATION_ERROR"), 400, 1},
      {"an unreadable code answer", "/auth/phone-login", CannedResponse::text(200, "<html>"), QStringLiteral("PARSE_ERROR"), 200, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, the report of one case would be counted again in the next.
    crash->messages.clear();
    server.on("POST", api(QString::fromLatin1(c.endpoint)), c.answer);
    const std::optional<ApiException> failure =
        QLatin1String(c.endpoint) == QLatin1String("/auth/phone-login")
            ? failureOf(service->sendPhoneCode(phone))
            : failureOf(service->verifyPhoneCode(phone, QStringLiteral("123456")));
    // ASSERT and not EXPECT, because the next lines dereference the optional.
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->code(), c.code);
    EXPECT_EQ(failure->statusCode(), c.status);
    EXPECT_EQ(ownReports().size(), c.reports);
  }

  // A network that is down is an expected outcome: logged, never reported.
  crash->messages.clear();
  // Nothing listens on that port, so connecting fails. The new address takes effect on a service
  // that is already built, and it has to be set back before the last part, which talks to the test
  // server again.
  qputenv("TARVOLO_API_BASE", HttpTestServer::closedPortUrl().toUtf8());
  EXPECT_EQ(failureOf(service->sendPhoneCode(phone))->code(), QStringLiteral("NETWORK_ERROR"));
  EXPECT_EQ(failureOf(service->verifyPhoneCode(phone, QStringLiteral("123456")))->code(), QStringLiteral("NETWORK_ERROR"));
  EXPECT_EQ(failureOf(service->signInWithGoogle())->code(), QStringLiteral("NETWORK_ERROR"));
  EXPECT_TRUE(ownReports().isEmpty());
  EXPECT_TRUE(logsContain(QStringLiteral("Google sign-in error: ")));
  qputenv("TARVOLO_API_BASE", server.baseUrl().toUtf8());

  // A verification answer without a user object is a failure, and an unexpected one.
  server.on("POST", api("/auth/phone-verification"), CannedResponse::envelope(Json{{"token", "t"}}));
  // failureOf() hands back nothing but ApiException, so this type has to be checked directly.
  EXPECT_THROW(runTask(service->verifyPhoneCode(phone, QStringLiteral("123456"))), std::invalid_argument);
  // Exactly one, as the list was still empty at the end of the network part.
  EXPECT_EQ(ownReports().size(), 1);
}

// Goes from no token, to a stored one, to an environment that was reset. Having no token is a
// plain std::nullopt, whereas asking before initialisation throws, so a caller can tell "signed
// out" from a wrong start-up order.
TEST_F(AuthServiceTest, TheAccessTokenIsTheStoredSessionToken) {
  auto service = makeService();
  EXPECT_FALSE(runTask(service->getAccessToken()).has_value());
  storeSessionToken(QStringLiteral("session-7"));
  EXPECT_EQ(runTask(service->getAccessToken()), QStringLiteral("session-7"));
  // Taken away under a service that already answered: the environment is consulted at the call,
  // not just once at construction.
  Environment::instance().resetForTesting();
  try {
    runTask(service->getAccessToken());
    ADD_FAILURE() << "read before the environment was initialised";
  } catch (const std::exception &e) {
    EXPECT_EQ(QString::fromUtf8(e.what()), Environment::kNotInitialized);
  }
}

// Compares whole JSON dumps, so the order of the keys counts as well as their content. They come
// out in the order they were put in, not sorted.
TEST_F(AuthServiceTest, TheAttributionTravelsOnlyWhenItHoldsSomething) {
  auto service = makeService();
  // The payload carries no message, so the text checked below does not come from it.
  server.on("POST", api("/auth/phone-login"), CannedResponse::envelope(Json::object()));
  server.on("POST", api("/auth/phone-verification"), CannedResponse::envelope(signInAnswer("tok")));

  EXPECT_EQ(runTask(service->sendPhoneCode(QStringLiteral("+15551234567"))).message, QStringLiteral("Verification code sent"));
  runTask(service->verifyPhoneCode(QStringLiteral("+15551234567"), QStringLiteral("654321")));
  EXPECT_EQ(server.requestsTo("POST", api("/auth/phone-login")).front().json().dump(), R"({"phoneNumber":"+15551234567"})");
  // sessionId goes out even though it is empty, whereas an attribution without content loses its
  // key altogether.
  EXPECT_EQ(server.requestsTo("POST", api("/auth/phone-verification")).front().json().dump(),
            R"({"phoneNumber":"+15551234567","verificationCode":"654321","sessionId":""})");

  // Changed after the service was built and used, yet the next request carries it, so it is
  // fetched anew and not remembered from an earlier call.
  attribution = Json{{"intent", "login"}, {"utm_source", "newsletter"}};
  server.clearRequests();
  runTask(service->sendPhoneCode(QStringLiteral("+15551234567")));
  EXPECT_EQ(server.requests().front().json().dump(),
            R"({"phoneNumber":"+15551234567","attribution":{"intent":"login","utm_source":"newsletter"}})");
}

// Follows the token along its chain: Google's id token goes to the exchange, and the token the
// exchange gives goes to the backend as idToken. The session token then comes from the backend's
// answer.
TEST_F(AuthServiceTest, GoogleSignInSendsTheExchangedTokenAndTheProfile) {
  auto service = makeService();
  server.on("POST", api("/auth/social"), CannedResponse::envelope(signInAnswer("session-g")));
  struct Case {
    const char *name;
    std::optional<QString> displayName;
    // Json and not QString, so that a row can expect null: without a display name both parts are
    // null, while a single word gives an empty last name. The split is at the first space, so "Ava
    // G Berg" becomes "Ava" and "G Berg".
    Json firstName, lastName;
  };
  const std::vector<Case> cases = {
      {"three words", QStringLiteral("Ava G Berg"), "Ava", "G Berg"},
      {"one word", QStringLiteral("Cher"), "Cher", ""},
      {"no name", std::nullopt, nullptr, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    server.clearRequests();
    // Both sources get the same name, so the case does not depend on which of them the service
    // prefers.
    exchange->user->displayName = c.displayName;
    google->account->displayName = c.displayName;
    const std::optional<SignInResult> result = runTask(service->signInWithGoogle());
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->sessionToken(), QStringLiteral("session-g"));
    const Json body = server.requests().front().json();
    EXPECT_EQ(body["provider"], "google");
    EXPECT_EQ(body["idToken"], "auth-id-token");  // the authentication service's, not Google's
    EXPECT_FALSE(body.contains("attribution"));
    std::vector<std::string> keys;
    for (const auto &[key, value] : body["profile"].items()) keys.push_back(key);
    // Pins the keys and their order in each case. A field without a value keeps its key, as the
    // case with no name shows.
    EXPECT_EQ(keys, (std::vector<std::string>{"googleId", "email", "displayName", "firstName", "lastName", "photoUrl"}));
    EXPECT_EQ(body["profile"]["googleId"], "g-1");
    EXPECT_EQ(body["profile"]["email"], "ava@example.com");  // the exchanged user's e-mail first
    EXPECT_EQ(body["profile"]["firstName"], c.firstName);
    EXPECT_EQ(body["profile"]["lastName"], c.lastName);
  }
  EXPECT_EQ(google->initializedWith, QStringLiteral("client-1.apps.googleusercontent.com"));
  EXPECT_EQ(exchange->exchangedIdToken, QStringLiteral("google-id-token"));
}

// Breaks the chain at three points in turn: no account, no token, no exchanged user. Each gives
// std::nullopt instead of an exception.
TEST_F(AuthServiceTest, GoogleSignInThatYieldsNothingGivesNoValue) {
  auto service = makeService();
  server.on("POST", api("/auth/social"), CannedResponse::envelope(signInAnswer("session-g")));
  google->account.reset();  // the chooser was closed
  EXPECT_FALSE(runTask(service->signInWithGoogle()).has_value());
  EXPECT_TRUE(logsContain(QStringLiteral("Google sign-in cancelled or failed: ")));

  // The account has to be back before the token is taken away, or the run would end at the missing
  // account again.
  google->account = platform::GoogleAccount{QStringLiteral("g-1"), {}, {}, {}, std::nullopt};
  google->token.reset();
  EXPECT_FALSE(runTask(service->signInWithGoogle()).has_value());
  EXPECT_TRUE(logsContain(QStringLiteral("Google sign-in missing token(s): idToken=false, accessToken=false")));

  google->token = QStringLiteral("access");
  exchange->user.reset();  // the exchange yields no user
  EXPECT_FALSE(runTask(service->signInWithGoogle()).has_value());
  // Covers all three attempts. The route is set up to succeed, so a request sent too early would
  // be answered and counted here.
  EXPECT_EQ(server.count("POST", api("/auth/social")), 0);
}

TEST_F(AuthServiceTest, OneSignInLogsTheIdentityEventOnce) {
  AuthService::Providers providers;
  providers.attribution = []() -> QCoro::Task<Json> { co_return Json::object(); };
  AuthService service(ApiClient::instance(), std::move(providers));  // the real identity promotion
  // This stored token is the "from" side of the promotion; the user id of the sign-in answer is
  // the "to" side.
  prefs->setString(QString::fromLatin1(LinkIdentityService::kLinkTokenKey), QStringLiteral("link-9"));
  server.on("POST", api("/auth/phone-verification"), CannedResponse::envelope(signInAnswer("tok", QStringLiteral("u-7"))));
  EXPECT_EQ(runTask(service.verifyPhoneCode(QStringLiteral("+15551234567"), QStringLiteral("123456"))).user.id, QStringLiteral("u-7"));
  // The promotion may still be running when the sign-in returns. The first wait lasts until
  // analytics has an id; the further 50 ms give a second event time to arrive, which the count
  // would otherwise miss.
  spinUntil([&] { return analytics->id.has_value(); });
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

// A failed logout request must not leave the user signed in on this device.
TEST_F(AuthServiceTest, LogoutClearsTheLocalSessionWhateverTheBackendAnswers) {
  auto service = makeService();
  for (bool backendFails : {false, true}) {
    SCOPED_TRACE(backendFails ? "backend fails" : "backend answers");
    crash->messages.clear();
    // Both rounds need a full session to start from, since the first round clears it.
    storeSessionToken(QStringLiteral("session-1"));
    prefs->setString(QStringLiteral("user_id_nodejs"), QStringLiteral("u-1"));
    if (backendFails) {
      server.on("POST", api("/auth/logout"), CannedResponse::failure(401, QStringLiteral("UNAUTHORIZED"), QStringLiteral("expired")));
    } else {
      server.on("POST", api("/auth/logout"), CannedResponse::envelope(Json::object()));
    }
    // signOuts keeps counting across the rounds, so the check is against the value before this
    // one.
    const int googleBefore = google->signOuts;
    // The result speaks for the backend alone: true in the first round, false in the second, while
    // the local clearing is checked alike in both.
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
