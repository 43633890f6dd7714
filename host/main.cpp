#include "app_entry.h"
#include <QApplication>
#include <QMainWindow>
int main(int argc, char **argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  tarvolo::AppEngine engine;
  window.setCentralWidget(engine.view());
  engine.attachWindow(&window);
  engine.run();
  window.show();
  return app.exec();
}
