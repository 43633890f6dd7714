#include "platform/sign_in_providers.h"

#include "support/async_test.h"
#include "support/demo_backend_fixture.h"
#include "support/http_test_server.h"

#include <QCryptographicHash>
#include <QTimer>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

using platform::BrowserGoogleSignIn;
using platform::GoogleOAuthEndpoints;

const QString kClientId = QStringLiteral("client-1.apps.googleusercontent.com");
// A fixed moment in UTC, handed to the code as its clock, so that expiry doesn't depend on when
// the tests run.
const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);

// Tokens use the URL alphabet without "=" padding; plain base64 could contain "+" and "/".
QString base64UrlOf(const QByteArray &bytes) {
  return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Joins header, claims and signature with dots. Only the middle part changes with the claims; the
// last is the same text for any token made here.
QString idTokenWith(const Json &claims) {
  return base64UrlOf(R"({"alg":"RS256","typ":"JWT"})") + QLatin1Char('.') +
         base64UrlOf(QByteArray::fromStdString(claims.dump())) + QStringLiteral(".c2lnbmF0dXJl");
}

// Makes a new set on each call, so a test can spoil one claim without affecting others. The token
// expires an hour after kNow.
Json googleClaims() {
  return Json{{"iss", "https://accounts.google.com"}, {"aud", kClientId.toStdString()}, {"sub", "1098765"},
              {"email", "ava@gmail.com"},           {"name", "Ava Berg"},              {"picture", "https://lh3.example/p.jpg"},
              {"exp", kNow.toSecsSinceEpoch() + 3600}};
}

// Gives an empty text on success, so comparing with a message also catches a sign-in that wrongly
// went through. Exceptions not derived from std::exception pass on to the test.
QString failureOf(QCoro::Task<platform::GoogleAccount> task) {
  try {
    runTask(std::move(task));
  } catch (const std::exception &e) {
    return QString::fromUtf8(e.what());
  }
  return QString();
}

TEST(GoogleIdTokenTest, OnlyAFreshTokenForThisAppFromGoogleNamesTheAccount) {
  const QStringList issuers = GoogleOAuthEndpoints{}.issuers;
  const platform::GoogleAccount account = BrowserGoogleSignIn::accountFromIdToken(idTokenWith(googleClaims()), kClientId, issuers, kNow);
  EXPECT_EQ(account.id, QStringLiteral("1098765"));
  EXPECT_EQ(account.email, QStringLiteral("ava@gmail.com"));
  EXPECT_EQ(account.displayName, QStringLiteral("Ava Berg"));
  EXPECT_EQ(account.photoUrl, QStringLiteral("https://lh3.example/p.jpg"));

  struct Case {
    const char *name;
    QString token;
    const char *message;
  };
  // Each of these tokens differs from the accepted one in a single claim, so its failure can come
  // only from the check of that claim.
  Json otherApp = googleClaims();
  otherApp["aud"] = "someone-else";
  Json otherIssuer = googleClaims();
  otherIssuer["iss"] = "https://evil.example";
  Json expired = googleClaims();
  // Expired by 301 seconds at kNow. Smaller overruns are not pinned down here.
  expired["exp"] = kNow.toSecsSinceEpoch() - 301;
  Json noSubject = googleClaims();
  noSubject.erase("sub");
  const std::vector<Case> cases = {
      {"malformed", QStringLiteral("not-a-token"), "malformed"},
      {"another app", idTokenWith(otherApp), "another app"},
      {"another issuer", idTokenWith(otherIssuer), "another issuer"},
      {"expired", idTokenWith(expired), "expired"},
      {"no subject", idTokenWith(noSubject), "without an account id"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    try {
      BrowserGoogleSignIn::accountFromIdToken(c.token, kClientId, issuers, kNow);
      // Reached only when nothing was thrown. Without it, a token accepted by mistake would pass
      // unnoticed.
      ADD_FAILURE() << "accepted";
    } catch (const std::exception &e) {
      EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1String(c.message))) << e.what();
    }
  }
}

