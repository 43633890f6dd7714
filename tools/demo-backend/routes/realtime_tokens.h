#pragma once

#include <QSet>
#include <QString>

namespace tarvolo::demo {

// The realtime tokens the backend has issued ("/auth/realtime-token"); the
// realtime routes accept only these.
struct RealtimeTokens {
  QSet<QString> issued;
  bool accepts(const QString &token) const { return !token.isEmpty() && issued.contains(token); }
};

}  // namespace tarvolo::demo
