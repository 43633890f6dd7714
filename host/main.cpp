/*
 * Creates the application object first, since the delegate and window need it, then enters the
 * event loop.
 */
#include "app_delegate.h"
#include "main_window.h"

#include "utils/diagnostics/guarded_application.h"

int main(int argc, char **argv) {
  tarvolo::GuardedApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Tarvolo"));
  tarvolo::AppDelegate delegate;
  tarvolo::MainWindow window;
  window.awake();
  return app.exec();
}
