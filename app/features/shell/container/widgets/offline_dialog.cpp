/*
 * Passes the connectivity callback on to show(), which guards the dialog with one process-wide
 * flag: raised before the dialog opens, lowered by its finished signal. Losing the connection
 * again while the dialog is open therefore adds nothing.
 */
#include "features/shell/container/widgets/offline_dialog.h"

#include "app_services/connectivity/connectivity_manager.h"
#include "router/route_page.h"
#include "widgets/dialogs/alert_dialog.h"

#include <QPointer>
#include <QWidget>

namespace tarvolo {

namespace {
bool &offlineDialogShowing() {
  static bool showing = false;
  return showing;
}
}  // namespace

void OfflineDialog::watchConnectivity(QWidget *context) {
  QPointer<QWidget> view(context);
  ConnectivityManager::startListening(context, [view] {
    // The callback may run after the view has gone, so it holds a QPointer and tests it before
    // asking about the mount.
    if (view && RoutePage::isMounted(view)) show(view);
  });
}

void OfflineDialog::show(QWidget *context) {
  if (offlineDialogShowing() || !context) return;
  offlineDialogShowing() = true;
  auto *dialog = new AlertDialog(QString::fromLatin1(kTitle), QString::fromLatin1(kText), QString::fromLatin1(kButton),
                                 context->window());
  dialog->setObjectName(QString::fromLatin1(kObjectName));
  QObject::connect(dialog, &QDialog::finished, dialog, [] { offlineDialogShowing() = false; });
  dialog->open();
}

bool OfflineDialog::isShowing() { return offlineDialogShowing(); }

}  // namespace tarvolo
