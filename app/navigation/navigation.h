#pragma once

#include <QString>
#include <QVariant>
#include <QCoro/QCoroTask>

namespace tarvolo {

// The one way screens and services move between locations ("/company/AAPL").
// The app's router implements it; until a router is installed, calls go to an
// inert implementation that logs and does nothing. Tests install a recorder.
//
// An extra value travels with a navigation to the page it opens (a record, a
// QVariantMap of named values, an arguments struct): QVariant::fromValue(x).
class Navigation {
 public:
  virtual ~Navigation() = default;

  // Replaces the current location (and the stack of the branch it lands in).
  virtual void go(const QString &location, const QVariant &extra = {}) = 0;
  // Same, by route name with path parameters ({"ticker", "AAPL"}) and query.
  virtual void goNamed(const QString &name, const QVariantMap &pathParameters = {},
                       const QVariantMap &queryParameters = {}, const QVariant &extra = {}) = 0;
  // Opens a page on top of the current one; completes with the value the page
  // is popped with (invalid when it was closed without one).
  virtual QCoro::Task<QVariant> push(const QString &location, const QVariant &extra = {}) = 0;
  virtual QCoro::Task<QVariant> pushNamed(const QString &name, const QVariantMap &pathParameters = {},
                                          const QVariantMap &queryParameters = {},
                                          const QVariant &extra = {}) = 0;
  // Closes the topmost page with an optional result.
  virtual void pop(const QVariant &result = {}) = 0;
  virtual bool canPop() const = 0;
  // The current location (path and query), empty before the first navigation.
  virtual QString currentLocation() const = 0;
  // Whether the router is built and shown, so navigations take effect.
  virtual bool isReady() const = 0;
  // Whether `location` ("/etfs", "/company/AAPL?tab=1") is the path of a
  // route, so that a destination from outside the app can be checked before
  // it is opened. None is known without a router.
  virtual bool knowsLocation(const QString &location) const { return false; }

  // The app's navigation: the installed one, else the inert one. Never null.
  static Navigation &current();
  // Installs (or, with nullptr, removes) the app's navigation; not owned.
  static void install(Navigation *navigation);
  static bool isInstalled();
};

}  // namespace tarvolo
