#include "route_registry.h"

#include <algorithm>

namespace tarvolo::demo {

namespace {
// Function-local so that registrations from any translation unit's static
// initialisers find it constructed.
std::vector<RegisteredRoutes> &registry() {
  static std::vector<RegisteredRoutes> installers;
  return installers;
}
}  // namespace

RouteRegistration::RouteRegistration(const char *name, RouteInstaller installer) {
  registry().push_back({name, installer});
}

std::vector<RegisteredRoutes> registeredRouteInstallers() {
  std::vector<RegisteredRoutes> sorted = registry();
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const RegisteredRoutes &a, const RegisteredRoutes &b) { return a.name < b.name; });
  return sorted;
}

}  // namespace tarvolo::demo
