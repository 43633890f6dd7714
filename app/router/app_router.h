#pragma once

#include "navigation/navigation.h"
#include "router/route_page.h"
#include "router/router_configuration.h"
#include "router/stateful_navigation_shell.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace tarvolo {

class PageStackView;
class RoutePage;
class StatefulNavigationShell;

// The app's declarative router and the one way screens navigate (it is the
// installed Navigation). Locations are resolved against the route table,
// through the top-level redirect and the routes' own redirects (at most
// `redirectLimit` in a row), into pages:
//   - routes of the table are pages of the root navigator;
//   - routes of the shell's branches are pages of their branch's navigator,
//     inside the one shell page (the main container) of the root navigator.
// `go` replaces the stacks with the location's page (the shell and the other
// branches keep their state when the location is in the shell); `push` adds
// the page on top and completes with the value it is popped with.
// Navigations run one after another in the order they were asked for; since
// the redirect reads the session store, each completes a little later.
class AppRouter : public QObject, public Navigation {
  Q_OBJECT
 public:
  explicit AppRouter(RouterConfiguration configuration, QObject *parent = nullptr);
  ~AppRouter() override;

  // The root navigator's view, made once and owned by `parent`.
  QWidget *createView(QWidget *parent);
  QWidget *view() const;

  void go(const QString &location, const QVariant &extra = {}) override;
  void goNamed(const QString &name, const QVariantMap &pathParameters = {}, const QVariantMap &queryParameters = {},
               const QVariant &extra = {}) override;
  QCoro::Task<QVariant> push(const QString &location, const QVariant &extra = {}) override;
  QCoro::Task<QVariant> pushNamed(const QString &name, const QVariantMap &pathParameters = {},
                                  const QVariantMap &queryParameters = {}, const QVariant &extra = {}) override;
  void pop(const QVariant &result = {}) override;
  bool canPop() const override;
  QString currentLocation() const override;
  bool isReady() const override;

  // Shows branch `index` of the shell at its current location (see
  // StatefulNavigationShell::goBranch).
  void goBranch(int index);

  // The location of a route by name, or none for an unknown name or a
  // missing path parameter.
  std::optional<QString> namedLocation(const QString &name, const QVariantMap &pathParameters,
                                       const QVariantMap &queryParameters) const;

  // What is shown (tests, diagnostics): the root navigator's locations bottom
  // first, the shell as "shell"; a branch's locations; the branch shown (-1
  // without a shell); the topmost page.
  QStringList rootLocations() const;
  QStringList branchLocations(int index) const;
  int currentBranch() const;
  RoutePage *topPage() const;
  StatefulNavigationShell *shell() const;
  // No navigation is waiting or running.
  bool isIdle() const { return !processing_ && queue_.empty(); }

  const RouterConfiguration &configuration() const { return configuration_; }

  static constexpr const char kShellEntry[] = "shell";

  bool knowsLocation(const QString &location) const override;

 Q_SIGNALS:
  // After every navigation that changed the location shown.
  void locationChanged(const QString &location);
  // Every waiting navigation has been applied.
  void becameIdle();

 private:
  class PageResult;
  // A page of a navigator; the root navigator's shell entry has no route state of its own.
  struct PageEntry {
    RouteState state;
    QPointer<RoutePage> page;
    std::shared_ptr<PageResult> result;  // a pushed page's completion; null for others
    bool isShell = false;
  };
  // Where a location ends after the redirects.
  struct Resolution {
    RouteState state;
    const RouteDefinition *route = nullptr;  // null: the error page
    int branch = -1;                         // the shell branch of the route; -1 for the root navigator
  };
  struct PendingNavigation {
    enum class Kind { go, push, branch } kind = Kind::go;
    QString location;
    QVariant extra;
    int branch = -1;
    std::shared_ptr<PageResult> result;
    QString error;  // set: show the error page with this text
  };
  struct RouteMatch {
    const RouteDefinition *route = nullptr;
    int branch = -1;
    QVariantMap pathParameters;
  };
  struct ShellState {
    QPointer<StatefulNavigationShell> shell;
    std::vector<std::vector<PageEntry>> branches;  // per branch, bottom first
  };

  void enqueue(PendingNavigation navigation);
  QCoro::Task<QVariant> pushAndWait(PendingNavigation navigation);
  QCoro::Task<> processQueue();
  QCoro::Task<Resolution> resolve(QString location, QVariant extra);
  void apply(const PendingNavigation &navigation, Resolution resolution);
  void applyBranchSwitch(int index, Resolution resolution);

  // Route lookup: the route and its branch (-1 for the root navigator).
  std::optional<RouteMatch> matchRoute(const QString &path) const;
  const RouteDefinition *routeNamed(const QString &name) const;
  QString branchLocation(int index) const;

  // Stacks.
  RoutePage *buildPage(const RouteDefinition *route, RouteState state, QWidget *parent);
  RoutePage *buildErrorPage(RouteState state, QWidget *parent);
  void ensureShell();
  void replaceRoot(std::optional<PageEntry> entry);
  void pushRoot(PageEntry entry);
  void removeRootAbove(std::size_t index);
  void removeRootEntry(std::size_t index);
  void showTop();
  void clearBranch(int index, std::size_t keep);
  std::optional<std::size_t> shellIndex() const;
  QString nextPageKey();
  void notifyLocation();

  RouterConfiguration configuration_;
  QPointer<PageStackView> rootView_;
  std::vector<PageEntry> root_;  // bottom first; the shell entry has isShell
  std::unique_ptr<ShellState> shell_;
  std::deque<PendingNavigation> queue_;
  bool processing_ = false;
  bool applied_ = false;  // a first navigation has been applied
  std::optional<bool> buildingCanGoBack_;  // set while a page's screen is being built
  quint64 pageCounter_ = 0;
  QString lastLocation_;
};

}  // namespace tarvolo
