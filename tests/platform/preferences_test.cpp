/*
 * Checks the in-memory and the JSON file preferences against the same rules: a value comes back
 * with the type it was written with, and a read as another type yields nothing. The file tests
 * mostly write through one store and read through a second one opened on the same path, so that
 * the result comes from disk and not from memory. The remaining tests cover failed writes, values
 * JSON cannot hold, and files that are damaged or contain entries the store does not support.
 */
#include "platform/json_file_preferences.h"
#include "platform/memory_preferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tarvolo::platform {
namespace {

// The order matters: keys are built from the numeric values, so k2 is the integer and k3 the real
// in the type test.
enum class Kind { text, boolean, integer, real, list };

// The values look alike on purpose, "5", 5, 5.0 and a list holding "5", so a store that converts
// between types is caught.
bool write(PreferencesStore &store, Kind kind, const QString &key) {
  switch (kind) {
    case Kind::text: return store.setString(key, QStringLiteral("5"));
    case Kind::boolean: return store.setBool(key, true);
    case Kind::integer: return store.setInt(key, 5);
    case Kind::real: return store.setDouble(key, 5.0);
    case Kind::list: return store.setStringList(key, {QStringLiteral("5")});
  }
  return false;
}

bool readsAs(const PreferencesStore &store, Kind kind, const QString &key) {
  switch (kind) {
    case Kind::text: return store.getString(key).has_value();
    case Kind::boolean: return store.getBool(key).has_value();
    case Kind::integer: return store.getInt(key).has_value();
    case Kind::real: return store.getDouble(key).has_value();
    case Kind::list: return store.getStringList(key).has_value();
  }
  return false;
}

// Must list each Kind, since the type test pairs this array with itself, giving 25 combinations
// per store.
const Kind kKinds[] = {Kind::text, Kind::boolean, Kind::integer, Kind::real, Kind::list};

// Counterpart of writeTypedValues; keys and values have to be changed in both together.
void expectTypedValues(const PreferencesStore &store) {
  EXPECT_EQ(store.getString(QStringLiteral("s")), QStringLiteral("h\u00e9llo \"quoted\"\n"));
  // A missing key would give nullopt, which is not equal to an empty string, so this also proves
  // that the entry exists. The same goes for the false and the empty list below.
  EXPECT_EQ(store.getString(QStringLiteral("empty")), QString());
  EXPECT_EQ(store.getBool(QStringLiteral("b")), false);
  // The largest qint64 does not fit a double exactly, so an integer stored by way of a double
  // would come back changed.
  EXPECT_EQ(store.getInt(QStringLiteral("i")), std::numeric_limits<qint64>::max());
  EXPECT_EQ(store.getInt(QStringLiteral("neg")), -9'007'199'254'740'993LL);  // beyond a double's integers
  EXPECT_EQ(store.getDouble(QStringLiteral("d")), 5.0);
  EXPECT_EQ(store.getDouble(QStringLiteral("tiny")), 1e-300);
  EXPECT_EQ(store.getStringList(QStringLiteral("l")), (QStringList{QStringLiteral("a"), QString(), QStringLiteral("c")}));
  EXPECT_EQ(store.getStringList(QStringLiteral("none")), QStringList());
}

// ASSERT leaves only this helper, not the calling test, so after a failure the caller still goes
// on to its own checks.
void writeTypedValues(PreferencesStore &store) {
  ASSERT_TRUE(store.setString(QStringLiteral("s"), QStringLiteral("h\u00e9llo \"quoted\"\n")));
  ASSERT_TRUE(store.setString(QStringLiteral("empty"), QString()));
  ASSERT_TRUE(store.setBool(QStringLiteral("b"), false));
  ASSERT_TRUE(store.setInt(QStringLiteral("i"), std::numeric_limits<qint64>::max()));
  ASSERT_TRUE(store.setInt(QStringLiteral("neg"), -9'007'199'254'740'993LL));
  ASSERT_TRUE(store.setDouble(QStringLiteral("d"), 5.0));
  ASSERT_TRUE(store.setDouble(QStringLiteral("tiny"), 1e-300));
  ASSERT_TRUE(store.setStringList(QStringLiteral("l"), {QStringLiteral("a"), QString(), QStringLiteral("c")}));
  ASSERT_TRUE(store.setStringList(QStringLiteral("none"), {}));
}

class PreferencesTest : public ::testing::Test {
 protected:
  // The config folder does not exist in a new temporary folder, so the first write also has to
  // create it.
  QString path() const { return dir.filePath(QStringLiteral("config/preferences.json")); }
  QTemporaryDir dir;
};

TEST_F(PreferencesTest, TypedValuesRoundTripInMemoryAndThroughTheFile) {
  MemoryPreferences memory;
  writeTypedValues(memory);
  expectTypedValues(memory);

  {
    // The scope ends the first store before the file is opened again.
    JsonFilePreferences file(path());
    writeTypedValues(file);
    expectTypedValues(file);
  }
  JsonFilePreferences reloaded(path());
  expectTypedValues(reloaded);
  EXPECT_EQ(reloaded.keys().size(), 9);
}

TEST_F(PreferencesTest, AValueReadAsAnotherTypeYieldsNothing) {
  MemoryPreferences memory;
  JsonFilePreferences file(path());
  for (PreferencesStore *store : {static_cast<PreferencesStore *>(&memory), static_cast<PreferencesStore *>(&file)}) {
    for (Kind written : kKinds) {
      const QString key = QStringLiteral("k%1").arg(static_cast<int>(written));
      ASSERT_TRUE(write(*store, written, key));
      for (Kind read : kKinds) {
        // Of the five reads for each key, exactly one may succeed.
        EXPECT_EQ(readsAs(*store, read, key), read == written)
            << "written kind " << static_cast<int>(written) << " read as " << static_cast<int>(read);
      }
    }
  }
  // The same holds after the file is read back: 5 and 5.0 stay apart.
  JsonFilePreferences reloaded(path());
  EXPECT_EQ(reloaded.getInt(QStringLiteral("k2")), 5);
  EXPECT_FALSE(reloaded.getDouble(QStringLiteral("k2")).has_value());
  EXPECT_EQ(reloaded.getDouble(QStringLiteral("k3")), 5.0);
  EXPECT_FALSE(reloaded.getInt(QStringLiteral("k3")).has_value());
}

TEST_F(PreferencesTest, RemoveAndClearReachTheFile) {
  {
    JsonFilePreferences file(path());
    file.setString(QStringLiteral("a"), QStringLiteral("1"));
    file.setString(QStringLiteral("b"), QStringLiteral("2"));
    EXPECT_TRUE(file.remove(QStringLiteral("a")));
    // Removing a key that was not there counts as success.
    EXPECT_TRUE(file.remove(QStringLiteral("never-written")));
  }
  {
    JsonFilePreferences file(path());
    EXPECT_EQ(file.keys(), QStringList{QStringLiteral("b")});
    EXPECT_FALSE(file.containsKey(QStringLiteral("a")));
    EXPECT_TRUE(file.clear());
  }
  EXPECT_TRUE(JsonFilePreferences(path()).keys().isEmpty());
}

TEST_F(PreferencesTest, EachWriteReplacesTheFileWholeAndLeavesNoTemporaryFiles) {
  JsonFilePreferences file(path());
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(file.setInt(QStringLiteral("n"), i));
  // Hidden files are listed too, so a leftover temporary file with a leading dot would show up.
  const QStringList entries = QDir(dir.filePath(QStringLiteral("config"))).entryList(QDir::Files | QDir::Hidden);
  EXPECT_EQ(entries, QStringList{QStringLiteral("preferences.json")});

  QFile raw(path());
  ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
  const Json json = Json::parse(raw.readAll().toStdString());
  // Parsed before comparing, so spacing does not matter; 19 is the value from the last of the
  // twenty writes.
  EXPECT_EQ(json, Json::parse(R"({"n": 19})"));
}

TEST_F(PreferencesTest, AWriteThatCannotBeStoredIsReportedAndUndone) {
  // The folder of the file cannot exist: a plain file sits where it should be.
  QFile blocker(dir.filePath(QStringLiteral("blocker")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  JsonFilePreferences file(dir.filePath(QStringLiteral("blocker/preferences.json")));

  EXPECT_FALSE(file.setString(QStringLiteral("token"), QStringLiteral("x")));
  // The failed save must also take the value out of memory, or the store would report something
  // that is not on disk.
  EXPECT_FALSE(file.containsKey(QStringLiteral("token")));
  EXPECT_FALSE(file.setInt(QStringLiteral("n"), 1));
  EXPECT_TRUE(file.keys().isEmpty());
}

TEST_F(PreferencesTest, NonFiniteRealsAreRefusedBecauseJsonCannotHoldThem) {
  JsonFilePreferences file(path());
  ASSERT_TRUE(file.setDouble(QStringLiteral("d"), 1.5));
  EXPECT_FALSE(file.setDouble(QStringLiteral("d"), std::nan("")));
  EXPECT_FALSE(file.setDouble(QStringLiteral("d"), std::numeric_limits<double>::infinity()));
  // Read through a new store, which shows that the two refused writes left 1.5 in the file.
  EXPECT_EQ(JsonFilePreferences(path()).getDouble(QStringLiteral("d")), 1.5);
}

TEST_F(PreferencesTest, ACorruptFileStartsEmptyAndIsKeptAside) {
  struct Case {
    const char *name;
    QByteArray content;
  };
  // The binary case passes its length because its first byte is zero and would otherwise end the
  // string.
  const Case cases[] = {
      {"truncated", R"({"a": "x", "b": )"},
      {"not an object", R"(["a", "b"])"},
      {"binary", QByteArray("\x00\xff\xfe", 3)},
      {"empty", QByteArray()},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    QDir().mkpath(QFileInfo(path()).absolutePath());
    // Clears the copy left by the previous case, so the check below proves that this case made its
    // own.
    QFile::remove(path() + QStringLiteral(".corrupt"));
    QFile raw(path());
    ASSERT_TRUE(raw.open(QIODevice::WriteOnly | QIODevice::Truncate));
    raw.write(c.content);
    // Closing flushes the content before the store reads it.
    raw.close();

    JsonFilePreferences file(path());
    EXPECT_TRUE(file.keys().isEmpty());
    EXPECT_TRUE(QFile::exists(path() + QStringLiteral(".corrupt")));
    EXPECT_TRUE(file.setString(QStringLiteral("a"), QStringLiteral("fresh")));
    EXPECT_EQ(JsonFilePreferences(path()).getString(QStringLiteral("a")), QStringLiteral("fresh"));
    QFile::remove(path());
  }
}

TEST_F(PreferencesTest, EntriesOfAnUnknownKindInTheFileAreDroppedOthersKept) {
  QDir().mkpath(QFileInfo(path()).absolutePath());
  QFile raw(path());
  ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
  raw.write(R"({"ok": "yes", "obj": {"a": 1}, "nothing": null, "mixed": ["a", 1], "n": 3})");
  raw.close();

  JsonFilePreferences file(path());
  // The keys come back sorted, although the file has ok before n. The object, the null and the
  // list with a number in it are gone.
  EXPECT_EQ(file.keys(), (QStringList{QStringLiteral("n"), QStringLiteral("ok")}));
  EXPECT_EQ(file.getInt(QStringLiteral("n")), 3);
  EXPECT_FALSE(file.getStringList(QStringLiteral("mixed")).has_value());
}

}  // namespace
}  // namespace tarvolo::platform
