#pragma once

#include "demo_backend.h"

#include <QByteArray>
#include <QSet>
#include <QString>

namespace tarvolo::demo {

// The realtime tokens the backend has issued ("/auth/realtime-token"); the
// realtime routes accept only these.
struct RealtimeTokens {
  QSet<QString> issued;
  bool accepts(const QString &token) const { return !token.isEmpty() && issued.contains(token); }
};

// The token of an "Authorization: Bearer <token>" header; empty without one.
inline QString realtimeBearer(const QByteArray &header) {
  const QByteArray prefix = "Bearer ";
  return header.startsWith(prefix) ? QString::fromUtf8(header.mid(prefix.size())).trimmed() : QString();
}

// A realtime REST call without an issued token is answered 401.
inline void requireRealtimeToken(DemoBackend &backend, const QHttpServerRequest &request) {
  if (!backend.state<RealtimeTokens>().accepts(realtimeBearer(DemoBackend::header(request, "Authorization"))))
    throw DemoError(StatusCode::Unauthorized, QStringLiteral("UNAUTHORIZED"), QStringLiteral("Realtime token required"));
}

}  // namespace tarvolo::demo
