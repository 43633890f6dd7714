#pragma once

#include "features/shell/container/widgets/push_opt_in_style.h"

#include <QCoro/QCoroTask>
#include <QDialog>

class QPushButton;

namespace tarvolo {

class MainButton;

// The app's own push opt-in prompt, "Stay in the Loop": a rounded card in
// the middle of the app's window with a bell, three example alerts and two
// answers. "Enable Notifications"
// accepts; "Not now", Escape or closing the window declines. A click outside
// does not close it.
class PushOptInDialog : public QDialog {
  Q_OBJECT
 public:
  explicit PushOptInDialog(QWidget *parent);

  // Opens the prompt over `context`'s window and waits for the answer
  // without blocking; true for "Enable Notifications".
  static QCoro::Task<bool> ask(QWidget *context);

  MainButton *enableButton() const { return enable_; }
  QPushButton *laterButton() const { return later_; }

  static constexpr const char kName[] = "push-opt-in-dialog";
  static constexpr const char kTitle[] = "Stay in the Loop";
  static constexpr const char kSubtitle[] = "When something happens to your stocks, we'll tell you.";
  static constexpr const char kNote[] = "Only what matters. Only YOUR stocks.";
  static constexpr const char kEnable[] = "Enable Notifications";
  static constexpr const char kLater[] = "Not now";

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void place();

  style::PushOptInPrompt st_ = style::kPushOptInPrompt;
  QWidget *card_ = nullptr;
  MainButton *enable_ = nullptr;
  QPushButton *later_ = nullptr;
};

}  // namespace tarvolo
