/*
 * Runs a LoginCubit against a test HTTP server and checks the states it emits, the values it
 * stores and the requests it sends. A test sets the canned answers it needs, gets a cubit from
 * makeCubit(), runs one of its tasks to the end with runTask() and then reads `states`, which a
 * stateChanged connection fills in order of emission. The stores, the Google exchange and the
 * crash log belong to the AuthTest fixture, so the code under test and the assertions look at the
 * same objects. An answer must be registered before the task that asks for it, and table tests
 * reset shared state before each case.
 */
#include "support/auth_fixture.h"

#include "features/auth/login/blocs/login_cubit.h"
#include "features/auth/login/services/login_service.h"

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

class LoginCubitTest : public AuthTest {
 protected:
  // The service must exist before makeCubit(), which passes its raw pointer into the options.
  void SetUp() override {
    AuthTest::SetUp();
    service = makeService();
  }

  // With startInit false the tests call init() or detectCountry() themselves and decide when the
  // country request goes out. The LoginService in the cubit only borrows `service`, so a cubit
  // must not outlive the fixture; cubits held as locals of a test body end before it.
  std::unique_ptr<LoginCubit> makeCubit(bool startInit = false) {
    LoginService::Options options;
    options.authService = service.get();
    options.geoIpUrl = server.baseUrl() + QStringLiteral("/geo");
    options.authServiceClient = [this] { return exchange; };
    auto cubit = std::make_unique<LoginCubit>(LoginCubit::Options{std::make_unique<LoginService>(options), startInit});
    // The cubit is also the context object, so the connection ends with it and the captured raw
    // pointer cannot be used afterwards. Connecting after construction means that a state set in
    // the constructor is not recorded.
    QObject::connect(cubit.get(), &CubitBase::stateChanged, cubit.get(), [this, c = cubit.get()] { states.push_back(c->state()); });
    return cubit;
  }

  // A failed sign-in must leave neither the session token nor the user, the user id or the login
  // method. One leftover of the four is enough to make this false.
  bool nothingStored() const {
    return !secure->value(QStringLiteral("user_access_token_nodejs")).has_value() && !prefs->containsKey(QStringLiteral("user")) &&
           !prefs->containsKey(QStringLiteral("user_id_nodejs")) && !prefs->containsKey(QStringLiteral("last_login_method"));
  }

  std::unique_ptr<AuthService> service;
  // Collects from every cubit a test makes, so tests that loop over cases clear it first.
  std::vector<LoginState> states;
};