TEST(GoogleIdTokenTest, PkceChallengesAreTheS256OfTheirVerifier) {
  const QString verifier = BrowserGoogleSignIn::makeCodeVerifier();
  // 43 characters are the least PKCE allows, and what 32 bytes come to in unpadded base64url: 256
  // bits at 6 per character, rounded up.
  EXPECT_EQ(verifier.size(), 43);
  // A second verifier must differ, as each sign-in needs its own.
  EXPECT_NE(verifier, BrowserGoogleSignIn::makeCodeVerifier());
  // RFC 7636, appendix B.
  EXPECT_EQ(BrowserGoogleSignIn::codeChallenge(QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")),
            QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
}

// The browser as the flow sees it: it receives the authorization address and
// answers the loopback redirect as Google would.
class GoogleBrowserFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The server has to be running before the endpoints are filled in, because its base address is
    // part of them.
    ASSERT_TRUE(server.start());
    // The claims are read when the request comes in, not here, so a test may still change them
    // after SetUp.
    server.onRequest("POST", QStringLiteral("/token"), [this](const RecordedRequest &request) {
      tokenRequest = QUrlQuery(QString::fromUtf8(request.body));
      Json answer = {{"access_token", "ya29.access"}, {"expires_in", 3599}, {"token_type", "Bearer"},
                     {"scope", "openid email profile"}, {"id_token", idTokenWith(claims).toStdString()}};
      return CannedResponse::json(200, answer);
    });
    // Nothing answers at this address. The browser callback only takes its query apart.
    endpoints.authorization = QUrl(server.baseUrl() + QStringLiteral("/authorize"));
    endpoints.token = QUrl(server.baseUrl() + QStringLiteral("/token"));
  }

  std::shared_ptr<BrowserGoogleSignIn> makeSignIn(std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    return std::make_shared<BrowserGoogleSignIn>(
        kClientId, QString(), endpoints,
        [this](const QUrl &url) {
          authorization = url;
          // Reports the page as opened but sends no redirect, which leaves the flow waiting until
          // it is cancelled or times out.
          if (browserAnswer.isEmpty()) return true;  // the user leaves the page open
          const QUrlQuery query(url);
          // The redirect address is itself percent-encoded inside the query and must be decoded
          // fully before it is usable as a URL.
          QUrl redirect(query.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
          QUrlQuery answer(browserAnswer);
          // The state goes back just as it was sent, as OAuth requires of the server, so the flow
          // can match the answer to its own request.
          answer.addQueryItem(QStringLiteral("state"), query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded));
          redirect.setQuery(answer);
          // Deferred to the event loop, so the flow gets its `true` back and can start waiting
          // before the redirect arrives. Fetching right here would run the callback while the
          // browser is still being opened.
          QTimer::singleShot(0, [redirect, this] { callbackPage = DemoBackendFixture::fetch("GET", redirect).body; });
          return true;
        },
        timeout, [] { return kNow; });
  }

  HttpTestServer server;
  GoogleOAuthEndpoints endpoints;
  Json claims = googleClaims();
  // Encoded as it would stand in an address: "%2F" is a slash, so the code itself is "4/0AbCdEf".
  QString browserAnswer = QStringLiteral("code=4%2F0AbCdEf");
  QUrl authorization;
  QUrlQuery tokenRequest;
  QByteArray callbackPage;
};

TEST_F(GoogleBrowserFlowTest, TheCodeComesBackToLoopbackAndIsExchangedWithItsVerifier) {
  auto google = makeSignIn();
  const platform::GoogleAccount account = runTask(google->authenticate({QStringLiteral("email"), QStringLiteral("profile")}));
  EXPECT_EQ(account.id, QStringLiteral("1098765"));
  // The account hands on the token exactly as the endpoint sent it.
  EXPECT_EQ(account.idToken, idTokenWith(claims));

  const QUrlQuery asked(authorization);
  EXPECT_EQ(asked.queryItemValue(QStringLiteral("client_id")), kClientId);
  EXPECT_EQ(asked.queryItemValue(QStringLiteral("code_challenge_method")), QStringLiteral("S256"));
  EXPECT_EQ(asked.queryItemValue(QStringLiteral("response_type")), QStringLiteral("code"));
  EXPECT_TRUE(QUrl(asked.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded)).host() == QLatin1String("127.0.0.1") ||
              QUrl(asked.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded)).host() == QLatin1String("localhost"));
  EXPECT_TRUE(asked.queryItemValue(QStringLiteral("scope"), QUrl::FullyDecoded).contains(QStringLiteral("email")));

  // The token request proves the verifier behind the challenge and carries the code as Google sent it.
  const QString verifier = tokenRequest.queryItemValue(QStringLiteral("code_verifier"), QUrl::FullyDecoded);
  // Hashing the verifier from the second request must give the challenge of the first. That ties
  // the two requests to one sign-in.
  EXPECT_EQ(BrowserGoogleSignIn::codeChallenge(verifier), asked.queryItemValue(QStringLiteral("code_challenge")));
  // A code encoded twice on its way would still show "%2F" here after decoding.
  EXPECT_EQ(tokenRequest.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded), QStringLiteral("4/0AbCdEf"));
  EXPECT_EQ(tokenRequest.queryItemValue(QStringLiteral("grant_type")), QStringLiteral("authorization_code"));
  EXPECT_TRUE(callbackPage.contains("close this tab"));

  // The access token from the exchange is kept for later calls, until signing out clears it.
  EXPECT_EQ(runTask(google->accessToken({}, false)), QStringLiteral("ya29.access"));
  runTask(google->signOut());
  EXPECT_FALSE(runTask(google->accessToken({}, false)).has_value());
}

