#pragma once

#include "router/route_state.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace tarvolo {

class StatefulNavigationShell;

// How a route's page is made. A plain page carries the route's name and, as
// its arguments, the path and query parameters; a wrapped page carries the
// route's path pattern as its name and the navigation's extra value as its
// arguments, for screens that read their inputs from their page.
enum class RoutePageKind { plain, wrapped };

// Builds the screen of a route; `parent` is the page it goes into, so the
// screen can look up the holders provided above it.
using RoutePageBuilder = std::function<QWidget *(const RouteState &state, QWidget *parent)>;
// A route's own redirect (synchronous): the location to go to instead, or none.
using RouteRedirect = std::function<std::optional<QString>(const RouteState &state)>;

struct RouteDefinition {
  QString name;
  QString path;
  RoutePageKind page = RoutePageKind::plain;
  RoutePageBuilder builder;  // none for a route that only redirects
  RouteRedirect redirect;
};

// One branch of the stateful shell: its navigator's label and its routes; the
// first route is where the branch opens the first time it is shown.
struct ShellBranchDefinition {
  QString navigatorLabel;
  std::vector<RouteDefinition> routes;
};

struct RouterConfiguration {
  std::vector<RouteDefinition> routes;          // shown by the root navigator, in match order
  std::vector<ShellBranchDefinition> branches;  // the shell's branches, by index
  // Builds the screen around the shell (the shell is the screen's content).
  std::function<QWidget *(StatefulNavigationShell *shell, QWidget *parent)> shellBuilder;
  // The page of an unknown location, a failed redirect or a bad route name.
  RoutePageBuilder errorBuilder;
  // Runs before every navigation; none: no redirect.
  std::function<QCoro::Task<std::optional<QString>>(RouteState state)> redirect;
  // More redirects than this in a row end on the error page.
  int redirectLimit = 5;
};

}  // namespace tarvolo
