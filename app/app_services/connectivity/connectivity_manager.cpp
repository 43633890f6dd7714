#include "app_services/connectivity/connectivity_manager.h"

#include "platform/platform_registry.h"
#include "router/route_page.h"
#include "widgets/dialogs/alert_dialog.h"

#include <QTimer>
#include <QWidget>

namespace tarvolo {

ConnectivityStream::ConnectivityStream(std::shared_ptr<platform::ConnectivityService> source)
    : source_(std::move(source)) {
  if (source_) connect(source_.get(), &platform::ConnectivityService::changed, this, &ConnectivityStream::forward);
}

void ConnectivityStream::forward(const QList<platform::ConnectionKind> &kinds) {
  if (last_ && *last_ == kinds) return;
  last_ = kinds;
  Q_EMIT changed(kinds);
}

namespace {

struct ConnectivityWatch {
  ConnectivityManager::StreamFactory factory;
  std::unique_ptr<ConnectivityStream> subscription;
  QPointer<QDialog> dialog;
  bool dialogShowing = false;
};

ConnectivityWatch &connectivityWatch() {
  static ConnectivityWatch watch;
  return watch;
}

std::unique_ptr<ConnectivityStream> defaultConnectivityStream() {
  return std::make_unique<ConnectivityStream>(
      platform::PlatformRegistry::instance().get<platform::ConnectivityService>());
}

}  // namespace

std::unique_ptr<ConnectivityStream> ConnectivityManager::connectivityChanges() {
  auto &watch = connectivityWatch();
  return watch.factory ? watch.factory() : defaultConnectivityStream();
}

void ConnectivityManager::startListening(QWidget *context) {
  auto &watch = connectivityWatch();
  watch.subscription.reset();
  watch.subscription = connectivityChanges();
  QPointer<QWidget> view(context);
  QObject::connect(watch.subscription.get(), &ConnectivityStream::changed, watch.subscription.get(),
                   [view](const QList<platform::ConnectionKind> &kinds) {
                     if (!kinds.contains(platform::ConnectionKind::none)) return;
                     // After the frame in which the event arrived, never in the middle of one.
                     QTimer::singleShot(0, view.data(), [view] {
                       if (view && RoutePage::isMounted(view)) showOfflineDialog(view);
                     });
                   });
}

void ConnectivityManager::stopListening() { connectivityWatch().subscription.reset(); }

void ConnectivityManager::showOfflineDialog(QWidget *context) {
  auto &watch = connectivityWatch();
  if (watch.dialogShowing || !context) return;
  watch.dialogShowing = true;
  auto *dialog = new AlertDialog(QString::fromLatin1(kDialogTitle), QString::fromLatin1(kDialogText),
                                 QString::fromLatin1(kDialogButton), context->window());
  dialog->setObjectName(QString::fromLatin1(kDialogName));
  watch.dialog = dialog;
  QObject::connect(dialog, &QDialog::finished, dialog, [] { connectivityWatch().dialogShowing = false; });
  dialog->open();
}

bool ConnectivityManager::isDialogShowing() { return connectivityWatch().dialogShowing; }

void ConnectivityManager::setStreamFactory(StreamFactory factory) { connectivityWatch().factory = std::move(factory); }

}  // namespace tarvolo
