#pragma once

#include "navigation/navigation.h"
#include "utils/async/async.h"

#include <QString>
#include <QVariant>

namespace tarvolo {

// Opens `location` on top of the current page without waiting for it to close.
inline void pushRoute(const QString &location, const QVariant &extra = {}) {
  fireAndForget([location, extra]() -> QCoro::Task<> { co_await Navigation::current().push(location, extra); });
}

}  // namespace tarvolo
