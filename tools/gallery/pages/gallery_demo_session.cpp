/*
 * Signs a demo user in by phone code and reports each stage through a callback. signInGalleryDemo
 * first sees to the platform services, then requests the code, verifies it and saves the session
 * token, in that order. It returns true only after the save; an exception from the auth calls or a
 * missing token ends in the failure text and false.
 */
#include "gallery_demo_session.h"

#include "environment/environment.h"
#include "platform/build_package_info.h"
#include "platform/memory_preferences.h"
#include "platform/memory_secure_store.h"
#include "platform/platform_registry.h"
#include "services/auth/auth_service.h"
#include "services/session/secure_storage_token_storage.h"

#include <QDateTime>
#include <QLabel>

#include <exception>
#include <memory>
#include <optional>

namespace tarvolo {

GalleryStatus labelStatus(QPointer<QLabel> label) {
  return [label](const QString &text) {
    if (label) label->setText(text);
  };
}

QCoro::Task<bool> signInGalleryDemo(GalleryStatus tell, QString phonePrefix, QString code) {
  auto &registry = platform::PlatformRegistry::instance();
  // The preferences store speaks for all three services: if it is present, none is provided and
  // the environment is not initialised here.
  if (!registry.get<platform::PreferencesStore>()) {
    registry.provide<platform::PreferencesStore>(std::make_shared<platform::MemoryPreferences>());
    registry.provide<platform::SecureStore>(std::make_shared<platform::MemorySecureStore>());
    registry.provide<platform::PackageInfoProvider>(std::make_shared<platform::BuildPackageInfo>());
    co_await Environment::instance().init();
  }
  // The last two digits of the clock, zero-padded: 1700000007 gives "07". Numbers therefore repeat
  // every 100 seconds.
  const QString phone = phonePrefix + QStringLiteral("%1").arg(QDateTime::currentSecsSinceEpoch() % 100, 2, 10, QLatin1Char('0'));
  tell(QStringLiteral("Signing in ..."));
  std::optional<QString> token;
  // Covers the two auth calls only; an exception from saving the token goes on to the caller.
  try {
    co_await AuthService::instance().sendPhoneCode(phone);
    const SignInResult signedIn = co_await AuthService::instance().verifyPhoneCode(phone, code);
    token = signedIn.sessionToken();
  } catch (const std::exception &) {
    token.reset();
  }
  if (!token) {
    tell(QStringLiteral("Sign-in failed"));
    co_return false;
  }
  co_await SecureStorageTokenStorage::instance().saveToken(*token);
  tell(QStringLiteral("Signed in as ") + phone);
  co_return true;
}

}  // namespace tarvolo
