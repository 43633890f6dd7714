#pragma once

#include <QCoro/QCoroTask>

namespace tarvolo {

// What the settings holder asks of the screen that shows it: the holder
// decides, the screen answers with its dialogs and navigation. The holder
// never holds a widget.
class SettingsHost {
 public:
  virtual ~SettingsHost() = default;

  // The second question of an account deletion, asked over the first one;
  // true for "Delete".
  virtual QCoro::Task<bool> confirmAccountDeletion() = 0;
  // The session has ended (signed out, account deleted): the questions still
  // open are answered and the sign-in shows.
  virtual void showSignIn() = 0;
};

}  // namespace tarvolo