// A country is emitted only for a 200 answer whose JSON has countryCode. Anything else emits no
// state, since the guess is optional and must not show the user an error.
TEST_F(LoginCubitTest, TheGeoIpAnswerNamesTheCountryOnlyWhenItCan) {
  struct Case {
    const char *name;
    CannedResponse answer;
    // Without a value, the case expects no state change at all.
    std::optional<QString> detected;
    int reports;
  };
  // The 503 answer carries a usable countryCode, so only its status can rule it out. Of the four
  // cases only the body that does not parse is reported as a crash; a bad status or an absent
  // field counts as an ordinary miss.
  const std::vector<Case> cases = {
      {"a country", CannedResponse::json(200, Json{{"countryCode", "DE"}}), QStringLiteral("DE"), 0},
      {"another status", CannedResponse::json(503, Json{{"countryCode", "DE"}}), std::nullopt, 0},
      {"no countryCode", CannedResponse::json(200, Json{{"country", "Germany"}}), std::nullopt, 0},
      {"not JSON", CannedResponse::text(200, "<html>"), std::nullopt, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    states.clear();
    crash->messages.clear();
    server.on("GET", QStringLiteral("/geo"), c.answer);
    auto cubit = makeCubit();
    runTask(cubit->detectCountry());
    if (c.detected) {
      ASSERT_EQ(states.size(), 1u);
      EXPECT_EQ(states[0], LoginState(LoginCountryDetected{*c.detected}));
    } else {
      EXPECT_TRUE(states.empty());
    }
    EXPECT_EQ(crash->messages.size(), c.reports);
  }
  // No answer at all (a network that is down) is no crash either.
  crash->messages.clear();
  // Only the URL is set, because getCountryCode() is the only call made on this service.
  LoginService::Options offline;
  offline.geoIpUrl = HttpTestServer::closedPortUrl() + QStringLiteral("/geo");
  EXPECT_FALSE(runTask(LoginService(offline).getCountryCode()).has_value());
  EXPECT_TRUE(ownReports().isEmpty());
  // The front request is the one from the first case, because the offline attempt went to a closed
  // port and never reached this server. The limit leaves room for the few headers the HTTP stack
  // adds itself.
  EXPECT_TRUE(server.requestsTo("GET", QStringLiteral("/geo")).front().headers.size() < 8);  // no app headers
  EXPECT_FALSE(server.requestsTo("GET", QStringLiteral("/geo")).front().hasHeader("Authorization"));
}

// The guess is skipped when the exchange is signed in and a user id is stored. The second half
// removes only the id, which shows that the signed-in exchange alone does not hold the guess back.
TEST_F(LoginCubitTest, InitSkipsTheGuessWhileAGoogleSessionLasts) {
  server.on("GET", QStringLiteral("/geo"), CannedResponse::json(200, Json{{"countryCode", "FR"}}));
  exchange->signedIn = true;
  prefs->setString(QStringLiteral("user_id_nodejs"), QStringLiteral("u-1"));
  auto cubit = makeCubit();
  runTask(cubit->init());
  EXPECT_EQ(server.count("GET", QStringLiteral("/geo")), 0);

  // The same cubit runs init() again, so an earlier skipped run must not block a later one.
  prefs->remove(QStringLiteral("user_id_nodejs"));
  runTask(cubit->init());
  EXPECT_EQ(states.back(), LoginState(LoginCountryDetected{QStringLiteral("FR")}));
}

// With no account the chooser returns as if cancelled. The attempt still counts as started, so
// "Login Start" is recorded once although the sign-in comes to nothing.
TEST_F(LoginCubitTest, ACancelledGoogleChooserStoresNothing) {
  google->account.reset();
  auto cubit = makeCubit();
  runTask(cubit->loginWithGoogle());
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states[0], LoginState(LoginLoading{QStringLiteral("google")}));
  // The missing second value means that the error has no code, unlike rate limits and network
  // failures on the phone path.
  EXPECT_EQ(states[1], LoginState(LoginError{QStringLiteral("Google sign in was cancelled"), std::nullopt}));
  EXPECT_TRUE(nothingStored());
  ASSERT_EQ(propertiesOf(QStringLiteral("Login Start")).size(), 1u);
  EXPECT_EQ(propertiesOf(QStringLiteral("Login Start"))[0]["Login Type"], "Google");
}

TEST_F(LoginCubitTest, AGoogleSignInStoresTheSessionAndRecordsTheSuccessOnce) {
  Json answer = signInAnswer("session-g", QStringLiteral("u-42"));
  // Comes back as the third value of LoginAuthenticated, which tells a new user from a returning
  // one.
  answer["isNewUser"] = true;
  answer["user"]["email"] = "ava@example.com";
  server.on("POST", api("/auth/social"), CannedResponse::envelope(answer));
  auto cubit = makeCubit();
  runTask(cubit->loginWithGoogle());
  EXPECT_EQ(states.back(), LoginState(LoginAuthenticated{QStringLiteral("u-42"), QStringLiteral("session-g"), true}));
  EXPECT_EQ(secure->value(QStringLiteral("user_access_token_nodejs")), QStringLiteral("session-g"));
  EXPECT_EQ(prefs->getString(QStringLiteral("user_id_nodejs")), QStringLiteral("u-42"));
  EXPECT_EQ(prefs->getString(QStringLiteral("last_login_method")), QStringLiteral("google"));
  EXPECT_EQ(Environment::instance().getLocalUser()->email, QStringLiteral("ava@example.com"));
  EXPECT_EQ(server.count("GET", api("/users/me/tutorials")), 1);  // tutorial progress synced

  // The backend hears of the success once, without the "platform" property.
  spinUntil([&] { return server.count("POST", api("/activity/events")) >= 1; });
  // The report may arrive after the sign-in task has ended, hence the wait above. The list is read
  // whole, so a second report that has arrived by now fails the size check.
  const QList<RecordedRequest> reports = server.requestsTo("POST", api("/activity/events"));
  ASSERT_EQ(reports.size(), 1);
  const Json report = reports.front().json();
  EXPECT_EQ(report["event"], "Login Success");
  // Comparing the dumped text fixes the order of the properties as well as their values, and an
  // additional property would fail too.
  EXPECT_EQ(report["properties"].dump(), R"({"Login Type":"Google","matomoName":"Google","matomoAction":""})");
  EXPECT_TRUE(propertiesOf(QStringLiteral("Login Success")).empty());  // kept from the event channel
}

