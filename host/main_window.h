#pragma once

#include <QMainWindow>

#include <memory>

namespace tarvolo {

class AppEngine;

// The main window. `awake` puts the app's view in it, registers the platform
// plug-ins with the engine and starts the app.
class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(QWidget *parent = nullptr);
  ~MainWindow() override;

  void awake();

 private:
  std::unique_ptr<AppEngine> engine_;
};

}  // namespace tarvolo
