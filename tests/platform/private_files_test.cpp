#include "platform/analytics_client.h"
#include "platform/json_file_preferences.h"
#include "platform/json_lines_crash_reporter.h"
#include "platform/private_files.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace tarvolo::platform {
namespace {

// The rights of a file or folder as `stat -c %a` prints them (0 when missing).
unsigned modeOf(const QString &path) {
  struct stat info {};
  if (::stat(QFile::encodeName(path).constData(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

// Every file the app writes with personal data: 0600 in a 0700 folder, when
// it is new and when it was found readable by others.
TEST(PrivateFilesTest, PersonalDataFilesAreTheOwnersAlone) {
  const mode_t previousMask = ::umask(022);  // the usual desktop mask, which alone gives 0644
  QNetworkAccessManager network;
  struct Case {
    const char *name;
    const char *file;
    std::function<void(const QString &path)> write;
  } cases[] = {
      {"the preferences with the cached profile", "preferences.json",
       [](const QString &path) {
         JsonFilePreferences prefs(path);
         ASSERT_TRUE(prefs.setString(QStringLiteral("user"), QStringLiteral(R"({"email":"ava@example.com"})")));
       }},
      {"crash reports", "crash_reports.jsonl",
       [&network](const QString &path) {
         JsonLinesCrashReporter reporter(path, &network);
         reporter.captureException(QStringLiteral("E"), QStringLiteral("boom"), QString());
       }},
      {"the analytics log", "analytics.jsonl",
       [](const QString &path) {
         JsonLinesAnalytics analytics(path);
         analytics.setUserId(QStringLiteral("u-1"));
         analytics.logEvent(QStringLiteral("Screen Open"));
       }},
      {"a cached file", "cache/images/abc",
       [](const QString &path) { ASSERT_TRUE(writePrivateFile(path, QByteArrayLiteral("picture"))); }},
  };
  for (const Case &c : cases) {
    for (const bool foundWide : {false, true}) {
      const QTemporaryDir dir;
      const QString path = dir.filePath(QStringLiteral("Tarvolo/") + QLatin1String(c.file));
      const QString folder = QFileInfo(path).absolutePath();
      if (foundWide) {
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("{}\n");
        old.close();
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        ::chmod(QFile::encodeName(path).constData(), 0644);
      }
      c.write(path);
      EXPECT_EQ(modeOf(path), 0600u) << c.name << (foundWide ? ", found wide" : ", new");
      EXPECT_EQ(modeOf(folder), 0700u) << c.name << (foundWide ? ", found wide" : ", new");
      // Every missing folder on the way was made for the owner only as well;
      // folders that were there above the file's own are left as they were.
      if (!foundWide) {
        EXPECT_EQ(modeOf(dir.filePath(QStringLiteral("Tarvolo"))), 0700u) << c.name;
      }
    }
  }
  ::umask(previousMask);
}

TEST(PrivateFilesTest, PreferencesFoundWideAreTightenedWhenRead) {
  const QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("preferences.json"));
  QFile old(path);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write(R"({"phone": "+4930123456"})");
  old.close();
  ::chmod(QFile::encodeName(path).constData(), 0644);
  const JsonFilePreferences prefs(path);  // read, nothing written
  EXPECT_EQ(prefs.getString(QStringLiteral("phone")), QStringLiteral("+4930123456"));
  EXPECT_EQ(modeOf(path), 0600u);
}

}  // namespace
}  // namespace tarvolo::platform