TEST_F(LoginCubitTest, ASignInAnswerWithoutASessionTokenIsAFailure) {
  // A null token and an empty one must end alike: a successful HTTP answer is not enough to count
  // as signed in, and nothing may be stored.
  for (const Json &token : {Json(nullptr), Json("")}) {
    SCOPED_TRACE(token.dump());
    states.clear();
    server.on("POST", api("/auth/social"), CannedResponse::envelope(signInAnswer(token)));
    auto cubit = makeCubit();
    runTask(cubit->loginWithGoogle());
    EXPECT_EQ(states.back(), LoginState(LoginError{QString::fromLatin1(kNoSessionText), std::nullopt}));
    EXPECT_TRUE(nothingStored());
  }
}

TEST_F(LoginCubitTest, GoogleWithoutSettingsSaysSo) {
  exchange->configured = false;
  auto cubit = makeCubit();
  runTask(cubit->loginWithGoogle());
  EXPECT_EQ(states.back(), LoginState(LoginError{QString::fromLatin1(LoginService::kNotConfiguredText), std::nullopt}));
  // The check above compares the state with the constant itself and would hold for any wording;
  // this one pins what the user reads.
  EXPECT_TRUE(QString::fromLatin1(LoginService::kNotConfiguredText).contains(QStringLiteral("not configured")));
}

TEST_F(LoginCubitTest, PhoneCodeRequests) {
  struct Case {
    const char *name;
    CannedResponse answer;
    LoginState last;
    // The method is remembered only when the code was sent; a failed request leaves the key
    // absent.
    std::optional<QString> lastLoginMethod;
  };
  // The error code tells the failures apart: a rate limit and a dropped connection each carry one,
  // while a refused number has only its text. The backend's own messages, "slow" and "bad", do not
  // reach the state.
  const std::vector<Case> cases = {
      {"sent", CannedResponse::envelope(Json{{"message", "sent"}}),
       LoginPhoneNumberValidated{QStringLiteral("+4930123456"), QStringLiteral("DE"), {}}, QStringLiteral("phone")},
      {"rate limited", CannedResponse::failure(429, QStringLiteral("RATE_LIMIT"), QStringLiteral("slow")),
       LoginError{QString::fromUtf8(kSmsTroubleText), QStringLiteral("PHONE_AUTH_RATE_LIMITED")}, std::nullopt},
      {"refused", CannedResponse::failure(400, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("bad")),
       LoginError{QStringLiteral("Failed to send verification code"), std::nullopt}, std::nullopt},
      {"dropped", CannedResponse::dropped(),
       LoginError{QString::fromLatin1(LoginService::kNetworkFailedText), QStringLiteral("NETWORK_ERROR")}, std::nullopt},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    states.clear();
    // The "sent" case stores "phone", which would otherwise still be there when the failing cases
    // check that nothing was written.
    prefs->remove(QStringLiteral("last_login_method"));
    server.on("POST", api("/auth/phone-login"), c.answer);
    auto cubit = makeCubit();
    // Together with the time read after the run, this brackets codeSentAt, whose exact value
    // cannot be known beforehand.
    const auto before = std::chrono::steady_clock::now();
    runTask(cubit->loginWithPhone(QStringLiteral("+4930123456"), QStringLiteral("DE")));
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0], LoginState(LoginLoading{QStringLiteral("phone")}));
    if (auto *validated = std::get_if<LoginPhoneNumberValidated>(&states[1])) {
      // The verification screen counts down from the moment the backend answered.
      EXPECT_GE(validated->codeSentAt, before);
      EXPECT_LE(validated->codeSentAt, std::chrono::steady_clock::now());
      // Reset to the default that the table uses, so that the comparison below covers the
      // remaining fields.
      validated->codeSentAt = {};
    }
    EXPECT_EQ(states[1], c.last);
    EXPECT_EQ(prefs->getString(QStringLiteral("last_login_method")), c.lastLoginMethod);
    // Failures must release the running flag too, or the user could not try again.
    EXPECT_FALSE(cubit->isSignInRunning());
  }
  // Neither a rate limit, a refused number nor a dropped request is a crash.
  EXPECT_EQ(ownReports().size(), 1);  // the refused number only: the others are expected
}

