/*
 * Registers font files with Qt and remembers, per file, which family names Qt reported. Loads go
 * through loadFonts, which skips files already in the registry and sorts the rest into loaded and
 * failed. The family getters only look into that registry, so they return an empty string until
 * the matching file has been loaded. The registry is shared by the whole process and is touched
 * only with registryMutex held.
 */
#include "themes/font_loader.h"

#include "utils/logging/logger.h"

#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace tarvolo {
namespace {

const QString kPoppinsRegular = QStringLiteral(":/assets/fonts/Poppins-Regular.ttf");
const QString kIconsSolid = QStringLiteral(":/assets/fonts/fa-solid-900.ttf");
const QString kIconsRegular = QStringLiteral(":/assets/fonts/fa-regular-400.ttf");

QMutex &registryMutex() {
  static QMutex m;
  return m;
}

// File -> the families of every face registered so far (the first is the
// family the face belongs to; some files name extra, style-specific ones).
QHash<QString, QStringList> &registry() {
  static QHash<QString, QStringList> r;
  return r;
}

QString familyOf(const QString &file) {
  QMutexLocker lock(&registryMutex());
  // Takes a copy of the list, so nothing refers into the hash once the lock is released.
  const QStringList families = registry().value(file);
  return families.isEmpty() ? QString() : families.first();
}

}  // namespace

QStringList bundledFontFiles() {
  QStringList files;
  for (const char *face : {"Light", "Regular", "Medium", "SemiBold", "Bold", "ExtraBold"}) {
    files << QStringLiteral(":/assets/fonts/Poppins-%1.ttf").arg(QLatin1String(face));
  }
  // The tabular-figures role (style/typography.h).
  for (const char *face : {"Light", "Regular", "Medium", "SemiBold", "Bold", "ExtraBold"}) {
    files << QStringLiteral(":/assets/fonts/PoppinsTabular-%1.ttf").arg(QLatin1String(face));
  }
  files << kIconsSolid << kIconsRegular;
  return files;
}

FontLoadResult loadBundledFonts() { return loadFonts(bundledFontFiles()); }

FontLoadResult loadFonts(const QStringList &files) {
  FontLoadResult result;
  for (const QString &file : files) {
    {
      // The lock covers only the lookup; the file check, the logging and Qt's font calls below run
      // without it. The continue also releases it.
      QMutexLocker lock(&registryMutex());
      if (registry().contains(file)) {
        // Already registered by an earlier load: adding it again would only
        // create a duplicate entry in the font database.
        result.loadedFiles << file;
        for (const QString &f : registry().value(file)) {
          if (!result.families.contains(f)) result.families << f;
        }
        continue;
      }
    }
    if (!QFile::exists(file)) {
      logger().error(QStringLiteral("Font file missing: ") + file);
      result.failedFiles << file;
      continue;
    }
    const int id = QFontDatabase::addApplicationFont(file);
    // addApplicationFont returns -1 on failure. A failed file never enters the registry, so a
    // later load tries it again.
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
      logger().error(QStringLiteral("Font file could not be loaded: ") + file);
      result.failedFiles << file;
      continue;
    }
    {
      QMutexLocker lock(&registryMutex());
      registry().insert(file, families);
    }
    result.loadedFiles << file;
    for (const QString &f : families) {
      // Several faces can report the same family, which is listed once.
      if (!result.families.contains(f)) result.families << f;
    }
  }
  return result;
}

QString bundledFontFamily() { return familyOf(kPoppinsRegular); }

QString iconFontFamily(bool solid) { return familyOf(solid ? kIconsSolid : kIconsRegular); }

}  // namespace tarvolo
