#pragma once

#include "router/route_state.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace tarvolo {

inline constexpr const char kLoginLocation[] = "/login";
inline constexpr const char kHomeLocation[] = "/home";

// A shared-trade link: exactly two path segments, the first "trade", the
// second not blank ("/trade/abc"; not "/trade", "/trade/", "/trade/ " or
// "/trade/abc/x"). Segments are compared decoded.
bool isTradeDeepLink(const QString &path);

// The login redirect for a path (without query), in this order: "/" goes to
// "/home" or "/login"; a signed-out user outside "/login",
// "/login-verification", "/onboarding" and trade links goes to "/login"; a
// signed-in user on "/login" or "/login-verification" goes to "/home".
// No value: the navigation goes ahead.
std::optional<QString> loginRedirectFor(const QString &path, bool loggedIn);

// The router's top-level redirect: loginRedirectFor with the session test
// (SecureStorageTokenStorage::hasToken) of the moment.
QCoro::Task<std::optional<QString>> routerRedirect(RouteState state);

}  // namespace tarvolo
