/*
 * Runs the signed-in container's start-up as a chain of coroutine steps and registers the device
 * for push messages. initialize() schedules runStartupChain(), which awaits runChainSteps() and
 * then announces the end. The push steps are static and work on a copy of the services, so they
 * reach the holder only through callbacks that hold a QPointer. Subscriptions are kept per
 * process, because their handlers serve no particular container. Device registration, whether from
 * a declined prompt, a denied permission or a new token, ends in sendDeviceInfo().
 */
#include "features/shell/container/blocs/container_cubit.h"

#include "services/api/api_failure.h"

#include "features/auth/shared/sign_in_steps.h"
#include "app_services/user/my_user_cubit.h"
#include "platform/platform_registry.h"
#include "platform/window_manager.h"
#include "services/api/api_client.h"
#include "services/etf/etf_service.h"
#include "services/portfolio/portfolio_service.h"
#include "services/user/user_service.h"
#include "services/session/clear_user_data.h"
#include "utils/async/async.h"
#include "utils/diagnostics/stack_trace.h"
#include "app_services/device/device_info_collector.h"
#include "environment/environment.h"
#include "utils/logging/logger.h"
#include "app_services/push/push_deep_link_handler.h"
#include "app_services/push/push_manager.h"
#include "app_services/push/push_notification_handlers.h"

#include <QCoro/QCoroTimer>
#include <QStringList>
#include <QTimer>