TEST_F(GoogleBrowserFlowTest, RefusalsCancellationsAndTimeOutsFail) {
  // A refusal on Google's page gives the same message as a call to cancel, so callers can treat
  // both alike.
  browserAnswer = QStringLiteral("error=access_denied");
  EXPECT_EQ(failureOf(makeSignIn()->authenticate({})), QStringLiteral("Google sign-in was cancelled"));

  browserAnswer.clear();  // the browser stays open
  auto waiting = makeSignIn();
  // Set up before authenticate, since failureOf blocks until the task ends. The timer fires from
  // the event loop that runs meanwhile, and its copy of the pointer keeps the object alive.
  QTimer::singleShot(50, [waiting] { waiting->cancel(); });
  EXPECT_EQ(failureOf(waiting->authenticate({})), QStringLiteral("Google sign-in was cancelled"));
  // With no answer from the browser, only the 80 ms limit can end this one.
  EXPECT_EQ(failureOf(makeSignIn(std::chrono::milliseconds(80))->authenticate({})), QStringLiteral("Google sign-in timed out"));

  browserAnswer = QStringLiteral("code=abc");
  // The exchange itself succeeds here; the sign-in must still fail, because the returned token is
  // checked for its audience.
  claims["aud"] = "another-client";
  EXPECT_TRUE(failureOf(makeSignIn()->authenticate({})).contains(QStringLiteral("another app")));
  // Built without a client id, it has nothing to sign in with and must say so.
  EXPECT_EQ(failureOf(BrowserGoogleSignIn().authenticate({})), QStringLiteral("Google sign-in is not configured"));
}

TEST(RestAuthServiceClientTest, ExchangesTheGoogleCredentialForTheServicesUser) {
  HttpTestServer server;
  ASSERT_TRUE(server.start());
  server.on("POST", QStringLiteral("/v1/accounts:signInWithIdp"),
            CannedResponse::json(200, Json{{"localId", "uid-7"}, {"email", "ava@gmail.com"}, {"displayName", "Ava"},
                                           {"idToken", "service-id-token"}, {"expiresIn", "3600"}}));
  QDateTime now = kNow;
  // The clock refers to `now`, so moving that variable moves the client's time. It is declared
  // first so that it outlives the client.
  auto client = std::make_shared<platform::RestAuthServiceClient>(server.baseUrl() + QStringLiteral("/v1"), QStringLiteral("key-1"),
                                                                  [&now] { return now; });
  ASSERT_TRUE(client->isConfigured());
  const auto user = runTask(client->signInWithGoogleCredential(QStringLiteral("ya29"), QStringLiteral("google-id")));
  ASSERT_TRUE(user.has_value());
  EXPECT_EQ(user->uid, QStringLiteral("uid-7"));
  EXPECT_EQ(client->currentUser()->email, QStringLiteral("ava@gmail.com"));
  EXPECT_EQ(runTask(client->idToken()), QStringLiteral("service-id-token"));
  EXPECT_EQ(runTask(client->idToken()), QStringLiteral("service-id-token"));  // read again, not used up

  const RecordedRequest request = server.requests().front();
  EXPECT_EQ(request.queryValue(QStringLiteral("key")), QStringLiteral("key-1"));
  // The credential travels as a form-encoded text inside the JSON body, so it has to be parsed a
  // second time.
  const QUrlQuery credential(QString::fromStdString(request.json()["postBody"].get<std::string>()));
  EXPECT_EQ(credential.queryItemValue(QStringLiteral("id_token")), QStringLiteral("google-id"));
  EXPECT_EQ(credential.queryItemValue(QStringLiteral("providerId")), QStringLiteral("google.com"));
  EXPECT_EQ(request.json()["returnSecureToken"], true);

  // The answer gave "3600" seconds, as a text. One second past that, the token must no longer be
  // handed out.
  now = now.addSecs(3601);
  EXPECT_FALSE(runTask(client->idToken()).has_value());
  runTask(client->signOut());
  EXPECT_FALSE(client->currentUser().has_value());

  // Replaces the earlier answer on the same route with a refusal.
  server.on("POST", QStringLiteral("/v1/accounts:signInWithIdp"),
            CannedResponse::json(400, Json{{"error", {{"message", "INVALID_IDP_RESPONSE"}}}}));
  try {
    runTask(client->signInWithGoogleCredential(std::nullopt, QStringLiteral("google-id")));
    ADD_FAILURE() << "accepted";
  } catch (const std::exception &e) {
    // Only the ending is compared, so the service's own error code has to come last, whatever
    // wording precedes it.
    EXPECT_TRUE(QString::fromUtf8(e.what()).endsWith(QStringLiteral("INVALID_IDP_RESPONSE")));
  }
  // An empty key leaves the client unconfigured even though it has an address, and signing in must
  // then fail with that reason.
  platform::RestAuthServiceClient unset(server.baseUrl(), QString());
  EXPECT_FALSE(unset.isConfigured());
  try {
    runTask(unset.signInWithGoogleCredential(std::nullopt, QStringLiteral("google-id")));
    ADD_FAILURE() << "accepted";
  } catch (const std::exception &e) {
    EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("not configured")));
  }
}

}  // namespace
}  // namespace tarvolo::testing
