#pragma once

#include "platform/connectivity_service.h"

#include <QList>
#include <QObject>

#include <functional>
#include <memory>

namespace tarvolo {

// The machine's connection changes as a stream: each event is the list of
// connection kinds active at that moment ({none} alone when offline); an
// event equal to the one before (same kinds in the same order) is dropped.
class ConnectivityStream : public QObject {
  Q_OBJECT
 public:
  explicit ConnectivityStream(std::shared_ptr<platform::ConnectivityService> source);

 Q_SIGNALS:
  void changed(const QList<tarvolo::platform::ConnectionKind> &kinds);

 private:
  void forward(const QList<platform::ConnectionKind> &kinds);

  std::shared_ptr<platform::ConnectivityService> source_;
  std::optional<QList<platform::ConnectionKind>> last_;
};

// Watches for the machine going offline: one watch for the whole app (the
// main container starts it, and shows the offline dialog). Coming back online
// tells nothing.
class ConnectivityManager {
 public:
  using StreamFactory = std::function<std::unique_ptr<ConnectivityStream>()>;

  // A new stream from the factory (by default over the registered
  // connectivity service; a stream that never changes without one).
  static std::unique_ptr<ConnectivityStream> connectivityChanges();
  // Ends the current watch, if any, and starts a new one: whenever an event
  // lists no connection (alone or beside others), `onOffline` runs after the
  // frame in which the event arrived, never in the middle of one, provided
  // `owner` is still alive then.
  static void startListening(QObject *owner, std::function<void()> onOffline);
  static void stopListening();

  // Tests: another stream source; empty restores the default.
  static void setStreamFactory(StreamFactory factory);
};

}  // namespace tarvolo
