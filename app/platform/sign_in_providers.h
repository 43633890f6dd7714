#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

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
};

// Stands in until the browser sign-in flow is in: without a client id every
// sign-in fails with "Google sign-in is not configured"; with one, with
// "Google sign-in is not available in this build yet".
class PlaceholderGoogleSignIn : public GoogleSignIn {
 public:
  explicit PlaceholderGoogleSignIn(QString clientId = {}) : clientId_(std::move(clientId)) {}

  static void registerWith(Registrar &registrar);

  void initialize(const QString &clientId) override { clientId_ = clientId; }
  bool isConfigured() const override { return !clientId_.isEmpty(); }
  QCoro::Task<GoogleAccount> authenticate(const QStringList &scopeHint) override;
  QCoro::Task<std::optional<QString>> accessToken(const QStringList &scopes, bool prompt) override;
  QCoro::Task<> signOut() override;

 private:
  QString clientId_;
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

// Same stand-in rule as the Google sign-in: "not configured" without a
// client id, "not available in this build yet" with one. Signing out always works.
class PlaceholderAuthServiceClient : public AuthServiceClient {
 public:
  explicit PlaceholderAuthServiceClient(QString clientId = {}) : clientId_(std::move(clientId)) {}

  static void registerWith(Registrar &registrar);

  bool isConfigured() const override { return !clientId_.isEmpty(); }
  QCoro::Task<std::optional<AuthServiceUser>> signInWithGoogleCredential(
      const std::optional<QString> &accessToken, const std::optional<QString> &idToken) override;
  std::optional<AuthServiceUser> currentUser() const override { return std::nullopt; }
  QCoro::Task<std::optional<QString>> idToken() override;
  QCoro::Task<> signOut() override;

 private:
  QString clientId_;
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
