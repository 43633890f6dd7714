#pragma once

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace tarvolo::platform {

class Registrar;

// --- Google sign-in --------------------------------------------------------

struct GoogleAccount {
  QString id;
  std::optional<QString> email;
  std::optional<QString> displayName;
  std::optional<QString> photoUrl;
  std::optional<QString> idToken;
};

class GoogleSignIn {
 public:
  virtual ~GoogleSignIn() = default;
  virtual void initialize(const QString &clientId) = 0;
  virtual bool isConfigured() const = 0;
  // Opens the account chooser; throws when it fails or the user cancels.
  virtual QCoro::Task<GoogleAccount> authenticate(const QStringList &scopeHint) = 0;
  // An access token for the scopes; without `prompt` only an existing grant counts.
  virtual QCoro::Task<std::optional<QString>> accessToken(const QStringList &scopes, bool prompt) = 0;
  virtual QCoro::Task<> signOut() = 0;
  // Ends a running authenticate() as cancelled by the user; nothing when none runs.
  virtual void cancel() {}
};

// Google's OAuth 2 endpoints, and what an ID token's issuer may be.
struct GoogleOAuthEndpoints {
  QUrl authorization{QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth")};
  QUrl token{QStringLiteral("https://oauth2.googleapis.com/token")};
  QStringList issuers{QStringLiteral("https://accounts.google.com"), QStringLiteral("accounts.google.com")};
};

// Google sign-in in the system browser: the OAuth 2 authorization-code flow
// with PKCE (S256), the redirect caught by a one-shot HTTP listener on
// 127.0.0.1 at a free port. The account comes from the ID token of the token
// answer, whose audience, issuer and expiry are checked (the token arrives
// straight from Google's token endpoint over TLS). Without a client id every
// sign-in fails with "Google sign-in is not configured".
class BrowserGoogleSignIn : public GoogleSignIn, public std::enable_shared_from_this<BrowserGoogleSignIn> {
 public:
  using BrowserOpener = std::function<bool(const QUrl &)>;
  using Clock = std::function<QDateTime()>;

  // `openBrowser` defaults to the platform's URL opener; `clientSecret` is
  // sent only when set (Google asks desktop clients for one).
  explicit BrowserGoogleSignIn(QString clientId = {}, QString clientSecret = {}, GoogleOAuthEndpoints endpoints = {},
                               BrowserOpener openBrowser = {},
                               std::chrono::milliseconds timeout = std::chrono::minutes(5), Clock clock = {});
  ~BrowserGoogleSignIn() override;

  static void registerWith(Registrar &registrar);

  void initialize(const QString &clientId) override;
  bool isConfigured() const override { return !clientId_.isEmpty(); }
  QCoro::Task<GoogleAccount> authenticate(const QStringList &scopeHint) override;
  QCoro::Task<std::optional<QString>> accessToken(const QStringList &scopes, bool prompt) override;
  QCoro::Task<> signOut() override;
  void cancel() override;

  // PKCE (RFC 7636): a verifier of 43 to 128 unreserved characters and its
  // S256 challenge, both base64url without padding.
  static QString makeCodeVerifier();
  static QString codeChallenge(const QString &verifier);
  // The claims of an ID token that the flow checks; throws when the token is
  // malformed, for another audience, from another issuer or expired.
  static GoogleAccount accountFromIdToken(const QString &idToken, const QString &clientId, const QStringList &issuers,
                                          const QDateTime &now);

 private:
  struct Attempt;

  QString clientId_;
  QString clientSecret_;
  GoogleOAuthEndpoints endpoints_;
  BrowserOpener openBrowser_;
  std::chrono::milliseconds timeout_;
  Clock clock_;
  std::shared_ptr<Attempt> running_;
  std::optional<QString> accessToken_;
  QDateTime accessTokenExpiry_;
};

// --- authentication service (credential exchange) ---------------------------

struct AuthServiceUser {
  QString uid;
  std::optional<QString> email;
  std::optional<QString> displayName;
  std::optional<QString> photoUrl;
};

class AuthServiceClient {
 public:
  virtual ~AuthServiceClient() = default;
  virtual bool isConfigured() const = 0;
  // Exchanges a Google credential for the service's own user; no value when it yields none.
  virtual QCoro::Task<std::optional<AuthServiceUser>> signInWithGoogleCredential(
      const std::optional<QString> &accessToken, const std::optional<QString> &idToken) = 0;
  virtual std::optional<AuthServiceUser> currentUser() const = 0;
  // The current user's ID token.
  virtual QCoro::Task<std::optional<QString>> idToken() = 0;
  virtual QCoro::Task<> signOut() = 0;
};

// The authentication service's REST API, at a base address and with an API
// key that are settings of the build: POST base + "/accounts:signInWithIdp"
// exchanges the Google credential for the service's user and its ID token.
// The user and token are kept in memory for the run. Without a base address
// or key every exchange fails with "... is not configured ...".
class RestAuthServiceClient : public AuthServiceClient, public std::enable_shared_from_this<RestAuthServiceClient> {
 public:
  using Clock = std::function<QDateTime()>;

  RestAuthServiceClient(QString baseUrl, QString apiKey, Clock clock = {},
                        std::chrono::milliseconds timeout = std::chrono::seconds(30));
  ~RestAuthServiceClient() override;

  static void registerWith(Registrar &registrar);

  bool isConfigured() const override { return !baseUrl_.isEmpty() && !apiKey_.isEmpty(); }
  QCoro::Task<std::optional<AuthServiceUser>> signInWithGoogleCredential(
      const std::optional<QString> &accessToken, const std::optional<QString> &idToken) override;
  std::optional<AuthServiceUser> currentUser() const override { return user_; }
  // None once the token has expired.
  QCoro::Task<std::optional<QString>> idToken() override;
  QCoro::Task<> signOut() override;

 private:
  QString baseUrl_;
  QString apiKey_;
  Clock clock_;
  std::chrono::milliseconds timeout_;
  std::unique_ptr<QNetworkAccessManager> network_;
  std::optional<AuthServiceUser> user_;
  std::optional<QString> idToken_;
  QDateTime idTokenExpiry_;
};

// --- Sign in with Apple ------------------------------------------------------

// Registered for completeness; no code of the app signs in with it.
class AppleSignIn {
 public:
  virtual ~AppleSignIn() = default;
  virtual bool isAvailable() const = 0;
  // Throws "Sign in with Apple is not available on this platform" here.
  virtual QCoro::Task<QString> signIn() = 0;
};

class UnavailableAppleSignIn : public AppleSignIn {
 public:
  static void registerWith(Registrar &registrar);
  bool isAvailable() const override { return false; }
  QCoro::Task<QString> signIn() override;
};

}  // namespace tarvolo::platform
