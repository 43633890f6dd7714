#include "my_app.h"

#include "core/themes/app_theme_dark.h"
#include "core/themes/apply_theme.h"
#include "features/auth/splash/screens/splash_screen.h"

#include <QApplication>

#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <type_traits>

namespace tarvolo {

struct MyApp::AppWideHolders {
  // Filled in as the holders arrive; each is created here, before the router
  // app, and destroyed with the root view.
};

MyApp::MyApp(QWidget *parent) : MyApp(AppInitializationSteps::defaults(), parent) {}

MyApp::MyApp(AppInitializationSteps steps, QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("my-app"));
  stack_ = new QStackedLayout(this);
  stack_->setContentsMargins(0, 0, 0, 0);

  // The start-up app: its only screen is the splash.
  splash_ = new SplashScreen(this);
  stack_->addWidget(splash_);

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
}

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

void MyApp::createAppWideHolders() { holders_ = std::make_unique<AppWideHolders>(); }

QWidget *MyApp::buildRouterApp() {
  // Stands where the router app goes: the signed-out page.
  auto *page = new QWidget(this);
  page->setObjectName(QStringLiteral("signed-out-placeholder"));
  auto *layout = new QVBoxLayout(page);
  auto *label = new QLabel(QStringLiteral("Signed out"), page);
  label->setAlignment(Qt::AlignCenter);
  layout->addWidget(label);
  return page;
}

}  // namespace tarvolo
