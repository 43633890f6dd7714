/*
 * Turns a push message's ticker into a company screen, or parks it in storage while the user is
 * not signed in or the router is not ready. Message data and notification payloads are reduced to
 * a validated ticker, which goes through handleTicker to openTicker and on to the router. Later,
 * consumePendingTicker picks up a parked ticker and consumeLaunchLocation a parked start link;
 * both leave the parked value alone until the same two conditions hold, so they can be called
 * repeatedly. Each handler coroutine works on its own copy of the handler, and the copies share
 * one router.
 */
#include "app_services/push/push_deep_link_handler.h"

#include "app_services/links/launch_link.h"

#include "navigation/navigation.h"
#include "services/session/secure_storage_token_storage.h"
#include "utils/async/async.h"

#include <QCoro/QCoroTimer>
#include <QRegularExpression>
#include <QUrl>

#include <chrono>

namespace tarvolo {

// --- the app's router --------------------------------------------------------

void AppNavigationRouter::push(const QString &location) {
  // The location is captured by value, as push returns without waiting for the navigation to
  // complete.
  fireAndForget([location]() -> QCoro::Task<> { co_await Navigation::current().push(location); });
}

void AppNavigationRouter::goHome() { Navigation::current().go(QString::fromLatin1(PushDeepLinkHandler::kHomeLocation)); }

QString AppNavigationRouter::currentLocation() const {
  const QString location = Navigation::current().currentLocation();
  return location.isEmpty() ? QStringLiteral("/") : location;
}

bool AppNavigationRouter::isReady() const { return Navigation::current().isReady(); }

// --- handler -----------------------------------------------------------------

PushDeepLinkHandler::PushDeepLinkHandler(std::shared_ptr<PushNavigationRouter> router)
    : PushDeepLinkHandler(std::move(router), PushDeepLinkStorage()) {}

PushDeepLinkHandler::PushDeepLinkHandler(std::shared_ptr<PushNavigationRouter> router, PushDeepLinkStorage storage,
                                         LoggedInTest isLoggedIn)
    : router_(std::move(router)),
      storage_(storage),
      isLoggedIn_(isLoggedIn ? std::move(isLoggedIn) : LoggedInTest([] { return SecureStorageTokenStorage::instance().hasToken(); })) {}

PushDeepLinkHandler PushDeepLinkHandler::fromAppRouter() {
  return PushDeepLinkHandler(std::make_shared<AppNavigationRouter>());
}

std::optional<QString> PushDeepLinkHandler::normalizeTicker(const QString &value) {
  const QString ticker = value.trimmed().toUpper();
  if (ticker.isEmpty()) return std::nullopt;
  return ticker;
}

std::optional<QString> PushDeepLinkHandler::normalizeTicker(const Json &value) {
  if (value.is_null()) return std::nullopt;
  if (value.is_string()) return normalizeTicker(QString::fromStdString(value.get<std::string>()));
  // Values other than strings are tried as their JSON text: the number 700 becomes "700", while an
  // object's braces later fail the pattern in validTicker.
  return normalizeTicker(QString::fromStdString(value.dump()));
}

std::optional<QString> PushDeepLinkHandler::validTicker(const QString &value) {
  static const QRegularExpression pattern(QStringLiteral("^[A-Z0-9.\\-]{1,10}$"));
  // Normalising comes first because the pattern accepts capitals only: " brk.b " becomes "BRK.B"
  // and passes, while eleven characters fail.
  auto ticker = normalizeTicker(value);
  if (!ticker || !pattern.match(*ticker).hasMatch()) return std::nullopt;
  // Dots alone would make the company location name another path.
  if (*ticker == QLatin1String(".") || *ticker == QLatin1String("..")) return std::nullopt;
  return ticker;
}

std::optional<QString> PushDeepLinkHandler::validTicker(const Json &value) {
  auto ticker = normalizeTicker(value);
  if (!ticker) return std::nullopt;
  return validTicker(*ticker);
}

QString PushDeepLinkHandler::companyLocation(const QString &ticker) {
  // A ticker from validTicker holds no character that encoding changes, so "BRK.B" gives
  // "/company/BRK.B"; the encoding matters for callers that pass other text.
  return QString::fromLatin1(kCompanyPrefix) + QString::fromLatin1(QUrl::toPercentEncoding(ticker));
}

bool PushDeepLinkHandler::isEntryLocation(const QString &location) {
  // The login test is a prefix match, so locations below "/login" count too; the others must match
  // exactly.
  return location.isEmpty() || location == QLatin1String("/") || location.startsWith(QLatin1String("/login")) ||
         location == QLatin1String("/onboarding");
}

QCoro::Task<> PushDeepLinkHandler::handleMessageData(Json data) const {
  const PushDeepLinkHandler self = *this;  // the caller may drop this handler
  if (!data.is_object()) co_return;
  auto it = data.find("ticker");
  if (it == data.end()) co_return;
  const std::optional<QString> ticker = validTicker(*it);
  if (!ticker) co_return;
  co_await self.handleTicker(*ticker);
}

// Not a coroutine itself: the map is copied into a JSON object that the other overload takes by
// value, so the caller's map need not outlive this call.
QCoro::Task<> PushDeepLinkHandler::handleMessageData(const QMap<QString, QString> &data) const {
  Json object = Json::object();
  for (auto it = data.constBegin(); it != data.constEnd(); ++it) object[it.key().toStdString()] = it.value().toStdString();
  return handleMessageData(std::move(object));
}

QCoro::Task<> PushDeepLinkHandler::handleNotificationPayload(std::optional<QString> payload) const {
  const PushDeepLinkHandler self = *this;
  if (!payload) co_return;
  const QString text = payload->trimmed();
  // A payload that spells out "null" means no data; without this test it would pass validTicker as
  // the ticker "NULL".
  if (text.isEmpty() || text == QLatin1String("null")) co_return;
  // A bare ticker such as AAPL is not JSON. With exceptions off it yields a discarded value, which
  // is no object, and so falls through to the ticker check below.
  const Json decoded = Json::parse(text.toStdString(), nullptr, /*allow_exceptions=*/false);
  if (decoded.is_object()) {
    co_await self.handleMessageData(decoded);
    // A JSON object is final: if it has no valid ticker, its text is not tried as a bare one.
    co_return;
  }
  const std::optional<QString> ticker = validTicker(text);
  if (!ticker) co_return;
  co_await self.handleTicker(*ticker);
}

QCoro::Task<> PushDeepLinkHandler::handleTicker(QString ticker) const {
  const PushDeepLinkHandler self = *this;
  const bool loggedIn = co_await self.isLoggedIn_();
  // The sign-in test may suspend, so the router is asked only after it, when its answer is
  // current.
  if (loggedIn && self.router_->isReady()) {
    co_await self.openTicker(ticker, true);
  } else {
    self.storage_.write(ticker);
  }
}

QCoro::Task<> PushDeepLinkHandler::openTicker(QString ticker, bool storeIfNotReady) const {
  const PushDeepLinkHandler self = *this;
  if (!self.router_->isReady()) {
    if (storeIfNotReady) self.storage_.write(ticker);
    co_return;
  }
  const QString target = companyLocation(ticker);
  const QString current = self.router_->currentLocation();
  // The company is already showing; pushing it again would stack the same screen twice.
  if (current == target) co_return;
  // From "/login" the stack becomes "/home" with the company on top, so going back leads to home
  // and not to the login screen.
  if (isEntryLocation(current)) {
    self.router_->goHome();
    // Let the home route settle before the company opens on top of it.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
  }
  self.router_->push(target);
}

QCoro::Task<> PushDeepLinkHandler::consumePendingTicker() const {
  const PushDeepLinkHandler self = *this;
  const bool loggedIn = co_await self.isLoggedIn_();
  // Checked before the storage is touched, so a call that comes too early leaves the ticker
  // parked.
  if (!loggedIn || !self.router_->isReady()) co_return;
  const std::optional<QString> stored = self.storage_.read();
  if (!stored) co_return;
  // Cleared before opening, so a ticker is used once and an invalid entry does not come back on
  // each call.
  self.storage_.clear();
  // Only valid tickers are parked; anything else in the entry is dropped.
  const std::optional<QString> ticker = validTicker(*stored);
  if (!ticker) co_return;
  // With false, a router that is no longer ready drops the ticker instead of parking it again.
  co_await self.openTicker(*ticker, false);
}

QCoro::Task<> PushDeepLinkHandler::consumeLaunchLocation() const {
  const PushDeepLinkHandler self = *this;
  const bool loggedIn = co_await self.isLoggedIn_();
  if (!loggedIn || !self.router_->isReady()) co_return;
  // Taking empties the slot, so it has to follow the checks above; a location that is already
  // showing is used up without a push.
  const std::optional<QString> location = takeLaunchLocation();
  if (!location || *location == self.router_->currentLocation()) co_return;
  self.router_->push(*location);
}

}  // namespace tarvolo
