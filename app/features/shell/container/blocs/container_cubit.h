#pragma once

#include "state/safe_cubit.h"
#include "services/tutorial/tutorial_service.h"
#include "features/shell/container/blocs/container_host.h"
#include "features/shell/container/blocs/container_state.h"
#include "models/common/json.h"
#include "platform/cloud_messaging.h"
#include "utils/scrolling/hide_navbar.h"
#include "app_services/push/push_opt_in_policy.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <QPointer>
#include <QSize>
#include <QString>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>

namespace tarvolo {

class EtfService;
class PortfolioService;

// What the start-up chain waits with and asks through; defaults() is the
// real thing, tests replace single members.
struct ContainerChainServices {
  using Sleep = std::function<QCoro::Task<>(std::chrono::milliseconds)>;
  using AskOptIn = std::function<QCoro::Task<bool>()>;

  Sleep sleep;               // the chain's 100 ms and 300 ms, the token retries' 500 ms
  PushOptInPolicy::Clock clock;  // "now" of the opt-in cool-down
  // Shows "Stay in the Loop"; true for "Enable Notifications". Empty: the
  // chain asks its host (ContainerHost::askPushOptIn); no one to ask: false.
  AskOptIn askPushOptIn;
  // Called once the opt-in question is settled: answered, not needed, or
  // not to be asked on this machine.
  std::function<void()> onOptInSettled;

  static ContainerChainServices defaults();
};

// The main container's state holder: whether the sidebar is expanded, the
// app-wide navigation-bar flag, and, once per container, the start-up chain
// of the signed-in app: the connectivity watch, the window's signed-in size,
// the push set-up with its opt-in prompt and device registration, the
// profile load (a rejected session signs out), the tutorial sync, the cache
// warm-up and a company a push message asked for before the app was ready.
// Each step first checks that the container is still mounted.
class ContainerCubit : public SafeCubit<ContainerState> {
  Q_OBJECT
 public:
  using ErrorCallback = std::function<void(const std::exception_ptr &error, const QString &stackTrace)>;
  using TokenGetter = std::function<QCoro::Task<std::optional<QString>>()>;

  static constexpr std::chrono::milliseconds kWindowDelay{100};
  static constexpr std::chrono::milliseconds kPushDelay{300};
  static constexpr std::chrono::milliseconds kTokenRetryPause{500};
  static constexpr int kTokenAttempts = 3;
  static constexpr QSize kSignedInWindowSize{1220, 600};

  explicit ContainerCubit(QObject *parent = nullptr);
  explicit ContainerCubit(ContainerChainServices services, QObject *parent = nullptr);
  ~ContainerCubit() override;

  HideNavbar &hideNavbar() { return *hideNavbar_; }
  const TutorialService &tutorialService() const { return tutorialService_; }
  // Whether the push opt-in dialog was answered (or is not shown this run);
  // the sidebar's tutorial waits for it, so that the two never show at once.
  bool isPushOptInSettled() const { return optInSettled_; }

  // Emits ContainerLoaded(true) and runs the chain after the next frame,
  // without waiting for it. Once per holder. The chain asks `host` (the
  // screen, which outlives the holder or closes it first) whatever needs a
  // widget.
  void initialize(ContainerHost &host);
  // Flips the sidebar in ContainerLoaded; nothing before initialize.
  void toggleSidebar();

  QCoro::Task<> close() override;

  // --- steps of the chain (public for tests) ---------------------------------
  QCoro::Task<> runStartupChain();
  static QCoro::Task<> setupSecondaryWindow();
  static QCoro::Task<> warmUpCaches();
  static QCoro::Task<> warmUpEtfCaches(EtfService service);
  static QCoro::Task<> warmUpPortfolio(PortfolioService service);

  // Push set-up.
  static QCoro::Task<> initPushForLoggedInUser();
  static QCoro::Task<> setupPushNotifications(ContainerChainServices services);
  static QCoro::Task<bool> ensurePushOptIn(ContainerChainServices services);
  static QCoro::Task<std::optional<QString>> retryForToken(ErrorCallback onError, TokenGetter getToken,
                                                           ContainerChainServices::Sleep sleep);
  static void updateTokenOnBackend(std::optional<QString> token, bool pushAllowed, QString status);
  static QCoro::Task<> sendDeviceInfo(QString status, bool pushAllowed, std::optional<QString> token);
  static QCoro::Task<> recordPushOpen(QMap<QString, QString> data);
  // The push-open body; none without "push_id" or "push_type".
  static std::optional<Json> pushOpenBody(const QMap<QString, QString> &data);

  // Whether a profile-load failure means the backend rejected the session:
  // status 401 or code "UNAUTHORIZED" of the user service's or the client's
  // failure; never the message text (a trace id may hold "401").
  static bool isRejectedSession(const std::exception_ptr &error);

  // Tests: forget the once-per-process push subscriptions.
  static void resetPushSubscriptionsForTesting();

 Q_SIGNALS:
  // The chain has run to its end or stopped at a mounted check.
  void startupChainEnded();
  // The opt-in question is settled (once per holder).
  void pushOptInSettled();

 private:
  bool isMounted() const;
  QCoro::Task<> runChainSteps();
  static QCoro::Task<bool> askHost(QPointer<ContainerCubit> holder);

  ContainerChainServices services_;
  HideNavbar *hideNavbar_ = nullptr;
  TutorialService tutorialService_;
  ContainerHost *host_ = nullptr;
  bool chainStarted_ = false;
  bool optInSettled_ = false;
  void settlePushOptIn();
};

}  // namespace tarvolo
