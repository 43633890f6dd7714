/*
 * Holds the steps that follow or surround a sign-in: reporting it, setting the window's material
 * and choosing the next location. The functions keep no state between calls and look up the
 * services they need each time.
 */
#include "features/auth/shared/sign_in_steps.h"

#include "services/onboarding/onboarding_service.h"
#include "models/common/json.h"
#include "platform/platform_registry.h"
#include "platform/window_manager.h"
#include "platform/window_style.h"
#include "services/analytics/activity_event_reporter.h"
#include "environment/environment.h"

#include <QCoro/QCoroFuture>
#include <QFuture>
#include <QPromise>

#include <memory>

namespace tarvolo {

void trackLoginSuccess(const QString &loginType) {
  Json properties = Json::object();
  properties["Login Type"] = loginType.toStdString();
  properties["matomoName"] = loginType.toStdString();
  properties["matomoAction"] = "";
  // The flag goes on a copy, so the environment sees it while the reporter below receives the
  // properties without it.
  Json tracked = properties;
  tracked["_skipActivityReport"] = true;
  Environment::instance().trackEvent(QStringLiteral("Login Success"), tracked);
  ActivityEventReporter::instance().reportInBackground(QStringLiteral("Login Success"), properties);
}

QCoro::Task<> applyLoginWindowEffect() {
  auto &registry = platform::PlatformRegistry::instance();
  auto setMaterial = [] {
    if (auto appearance = platform::PlatformRegistry::instance().get<platform::WindowAppearance>())
      appearance->setMaterial(QStringLiteral("hudWindow"));
  };
  auto manager = registry.get<platform::WindowManager>();
  if (!manager) {
    setMaterial();
    co_return;
  }
  // QPromise cannot be copied, so the callback shares it. The future is taken before registering,
  // so a callback that runs at once still completes the wait.
  auto promise = std::make_shared<QPromise<void>>();
  promise->start();
  QFuture<void> ready = promise->future();
  manager->waitUntilReadyToShow([promise, setMaterial] {
    setMaterial();
    promise->finish();
  });
  co_await ready;
}

// An exception while deciding is logged and leads to "/home", so it does not stop a completed
// sign-in.
QString locationAfterSignIn() {
  try {
    if (OnboardingService().shouldShow()) return QStringLiteral("/onboarding");
  } catch (const std::exception &e) {
    Environment::instance().logger().warning(QStringLiteral("Could not decide on the onboarding: "),
                                             QString::fromUtf8(e.what()));
  }
  return QStringLiteral("/home");
}

}  // namespace tarvolo
