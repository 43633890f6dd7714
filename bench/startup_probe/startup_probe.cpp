// The programs bench_startup starts: each shows a window, waits for its
// first paint to be done and exits at once, printing "painted <ms since
// main>".
//
//   startup_probe_bare   a plain Qt Widgets window holding a QLabel, linked
//                        against Qt alone (the floor)
//   startup_probe        the Tarvolo program as its host starts it: the
//                        application object, the main window, the plug-ins,
//                        the app's entry point and its splash
#ifndef TARVOLO_STARTUP_PROBE_BARE
#include "app_delegate.h"
#include "main_window.h"

#include "utils/diagnostics/guarded_application.h"
#endif

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {

QElapsedTimer &sinceMain() {
  static QElapsedTimer timer;
  return timer;
}

// Exits right after the first paint of a window has been delivered and
// flushed: the zero timer runs on the loop's next turn, after the paint pass.
class FirstPaintWatch : public QObject {
 public:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (!seen_ && event->type() == QEvent::Paint && watched->isWidgetType()) {
      seen_ = true;
      QTimer::singleShot(0, [] {
        std::printf("painted %.3f\n", double(sinceMain().nsecsElapsed()) / 1e6);
        std::fflush(stdout);
        std::_Exit(0);  // the teardown is no part of the start
      });
    }
    return false;
  }

 private:
  bool seen_ = false;
};

#ifdef TARVOLO_STARTUP_PROBE_BARE
int run(int argc, char **argv) {
  QApplication app(argc, argv);
  FirstPaintWatch watch;
  app.installEventFilter(&watch);
  QLabel label(QStringLiteral("Tarvolo"));
  label.setAlignment(Qt::AlignCenter);
  label.resize(1200, 700);
  label.show();
  return app.exec();
}

#else
int run(int argc, char **argv) {
  tarvolo::GuardedApplication app(argc, argv);
  FirstPaintWatch watch;
  app.installEventFilter(&watch);
  QCoreApplication::setApplicationName(QStringLiteral("Tarvolo"));
  tarvolo::AppDelegate delegate;
  tarvolo::MainWindow window;
  window.awake();
  return app.exec();
}
#endif

}  // namespace

int main(int argc, char **argv) {
  sinceMain().start();
  return run(argc, argv);
}
