#include "my_app.h"

#include "app_services/links/launch_link.h"
#include "themes/app_theme_dark.h"
#include "themes/apply_theme.h"
#include "state/holder_provider.h"
#include "navigation/navigation.h"
#include "features/auth/splash/screens/splash_screen.h"
#include "features/company/companies_list/blocs/companies_cache_cubit.h"
#include "app_services/social/social_cubit.h"
#include "features/trading/blocs/backtest_cubit.h"
#include "app_services/trading/trading_cubit.h"
#include "features/correlation/blocs/correlation_cubit.h"
#include "app_services/user/my_user_cubit.h"
#include "router/app_router.h"
#include "routes/app_routes.h"
#include "services/session/secure_storage_token_storage.h"
#include "themes/font_loader.h"
#include "utils/async/async.h"
#include "widgets/backgrounds/screen_background.h"

#include <QCoro/QCoroTimer>
#include <QPointer>

#include <QApplication>

#include <QStackedLayout>

#include <chrono>
#include <type_traits>

namespace tarvolo {

struct MyApp::AppWideHolders {
  // Each is created here, before the router app, provided to everything
  // below the root view and destroyed with it. More arrive with their features.
  std::unique_ptr<MyUserCubit> myUser;
  std::unique_ptr<CompaniesCacheCubit> companiesCache;
  std::unique_ptr<TradingCubit> trading;  // the close dialogs of the options screens
  std::unique_ptr<BacktestCubit> backtest;  // made when first read
  std::unique_ptr<SocialCubit> social;      // made when first read; loads nothing by itself
  std::unique_ptr<CorrelationCubit> correlation;  // the pattern search's app-wide holder
};

namespace {

// The longest the start-up steps wait for the splash's first frame (a root
// view that is never shown still starts up).
constexpr std::chrono::milliseconds kFirstFrameWait{300};

// How often the wait looks at the splash.
constexpr std::chrono::milliseconds kFirstFramePoll{5};

// Waits for the splash's first frame, then starts decoding (and scaling) the
// screens' background picture on a worker (the router app runs in the dark theme) and
// loads the fonts the splash did not need. The pointer is a parameter, so it
// lives in the coroutine's own frame.
// QCoro's wait for a signal with a time-out resumes through a call queued on
// the sender, which could still be delivered after this frame was destroyed
// (the start-up holder closed while the splash painted): the sanitizer build
// saw that call read the freed frame. The wait looks at the splash between
// short sleeps instead, whose timers go with the frame.
QCoro::Task<> afterFirstFrame(QPointer<SplashScreen> splash) {
  const auto deadline = std::chrono::steady_clock::now() + kFirstFrameWait;
  while (splash && !splash->hasPaintedFirstFrame() && std::chrono::steady_clock::now() < deadline)
    co_await QCoro::sleepFor(kFirstFramePoll);
  // Scaled for the window too: the screens fill it, so the first one blits
  // the picture.
  if (splash) {
    const QWidget *window = splash->window();
    ScreenBackground::preload(true, window->size(), window->devicePixelRatioF());
  } else {
    ScreenBackground::preload(true);
  }
  loadBundledFonts();
}

}  // namespace

MyApp::MyApp(QWidget *parent) : MyApp(AppInitializationSteps::defaults(), parent) {}

MyApp::MyApp(AppInitializationSteps steps, QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("my-app"));
  stack_ = new QStackedLayout(this);
  stack_->setContentsMargins(0, 0, 0, 0);

  // The start-up app: its only screen is the splash.
  splash_ = new SplashScreen(this);
  stack_->addWidget(splash_);

  // The steps and the fonts the splash does not draw with wait for its first
  // frame: the window shows first.
  if (!steps.beforeFirstStep) {
    QPointer<SplashScreen> splash = splash_;
    steps.beforeFirstStep = [splash] { return afterFirstFrame(splash); };
  }
  // The holder starts its steps as it is created; some may already have run
  // when the constructor returns, so render the current state right after.
  initialization_ = std::make_unique<AppInitializationCubit>(std::move(steps));
  connect(initialization_.get(), &CubitBase::stateChanged, this, &MyApp::render);
  render();
}

