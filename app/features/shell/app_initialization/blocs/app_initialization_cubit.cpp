/*
 * Starts the app's services one after another from the cubit's constructor, emitting progress
 * until it ends in the completed or the error state. The work goes through the functions in
 * AppInitializationSteps, which defaults() binds to the environment, attribution, link-token and
 * platform services. The holder can be destroyed while a step is suspended, so the code relies on
 * CubitGuard checks and on step functions copied before the suspension. An exception that a stage
 * lets through reaches the one catch in initialize().
 */
#include "features/shell/app_initialization/blocs/app_initialization_cubit.h"

#include "config/api_config.h"
#include "platform/analytics_client.h"
#include "platform/cloud_services.h"
#include "platform/platform_registry.h"
#include "services/analytics/link_identity_service.h"
#include "services/analytics/marketing_attribution_service.h"
#include "utils/async/async.h"
#include "utils/diagnostics/stack_trace.h"
#include "environment/environment.h"

#include <QCoro/QCoroTimer>
#include <QTimeZone>

#include <chrono>

namespace tarvolo {

namespace {

// The cloud project's settings of this build: only the OAuth client id is
// configurable; the bundle identifier is the package's.
platform::CloudOptions cloudOptions() {
  platform::CloudOptions options;
  options.androidClientId = AppConfig::googleClientId();
  options.iosClientId = AppConfig::googleClientId();
  options.bundleId = Environment::instance().packageInfo().packageName;
  return options;
}

void report(const std::exception_ptr &error) {
  Environment::instance().captureException(error, currentStackTrace());
}

}  // namespace

// beforeFirstStep stays empty here, so initialize() skips it unless a caller sets it. The services
// are looked up inside the lambdas, when a step runs and not when the table is built.
AppInitializationSteps AppInitializationSteps::defaults() {
  AppInitializationSteps steps;
  steps.initEnvironment = [] { return Environment::instance().init(); };
  steps.initMarketingAttribution = [] { return MarketingAttributionService::instance().initialize(); };
  steps.loadLinkToken = [] { return LinkIdentityService::instance().loadLinkToken(); };
  // Without a registered analytics client the id is dropped and the step still counts as done.
  steps.setAnalyticsUserId = [](const QString &userId) {
    if (auto analytics = platform::PlatformRegistry::instance().get<platform::AnalyticsClient>())
      analytics->setUserId(userId);
  };
  steps.initCloudServices = []() -> QCoro::Task<> {
    if (auto cloud = platform::PlatformRegistry::instance().get<platform::CloudServices>())
      cloud->initialize(cloudOptions());
    co_return;
  };
  steps.initAnalyticsLibrary = [] {};
  // The time-zone database is built into Qt; touching the system zone loads it.
  steps.initTimeZones = [] { (void)QTimeZone::systemTimeZone(); };
  return steps;
}

AppInitializationCubit::AppInitializationCubit(QObject *parent)
    : AppInitializationCubit(AppInitializationSteps::defaults(), parent) {}

AppInitializationCubit::AppInitializationCubit(AppInitializationSteps steps, QObject *parent)
    : SafeCubit(AppInitializationInitial{}, parent), steps_(std::move(steps)) {
  // The clock must run before initialize(), which starts at once and later measures the splash
  // time from it.
  sinceCreated_.start();
  fireAndForget(initialize());
}

AppInitializationCubit::~AppInitializationCubit() { closeNow(); }

QCoro::Task<> AppInitializationCubit::initialize() {
  CubitGuard guard(this);
  try {
    emit(AppInitializationInProgress{QString::fromLatin1(kEnvironmentMessage), 0.1});
    if (steps_.beforeFirstStep) {
      co_await steps_.beforeFirstStep();
      if (!guard.alive()) co_return;
    }
    co_await initEnvironment();
    if (!guard.alive()) co_return;

    emit(AppInitializationInProgress{QString::fromLatin1(kFirebaseMessage), 0.4});
    co_await initFirebase();
    if (!guard.alive()) co_return;

    emit(AppInitializationInProgress{QString::fromLatin1(kLibrariesMessage), 0.7});
    co_await initLibraries();
    if (!guard.alive()) co_return;

    // Only the rest of the minimum is slept: steps that took 300 ms of the default 2400 leave 2100
    // ms, and steps that took 2400 ms or more add no wait.
    const auto shown = std::chrono::milliseconds(sinceCreated_.elapsed());
    if (shown < steps_.minimumSplashTime) {
      co_await QCoro::sleepFor(steps_.minimumSplashTime - shown);
      if (!guard.alive()) co_return;
    }
    emit(AppInitializationCompleted{});
  } catch (...) {
    // The failure is reported even when the holder is gone by now; only the error state needs a
    // living holder.
    const auto error = std::current_exception();
    report(error);
    if (guard.alive())
      emit(AppInitializationError{QString::fromLatin1(kErrorPrefix) + exceptionMessage(error), error});
  }
}

QCoro::Task<> AppInitializationCubit::initEnvironment() {
  CubitGuard guard(this);
  // Copies: the coroutines below may outlive this holder.
  auto initEnv = steps_.initEnvironment;
  auto initAttribution = steps_.initMarketingAttribution;
  auto loadLinkToken = steps_.loadLinkToken;
  auto setUserId = steps_.setAnalyticsUserId;

  co_await initEnv();
  if (!guard.alive()) co_return;
  co_await initAttribution();
  if (!guard.alive()) co_return;
  const std::optional<QString> token = co_await loadLinkToken();
  if (!guard.alive()) co_return;
  // With no stored token, or an empty one, the analytics user id stays unset.
  if (token && !token->isEmpty()) {
    // This inner try keeps a failed user id from ending start-up. Failures of the three awaited
    // steps above have no such catch and lead to the error state.
    try {
      setUserId(*token);
    } catch (...) {
      const auto error = std::current_exception();
      Environment::instance().logger().warning(QStringLiteral("Analytics user_id set failed: "),
                                               exceptionMessage(error));
      report(error);
    }
  }
}

QCoro::Task<> AppInitializationCubit::initFirebase() {
  auto initCloud = steps_.initCloudServices;
  // The exception ends here, so initialize() sees a normal return and goes on to the libraries at
  // 0.7.
  try {
    co_await initCloud();
  } catch (...) {
    const auto error = std::current_exception();
    debugConsole(QStringLiteral("Firebase initialization error (might be already initialized): ") +
                 exceptionMessage(error));
    report(error);
  }
}

QCoro::Task<> AppInitializationCubit::initLibraries() {
  // Both parts start now; the time-zone part waits for its turn of the loop
  // while the analytics part runs, then both are awaited.
  QCoro::Task<> timeZones = initTimeZones();
  co_await initAnalyticsLibrary();
  // A time-zone failure is rethrown by this await and reaches initialize(); the analytics
  // library's failure was already caught in its own method.
  co_await std::move(timeZones);
}

QCoro::Task<> AppInitializationCubit::initAnalyticsLibrary() {
  try {
    // Nothing suspends before this call, so steps_ can be read directly, without a copy.
    steps_.initAnalyticsLibrary();
    debugConsole(QStringLiteral("Mixpanel initialization completed"));
  } catch (...) {
    const auto error = std::current_exception();
    debugConsole(QStringLiteral("Mixpanel init error: ") + exceptionMessage(error));
    report(error);
  }
  co_return;
}

QCoro::Task<> AppInitializationCubit::initTimeZones() {
  // Copied before the sleep, because the holder may be gone when the loop resumes this coroutine;
  // no member is touched after that point.
  auto load = steps_.initTimeZones;
  co_await QCoro::sleepFor(std::chrono::milliseconds(0));
  load();
}

}  // namespace tarvolo
