#include "platform/sign_in_providers.h"

#include "core/config/api_config.h"
#include "platform/platform_registry.h"

#include <stdexcept>

namespace tarvolo::platform {

namespace {
[[noreturn]] void unavailable(const char *what, bool configured) {
  throw std::runtime_error(std::string(what) +
                           (configured ? " is not available in this build yet" : " is not configured"));
}
}  // namespace

void PlaceholderGoogleSignIn::registerWith(Registrar &registrar) {
  registrar.provide<GoogleSignIn>(std::make_shared<PlaceholderGoogleSignIn>(AppConfig::googleClientId()));
}

QCoro::Task<GoogleAccount> PlaceholderGoogleSignIn::authenticate(const QStringList &) {
  unavailable("Google sign-in", isConfigured());
  co_return GoogleAccount{};
}

QCoro::Task<std::optional<QString>> PlaceholderGoogleSignIn::accessToken(const QStringList &, bool) {
  unavailable("Google sign-in", isConfigured());
  co_return std::nullopt;
}

QCoro::Task<> PlaceholderGoogleSignIn::signOut() { co_return; }

void PlaceholderAuthServiceClient::registerWith(Registrar &registrar) {
  registrar.provide<AuthServiceClient>(std::make_shared<PlaceholderAuthServiceClient>(AppConfig::googleClientId()));
}

QCoro::Task<std::optional<AuthServiceUser>> PlaceholderAuthServiceClient::signInWithGoogleCredential(
    const std::optional<QString> &, const std::optional<QString> &) {
  unavailable("The authentication service", isConfigured());
  co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> PlaceholderAuthServiceClient::idToken() { co_return std::nullopt; }

QCoro::Task<> PlaceholderAuthServiceClient::signOut() { co_return; }

void UnavailableAppleSignIn::registerWith(Registrar &registrar) {
  registrar.provide<AppleSignIn>(std::make_shared<UnavailableAppleSignIn>());
}

QCoro::Task<QString> UnavailableAppleSignIn::signIn() {
  throw std::runtime_error("Sign in with Apple is not available on this platform");
  co_return QString();
}

}  // namespace tarvolo::platform
