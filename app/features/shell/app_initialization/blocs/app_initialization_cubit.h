#pragma once

#include "state/safe_cubit.h"
#include "features/shell/app_initialization/blocs/app_initialization_state.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <QElapsedTimer>

#include <chrono>
#include <functional>
#include <optional>

namespace tarvolo {

// The services the start-up steps call, as replaceable functions. `defaults()`
// wires the real ones; tests swap single entries (a failing environment, an
// already-initialised cloud client, ...).
struct AppInitializationSteps {
  // Awaited before the first step (none: the steps start at once). The root
  // view waits for the splash's first frame, so that nothing the splash does
  // not need runs before the window first shows.
  std::function<QCoro::Task<>()> beforeFirstStep;
  // Environment.init: preferences store, then package information.
  std::function<QCoro::Task<>()> initEnvironment;
  // The attribution service's start-up hook.
  std::function<QCoro::Task<>()> initMarketingAttribution;
  // The stored link token, if any.
  std::function<QCoro::Task<std::optional<QString>>()> loadLinkToken;
  // Sets the analytics service's user id.
  std::function<void(const QString &)> setAnalyticsUserId;
  // Initialises the cloud services' client (authentication, messaging, analytics).
  std::function<QCoro::Task<>()> initCloudServices;
  // The analytics library; nothing to initialise on this platform.
  std::function<void()> initAnalyticsLibrary;
  // Loads the time-zone database; run as a deferred task of the event loop.
  std::function<void()> initTimeZones;
  // The steps take milliseconds here (no cloud SDK to start), which would
  // flash the splash screen for a single frame: completion waits until this
  // long after the holder was created, so that "Waking up..." is read and the
  // next status text has come in.
  std::chrono::milliseconds minimumSplashTime{2400};

  static AppInitializationSteps defaults();
};

// Runs the start-up steps behind the splash screen:
// environment (0.1), cloud services (0.4), libraries (0.7), then completed.
// A failure of the environment or time-zone step ends in the final error
// state; the cloud and analytics-library steps never stop start-up.
class AppInitializationCubit : public SafeCubit<AppInitializationState> {
 public:
  static constexpr const char kEnvironmentMessage[] = "Initializing environment";
  static constexpr const char kFirebaseMessage[] = "Initializing Firebase";
  static constexpr const char kLibrariesMessage[] = "Initializing libraries";
  static constexpr const char kErrorPrefix[] = "Failed to initialize app: ";

  // Starts initialize() at once, without waiting for it.
  explicit AppInitializationCubit(QObject *parent = nullptr);
  explicit AppInitializationCubit(AppInitializationSteps steps, QObject *parent = nullptr);
  ~AppInitializationCubit() override;

  QCoro::Task<> initialize();

  QCoro::Task<> initEnvironment();
  QCoro::Task<> initFirebase();
  QCoro::Task<> initLibraries();

 private:
  QCoro::Task<> initAnalyticsLibrary();
  QCoro::Task<> initTimeZones();

  AppInitializationSteps steps_;
  QElapsedTimer sinceCreated_;
};

}  // namespace tarvolo
