/*
 * Signs a user in with Google through the system browser, exchanges Google tokens for a user of
 * the authentication service over REST, and answers Apple sign-in with an error. In the browser
 * part, authenticate() sets up one attempt, waits on its future and is woken by the first outcome:
 * a grant, an error, the deadline or cancel(). The ID token is checked before an account is handed
 * out. The REST client gets its tokens as arguments and shares no state with the browser part.
 */
#include "platform/sign_in_providers.h"

#include "config/api_config.h"
#include "models/common/json.h"
#include "platform/platform_registry.h"
#include "platform/url_opener.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroNetworkReply>
#include <QCryptographicHash>
#include <QFuture>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QOAuth2AuthorizationCodeFlow>
#include <QOAuthHttpServerReplyHandler>
#include <QPromise>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrlQuery>

#include <stdexcept>

namespace tarvolo::platform {

namespace {

QString signInBase64Url(const QByteArray &bytes) {
  return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// A claim that is missing, not a string or empty comes back as no value, so callers need a single
// test.
std::optional<QString> signInClaimText(const Json &claims, const char *key) {
  auto it = claims.find(key);
  if (it == claims.end() || !it->is_string()) return std::nullopt;
  QString text = QString::fromStdString(it->get<std::string>());
  if (text.isEmpty()) return std::nullopt;
  return text;
}

QDateTime signInNow(const std::function<QDateTime()> &clock) {
  return clock ? clock() : QDateTime::currentDateTimeUtc();
}

}  // namespace

// --- BrowserGoogleSignIn ---------------------------------------------------------

// One browser sign-in: the flow with its loopback listener, and its outcome.
struct BrowserGoogleSignIn::Attempt {
  std::unique_ptr<QOAuth2AuthorizationCodeFlow> flow;
  QPromise<void> promise;
  bool finished = false;
  QString error;  // empty: granted

  // The first outcome wins: a cancel followed by the deadline still reports the cancel. The error
  // is stored before the promise finishes, because authenticate() reads it once the future wakes
  // it.
  void finish(const QString &failure) {
    if (finished) return;
    finished = true;
    error = failure;
    promise.finish();
  }

