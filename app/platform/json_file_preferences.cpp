/*
 * Keeps the preferences table in step with a JSON file. The constructor calls reload, which reads
 * the file and hands the parsed object to replaceAll; commit goes the other way and writes the
 * complete table it is given.
 */
#include "platform/json_file_preferences.h"

#include "platform/platform_registry.h"
#include "platform/private_files.h"
#include "utils/logging/logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace tarvolo::platform {

JsonFilePreferences::JsonFilePreferences(QString filePath) : path_(std::move(filePath)) { reload(); }

QString JsonFilePreferences::defaultFilePath() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
      .filePath(QStringLiteral("preferences.json"));
}

void JsonFilePreferences::registerWith(Registrar &registrar) {
  registrar.provide<PreferencesStore>(std::make_shared<JsonFilePreferences>(defaultFilePath()));
}

void JsonFilePreferences::reload() {
  QFile file(path_);
  // A missing file is the normal first start, so the table is emptied without a warning.
  if (!file.exists()) {
    replaceAll(Json::object());
    return;
  }
  auto &log = logger();
  // The file holds the cached profile (phone number, e-mail): the user's alone.
  if (!makePrivateFolder(QFileInfo(path_).absolutePath()) || !tightenToOwner(path_))
    log.warning(QStringLiteral("[Preferences] Could not make %1 private to its owner").arg(path_));
  if (!file.open(QIODevice::ReadOnly)) {
    log.warning(QStringLiteral("[Preferences] Could not open %1: ").arg(path_), file.errorString());
    replaceAll(Json::object());
    return;
  }
  const QByteArray bytes = file.readAll();
  file.close();
  // With exceptions turned off, bad JSON comes back as a discarded value, which is tested together
  // with the object check.
  Json parsed = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    const QString aside = path_ + QStringLiteral(".corrupt");
    // QFile::rename does not overwrite, so an older ".corrupt" file has to go first; only the
    // latest one is kept. Moving the bad file away also keeps the next commit from writing over
    // it.
    QFile::remove(aside);
    QFile::rename(path_, aside);
    log.warning(QStringLiteral("[Preferences] %1 is not a JSON object; starting empty (kept as %2)")
                       .arg(path_, aside));
    replaceAll(Json::object());
    return;
  }
  // Entries that replaceAll rejects are counted and logged, while the rest are still loaded.
  if (const int dropped = replaceAll(parsed); dropped > 0) {
    log.warning(QStringLiteral("[Preferences] Ignored %1 entries of an unknown kind in %2").arg(dropped).arg(path_));
  }
}

bool JsonFilePreferences::commit(const Table &values) {
  Json object = Json::object();
  for (const auto &[key, value] : values) object[key] = value;
  QByteArray text = QByteArray::fromStdString(object.dump(2));
  text.append('\n');
  QString error;
  // False tells the caller that the new values did not reach the disk.
  if (!writePrivateFile(path_, text, &error)) {
    logger().error(QStringLiteral("[Preferences] Could not save %1: ").arg(path_), error);
    return false;
  }
  return true;
}

}  // namespace tarvolo::platform
