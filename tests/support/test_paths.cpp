/*
 * Looks in the environment first and then beside the running executable, so the fallbacks depend
 * on the program's own folder and not on the working directory; that folder is known only once an
 * application object exists.
 */
#include "support/test_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tarvolo::testing {

namespace {
QString fromEnvironment(const char *name) { return QString::fromLocal8Bit(qgetenv(name)); }
}  // namespace

QString testDataDir() {
  const QString configured = fromEnvironment("TARVOLO_TEST_DATA_DIR");
  if (!configured.isEmpty()) return configured;
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data"));
}

QString demoBackendProgram() {
  // A variable that is set but empty still decides here and yields an empty path, whereas
  // testDataDir falls through to its default on an empty value.
  if (qEnvironmentVariableIsSet("TARVOLO_DEMO_BACKEND")) return fromEnvironment("TARVOLO_DEMO_BACKEND");
  const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/demo-backend"));
  const QFileInfo program(beside);
  return program.isExecutable() ? program.canonicalFilePath() : QString();
}

}  // namespace tarvolo::testing