  ~Attempt() {
    if (!finished) {
      finished = true;
      promise.finish();
    }
    // Signals of the flow may still be on the stack: let the event loop delete it.
    if (flow) flow.release()->deleteLater();
  }
};

BrowserGoogleSignIn::BrowserGoogleSignIn(QString clientId, QString clientSecret, GoogleOAuthEndpoints endpoints,
                                         BrowserOpener openBrowser, std::chrono::milliseconds timeout, Clock clock)
    : clientId_(std::move(clientId)),
      clientSecret_(std::move(clientSecret)),
      endpoints_(std::move(endpoints)),
      openBrowser_(std::move(openBrowser)),
      timeout_(timeout),
      clock_(std::move(clock)) {
  if (!openBrowser_) {
    // The registry is asked at each call, so an opener registered after this object is still
    // found. With no opener the result is false, which ends the attempt with an error.
    openBrowser_ = [](const QUrl &url) {
      auto opener = PlatformRegistry::instance().get<UrlOpener>();
      return opener && opener->open(url);
    };
  }
}

BrowserGoogleSignIn::~BrowserGoogleSignIn() = default;

void BrowserGoogleSignIn::registerWith(Registrar &registrar) {
  registrar.provide<GoogleSignIn>(
      std::make_shared<BrowserGoogleSignIn>(AppConfig::googleClientId(), AppConfig::googleClientSecret()));
}

// Set the id before authenticate() and leave it alone while one runs: the ID token's audience is
// compared with the value held when the browser has answered.
void BrowserGoogleSignIn::initialize(const QString &clientId) { clientId_ = clientId; }

QString BrowserGoogleSignIn::makeCodeVerifier() {
  // 32 random bytes are 256 bits; at 6 bits per character that rounds up to 43, the shortest
  // verifier PKCE permits. The size must stay a multiple of 4, since the generator fills whole
  // 32-bit words.
  QByteArray bytes(32, Qt::Uninitialized);
  QRandomGenerator::system()->generate(reinterpret_cast<quint32 *>(bytes.data()),
                                       reinterpret_cast<quint32 *>(bytes.data() + bytes.size()));
  return signInBase64Url(bytes);  // 43 characters
}

QString BrowserGoogleSignIn::codeChallenge(const QString &verifier) {
  // The hash covers the verifier's text, not the random bytes behind it, as the token endpoint
  // receives just the text.
  return signInBase64Url(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256));
}

// The first failed check throws, so an account is built only from claims that passed. E-mail, name
// and picture are optional and stay without a value when absent.
GoogleAccount BrowserGoogleSignIn::accountFromIdToken(const QString &idToken, const QString &clientId,
                                                      const QStringList &issuers, const QDateTime &now) {
  const QStringList parts = idToken.split(QLatin1Char('.'));
  if (parts.size() != 3) throw std::runtime_error("Google sign-in returned a malformed ID token");
  const QByteArray payload = QByteArray::fromBase64(parts[1].toLatin1(), QByteArray::Base64UrlEncoding);
  // With exceptions turned off, invalid JSON gives a discarded value, which the is_object() test
  // rejects.
  const Json claims = Json::parse(payload.constData(), payload.constData() + payload.size(), nullptr, false);
  if (!claims.is_object()) throw std::runtime_error("Google sign-in returned a malformed ID token");

  // The audience may be one string or a list. In a list, one entry equal to the client id is
  // enough, and entries that are not strings are passed over.
  bool forUs = false;
  if (auto aud = claims.find("aud"); aud != claims.end()) {
    if (aud->is_string()) forUs = QString::fromStdString(aud->get<std::string>()) == clientId;
    if (aud->is_array()) {
      for (const Json &entry : *aud) forUs = forUs || (entry.is_string() && QString::fromStdString(entry.get<std::string>()) == clientId);
    }
  }
  if (!forUs) throw std::runtime_error("Google sign-in returned an ID token for another app");
  const std::optional<QString> issuer = signInClaimText(claims, "iss");
  if (!issuer || !issuers.contains(*issuer)) throw std::runtime_error("Google sign-in returned an ID token of another issuer");
  auto exp = claims.find("exp");
  if (exp == claims.end() || !exp->is_number()) throw std::runtime_error("Google sign-in returned an ID token without expiry");
  // Five minutes of clock skew are allowed.
  const qint64 expiresAt = static_cast<qint64>(exp->get<double>());
  // With an expiry of 1000, a clock at 1300 still passes and 1301 throws.
  if (expiresAt + 300 < now.toSecsSinceEpoch()) throw std::runtime_error("Google sign-in returned an expired ID token");
  const std::optional<QString> subject = signInClaimText(claims, "sub");
  if (!subject) throw std::runtime_error("Google sign-in returned an ID token without an account id");

  GoogleAccount account;
  account.id = *subject;
  account.email = signInClaimText(claims, "email");
  account.displayName = signInClaimText(claims, "name");
  account.photoUrl = signInClaimText(claims, "picture");
  account.idToken = idToken;
  return account;
}

void BrowserGoogleSignIn::cancel() {
  if (running_) running_->finish(QStringLiteral("Google sign-in was cancelled"));
}

QCoro::Task<GoogleAccount> BrowserGoogleSignIn::authenticate(const QStringList &) {
  if (clientId_.isEmpty()) throw std::runtime_error("Google sign-in is not configured");
  // The registry may drop this provider while the browser is open: stay alive until the end.
  const auto keepAlive = weak_from_this().lock();
  // An older call that is still waiting ends with this error. It may resume after running_ has
  // been replaced, which is why the end of this method compares before clearing.
  if (running_) running_->finish(QStringLiteral("Google sign-in was started again"));

  auto attempt = std::make_shared<Attempt>();
  running_ = attempt;
  attempt->promise.start();
  QFuture<void> done = attempt->promise.future();

  attempt->flow = std::make_unique<QOAuth2AuthorizationCodeFlow>();
  QOAuth2AuthorizationCodeFlow *flow = attempt->flow.get();
  // Only this computer can deliver the redirect.
  auto *handler = new QOAuthHttpServerReplyHandler(QHostAddress::LocalHost, 0, flow);
  if (!handler->isListening()) throw std::runtime_error("Google sign-in could not listen for the browser's answer");
  handler->setCallbackText(QStringLiteral("Signed in with Google. You can close this tab and return to Tarvolo."));
  flow->setReplyHandler(handler);
  flow->setAuthorizationUrl(endpoints_.authorization);
  flow->setAccessTokenUrl(endpoints_.token);
  flow->setClientIdentifier(clientId_);
  if (!clientSecret_.isEmpty()) flow->setClientIdentifierSharedKey(clientSecret_);
  flow->setScope(QStringLiteral("openid email profile"));

  const QString verifier = makeCodeVerifier();
  const QString challenge = codeChallenge(verifier);
  // The flow calls this for each stage. The authorization request carries the challenge and the
  // token request the verifier, which lets the endpoint tell that both came from the same program.
  flow->setModifyParametersFunction(
      [verifier, challenge](QAbstractOAuth::Stage stage, QMultiMap<QString, QVariant> *parameters) {
        if (stage == QAbstractOAuth::Stage::RequestingAuthorization) {
          parameters->insert(QStringLiteral("code_challenge"), challenge);
          parameters->insert(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
          parameters->insert(QStringLiteral("prompt"), QStringLiteral("select_account"));
        } else if (stage == QAbstractOAuth::Stage::RequestingAccessToken) {
          parameters->insert(QStringLiteral("code_verifier"), verifier);
          // The flow hands the code on still percent-encoded; the token
          // endpoint must get it as the browser delivered it.
          const QString code = parameters->value(QStringLiteral("code")).toString();
          // For example, "4%2F0A" becomes "4/0A". The map can hold several values for a key, so
          // insert() would add a second code where replace() changes the one present.
          if (code.contains(QLatin1Char('%')))
            parameters->replace(QStringLiteral("code"), QUrl::fromPercentEncoding(code.toUtf8()));
        }
      });

  // The callbacks hold a plain pointer: a shared one would form a cycle, since the attempt owns
  // the flow and the flow's connections own the callbacks.
  Attempt *raw = attempt.get();
  QObject::connect(flow, &QAbstractOAuth::authorizeWithBrowser, flow, [this, raw](const QUrl &url) {
    if (!openBrowser_(url)) raw->finish(QStringLiteral("Could not open the web browser for Google sign-in"));
  });
  QObject::connect(flow, &QAbstractOAuth::granted, flow, [raw] { raw->finish(QString()); });
  QObject::connect(flow, &QAbstractOAuth2::error, flow,
                   [raw](const QString &error, const QString &description, const QUrl &) {
                     if (error == QLatin1String("access_denied")) {
                       raw->finish(QStringLiteral("Google sign-in was cancelled"));
                     } else {
                       raw->finish(QStringLiteral("Google sign-in failed: ") + (description.isEmpty() ? error : description));
                     }
                   });
  QObject::connect(flow, &QAbstractOAuth::requestFailed, flow, [raw](QAbstractOAuth::Error) {
    raw->finish(QStringLiteral("Google sign-in failed: the token request was refused"));
  });
  // One deadline covers the whole attempt, from opening the browser to the token answer.
  auto *deadline = new QTimer(flow);
  deadline->setSingleShot(true);
  QObject::connect(deadline, &QTimer::timeout, flow, [raw] { raw->finish(QStringLiteral("Google sign-in timed out")); });
  deadline->start(timeout_);

  // The signals must be connected before this call, since grant() asks for the browser through
  // authorizeWithBrowser.
  flow->grant();
  co_await done;

  // When a newer call has taken over, running_ belongs to it and must stay.
  if (running_ == attempt) running_.reset();
  if (!attempt->error.isEmpty()) throw std::runtime_error(attempt->error.toStdString());
  const QString idToken = flow->extraTokens().value(QStringLiteral("id_token")).toString();
  if (idToken.isEmpty()) throw std::runtime_error("Google sign-in returned no ID token");
  GoogleAccount account = accountFromIdToken(idToken, clientId_, endpoints_.issuers, signInNow(clock_));
  // Reached only after the account passed its checks, so a failed sign-in leaves the access token
  // of an earlier one in place.
  accessToken_.reset();
  if (!flow->token().isEmpty()) {
    accessToken_ = flow->token();
    accessTokenExpiry_ = flow->expirationAt();
  }
  co_return account;
}

QCoro::Task<std::optional<QString>> BrowserGoogleSignIn::accessToken(const QStringList &, bool prompt) {
  // A token whose expiry is unknown counts as fresh; a known expiry must lie strictly ahead of the
  // clock.
  const bool fresh = accessToken_ && (!accessTokenExpiry_.isValid() || accessTokenExpiry_ > signInNow(clock_));
  if (fresh) co_return std::optional<QString>(accessToken_);  // a copy: co_return moves
  if (prompt) throw std::runtime_error("Google did not grant access to the account's e-mail and profile");
  co_return std::nullopt;
}

// A waiting attempt is ended first, so that it does not store a token after the sign-out. Just the
// local copies are dropped; no request goes to Google.
QCoro::Task<> BrowserGoogleSignIn::signOut() {
  cancel();
  accessToken_.reset();
  accessTokenExpiry_ = QDateTime();
  co_return;
}

// --- RestAuthServiceClient -------------------------------------------------------

RestAuthServiceClient::RestAuthServiceClient(QString baseUrl, QString apiKey, Clock clock,
                                             std::chrono::milliseconds timeout)
    : baseUrl_(std::move(baseUrl)), apiKey_(std::move(apiKey)), clock_(std::move(clock)), timeout_(timeout) {
  while (baseUrl_.endsWith(QLatin1Char('/'))) baseUrl_.chop(1);
}

// Defined here because the header only declares QNetworkAccessManager, and the unique_ptr needs
// the full type to delete it.
RestAuthServiceClient::~RestAuthServiceClient() = default;

void RestAuthServiceClient::registerWith(Registrar &registrar) {
  registrar.provide<AuthServiceClient>(
      std::make_shared<RestAuthServiceClient>(AppConfig::authServiceUrl(), AppConfig::authServiceApiKey()));
}

// Both tokens are references and are read before the co_await; after it the caller's strings may
// be gone.
QCoro::Task<std::optional<AuthServiceUser>> RestAuthServiceClient::signInWithGoogleCredential(
    const std::optional<QString> &accessToken, const std::optional<QString> &idToken) {
  if (!isConfigured())
    throw std::runtime_error("Google sign-in is not configured: this build has no authentication service settings");
  const auto keepAlive = weak_from_this().lock();
  QUrlQuery credential;
  if (idToken && !idToken->isEmpty()) credential.addQueryItem(QStringLiteral("id_token"), *idToken);
  if (accessToken && !accessToken->isEmpty()) credential.addQueryItem(QStringLiteral("access_token"), *accessToken);
  credential.addQueryItem(QStringLiteral("providerId"), QStringLiteral("google.com"));
  Json body = Json::object();
  body["postBody"] = credential.toString(QUrl::FullyEncoded).toStdString();
  body["requestUri"] = "http://localhost";
  body["returnIdpCredential"] = true;
  body["returnSecureToken"] = true;

  // The constructor cut the trailing slashes from the base, so one given as ".../v1//" yields
  // ".../v1/accounts:signInWithIdp".
  QUrl url(baseUrl_ + QStringLiteral("/accounts:signInWithIdp"));
  QUrlQuery query;
  query.addQueryItem(QStringLiteral("key"), apiKey_);
  url.setQuery(query);
  QNetworkRequest request(url);
  request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
  request.setTransferTimeout(int(timeout_.count()));
  // The URL holds the API key and the body the user's tokens, so a redirect to another host is not
  // followed.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
  if (!network_) network_ = std::make_unique<QNetworkAccessManager>();
  QNetworkReply *reply = network_->post(request, QByteArray::fromStdString(body.dump()));
  // Deletes the reply on each way out, including the exceptions below, once control is back in the
  // event loop.
  std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owned(reply, [](QNetworkReply *r) { r->deleteLater(); });
  co_await reply;

  // Without an HTTP answer, as after a timeout, the attribute is empty and the status reads 0,
  // which takes the error path.
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const QByteArray payload = reply->readAll();
  const Json answer = Json::parse(payload.constData(), payload.constData() + payload.size(), nullptr, false);
  if (status != 200) {
    QString reason = reply->errorString();
    if (answer.is_object() && answer.contains("error") && answer["error"].is_object()) {
      if (auto message = signInClaimText(answer["error"], "message")) reason = *message;
    }
    throw std::runtime_error(("The authentication service refused the Google sign-in: " + reason).toStdString());
  }
  if (!answer.is_object()) throw std::runtime_error("The authentication service sent an unreadable answer");
  const std::optional<QString> uid = signInClaimText(answer, "localId");
  // An answer without an account id leaves the user and token of an earlier sign-in unchanged.
  if (!uid) co_return std::nullopt;

  AuthServiceUser user;
  user.uid = *uid;
  user.email = signInClaimText(answer, "email");
  user.displayName = signInClaimText(answer, "displayName");
  user.photoUrl = signInClaimText(answer, "photoUrl");
  user_ = user;
  idToken_ = signInClaimText(answer, "idToken");
  // The lifetime may come as text or as a number: "1800" and 1800 both give half an hour. Text
  // that is no number converts to 0, and zero or less falls back to 3600 seconds.
  qint64 lifetime = 3600;
  if (auto expires = answer.find("expiresIn"); expires != answer.end()) {
    if (expires->is_string()) lifetime = QString::fromStdString(expires->get<std::string>()).toLongLong();
    if (expires->is_number_integer()) lifetime = expires->get<qint64>();
  }
  idTokenExpiry_ = signInNow(clock_).addSecs(lifetime > 0 ? lifetime : 3600);
  co_return user;
}

QCoro::Task<std::optional<QString>> RestAuthServiceClient::idToken() {
  // The token counts as expired from the exact moment of its expiry. It is not renewed here; a new
  // exchange replaces it.
  if (!idToken_ || signInNow(clock_) >= idTokenExpiry_) co_return std::nullopt;
  co_return std::optional<QString>(idToken_);  // a copy: co_return moves
}

QCoro::Task<> RestAuthServiceClient::signOut() {
  user_.reset();
  idToken_.reset();
  idTokenExpiry_ = QDateTime();
  co_return;
}

void UnavailableAppleSignIn::registerWith(Registrar &registrar) {
  registrar.provide<AppleSignIn>(std::make_shared<UnavailableAppleSignIn>());
}

QCoro::Task<QString> UnavailableAppleSignIn::signIn() {
  throw std::runtime_error("Sign in with Apple is not available on this platform");
  // Never reached, but the co_return makes this function a coroutine, so the exception arrives
  // when the task is awaited instead of straight from the call.
  co_return QString();
}

}  // namespace tarvolo::platform
