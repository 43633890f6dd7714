/*
 * Turns the holder's questions into holder lookups, dialogs and a navigation call, reading the
 * screen through a QPointer that becomes null once the widget is destroyed.
 */
#include "features/shell/container/screens/container_screen_host.h"

#include "features/shell/container/widgets/offline_dialog.h"
#include "features/shell/container/widgets/push_opt_in_dialog.h"
#include "app_services/user/my_user_cubit.h"
#include "navigation/navigation.h"
#include "router/route_page.h"
#include "router/router_redirect.h"
#include "state/holder_provider.h"

namespace tarvolo {

bool ContainerScreenHost::isContainerMounted() const { return screen_ && RoutePage::isMounted(screen_); }

void ContainerScreenHost::watchConnectivity() { OfflineDialog::watchConnectivity(screen_); }

MyUserCubit *ContainerScreenHost::currentUserHolder() const {
  if (!screen_) return nullptr;
  return lookupHolder<MyUserCubit>(screen_);
}

QCoro::Task<bool> ContainerScreenHost::askPushOptIn() {
  // The wait can outlast both the screen and this host, so the coroutine works on its own pointer
  // and touches no member after the await.
  const QPointer<QWidget> screen = screen_;
  if (!screen) co_return false;
  const bool accepted = co_await PushOptInDialog::ask(screen);
  co_return accepted;
}

void ContainerScreenHost::showSignIn() { Navigation::current().go(QString::fromLatin1(kLoginLocation)); }

}  // namespace tarvolo
