#pragma once

#include "router/router_pages_style.h"

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

namespace tarvolo {

// The router's page for a location it cannot show (no route matches, too
// many redirects, a bad route name): "Page Not Found", the reason, and a
// button back to the app's start.
class RouterErrorPage : public QWidget {
  Q_OBJECT
 public:
  explicit RouterErrorPage(QString error, QWidget *parent = nullptr);

  QString error() const;
  QPushButton *homeButton() const { return home_; }

  static constexpr const char kTitle[] = "Page Not Found";
  static constexpr const char kHomeLabel[] = "Go to home";

 protected:
  void changeEvent(QEvent *event) override;

 private:
  void applyStyles();

  style::RouterPage st_ = style::kRouterPage;
  QLabel *title_ = nullptr;
  QLabel *error_ = nullptr;
  QPushButton *home_ = nullptr;
  bool styling_ = false;
};

}  // namespace tarvolo
