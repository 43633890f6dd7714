/*
 * Filters the connectivity service's events and turns those that report no connection into a
 * deferred callback. Service events pass through ConnectivityStream, which drops repeats, to the
 * lambda that startListening connects. The factory and the current subscription sit in one
 * function-local static, so a new watch replaces the old one for all callers.
 */
#include "app_services/connectivity/connectivity_manager.h"

#include "platform/platform_registry.h"

#include <QPointer>
#include <QTimer>

namespace tarvolo {

ConnectivityStream::ConnectivityStream(std::shared_ptr<platform::ConnectivityService> source)
    : source_(std::move(source)) {
  if (source_) connect(source_.get(), &platform::ConnectivityService::changed, this, &ConnectivityStream::forward);
}

void ConnectivityStream::forward(const QList<platform::ConnectionKind> &kinds) {
  // The first event passes because last_ is still empty. Lists are compared in order, so the same
  // kinds in another order count as a change.
  if (last_ && *last_ == kinds) return;
  last_ = kinds;
  Q_EMIT changed(kinds);
}

namespace {

struct ConnectivityWatch {
  ConnectivityManager::StreamFactory factory;
  std::unique_ptr<ConnectivityStream> subscription;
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

void ConnectivityManager::startListening(QObject *owner, std::function<void()> onOffline) {
  auto &watch = connectivityWatch();
  watch.subscription.reset();
  watch.subscription = connectivityChanges();
  QPointer<QObject> alive(owner);
  // The subscription is also the context object, so resetting it ends this connection.
  QObject::connect(watch.subscription.get(), &ConnectivityStream::changed, watch.subscription.get(),
                   [alive, onOffline = std::move(onOffline)](const QList<platform::ConnectionKind> &kinds) {
                     if (!kinds.contains(platform::ConnectionKind::none)) return;
                     // After the frame in which the event arrived, never in the middle of one.
                     QTimer::singleShot(0, alive.data(), [alive, onOffline] {
                       // An owner gone before the event leaves the timer without a context object;
                       // this check then stops the callback.
                       if (alive && onOffline) onOffline();
                     });
                   });
}

void ConnectivityManager::stopListening() { connectivityWatch().subscription.reset(); }

// Used from the next connectivityChanges() on; a running watch keeps its stream.
void ConnectivityManager::setStreamFactory(StreamFactory factory) { connectivityWatch().factory = std::move(factory); }

}  // namespace tarvolo
