#include "main_window.h"

#include "app_entry.h"
#include "main.h"
#include "platform/plugins.h"

#include <QGuiApplication>
#include <QScreen>

namespace tarvolo {

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent) {
  // The program's window description: the app's first size, centred, so that
  // showing the window before the app has set it up does not make it jump.
  resize(kMainWindowInitialSize);
  if (QScreen *screen = QGuiApplication::primaryScreen()) {
    QRect frame = geometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}

MainWindow::~MainWindow() = default;

void MainWindow::awake() {
  engine_ = std::make_unique<AppEngine>();
  const QRect frame = geometry();
  setCentralWidget(engine_->view());
  setGeometry(frame);
  update();
  engine_->attachWindow(this);
  for (const platform::HostPlugin &plugin : platform::hostPlugins()) {
    platform::Registrar registrar = engine_->registrarFor(plugin.name);
    plugin.registerWith(registrar);
  }
  engine_->run();
}

}  // namespace tarvolo
