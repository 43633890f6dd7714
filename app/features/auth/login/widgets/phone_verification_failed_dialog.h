#pragma once

#include <QCoro/QCoroTask>
#include "services/auth/auth_service.h"
#include "widgets/dialogs/dialog_layer.h"

#include <functional>

class QLabel;

namespace tarvolo {

class MainButton;

// The dialog of a rate-limited phone sign-in: a card over the screen
// background with "Phone Verification Failed", the SMS trouble text and
// "OK". A click beside the card dismisses it.
class PhoneVerificationFailedDialog : public DialogLayer {
  Q_OBJECT
 public:
  static constexpr const char kTitle[] = "Phone Verification Failed";
  // The SMS trouble text on two lines.
  static constexpr const char *kText = kSmsTroubleDialogText;

  explicit PhoneVerificationFailedDialog(QWidget *context);

  MainButton *okButton() const { return ok_; }
  // Whether "OK" (not a dismissal) closed it.
  bool acknowledged() const { return acknowledged_; }

 protected:
  QRect cardGeometry(const QRect &area) const override;
  void showEvent(QShowEvent *event) override;

 private:
  MainButton *ok_ = nullptr;
  bool acknowledged_ = false;
};

// Shows the dialog over the window of `context`; "OK" closes it and then
// runs `onAcknowledge`. Completes when the dialog is closed.
QCoro::Task<> showPhoneVerificationFailedDialog(QWidget *context, std::function<void()> onAcknowledge = {});

}  // namespace tarvolo
