#pragma once

#include "models/common/json.h"

#include <QByteArray>
#include <QString>

namespace tarvolo::demo {

class DemoBackend;

// The generated companies' logos are served by the demo backend itself, at
// "/media/logos/<TICKER>.png": a company row's "logoUrl" and "image" of the
// generator's placeholder host are pointed there.
void pointLogosAtBackend(Json &row, const DemoBackend &backend);
// A small deterministic logo of a ticker (a PNG of 64 by 64).
QByteArray demoCompanyLogo(const QString &ticker);

}  // namespace tarvolo::demo
