#pragma once

#include "features/shell/app_initialization/blocs/app_initialization_cubit.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QStackedLayout;

namespace tarvolo {

class AppRouter;
class MyUserCubit;
class SplashScreen;

// The root view. Runs the application initialisation behind the splash
// screen; once it has completed it creates the app-wide state holders and the
// router app around them. A failed initialisation leaves the splash up.
class MyApp : public QWidget {
  Q_OBJECT
 public:
  explicit MyApp(QWidget *parent = nullptr);
  // Tests hand in their own start-up steps.
  explicit MyApp(AppInitializationSteps steps, QWidget *parent = nullptr);
  ~MyApp() override;

  AppInitializationCubit &initialization() const { return *initialization_; }
  // The splash while the initialisation runs or has failed; null after.
  SplashScreen *splashScreen() const;
  // The router app; null until the initialisation has completed.
  QWidget *routerApp() const;
  // The app's router (the installed Navigation); null before the router app.
  AppRouter *router() const { return router_.get(); }
  // The current user's holder; null before the router app.
  MyUserCubit *myUserCubit() const;

 private:
  void render();
  void createAppWideHolders();
  QWidget *buildRouterApp();

  QStackedLayout *stack_ = nullptr;
  QPointer<SplashScreen> splash_;
  QPointer<QWidget> routerApp_;
  std::unique_ptr<AppInitializationCubit> initialization_;
  std::unique_ptr<AppRouter> router_;

  // App-wide state holders, created once the initialisation has completed
  // and kept as long as the root view, in this order: the current user, the
  // backtest, correlation, trading, options and social holders and the
  // company cache (whose creation starts its preload).
  struct AppWideHolders;
  std::unique_ptr<AppWideHolders> holders_;
};

}  // namespace tarvolo
