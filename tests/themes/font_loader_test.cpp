/*
 * Loads fonts that cannot load and then the bundled set, and checks that the load result and the
 * log tell the same story. Each test creates a LogCapture before loading, because only lines
 * written while it lives are kept. The logger has to be enabled for that, which the test program's
 * main does.
 */
#include "themes/app_theme_defaults.h"
#include "themes/font_loader.h"
#include "environment/environment.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tarvolo {
namespace {

// The sink holds a pointer to this object, so the destructor must take it out again; otherwise a
// later log line would be written into a dead vector.
struct LogCapture {
  LogCapture() {
    Environment::instance().logger().setSink([this](LogLevel level, const QString &line) {
      lines.push_back({level, line});
    });
  }
  ~LogCapture() { Environment::instance().logger().setSink({}); }
  std::vector<std::pair<LogLevel, QString>> lines;
};

TEST(FontLoader, AMissingFileIsAnErrorLineAndTheOthersStillLoad) {
  LogCapture log;
  const QString missing = QStringLiteral(":/assets/fonts/Does-Not-Exist.ttf");
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString garbage = dir.filePath(QStringLiteral("not-a-font.ttf"));  // exists, but is no font
  {
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is no font");
  }
  const FontLoadResult r = loadFonts({missing, garbage});
  EXPECT_FALSE(r.ok());
  // Failures come back in the order the files were given, and the log lines checked below keep
  // that order too.
  EXPECT_EQ(r.failedFiles, (QStringList{missing, garbage}));
  EXPECT_TRUE(r.loadedFiles.isEmpty());
  // Exactly one line per failed file. The assertion also guards the indexed reads below, which
  // need two entries.
  ASSERT_EQ(log.lines.size(), 2u);
  for (const auto &[level, line] : log.lines) EXPECT_EQ(level, LogLevel::error);
  EXPECT_TRUE(log.lines[0].second.contains(missing));
  EXPECT_TRUE(log.lines[1].second.contains(garbage));
}

TEST(FontLoader, BundledFontsLoadOrReportEachFailure) {
  LogCapture log;
  const FontLoadResult r = loadBundledFonts();
  // Each bundled file must end up as either loaded or failed, so no file is dropped silently,
  // whether or not the build carries the fonts.
  EXPECT_EQ(r.loadedFiles.size() + r.failedFiles.size(), bundledFontFiles().size());
  EXPECT_EQ(std::size_t(r.failedFiles.size()), log.lines.size());
  if (QFile::exists(QStringLiteral(":/assets/fonts/Poppins-Regular.ttf"))) {
    EXPECT_TRUE(r.families.contains(QStringLiteral("Poppins")));
    EXPECT_EQ(AppThemeDefaults::fontFamily(), QStringLiteral("Poppins"));
    // A second load registers nothing twice and reports the same families.
    EXPECT_EQ(loadBundledFonts().families, r.families);
  } else {
    EXPECT_EQ(AppThemeDefaults::fontFamily(), QStringLiteral("Poppins"));  // the name without the face
  }
}

}  // namespace
}  // namespace tarvolo
