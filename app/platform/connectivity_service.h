#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <chrono>

namespace tarvolo::platform {

class Registrar;

enum class ConnectionKind { bluetooth, wifi, ethernet, mobile, vpn, other, none };
QString connectionKindName(ConnectionKind kind);

// The machine's network connections: the kinds active now, and a signal with
// the new list each time it changes ({none} alone when there is no connection).
class ConnectivityService : public QObject {
  Q_OBJECT
 public:
  virtual QList<ConnectionKind> current() const = 0;

 Q_SIGNALS:
  void changed(const QList<tarvolo::platform::ConnectionKind> &kinds);
};

// Qt's network information backend (NetworkManager on Linux). Local-only and
// site-only reachability still count as a connection of the transport's kind;
// with no backend at all the state is unknown and reported as {other}, so a
// missing backend never looks like being offline. The backend is loaded
// `backendDelay` after construction (a turn of the event loop at the least),
// and the state sent then if it differs.
class NetworkInformationConnectivity : public ConnectivityService {
  Q_OBJECT
 public:
  explicit NetworkInformationConnectivity(std::chrono::milliseconds backendDelay = std::chrono::milliseconds(300));

  static void registerWith(Registrar &registrar);

  QList<ConnectionKind> current() const override { return current_; }

 private:
  void loadBackend();
  void refresh();

  QList<ConnectionKind> current_{ConnectionKind::other};
};

// A connectivity source driven by hand (tests and tools).
class ManualConnectivity : public ConnectivityService {
  Q_OBJECT
 public:
  explicit ManualConnectivity(QList<ConnectionKind> initial = {ConnectionKind::wifi});

  QList<ConnectionKind> current() const override { return current_; }
  // Sets the current list and sends it, even when equal to the previous one.
  void push(const QList<ConnectionKind> &kinds);

 private:
  QList<ConnectionKind> current_;
};

}  // namespace tarvolo::platform

Q_DECLARE_METATYPE(tarvolo::platform::ConnectionKind)
