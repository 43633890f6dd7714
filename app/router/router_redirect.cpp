/*
 * Decides whether a navigation must go elsewhere, from its path and whether the session has a
 * token; the coroutine awaits the token test and leaves the rules to a plain function.
 */
#include "router/router_redirect.h"

#include "services/session/secure_storage_token_storage.h"

#include <QStringList>
#include <QUrl>

namespace tarvolo {

bool isTradeDeepLink(const QString &path) {
  if (!path.startsWith(QLatin1Char('/'))) return false;
  // Keeping empty parts lets "/trade/" reach the blank test below and makes "/trade//x" fail on
  // its three segments.
  const QStringList segments = path.mid(1).split(QLatin1Char('/'), Qt::KeepEmptyParts);
  if (segments.size() != 2 || segments[0] != QLatin1String("trade")) return false;
  return !QUrl::fromPercentEncoding(segments[1].toUtf8()).trimmed().isEmpty();
}

std::optional<QString> loginRedirectFor(const QString &path, bool loggedIn) {
  const QString login = QString::fromLatin1(kLoginLocation);
  const QString home = QString::fromLatin1(kHomeLocation);
  if (path == QLatin1String("/")) return loggedIn ? home : login;
  const bool signInRoute = path == login || path == QLatin1String("/login-verification");
  if (!loggedIn && !signInRoute && path != QLatin1String("/onboarding") && !isTradeDeepLink(path)) return login;
  if (loggedIn && signInRoute) return home;
  // "/home" when signed in and "/login" when signed out both end here, so following a redirect
  // does not cause another.
  return std::nullopt;
}

QCoro::Task<std::optional<QString>> routerRedirect(RouteState state) {
  const bool loggedIn = co_await SecureStorageTokenStorage::instance().hasToken();
  co_return loginRedirectFor(state.path, loggedIn);
}

}  // namespace tarvolo
