#pragma once

#include <QString>
#include <QStringList>

namespace tarvolo {

// What a font load did: the files that were registered with their families,
// and the files that could not be loaded (each also logged as an error).
struct FontLoadResult {
  QStringList loadedFiles;
  QStringList families;  // distinct, in load order
  QStringList failedFiles;

  bool ok() const { return failedFiles.isEmpty(); }
};

// The bundled Poppins faces and the two Font Awesome styles, in load order.
QStringList bundledFontFiles();

// Registers the bundled fonts with Qt's font database. A file that is missing
// or unreadable is an error line in the log, never a crash; the rest still load.
FontLoadResult loadBundledFonts();
FontLoadResult loadFonts(const QStringList &files);

// Family names as registered by the last load; empty when that face did not load.
QString bundledFontFamily();                // the regular Poppins face
QString iconFontFamily(bool solid = true);  // Font Awesome solid or regular

}  // namespace tarvolo
