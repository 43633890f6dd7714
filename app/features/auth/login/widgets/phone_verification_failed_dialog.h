#pragma once

#include <QCoro/QCoroTask>
#include <QDialog>

#include <functional>

class QLabel;

namespace tarvolo {

class MainButton;

// The dialog of a rate-limited phone sign-in: a card over the screen
// background with "Phone Verification Failed", the SMS trouble text and
// "OK". A click beside the card dismisses it.
class PhoneVerificationFailedDialog : public QDialog {
  Q_OBJECT
 public:
  static constexpr const char kTitle[] = "Phone Verification Failed";
  static constexpr const char kText[] =
      "We're having trouble sending a verification SMS to your number.\nPlease try signing in with Google or Apple "
      "instead.";

  explicit PhoneVerificationFailedDialog(QWidget *context);

  MainButton *okButton() const { return ok_; }
  QWidget *card() const { return card_; }
  // Whether "OK" (not a dismissal) closed it.
  bool acknowledged() const { return acknowledged_; }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  QWidget *card_ = nullptr;
  MainButton *ok_ = nullptr;
  bool acknowledged_ = false;
};

// Shows the dialog over the window of `context`; "OK" closes it and then
// runs `onAcknowledge`. Completes when the dialog is closed.
QCoro::Task<> showPhoneVerificationFailedDialog(QWidget *context, std::function<void()> onAcknowledge = {});

// The legal notice an options screen shows: "Legal Notice" over the text.
class LegalText : public QWidget {
  Q_OBJECT
 public:
  static constexpr const char kTitle[] = "Legal Notice";
  static const char *const kText;
  explicit LegalText(QWidget *parent = nullptr);
};

}  // namespace tarvolo
