#pragma once

#include "platform/connectivity_service.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QWidget;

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

// Tells the user when the machine has gone offline: one watch for the whole
// app (the main container starts it) and at most one "No Internet
// Connection" dialog at a time. Coming back online closes nothing.
class ConnectivityManager {
 public:
  using StreamFactory = std::function<std::unique_ptr<ConnectivityStream>()>;

  static constexpr const char kDialogTitle[] = "No Internet Connection";
  static constexpr const char kDialogText[] = "Please check your internet connection.";
  static constexpr const char kDialogButton[] = "OK";
  static constexpr const char kDialogName[] = "offline-dialog";

  // A new stream from the factory (by default over the registered
  // connectivity service; a stream that never changes without one).
  static std::unique_ptr<ConnectivityStream> connectivityChanges();
  // Ends the current watch, if any, and starts a new one whose offline
  // dialog shows over `context` while that view is alive and mounted.
  static void startListening(QWidget *context);
  static void stopListening();
  // Shows the offline dialog over `context` unless one is showing.
  static void showOfflineDialog(QWidget *context);
  static bool isDialogShowing();

  // Tests: another stream source; empty restores the default.
  static void setStreamFactory(StreamFactory factory);
};

}  // namespace tarvolo
