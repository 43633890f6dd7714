#pragma once

#include "features/profile/models/user_profile_screen_arguments.h"
#include "router/route_state.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QStackedLayout;

namespace tarvolo {

class MyUserCubit;

// The shell's own-profile tab ("/profile"): the profile screen of the stored
// user id, else of the current user (MyUserCubit), else a centred progress
// indicator until the current user arrives.
class OwnProfileTab : public QWidget {
  Q_OBJECT
 public:
  OwnProfileTab(RouteState state, QWidget *parent = nullptr);

  // The arguments the profile screen was opened with; none while waiting.
  const std::optional<UserProfileScreenArguments> &arguments() const { return arguments_; }
  QWidget *progressIndicator() const { return progress_; }
  QWidget *profileScreen() const { return screen_; }

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  void refresh();

  RouteState state_;
  QPointer<MyUserCubit> users_;
  QStackedLayout *stack_ = nullptr;
  QWidget *progress_ = nullptr;
  QWidget *screen_ = nullptr;
  std::optional<UserProfileScreenArguments> arguments_;
};

}  // namespace tarvolo
