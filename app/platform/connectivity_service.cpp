/*
 * Turns Qt's network information into a list of connection kinds and announces changes to it.
 * Loading is delayed by a timer; after that, both of Qt's change signals lead to the same refresh,
 * which works out the state afresh and emits only when it differs from the stored one. A second
 * implementation takes its state from the caller instead and announces every push.
 */
#include "platform/connectivity_service.h"

#include "platform/platform_registry.h"

#include <QNetworkInformation>
#include <QTimer>

namespace tarvolo::platform {

QString connectionKindName(ConnectionKind kind) {
  switch (kind) {
    case ConnectionKind::bluetooth: return QStringLiteral("bluetooth");
    case ConnectionKind::wifi: return QStringLiteral("wifi");
    case ConnectionKind::ethernet: return QStringLiteral("ethernet");
    case ConnectionKind::mobile: return QStringLiteral("mobile");
    case ConnectionKind::vpn: return QStringLiteral("vpn");
    case ConnectionKind::other: return QStringLiteral("other");
    case ConnectionKind::none: return QStringLiteral("none");
  }
  // Covers values outside the enumeration.
  return QStringLiteral("other");
}

NetworkInformationConnectivity::NetworkInformationConnectivity(std::chrono::milliseconds backendDelay) {
  // Loading the backend opens a plug-in and a connection to the system bus,
  // a tenth of the time to the first frame: it waits until the start-up has
  // shown its window. Until then the state reads as unknown, as without a
  // backend.
  QTimer::singleShot(backendDelay, this, &NetworkInformationConnectivity::loadBackend);
}

void NetworkInformationConnectivity::loadBackend() {
  // The instance is one per process, so a backend that other code has already loaded is reused.
  if (!QNetworkInformation::instance()) QNetworkInformation::loadDefaultBackend();
  auto *info = QNetworkInformation::instance();
  // Without a backend nothing is connected and the initial state stays in place, with no signal
  // sent.
  if (!info) return;
  connect(info, &QNetworkInformation::reachabilityChanged, this, &NetworkInformationConnectivity::refresh);
  connect(info, &QNetworkInformation::transportMediumChanged, this, &NetworkInformationConnectivity::refresh);
  // Qt's signals report changes only, so the state at loading time has to be read once by hand.
  refresh();
}

void NetworkInformationConnectivity::registerWith(Registrar &registrar) {
  registrar.provide<ConnectivityService>(std::make_shared<NetworkInformationConnectivity>());
}

void NetworkInformationConnectivity::refresh() {
  auto *info = QNetworkInformation::instance();
  QList<ConnectionKind> kinds;
  // Unknown reachability is reported as "other", not "none", so a missing answer is not taken for
  // being offline.
  if (!info || info->reachability() == QNetworkInformation::Reachability::Unknown) {
    kinds = {ConnectionKind::other};
  } else if (info->reachability() == QNetworkInformation::Reachability::Disconnected) {
    kinds = {ConnectionKind::none};
  } else {
    // Reachability limited to the local network or site gets here too: WiFi without internet
    // access still yields {wifi}.
    switch (info->transportMedium()) {
      case QNetworkInformation::TransportMedium::Ethernet: kinds = {ConnectionKind::ethernet}; break;
      case QNetworkInformation::TransportMedium::WiFi: kinds = {ConnectionKind::wifi}; break;
      case QNetworkInformation::TransportMedium::Cellular: kinds = {ConnectionKind::mobile}; break;
      case QNetworkInformation::TransportMedium::Bluetooth: kinds = {ConnectionKind::bluetooth}; break;
      default: kinds = {ConnectionKind::other}; break;
    }
  }
  // Moving from cable to WiFi can raise both signals; if the first refresh already finds {wifi},
  // the second ends here.
  if (kinds == current_) return;
  // Stored before the signal, so a slot that reads the state back sees the new value.
  current_ = kinds;
  Q_EMIT changed(current_);
}

ManualConnectivity::ManualConnectivity(QList<ConnectionKind> initial) : current_(std::move(initial)) {}

// Unlike refresh(), this emits even when the kinds are unchanged.
void ManualConnectivity::push(const QList<ConnectionKind> &kinds) {
  current_ = kinds;
  Q_EMIT changed(current_);
}

}  // namespace tarvolo::platform
