#include "main_window.h"

#include "app_entry.h"
#include "platform/plugins.h"

namespace tarvolo {

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent) {}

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
