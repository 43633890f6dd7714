/*
 * Turns requested locations into stacks of pages and keeps stacks, page widgets and callers
 * waiting on pushed pages in step. go, push and goBranch queue a navigation; one coroutine takes
 * them in order, follows redirects in resolve() and hands the outcome to apply(), which builds
 * pages and changes the stacks. pop() skips the queue and acts at once. Pages sit in root_ or, for
 * the shell's routes, in a branch of shell_. An entry that leaves its stack completes its result,
 * if it has one. createView() has to come first, since apply() drops navigations while there is no
 * view.
 */
#include "router/app_router.h"

#include "router/route_page.h"
#include "router/route_path.h"
#include "router/stateful_navigation_shell.h"
#include "utils/async/async.h"
#include "utils/diagnostics/stack_trace.h"
#include "environment/environment.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <coroutine>
#include <stdexcept>

namespace tarvolo {

// The completion of a pushed page: the value it was popped with (invalid
// when it went without one). The waiting coroutine resumes on a later turn
// of the event loop, never inside the router's own work.
class AppRouter::PageResult {
 public:
  void complete(QVariant value) {
    // Only the first completion counts, so a later one cannot overwrite the value a page was
    // popped with.
    if (done_) return;
    done_ = true;
    value_ = std::move(value);
    // Nobody waits yet: the value stays here, and a later co_await finds done_ set and does not
    // suspend.
    if (!waiter_) return;
    // The handle is taken out before the resume is posted, so it can be resumed only once.
    std::coroutine_handle<> waiter = std::exchange(waiter_, {});
    QMetaObject::invokeMethod(QCoreApplication::instance(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
  }

  struct Awaiter {
    PageResult *result;  // kept alive by the waiting frame
    bool await_ready() const noexcept { return result->done_; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { result->waiter_ = handle; }
    QVariant await_resume() const { return result->value_; }
  };

 private:
  bool done_ = false;
  QVariant value_;
  std::coroutine_handle<> waiter_;
};

namespace {

void routerLog(const QString &line) { Environment::instance().logger().debug(QStringLiteral("[Router] ") + line); }

// Location comparisons in the router use this form, so two spellings that parseLocation() reduces
// to the same location count as equal.
QString routerCanonical(const QString &location) { return parseLocation(location).location; }

}  // namespace

AppRouter::AppRouter(RouterConfiguration configuration, QObject *parent)
    : QObject(parent), configuration_(std::move(configuration)) {}

// Completes the results held by the stacks and the queue with an invalid value. Resuming is posted
// to the event loop, so no waiting coroutine runs while the members are being torn down.
AppRouter::~AppRouter() {
  // Whoever waits on a page hears that it went.
  for (PageEntry &entry : root_)
    if (entry.result) entry.result->complete({});
  if (shell_) {
    for (auto &branch : shell_->branches)
      for (PageEntry &entry : branch)
        if (entry.result) entry.result->complete({});
  }
  for (PendingNavigation &pending : queue_)
    if (pending.result) pending.result->complete({});
  // Uninstalls only itself: another Navigation may have been installed since, and that one has to
  // stay.
  if (Navigation::isInstalled() && &Navigation::current() == this) Navigation::install(nullptr);
}

QWidget *AppRouter::createView(QWidget *parent) {
  // A second call returns the existing view and ignores its parent argument. The QPointer turns
  // null when the view is destroyed, and the next call then makes a new one.
  if (!rootView_) {
    rootView_ = new PageStackView(parent);
    rootView_->setObjectName(QStringLiteral("root-navigator"));
  }
  return rootView_;
}

QWidget *AppRouter::view() const { return rootView_; }

// --- Navigation --------------------------------------------------------------

void AppRouter::go(const QString &location, const QVariant &extra) {
  PendingNavigation navigation;
  navigation.kind = PendingNavigation::Kind::go;
  navigation.location = location;
  navigation.extra = extra;
  enqueue(std::move(navigation));
}

void AppRouter::goNamed(const QString &name, const QVariantMap &pathParameters, const QVariantMap &queryParameters,
                        const QVariant &extra) {
  PendingNavigation navigation;
  navigation.kind = PendingNavigation::Kind::go;
  navigation.extra = extra;
  if (auto location = namedLocation(name, pathParameters, queryParameters)) {
    navigation.location = *location;
  } else {
    // The failure travels through the queue like a location, so the error page appears in its
    // turn, after the navigations asked for earlier.
    navigation.error = QStringLiteral("No route named \"%1\" with these parameters").arg(name);
  }
  enqueue(std::move(navigation));
}

QCoro::Task<QVariant> AppRouter::push(const QString &location, const QVariant &extra) {
  PendingNavigation navigation;
  navigation.kind = PendingNavigation::Kind::push;
  navigation.location = location;
  navigation.extra = extra;
  return pushAndWait(std::move(navigation));
}

QCoro::Task<QVariant> AppRouter::pushNamed(const QString &name, const QVariantMap &pathParameters,
                                           const QVariantMap &queryParameters, const QVariant &extra) {
  PendingNavigation navigation;
  navigation.kind = PendingNavigation::Kind::push;
  navigation.extra = extra;
  if (auto location = namedLocation(name, pathParameters, queryParameters)) {
    navigation.location = *location;
  } else {
    navigation.error = QStringLiteral("No route named \"%1\" with these parameters").arg(name);
  }
  return pushAndWait(std::move(navigation));
}

// Shares one PageResult between the queued navigation, later its page entry, and this coroutine's
// frame; the frame's reference keeps the awaiter's raw pointer valid. A QCoro task starts when
// called, so the navigation is queued even if the caller never awaits the task.
QCoro::Task<QVariant> AppRouter::pushAndWait(PendingNavigation navigation) {
  auto result = std::make_shared<PageResult>();
  navigation.result = result;
  enqueue(std::move(navigation));
  // The awaiter is named first: GCC 12 destroys a braced temporary made
  // inside a co_await operand twice.
  PageResult::Awaiter closed{result.get()};
  const QVariant value = co_await closed;
  co_return value;
}

// Closes the topmost page at once, without waiting for queued navigations. With the shell on top,
// the shown branch gives up its top page first: a branch of two pages goes back to one. Once the
// branch is down to its first page, the root stack is popped instead, which closes the shell
// itself if a page lies below it.
void AppRouter::pop(const QVariant &result) {
  if (root_.empty()) return;
  PageEntry &top = root_.back();
  if (top.isShell && shell_ && shell_->shell) {
    auto &branch = shell_->branches[std::size_t(shell_->shell->currentIndex())];
    // The first page of a branch is never popped on its own, as the branch would then have nothing
    // to show.
    if (branch.size() > 1) {
      PageEntry entry = std::move(branch.back());
      branch.pop_back();
      if (auto *navigator = shell_->shell->navigator(shell_->shell->currentIndex())) {
        navigator->removePage(entry.page);
        if (!branch.empty()) navigator->showPage(branch.back().page);
      }
      if (entry.result) entry.result->complete(result);
      notifyLocation();
      return;
    }
  }
  // The last root page stays, so popping cannot leave the view empty.
  if (root_.size() < 2) {
    routerLog(QStringLiteral("There is nothing to pop"));
    return;
  }
  // The result is taken out first because removeRootEntry() completes whatever the entry still
  // holds with an invalid value, and the first completion wins.
  std::shared_ptr<PageResult> completion = std::exchange(top.result, nullptr);
  removeRootEntry(root_.size() - 1);
  showTop();
  if (completion) completion->complete(result);
  notifyLocation();
}

// While a screen is being built the answer is the one set by buildPage(). Otherwise it mirrors
// pop(): true with a second root page, or with a second page on the shown branch when the shell is
// on top.
bool AppRouter::canPop() const {
  if (buildingCanGoBack_) return *buildingCanGoBack_;
  if (root_.size() > 1) return true;
  if (!root_.empty() && root_.back().isShell && shell_ && shell_->shell)
    return shell_->branches[std::size_t(shell_->shell->currentIndex())].size() > 1;
  return false;
}

QString AppRouter::currentLocation() const {
  if (root_.empty()) return {};
  const PageEntry &top = root_.back();
  if (!top.isShell) return top.state.location;
  if (!shell_ || !shell_->shell) return {};
  const auto &branch = shell_->branches[std::size_t(shell_->shell->currentIndex())];
  return branch.empty() ? QString() : branch.back().state.location;
}

bool AppRouter::isReady() const { return rootView_ && applied_; }

void AppRouter::goBranch(int index) {
  // Checked against the configuration and not the shell, which may not have been made yet. An
  // index out of range is ignored.
  if (index < 0 || index >= int(configuration_.branches.size())) return;
  PendingNavigation navigation;
  navigation.kind = PendingNavigation::Kind::branch;
  navigation.branch = index;
  enqueue(std::move(navigation));
}

std::optional<QString> AppRouter::namedLocation(const QString &name, const QVariantMap &pathParameters,
                                                const QVariantMap &queryParameters) const {
  const RouteDefinition *route = routeNamed(name);
  if (!route) return std::nullopt;
  try {
    return buildLocation(route->path, pathParameters, queryParameters);
  } catch (const std::invalid_argument &) {
    // Parameters that do not fit the route make buildLocation() throw; callers see the same empty
    // answer as for an unknown name.
    return std::nullopt;
  }
}

// --- inspection --------------------------------------------------------------

QStringList AppRouter::rootLocations() const {
  QStringList out;
  for (const PageEntry &entry : root_) out.append(entry.isShell ? QString::fromLatin1(kShellEntry) : entry.state.location);
  return out;
}

QStringList AppRouter::branchLocations(int index) const {
  QStringList out;
  if (!shell_ || index < 0 || index >= int(shell_->branches.size())) return out;
  for (const PageEntry &entry : shell_->branches[std::size_t(index)]) out.append(entry.state.location);
  return out;
}

int AppRouter::currentBranch() const { return shell_ && shell_->shell ? shell_->shell->currentIndex() : -1; }

RoutePage *AppRouter::topPage() const {
  if (root_.empty()) return nullptr;
  const PageEntry &top = root_.back();
  if (!top.isShell) return top.page;
  if (!shell_ || !shell_->shell) return nullptr;
  const auto &branch = shell_->branches[std::size_t(shell_->shell->currentIndex())];
  return branch.empty() ? nullptr : branch.back().page.data();
}

StatefulNavigationShell *AppRouter::shell() const { return shell_ ? shell_->shell.data() : nullptr; }

// --- the queue ---------------------------------------------------------------

void AppRouter::enqueue(PendingNavigation navigation) {
  queue_.push_back(std::move(navigation));
  // At most one processQueue() runs at a time. If one is suspended in a redirect, it picks up the
  // new navigation in its loop.
  if (!processing_) fireAndForget(processQueue());
}

// Applies the queued navigations one by one; the next is not resolved until the previous one has
// been applied, so a redirect sees the outcome of those before it. A failure ends only its own
// navigation.
QCoro::Task<> AppRouter::processQueue() {
  QPointer<AppRouter> self(this);
  processing_ = true;
  while (!queue_.empty()) {
    // Moved out and removed before any work, because code run below may queue more navigations.
    PendingNavigation navigation = std::move(queue_.front());
    queue_.pop_front();
    Resolution resolution;
    // A navigation that already carries an error goes straight to the error page; with no route
    // known there is nothing to resolve or redirect.
    if (!navigation.error.isEmpty()) {
      resolution.state.location = navigation.location;
      resolution.state.error = navigation.error;
    } else {
      QString location = navigation.location;
      // Looked up now and not in goBranch(), so pages that earlier navigations put on the branch
      // or took off it count.
      if (navigation.kind == PendingNavigation::Kind::branch) location = branchLocation(navigation.branch);
      // The exception is kept and handled after the catch block, once it is known that the router
      // still exists.
      std::exception_ptr failure;
      try {
        resolution = co_await resolve(location, navigation.extra);
      } catch (...) {
        failure = std::current_exception();
      }
      // The router may have been destroyed while the redirect was pending; from here on its
      // members are used again.
      if (!self) co_return;
      if (failure) {
        resolution = Resolution{};
        resolution.state.location = location;
        resolution.state.error = QStringLiteral("Redirect failed: ") + exceptionMessage(failure);
        Environment::instance().captureException(failure, currentStackTrace());
      }
    }
    try {
      apply(navigation, std::move(resolution));
    } catch (...) {
      // A screen that fails to build must not stop the navigations after it.
      const auto error = std::current_exception();
      Environment::instance().logger().error(QStringLiteral("[Router] Navigation failed: "), exceptionMessage(error));
      Environment::instance().captureException(error, currentStackTrace());
      // The page may never have reached a stack, so its caller is released here; if the result was
      // already completed, this does nothing.
      if (navigation.result) navigation.result->complete({});
    }
  }
  // Cleared before the signal, so a slot sees an idle router and a navigation it asks for starts a
  // new run.
  processing_ = false;
  Q_EMIT becameIdle();
}

// Follows redirects until a location stays put, then returns its route or an error. Every round
// parses and matches afresh, while extra is carried along unchanged. The arguments are taken by
// value because the coroutine outlives the call that started it.
QCoro::Task<AppRouter::Resolution> AppRouter::resolve(QString location, QVariant extra) {
  QPointer<AppRouter> self(this);
  // Canonical locations visited so far, starting point included, so that a redirect back to the
  // start is caught as a loop too.
  QStringList seen{routerCanonical(location)};
  int redirects = 0;
  for (;;) {
    const ParsedLocation parsed = parseLocation(location);
    Resolution resolution;
    RouteState &state = resolution.state;
    state.location = parsed.location;
    state.path = parsed.path;
    state.queryParameters = parsed.query;
    state.extra = extra;
    const std::optional<RouteMatch> match = matchRoute(parsed.path);
    if (match) {
      state.name = match->route->name;
      state.pathPattern = match->route->path;
      state.pathParameters = match->pathParameters;
    }

    std::optional<QString> next;
    // The top-level redirect is asked even when no route matches, so it can send an unknown
    // location elsewhere; the state then has no name or pattern.
    if (configuration_.redirect) {
      next = co_await configuration_.redirect(state);
      if (!self) co_return resolution;
    }
    // A route's own redirect is asked only when the top-level one gave no answer.
    if (!next && match && match->route->redirect) next = match->route->redirect(state);
    // A redirect to the location already being resolved means stay here, and does not count
    // against the limit.
    if (next && routerCanonical(*next) != parsed.location) {
      ++redirects;
      const QString target = routerCanonical(*next);
      // With a limit of 2, A to B to C is followed; a third redirect to D gives the error A => B
      // => C => D.
      if (redirects > configuration_.redirectLimit) {
        // Drops the name, parameters and extra of the location left behind, so the error page's
        // state describes only the target.
        state = RouteState{};
        state.location = target;
        state.error = QStringLiteral("Too many redirects: %1").arg((seen << target).join(QStringLiteral(" => ")));
        co_return resolution;
      }
      if (seen.contains(target)) {
        state = RouteState{};
        state.location = target;
        state.error = QStringLiteral("Redirect loop detected: %1").arg((seen << target).join(QStringLiteral(" => ")));
        co_return resolution;
      }
      seen.append(target);
      location = *next;
      continue;
    }
    if (!match) {
      state.error = QStringLiteral("No route for location: %1").arg(parsed.location);
      co_return resolution;
    }
    resolution.route = match->route;
    resolution.branch = match->branch;
    co_return resolution;
  }
}

// --- applying ----------------------------------------------------------------

void AppRouter::apply(const PendingNavigation &navigation, Resolution resolution) {
  using Kind = PendingNavigation::Kind;
  if (!rootView_) {
    routerLog(QStringLiteral("Navigation to %1 dropped: the router has no view").arg(resolution.state.location));
    if (navigation.result) navigation.result->complete({});
    return;
  }
  applied_ = true;

  // Holds only if the branch's location survived the redirects. If it was redirected, the
  // navigation is carried out like a go to the new location.
  if (navigation.kind == Kind::branch && resolution.route && resolution.branch == navigation.branch &&
      resolution.state.location == routerCanonical(branchLocation(navigation.branch))) {
    applyBranchSwitch(navigation.branch, std::move(resolution));
    notifyLocation();
    return;
  }
  const bool push = navigation.kind == Kind::push;

  if (!resolution.route) {
    routerLog(QStringLiteral("Error page: ") + resolution.state.error);
    PageEntry entry;
    entry.result = navigation.result;
    if (push) {
      entry.state = resolution.state;
      entry.state.pageKey = nextPageKey();
      // Read before the page is added: any entry present now will lie beneath it.
      entry.state.canGoBack = !root_.empty();
      entry.page = buildErrorPage(entry.state, rootView_);
      pushRoot(std::move(entry));
    } else {
      entry.state = resolution.state;
      entry.state.pageKey = nextPageKey();
      entry.page = buildErrorPage(entry.state, rootView_);
      replaceRoot(std::move(entry));
    }
    notifyLocation();
    return;
  }

  if (resolution.branch < 0) {
    PageEntry entry;
    entry.state = resolution.state;
    entry.state.pageKey = nextPageKey();
    entry.result = navigation.result;
    if (push) {
      entry.state.canGoBack = !root_.empty();
      entry.page = buildPage(resolution.route, entry.state, rootView_);
      // A go to the only root page with no extra on either side keeps that page and its screen's
      // state. An extra on either side rebuilds it, as the two are not compared.
      pushRoot(std::move(entry));
    } else if (root_.size() == 1 && !root_.front().isShell && root_.front().state.location == resolution.state.location &&
               !root_.front().state.extra.isValid() && !resolution.state.extra.isValid()) {
      // Already there: the page stays as it is.
    } else {
      // Built before the old pages close, so a builder that throws leaves root_ as it was.
      entry.page = buildPage(resolution.route, entry.state, rootView_);
      replaceRoot(std::move(entry));
    }
    notifyLocation();
    return;
  }

  // A location inside the shell.
  const int index = resolution.branch;
  // If the shell is missing it is added on top of the current root pages, so an index above 0 is
  // possible here.
  ensureShell();
  const std::size_t shellAt = *shellIndex();
  if (push) {
    // Pages above the main container close; the page goes on the branch.
    removeRootAbove(shellAt);
  } else {
    // Everything but the main container closes.
    removeRootAbove(shellAt);
    // Going down from the top keeps the lower indices valid: with the shell at 2, entries 1 and 0
    // go and the shell ends at 0.
    for (std::size_t i = shellAt; i > 0; --i) removeRootEntry(i - 1);
  }
  StatefulNavigationShell *shell = shell_->shell;
  PageStackView *navigator = shell->navigator(index);
  auto &branch = shell_->branches[std::size_t(index)];
  PageEntry entry;
  entry.state = resolution.state;
  entry.state.pageKey = nextPageKey();
  entry.result = navigation.result;
  if (push) {
    entry.state.canGoBack = !branch.empty();
    entry.page = buildPage(resolution.route, entry.state, navigator);
    navigator->addPage(entry.page);
    branch.push_back(std::move(entry));
  } else if (!branch.empty() && branch.front().state.location == resolution.state.location) {
    // The location is already the branch's first page: the pages above it close and it keeps its
    // state.
    clearBranch(index, 1);
    navigator->showPage(branch.front().page);
  } else {
    clearBranch(index, 0);
    entry.page = buildPage(resolution.route, entry.state, navigator);
    navigator->addPage(entry.page);
    branch.push_back(std::move(entry));
  }
  shell->showBranch(index);
  showTop();
  notifyLocation();
}

// Shows a branch with its stack untouched. The resolution is used only when the branch is still
// empty, to build its first page.
void AppRouter::applyBranchSwitch(int index, Resolution resolution) {
  ensureShell();
  removeRootAbove(*shellIndex());
  auto &branch = shell_->branches[std::size_t(index)];
  if (branch.empty()) {
    PageStackView *navigator = shell_->shell->navigator(index);
    PageEntry entry;
    entry.state = resolution.state;
    entry.state.pageKey = nextPageKey();
    entry.page = buildPage(resolution.route, entry.state, navigator);
    navigator->addPage(entry.page);
    branch.push_back(std::move(entry));
  }
  shell_->shell->showBranch(index);
  showTop();
}

// The location of the branch's top page or, for a branch not opened yet, the path of its first
// configured route as it stands. An unknown index or a branch without routes gives the root path.
QString AppRouter::branchLocation(int index) const {
  if (shell_ && index >= 0 && index < int(shell_->branches.size())) {
    const auto &branch = shell_->branches[std::size_t(index)];
    if (!branch.empty()) return branch.back().state.location;
  }
  if (index < 0 || index >= int(configuration_.branches.size()) || configuration_.branches[std::size_t(index)].routes.empty())
    return QStringLiteral("/");
  return configuration_.branches[std::size_t(index)].routes.front().path;
}

bool AppRouter::knowsLocation(const QString &location) const {
  // Only paths from the root count; a double slash at the start would name a host in a URL.
  if (!location.startsWith(QLatin1Char('/')) || location.startsWith(QStringLiteral("//"))) return false;
  // Query and fragment are cut off before matching: /a/b?x=1#y is looked up as /a/b. Redirects are
  // not run.
  const QString path = location.section(QLatin1Char('?'), 0, 0).section(QLatin1Char('#'), 0, 0);
  return matchRoute(path).has_value();
}

// The first match wins, root routes before those of the branches, so the configuration's order
// decides between overlapping patterns. The route pointer refers into configuration_, which stays
// unchanged for the router's life.
std::optional<AppRouter::RouteMatch> AppRouter::matchRoute(const QString &path) const {
  for (const RouteDefinition &route : configuration_.routes) {
    if (auto parameters = matchPathPattern(route.path, path)) return RouteMatch{&route, -1, std::move(*parameters)};
  }
  for (std::size_t b = 0; b < configuration_.branches.size(); ++b) {
    for (const RouteDefinition &route : configuration_.branches[b].routes) {
      if (auto parameters = matchPathPattern(route.path, path)) return RouteMatch{&route, int(b), std::move(*parameters)};
    }
  }
  return std::nullopt;
}

const RouteDefinition *AppRouter::routeNamed(const QString &name) const {
  for (const RouteDefinition &route : configuration_.routes)
    if (route.name == name) return &route;
  for (const ShellBranchDefinition &branch : configuration_.branches)
    for (const RouteDefinition &route : branch.routes)
      if (route.name == name) return &route;
  return nullptr;
}

RoutePage *AppRouter::buildPage(const RouteDefinition *route, RouteState state, QWidget *parent) {
  const bool wrapped = route->page == RoutePageKind::wrapped;
  QVariant arguments;
  if (wrapped) {
    arguments = state.extra;
  } else {
    // Path parameters are inserted over query parameters: if both have an id, 7 in the path and 9
    // in the query, the screen gets 7.
    QVariantMap parameters = state.queryParameters;
    for (auto it = state.pathParameters.constBegin(); it != state.pathParameters.constEnd(); ++it)
      parameters.insert(it.key(), it.value());
    arguments = parameters;
  }
  auto *page = new RoutePage(state, wrapped ? route->path : route->name, arguments, parent);
  if (route->builder) {
    // A screen asks whether it can go back while it is being built, before
    // its page is on a stack: answer for the page, not for the one below it.
    struct Restore {
      std::optional<bool> &slot;
      std::optional<bool> outer;
      // Puts back the outer value and not an empty one, so a page built during another page's
      // build leaves the outer answer intact.
      ~Restore() { slot = outer; }  // also when the builder throws
    } restore{buildingCanGoBack_, std::exchange(buildingCanGoBack_, state.canGoBack)};
    page->setContent(route->builder(page->state(), page));
  }
  return page;
}

RoutePage *AppRouter::buildErrorPage(RouteState state, QWidget *parent) {
  auto *page = new RoutePage(state, QStringLiteral("error"), {}, parent);
  // Without an error builder the page is still made and shown, only without content.
  if (configuration_.errorBuilder) page->setContent(configuration_.errorBuilder(page->state(), page));
  return page;
}

// Makes the shell page unless a live one is on the root stack. Its branches start empty, one per
// configured branch, so a branch index means the same in the configuration, the stacks and the
// shell.
void AppRouter::ensureShell() {
  if (shell_ && shell_->shell && shellIndex()) return;
  shell_ = std::make_unique<ShellState>();
  std::vector<QString> labels;
  for (const ShellBranchDefinition &branch : configuration_.branches) labels.push_back(branch.navigatorLabel);
  shell_->branches.resize(configuration_.branches.size());
  RouteState state;
  state.location = QString::fromLatin1(kShellEntry);
  state.pageKey = nextPageKey();
  auto *page = new RoutePage(state, QString::fromLatin1(kShellEntry), {}, rootView_);
  page->setObjectName(QStringLiteral("shell-page"));
  auto *shell = new StatefulNavigationShell(*this, labels);
  // Stored before the builder runs, so the builder's code can already reach the shell through the
  // router.
  shell_->shell = shell;
  QWidget *content = configuration_.shellBuilder ? configuration_.shellBuilder(shell, page) : shell;
  page->setContent(content);
  PageEntry entry;
  entry.state = state;
  entry.page = page;
  entry.isShell = true;
  root_.push_back(std::move(entry));
  rootView_->addPage(page);
}

void AppRouter::replaceRoot(std::optional<PageEntry> entry) {
  while (!root_.empty()) removeRootEntry(root_.size() - 1);
  if (entry) pushRoot(std::move(*entry));
}

void AppRouter::pushRoot(PageEntry entry) {
  if (entry.page) rootView_->addPage(entry.page);
  root_.push_back(std::move(entry));
  showTop();
}

// Keeps the entry at index and everything below it: index 0 with three entries removes 2, then 1.
void AppRouter::removeRootAbove(std::size_t index) {
  while (root_.size() > index + 1) removeRootEntry(root_.size() - 1);
}

void AppRouter::removeRootEntry(std::size_t index) {
  if (index >= root_.size()) return;
  // The entry leaves root_ before its widget is removed, so questions asked of the router
  // meanwhile are answered from the new stack.
  PageEntry entry = std::move(root_[index]);
  root_.erase(root_.begin() + std::ptrdiff_t(index));
  // The shell takes its branches along: callers waiting on their pages are released before the
  // state is dropped.
  if (entry.isShell && shell_) {
    for (auto &branch : shell_->branches)
      for (PageEntry &inner : branch)
        if (inner.result) inner.result->complete({});
    shell_.reset();
  }
  if (rootView_) rootView_->removePage(entry.page);
  if (entry.result) entry.result->complete({});
}

void AppRouter::showTop() {
  if (!rootView_ || root_.empty()) return;
  rootView_->showPage(root_.back().page);
}

// Closes the branch's pages from the top until keep of them are left; those who pushed them get an
// invalid value.
void AppRouter::clearBranch(int index, std::size_t keep) {
  auto &branch = shell_->branches[std::size_t(index)];
  PageStackView *navigator = shell_->shell->navigator(index);
  while (branch.size() > keep) {
    PageEntry entry = std::move(branch.back());
    branch.pop_back();
    if (navigator) navigator->removePage(entry.page);
    if (entry.result) entry.result->complete({});
  }
}

std::optional<std::size_t> AppRouter::shellIndex() const {
  for (std::size_t i = 0; i < root_.size(); ++i)
    if (root_[i].isShell) return i;
  return std::nullopt;
}

QString AppRouter::nextPageKey() { return QStringLiteral("page-%1").arg(++pageCounter_); }

// Called after each stack change is complete. A change that ends at the same location, such as a
// switch to the branch already shown, sends no signal.
void AppRouter::notifyLocation() {
  const QString location = currentLocation();
  if (location == lastLocation_) return;
  // Stored before the signal, so a slot that navigates again is compared with the new location.
  lastLocation_ = location;
  routerLog(QStringLiteral("Location: ") + location);
  Q_EMIT locationChanged(location);
}

}  // namespace tarvolo
