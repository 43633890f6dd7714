#pragma once

#include <QCoro/QCoroTask>

namespace tarvolo {

class MyUserCubit;

// What the container's state holder asks of the screen that shows it: the
// holder decides, the screen answers with its widgets (the mounted test, the
// offline dialog, the opt-in prompt, the current-user holder provided above
// it, the way to the sign-in). The holder never holds a widget.
class ContainerHost {
 public:
  virtual ~ContainerHost() = default;

  // Whether the container is still on show; the start-up chain stops at the
  // first step where it is not.
  virtual bool isContainerMounted() const = 0;
  // Starts the connectivity watch whose offline dialog shows over the container.
  virtual void watchConnectivity() = 0;
  // The current-user holder provided above the container, or none.
  virtual MyUserCubit *currentUserHolder() const = 0;
  // Shows "Stay in the Loop"; true for "Enable Notifications".
  virtual QCoro::Task<bool> askPushOptIn() = 0;
  // The backend rejected the session and it was cleared: show the sign-in.
  virtual void showSignIn() = 0;
};

}  // namespace tarvolo
