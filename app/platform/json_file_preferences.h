#pragma once

#include "platform/memory_preferences.h"

#include <QString>

namespace tarvolo::platform {

class Registrar;

// The app's preferences: one JSON object in a file, by default
// "preferences.json" in the application's config directory. Every change is
// written through QSaveFile, so the file is either the old or the new table,
// never half of one. The file holds the cached profile, so it is kept 0600 in
// a 0700 folder (tightened when found wider). A change that cannot be written is undone and reported
// as false. A file that cannot be read as a JSON object is set aside as
// "<name>.corrupt" and the store starts empty.
class JsonFilePreferences : public MemoryPreferences {
 public:
  explicit JsonFilePreferences(QString filePath);

  static QString defaultFilePath();
  static void registerWith(Registrar &registrar);

  const QString &filePath() const { return path_; }

  // Reads the file again; changes not yet on disk are dropped.
  void reload();

 protected:
  bool commit(const Table &values) override;

 private:
  QString path_;
};

}  // namespace tarvolo::platform
