#pragma once

#include "features/shell/container/blocs/container_host.h"

#include <QPointer>
#include <QWidget>

namespace tarvolo {

// The container holder's questions answered over a container widget: it is
// mounted while a route page holds it, the offline dialog and the opt-in
// prompt show over it, the current-user holder is the one provided above
// it. A widget that has gone answers "not mounted", no holder and no opt-in.
class ContainerScreenHost : public ContainerHost {
 public:
  explicit ContainerScreenHost(QWidget *screen) : screen_(screen) {}

  bool isContainerMounted() const override;
  void watchConnectivity() override;
  MyUserCubit *currentUserHolder() const override;
  QCoro::Task<bool> askPushOptIn() override;
  void showSignIn() override;

 private:
  QPointer<QWidget> screen_;
};

}  // namespace tarvolo
