#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tarvolo::demo {

class DemoBackend;

// A route file's installer: adds that file's endpoints to a backend.
using RouteInstaller = void (*)(DemoBackend &);

// Registers an installer at static-initialisation time. Route files do not use
// this directly; they write
//
//   TARVOLO_DEMO_ROUTES(portfolio) {
//     backend.route("/portfolio", Method::Get, [&backend](const QHttpServerRequest &request) {
//       const QString user = backend.requireUser(request);
//       return DemoBackend::ok(...);
//     });
//   }
//
// and DemoBackend::start() runs every registered installer, in name order.
struct RouteRegistration {
  RouteRegistration(const char *name, RouteInstaller installer);
};

struct RegisteredRoutes {
  std::string name;
  RouteInstaller installer = nullptr;
};

// Every registered installer, sorted by name (the order does not depend on the
// link order of the route files).
std::vector<RegisteredRoutes> registeredRouteInstallers();

}  // namespace tarvolo::demo

#define TARVOLO_DEMO_ROUTES_CONCAT_(a, b) a##b
#define TARVOLO_DEMO_ROUTES_CONCAT(a, b) TARVOLO_DEMO_ROUTES_CONCAT_(a, b)

// Defines the installer of one group of routes; the body receives the backend
// as `backend`. `name` must be a plain identifier, unique across route files.
#define TARVOLO_DEMO_ROUTES(name)                                                              \
  static void TARVOLO_DEMO_ROUTES_CONCAT(tarvoloDemoRoutes_, name)(::tarvolo::demo::DemoBackend &); \
  static const ::tarvolo::demo::RouteRegistration TARVOLO_DEMO_ROUTES_CONCAT(                    \
      tarvoloDemoRoutesRegistration_, name)(#name, &TARVOLO_DEMO_ROUTES_CONCAT(tarvoloDemoRoutes_, name)); \
  static void TARVOLO_DEMO_ROUTES_CONCAT(tarvoloDemoRoutes_, name)(                              \
      [[maybe_unused]] ::tarvolo::demo::DemoBackend & backend)