namespace tarvolo {

namespace {

using namespace std::chrono_literals;

// The once-per-process push subscriptions: the foreground messages, token
// refreshes and opened notifications are the process's, not a container's.
struct PushSubscriptions {
  // One flag for each signal, because they are subscribed at different times: foreground messages
  // before the opt-in question, the other two only after the system has granted permission.
  bool foreground = false;
  bool tokenRefresh = false;
  bool openedApp = false;
};

PushSubscriptions &pushSubscriptions() {
  static PushSubscriptions subscriptions;
  return subscriptions;
}

std::shared_ptr<platform::CloudMessaging> containerMessaging() {
  return platform::PlatformRegistry::instance().get<platform::CloudMessaging>();
}

// Log text in key order: push_id 7 and ticker ABC give "{push_id: 7, ticker: ABC}", and an empty
// map gives "{}".
QString containerDataText(const QMap<QString, QString> &data) {
  QStringList entries;
  for (auto it = data.constBegin(); it != data.constEnd(); ++it) entries.append(it.key() + QStringLiteral(": ") + it.value());
  return QLatin1Char('{') + entries.join(QStringLiteral(", ")) + QLatin1Char('}');
}

QString containerMessageText(const platform::PushMessage &message) {
  // The three-argument arg() replaces the markers in one pass, so a title that itself contains
  // "%3" is left as it is.
  return QStringLiteral("PushMessage(id: %1, title: %2, body: %3)")
      .arg(message.messageId, message.title.value_or(QStringLiteral("null")), message.body.value_or(QStringLiteral("null")));
}

// The message is taken by value because the coroutine goes on after the signal's reference has
// ended. Recording the open swallows its own failures, so the link is still followed when the
// backend can't be reached.
QCoro::Task<> openedNotification(platform::PushMessage message) {
  debugConsole(QStringLiteral("Message opened the app: ") + containerMessageText(message));
  debugConsole(QStringLiteral("Message data: ") + containerDataText(message.data));
  co_await ContainerCubit::recordPushOpen(message.data);
  const PushDeepLinkHandler handler = PushDeepLinkHandler::fromAppRouter();
  co_await handler.handleMessageData(message.data);
}

QCoro::Task<> containerSleep(std::chrono::milliseconds duration) { co_await QCoro::sleepFor(duration); }

// The subscriptions, made once per process (plain functions: their lambdas
// stay out of coroutine bodies).
void subscribeToForegroundMessages(const std::shared_ptr<platform::CloudMessaging> &messaging) {
  auto &subscriptions = pushSubscriptions();
  if (subscriptions.foreground) return;
  subscriptions.foreground = true;
  // The messaging object is sender and context at once, so the connection lives as long as that
  // object and not as long as the container that made it. The lambda therefore captures nothing of
  // a container.
  QObject::connect(messaging.get(), &platform::CloudMessaging::messageReceived, messaging.get(),
                   [](const platform::PushMessage &message) {
                     fireAndForget(PushManager::instance().showForegroundMessage(message));
                   });
}

void subscribeToTokenRefreshes(const std::shared_ptr<platform::CloudMessaging> &messaging) {
  auto &subscriptions = pushSubscriptions();
  if (subscriptions.tokenRefresh) return;
  subscriptions.tokenRefresh = true;
  QObject::connect(messaging.get(), &platform::CloudMessaging::tokenRefreshed, messaging.get(), [](const QString &token) {
    debugConsole(QStringLiteral("Registration token refreshed"));
    // The fixed "authorized" holds because this subscription is made only after
    // setupPushNotifications() has seen that status.
    ContainerCubit::updateTokenOnBackend(token, true, QStringLiteral("authorized"));
  });
}

void subscribeToOpenedNotifications(const std::shared_ptr<platform::CloudMessaging> &messaging) {
  auto &subscriptions = pushSubscriptions();
  if (subscriptions.openedApp) return;
  subscriptions.openedApp = true;
  QObject::connect(messaging.get(), &platform::CloudMessaging::messageOpenedApp, messaging.get(),
                   [](const platform::PushMessage &message) { fireAndForget(openedNotification(message)); });
}

void reportApnsNotReady(const std::exception_ptr &error, const QString &) {
  debugConsole(QStringLiteral("APNS token not ready: ") + exceptionMessage(error));
}

// Registers the device once the registration token arrives.
QCoro::Task<> registerWhenTokenArrives(std::shared_ptr<platform::CloudMessaging> messaging) {
  // The shared pointer parameter keeps the messaging client alive during this wait. Without a
  // token nothing is sent.
  const std::optional<QString> token = co_await messaging->token();
  if (!token) co_return;
  debugConsole(QStringLiteral("Registration token obtained"));
  ContainerCubit::updateTokenOnBackend(token, true, QStringLiteral("authorized"));
}

}  // namespace

// The two opt-in callbacks stay empty here; runChainSteps() fills them in, since they need the
// holder.
ContainerChainServices ContainerChainServices::defaults() {
  ContainerChainServices services;
  services.sleep = &containerSleep;
  services.clock = [] { return std::chrono::system_clock::now(); };
  return services;
}

ContainerCubit::ContainerCubit(QObject *parent) : ContainerCubit(ContainerChainServices::defaults(), parent) {}

ContainerCubit::ContainerCubit(ContainerChainServices services, QObject *parent)
    : SafeCubit(ContainerInitial{}, parent),
      services_(std::move(services)),
      hideNavbar_(new HideNavbar(this)),
      tutorialService_() {
  // Callers may set only some members. Calling an empty std::function throws, so a missing sleep
  // or clock gets the real one here.
  const ContainerChainServices defaults = ContainerChainServices::defaults();
  if (!services_.sleep) services_.sleep = defaults.sleep;
  if (!services_.clock) services_.clock = defaults.clock;
}

ContainerCubit::~ContainerCubit() { closeNow(); }

QCoro::Task<> ContainerCubit::close() {
  hideNavbar_->dispose();
  co_await SafeCubit::close();
}

// A repeated call emits the expanded state again but keeps the first host and starts no second
// chain. The timer has the holder as its context, so a holder destroyed before it fires runs no
// chain.
void ContainerCubit::initialize(ContainerHost &host) {
  emit(ContainerLoaded{true});
  if (chainStarted_) return;
  chainStarted_ = true;
  host_ = &host;
  // After the frame that follows.
  QTimer::singleShot(0, this, [this] { fireAndForget(runStartupChain()); });
}

void ContainerCubit::toggleSidebar() {
  if (const auto *loaded = std::get_if<ContainerLoaded>(&state())) emit(ContainerLoaded{!loaded->isSidebarExpanded});
}

// The order matters: a closed holder answers false before host_ is touched, since the host may be
// gone by then.
bool ContainerCubit::isMounted() const { return !isClosed() && host_ && host_->isContainerMounted(); }

// Static and given a QPointer, because the prompt's caller may outlive the holder. With no open
// holder or no host the answer is false, and nothing of the holder is used after the await.
QCoro::Task<bool> ContainerCubit::askHost(QPointer<ContainerCubit> holder) {
  if (!holder || holder->isClosed() || !holder->host_) co_return false;
  const bool accepted = co_await holder->host_->askPushOptIn();
  co_return accepted;
}

// Rethrowing recovers the exception's type, which decides the answer. The pointer must not be
// null; runChainSteps() calls this only with a stored failure.
bool ContainerCubit::isRejectedSession(const std::exception_ptr &error) {
  try {
    std::rethrow_exception(error);
  } catch (const UserServiceException &e) {
    return e.isUnauthorized();
  } catch (const ApiException &e) {
    return isUnauthorized(e);
  } catch (...) {
    // An error without a status or a code is no answer of the server's: the
    // text of a message (a trace id such as "84019") never ends a session.
    return false;
  }
}

void ContainerCubit::settlePushOptIn() {
  if (optInSettled_) return;
  // Set before the signal, so that a slot asking isPushOptInSettled() already gets true. The push
  // set-up and the end of the chain both call this method, and the later call does nothing.
  optInSettled_ = true;
  Q_EMIT pushOptInSettled();
}

QCoro::Task<> ContainerCubit::runStartupChain() {
  // The holder can be deleted while the steps run, so after the await it is reached only through
  // this pointer.
  QPointer<ContainerCubit> self(this);
  co_await runChainSteps();
  if (!self) co_return;
  self->settlePushOptIn();  // whatever step the chain stopped at
  Q_EMIT self->startupChainEnded();
}

QCoro::Task<> ContainerCubit::runChainSteps() {
  CubitGuard<ContainerCubit> guard(this);
  // Copies: the chain may outlive the holder by a step.
  ContainerChainServices services = services_;
  // A supplied prompt is kept; otherwise the question goes to the host.
  if (!services.askPushOptIn) {
    const QPointer<ContainerCubit> self(this);
    services.askPushOptIn = [self] { return askHost(self); };
  }
  {
    const QPointer<ContainerCubit> self(this);
    // Unlike the prompt, this callback is set whatever the caller supplied, because the holder's
    // flag and signal depend on it.
    services.onOptInSettled = [self] {
      if (self) self->settlePushOptIn();
    };
  }
  const TutorialService tutorials = tutorialService_;
  // The guard is asked first, so a deleted holder is never dereferenced. A true answer holds only
  // until the next co_await, which is why the check is repeated between the steps.
  auto mounted = [&guard]() { return guard.alive() && guard->isMounted(); };

  // 1. The connectivity watch.
  if (!mounted()) co_return;
  host_->watchConnectivity();
  // 2.
  if (!mounted()) co_return;
  co_await services.sleep(kWindowDelay);
  // 3. The signed-in window.
  if (!mounted()) co_return;
  co_await setupSecondaryWindow();
  // 4.
  if (!mounted()) co_return;
  co_await services.sleep(kPushDelay);
  // 5, 6. Push messages.
  if (!mounted()) co_return;
  co_await initPushForLoggedInUser();
  if (!mounted()) co_return;
  // The profile load waits for this step, including the user's answer to the prompt. Only the
  // fetch of the registration token is detached from it.
  co_await setupPushNotifications(services);

  // 7. The profile.
  if (!mounted()) co_return;
  // Fetched before the awaits and tested at each use, because the user holder can disappear on its
  // own while the profile loads.
  QPointer<MyUserCubit> users = host_->currentUserHolder();
  std::exception_ptr failure;
  try {
    User user = co_await UserService::instance().getProfile();
    co_await Environment::instance().saveUser(user);
    if (users) users->setUser(user);
    // A failed tutorial sync is caught here and only logged. In the outer catch it would count as
    // a profile failure, and an unauthorized answer would sign the user out.
    try {
      co_await tutorials.syncWithRemote();
    } catch (...) {
      debugConsole(QStringLiteral("Error syncing tutorial progress: ") + exceptionMessage(std::current_exception()));
    }
    // Not awaited, so the pending links below don't wait for the caches.
    fireAndForget(warmUpCaches());
  } catch (...) {
    // Only stored here, because C++ forbids co_await inside a catch handler and clearing the
    // user's data has to be awaited.
    failure = std::current_exception();
  }
  if (failure) {
    debugConsole(QStringLiteral("Error getting user data: ") + exceptionMessage(failure));
    // Other failures, such as a lost connection, keep the session, and the chain goes on to the
    // pending links.
    if (isRejectedSession(failure) && mounted()) {
      co_await clearUserData();
      if (users) users->clear();
      // Clearing the data suspended the chain, so the holder is checked again before its host_ is
      // read.
      if (guard.alive()) host_->showSignIn();
    }
  }

  // 8. A company a push message asked for before the app was ready.
  if (!mounted()) co_return;
  const PushDeepLinkHandler handler = PushDeepLinkHandler::fromAppRouter();
  co_await handler.consumePendingTicker();

  // 9. A link the app was started with.
  if (!mounted()) co_return;
  co_await handler.consumeLaunchLocation();
}

QCoro::Task<> ContainerCubit::setupSecondaryWindow() {
  // The signed-in app's window material, the sign-in screens' own.
  co_await applyLoginWindowEffect();
  auto window = platform::PlatformRegistry::instance().get<platform::WindowManager>();
  if (!window) co_return;
  window->show();
  window->waitUntilReadyToShow([window] {
    // Sized first, so that centring works with the 1220 by 600 window.
    window->setSize(kSignedInWindowSize);
    window->center();
    window->setTitle(QStringLiteral("Tarvolo"));
    window->show();
  });
  co_return;
}

QCoro::Task<> ContainerCubit::warmUpCaches() {
  // Both branches run side by side; the caches keep what they load.
  QCoro::Task<> portfolio = warmUpPortfolio(PortfolioService());
  QCoro::Task<> etfs = warmUpEtfCaches(EtfService());
  // Both tasks are already running, so the order of these awaits costs no time. Each branch
  // swallows its own failures, so neither await throws on a failed request.
  co_await std::move(portfolio);
  co_await std::move(etfs);
}

QCoro::Task<> ContainerCubit::warmUpPortfolio(PortfolioService service) {
  try {
    // The result is dropped, since the call is made only to fill the cache. A failure is ignored
    // too.
    co_await service.getDashboard();
  } catch (...) {
  }
}

QCoro::Task<> ContainerCubit::warmUpEtfCaches(EtfService service) {
  // The service is a parameter and not a capture: a coroutine keeps its parameters in its own
  // frame, while captures stay in the lambda object. Separate try blocks let one request fail
  // without stopping the other.
  auto filterOptions = [](EtfService s) -> QCoro::Task<> {
    try {
      co_await s.getFilterOptions();
    } catch (...) {
    }
  };
  auto defaultSearch = [](EtfService s) -> QCoro::Task<> {
    try {
      co_await s.search(EtfSearchFilters::defaults());
    } catch (...) {
    }
  };
  QCoro::Task<> options = filterOptions(service);
  QCoro::Task<> search = defaultSearch(service);
  co_await std::move(options);
  co_await std::move(search);
}

// --- push --------------------------------------------------------------------

QCoro::Task<> ContainerCubit::initPushForLoggedInUser() {
  debugConsole(QStringLiteral("Initializing push notifications for logged-in user"));
  PushManager::instance().initialize();
  auto messaging = containerMessaging();
  // Without a messaging client the PushManager is still initialised, but no handlers are
  // installed.
  if (!messaging) co_return;
  messaging->setBackgroundHandler(&firebaseMessagingBackgroundHandler);
  subscribeToForegroundMessages(messaging);
  co_return;
}

QCoro::Task<> ContainerCubit::setupPushNotifications(ContainerChainServices services) {
  auto messaging = containerMessaging();
  // 1. No configured messaging app (its start-up failed): nothing at all.
  if (!messaging || !messaging->hasConfiguredApp()) {
    // Settled without a question, so the sidebar's tutorial isn't held back on a machine without
    // messaging.
    if (services.onOptInSettled) services.onOptInSettled();
    co_return;
  }

  // 2. The app's own opt-in prompt.
  const bool optedIn = co_await ensurePushOptIn(services);
  // Reported before the system's permission request and before any upload, so those waits don't
  // delay whatever depends on the opt-in.
  if (services.onOptInSettled) services.onOptInSettled();
  // A running cool-down also gives false, so such a start sends "prompt_declined" again without
  // having shown the prompt.
  if (!optedIn) {
    co_await sendDeviceInfo(QStringLiteral("prompt_declined"), false, std::nullopt);
    co_return;
  }

  // 3, 4. The system's permission.
  platform::PushPermissionRequest request;  // alert, badge and sound
  const platform::PushNotificationSettings settings = co_await messaging->requestPermission(request);
  const QString status = platform::pushAuthorizationStatusName(settings.authorizationStatus);
  debugConsole(QStringLiteral(" :: notificationSettings: ") + status + QStringLiteral(" :: ") + status);
  // Any status but authorized ends the set-up here. The backend gets the status name without a
  // token, and the token and opened-notification subscriptions are not made.
  if (settings.authorizationStatus != platform::PushAuthorizationStatus::authorized) {
    debugConsole(QStringLiteral("Push permission denied - sending device info without token"));
    co_await sendDeviceInfo(status, false, std::nullopt);
    co_return;
  }

  // 5. The APNs token (only waited for).
  debugConsole(QStringLiteral("Get APNS Token:"));
  // Named first: GCC 12 destroys some temporaries of a co_await expression twice.
  const ErrorCallback apnsNotReady = &reportApnsNotReady;
  // The getter holds its own reference to the client, which keeps it alive across the retries.
  const TokenGetter apnsGetter = [messaging]() { return messaging->apnsToken(); };
  // The result is only logged; a missing APNs token doesn't stop the steps below.
  const std::optional<QString> apns = co_await retryForToken(apnsNotReady, apnsGetter, services.sleep);
  if (apns) debugConsole(QStringLiteral("APNS token obtained"));
  debugConsole(QStringLiteral("APNS token done"));

  // 6.
  co_await messaging->setForegroundPresentationOptions(true, true, true);

  // 7. The registration token, handed on when it arrives.
  debugConsole(QStringLiteral(" :: Try to get FCM token:"));
  // Detached, so a slow token holds up neither the subscriptions below nor the rest of the chain.
  fireAndForget(registerWhenTokenArrives(messaging));

  // 8. Token refreshes.
  debugConsole(QStringLiteral(" :: Firebase onTokenRefresh:"));
  subscribeToTokenRefreshes(messaging);

  // 9. Notifications the user opened.
  debugConsole(QStringLiteral(" :: Firebase onMessageOpenedApp:"));
  subscribeToOpenedNotifications(messaging);

  // 10. The message whose notification launched the app.
  debugConsole(QStringLiteral(" :: Firebase getInitialMessage:"));
  // A message that launched the app gets the same treatment as one opened later in
  // openedNotification(), but here the chain waits for it.
  const std::optional<platform::PushMessage> initial = co_await messaging->initialMessage();
  if (initial) {
    debugConsole(QStringLiteral("Initial message: ") + containerMessageText(*initial));
    debugConsole(QStringLiteral("Initial message data: ") + containerDataText(initial->data));
    debugConsole(QStringLiteral("Initial message notification: ") +
                 (initial->hasNotification ? initial->title.value_or(QString()) : QStringLiteral("none")));
    co_await recordPushOpen(initial->data);
    const PushDeepLinkHandler handler = PushDeepLinkHandler::fromAppRouter();
    co_await handler.handleMessageData(initial->data);
  }
}

QCoro::Task<bool> ContainerCubit::ensurePushOptIn(ContainerChainServices services) {
  const PushOptInPolicy policy(Environment::instance().sharedPrefs(), PushOptInPolicy::messagingAuthorizationStatus(),
                               services.clock);
  const PushOptInEligibility eligibility = co_await policy.evaluate();
  // Only needsPrompt goes on to ask; the other two cases return without recording a new decision.
  switch (eligibility) {
    case PushOptInEligibility::alreadyAccepted: co_return true;
    case PushOptInEligibility::cooldown: co_return false;
    case PushOptInEligibility::needsPrompt: break;
  }
  // With no prompt function the answer stays false and is recorded like a user's refusal.
  bool accepted = false;
  if (services.askPushOptIn) accepted = co_await services.askPushOptIn();
  co_await policy.recordDecision(accepted);
  co_return accepted;
}

// Makes up to three attempts and returns the first token that isn't empty. If the first attempt
// throws, the second returns nothing and the third returns "abc", the result is "abc" and the
// error is dropped. If none succeeds, onError gets the last exception thrown, even if later
// attempts merely returned nothing; without an exception it isn't called.
QCoro::Task<std::optional<QString>> ContainerCubit::retryForToken(ErrorCallback onError, TokenGetter getToken,
                                                                   ContainerChainServices::Sleep sleep) {
  std::exception_ptr lastError;
  QString lastTrace;
  for (int attempt = 1; attempt <= kTokenAttempts; ++attempt) {
    std::optional<QString> token;
    try {
      token = co_await getToken();
    } catch (...) {
      lastError = std::current_exception();
      lastTrace = currentStackTrace();
    }
    if (token && !token->isEmpty()) co_return token;
    // No pause follows the last attempt, so three failures cost two pauses, 1000 ms in all. The
    // wait stands outside the handler because co_await isn't allowed there.
    if (attempt < kTokenAttempts) co_await sleep(kTokenRetryPause);
  }
  if (lastError && onError) onError(lastError, lastTrace);
  co_return std::nullopt;
}

void ContainerCubit::updateTokenOnBackend(std::optional<QString> token, bool pushAllowed, QString status) {
  debugConsole(QStringLiteral("Updating push token on backend (push allowed: %1)")
                   .arg(pushAllowed ? QStringLiteral("true") : QStringLiteral("false")));
  // Without a token this only logs. The declined and denied cases, which have none to send, call
  // sendDeviceInfo() directly.
  if (!token) return;
  fireAndForget(sendDeviceInfo(std::move(status), pushAllowed, std::move(token)));
}

QCoro::Task<> ContainerCubit::sendDeviceInfo(QString status, bool pushAllowed, std::optional<QString> token) {
  try {
    // A token overrides the caller's flag: false with a token is sent as true, while without a
    // token the flag goes out as given.
    if (token) pushAllowed = true;
    debugConsole(QStringLiteral("=== COLLECTING DEVICE INFO ==="));
    debugConsole(QStringLiteral("Token: ") + (token ? QStringLiteral("Present") : QStringLiteral("None")));
    debugConsole(QStringLiteral("Push Allowed: ") + (pushAllowed ? QStringLiteral("true") : QStringLiteral("false")));
    const Json device = co_await DeviceInfoCollector::collect();
    debugConsole(QStringLiteral("Collected device info: ") + QString::fromStdString(device.dump()));
    // A failure here or while collecting ends in the catch below, so neither the chain nor a
    // detached caller sees it.
    co_await UserService::instance().updateDeviceInfo(token, device, status, pushAllowed);
    debugConsole(QStringLiteral("Device info uploaded successfully"));
  } catch (...) {
    debugConsole(QStringLiteral("Error uploading device info: ") + exceptionMessage(std::current_exception()));
  }
}

std::optional<Json> ContainerCubit::pushOpenBody(const QMap<QString, QString> &data) {
  // Presence is what counts: an empty push_id passes and is sent as an empty string.
  if (!data.contains(QStringLiteral("push_id")) || !data.contains(QStringLiteral("push_type"))) return std::nullopt;
  Json body = Json::object();
  body["pushId"] = data.value(QStringLiteral("push_id")).toStdString();
  body["pushType"] = data.value(QStringLiteral("push_type")).toStdString();
  // Pairs of data key and body key; only copy_variant changes its spelling. Data with push_id 7,
  // push_type news and copy_variant b becomes pushId "7", pushType "news" and copyVariant "b", and
  // absent keys are left out of the body.
  const std::pair<const char *, const char *> optional[] = {
      {"ticker", "ticker"}, {"variant", "variant"}, {"window", "window"}, {"copy_variant", "copyVariant"},
      {"audience", "audience"}};
  for (const auto &[dataKey, bodyKey] : optional) {
    const QString key = QString::fromLatin1(dataKey);
    if (data.contains(key)) body[bodyKey] = data.value(key).toStdString();
  }
  return body;
}

// Failures are only logged, so callers can go on to the deep link. The map is a copy, which stays
// valid while the request is under way.
QCoro::Task<> ContainerCubit::recordPushOpen(QMap<QString, QString> data) {
  try {
    const std::optional<Json> body = pushOpenBody(data);
    if (!body) co_return;
    co_await ApiClient::instance().postData(QStringLiteral("/push/open"), *body);
  } catch (...) {
    debugConsole(QStringLiteral("Failed to record push open: ") + exceptionMessage(std::current_exception()));
  }
}

// Clears the flags but disconnects nothing, so subscribing again on the same messaging object
// would add a second connection.
void ContainerCubit::resetPushSubscriptionsForTesting() { pushSubscriptions() = PushSubscriptions{}; }

}  // namespace tarvolo