MyApp::~MyApp() {
  // The holder goes first: its late results must not reach half-destroyed views.
  if (initialization_) initialization_->closeNow();
  initialization_.reset();
  // No navigation reaches the pages while they go.
  if (router_ && Navigation::isInstalled() && &Navigation::current() == router_.get()) Navigation::install(nullptr);
  router_.reset();
  if (holders_ && holders_->myUser) holders_->myUser->closeNow();
  if (holders_ && holders_->companiesCache) holders_->companiesCache->closeNow();
  if (holders_ && holders_->trading) holders_->trading->closeNow();
}

MyUserCubit *MyApp::myUserCubit() const { return holders_ ? holders_->myUser.get() : nullptr; }

SplashScreen *MyApp::splashScreen() const { return splash_.data(); }
QWidget *MyApp::routerApp() const { return routerApp_.data(); }

void MyApp::render() {
  if (!std::holds_alternative<AppInitializationCompleted>(initialization_->state())) return;
  if (routerApp_) return;
  createAppWideHolders();
  // The router app runs in the dark theme, whatever the system's.
  if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance())) applyTheme(*app, AppThemeDark::theme());
  routerApp_ = buildRouterApp();
  stack_->addWidget(routerApp_);
  stack_->setCurrentWidget(routerApp_);
  // The splash's timers and animations stop with it.
  if (splash_) {
    stack_->removeWidget(splash_);
    splash_->deleteLater();
    splash_ = nullptr;
  }
}

void MyApp::createAppWideHolders() {
  holders_ = std::make_unique<AppWideHolders>();
  holders_->myUser = std::make_unique<MyUserCubit>();
  provideHolder<MyUserCubit>(this, holders_->myUser.get());
  // The company cache preloads once a session is held: the list is the
  // backend's to a signed-in user only, so before sign-in nothing is asked
  // (the container asks again after its first frame, signed in).
  holders_->companiesCache = std::make_unique<CompaniesCacheCubit>();
  provideHolder<CompaniesCacheCubit>(this, holders_->companiesCache.get());
  QPointer<CompaniesCacheCubit> cache = holders_->companiesCache.get();
  fireAndForget([cache]() -> QCoro::Task<> {
    const bool signedIn = co_await SecureStorageTokenStorage::instance().hasToken();
    if (signedIn && cache && !cache->isClosed()) co_await cache->preload();
  });
  holders_->trading = std::make_unique<TradingCubit>();
  provideHolder<TradingCubit>(this, holders_->trading.get());
  AppWideHolders *holders = holders_.get();
  provideHolderLazily<BacktestCubit>(this, std::function<BacktestCubit *()>([holders] {
    if (!holders->backtest) holders->backtest = std::make_unique<BacktestCubit>();
    return holders->backtest.get();
  }));
  provideHolderLazily<SocialCubit>(this, std::function<SocialCubit *()>([holders] {
    if (!holders->social) holders->social = std::make_unique<SocialCubit>();
    return holders->social.get();
  }));
  holders_->correlation = std::make_unique<CorrelationCubit>();
  provideHolder<CorrelationCubit>(this, holders_->correlation.get());
}

QWidget *MyApp::buildRouterApp() {
  // The router app: the root navigator's view, starting at "/", which the
  // login redirect turns into "/home" or "/login".
  router_ = std::make_unique<AppRouter>(appRouterConfiguration());
  Navigation::install(router_.get());
  QWidget *view = router_->createView(this);
  // A link the app was started with opens once the signed-in home is up.
  parkLaunchLocation(launchLocationFrom(QCoreApplication::arguments().mid(1)));
  router_->go(QStringLiteral("/"));
  return view;
}

}  // namespace tarvolo