// A country guess that arrives after a failed sign-in leaves the failure on show.
TEST_F(LoginCubitTest, ACountryDetectedAfterAFailureKeepsTheFailureShown) {
  server.on("POST", api("/auth/phone-login"), CannedResponse::dropped());
  server.on("GET", QStringLiteral("/geo"), CannedResponse::json(200, Json{{"countryCode", "DE"}}));
  auto cubit = makeCubit();
  runTask(cubit->loginWithPhone(QStringLiteral("+4930123456"), QStringLiteral("DE")));
  runTask(cubit->detectCountry());
  ASSERT_GE(states.size(), 2u);
  // Detection emits the country and then the failure again, so the states end in loading, failure,
  // country, failure. The country is therefore second from the end.
  EXPECT_EQ(states[states.size() - 2], LoginState(LoginCountryDetected{QStringLiteral("DE")}));
  EXPECT_EQ(cubit->state(),
            LoginState(LoginError{QString::fromLatin1(LoginService::kNetworkFailedText), QStringLiteral("NETWORK_ERROR")}));
}

TEST_F(LoginCubitTest, WhileASignInRunsAnotherStartsNothing) {
  // While the code request waits for its answer, the user taps again,
  // presses Enter and tries Google.
  server.on("POST", api("/auth/phone-login"), CannedResponse::envelope(Json{{"message", "sent"}}));
  auto cubit = makeCubit();
  // The task starts at once and does not wait for runTask(): the running flag is already set on
  // the next line. Holding it unfinished keeps the sign-in open while the other attempts are made.
  auto first = cubit->loginWithPhone(QStringLiteral("+4930123456"), QStringLiteral("DE"));
  EXPECT_TRUE(cubit->isSignInRunning());
  runTask(cubit->loginWithPhone(QStringLiteral("+4930123456"), QStringLiteral("DE")));
  runTask(cubit->loginWithGoogle());
  EXPECT_EQ(cubit->state(), LoginState(LoginLoading{QStringLiteral("phone")}));
  runTask(std::move(first));
  EXPECT_TRUE(std::holds_alternative<LoginPhoneNumberValidated>(cubit->state()));
  EXPECT_EQ(server.count("POST", api("/auth/phone-login")), 1);
  EXPECT_EQ(server.count("POST", api("/auth/social")), 0);
  // The Google attempt was turned away before it recorded its start, and a phone sign-in does not
  // record this event.
  EXPECT_TRUE(propertiesOf(QStringLiteral("Login Start")).empty());

  // Once it has ended, the next request goes out.
  runTask(cubit->loginWithPhone(QStringLiteral("+4930123456"), QStringLiteral("DE")));
  EXPECT_EQ(server.count("POST", api("/auth/phone-login")), 2);
}

TEST_F(LoginCubitTest, AClosedHolderIgnoresALateAnswer) {
  server.on("POST", api("/auth/phone-login"), CannedResponse::envelope(Json::object()));
  auto cubit = makeCubit();
  auto task = cubit->loginWithPhone(QStringLiteral("+4930123456"), QStringLiteral("DE"));
  // Closes the cubit between the request and its answer. The task must still finish, but without
  // emitting a state.
  cubit->closeNow();
  runTask(std::move(task));
  EXPECT_EQ(states.size(), 1u);  // the loading state only
}

}  // namespace
}  // namespace tarvolo::testing
