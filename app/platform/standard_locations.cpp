/*
 * Answers where documents, application data and temporary files belong by asking Qt at each call.
 */
#include "platform/standard_locations.h"

#include "platform/platform_registry.h"

#include <QDir>
#include <QStandardPaths>

namespace tarvolo::platform {

void QtStandardLocations::registerWith(Registrar &registrar) {
  registrar.provide<StandardLocations>(std::make_shared<QtStandardLocations>());
}

QString QtStandardLocations::documentsDirectory() const {
  return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString QtStandardLocations::applicationDataDirectory() const {
  const QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  // Qt only names the folder, so it is created here, parents included; an existing one is left as
  // it is.
  QDir().mkpath(path);
  return path;
}

QString QtStandardLocations::temporaryDirectory() const { return QDir::tempPath(); }

}  // namespace tarvolo::platform
