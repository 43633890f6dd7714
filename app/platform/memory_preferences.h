#pragma once

#include "models/common/json.h"
#include "platform/preferences_store.h"

#include <map>

namespace tarvolo::platform {

// Typed preferences held in memory. Every value keeps the JSON kind it was
// written with (text, bool, integer, real, list of texts), so a value read as
// another type yields nothing and integers never turn into reals.
//
// `commit` is the hook a persistent store overrides: it receives the whole
// table after each change and returns false when it could not keep it, in
// which case the change is undone.
class MemoryPreferences : public PreferencesStore {
 public:
  MemoryPreferences() = default;

  std::optional<QString> getString(const QString &key) const override;
  std::optional<bool> getBool(const QString &key) const override;
  std::optional<qint64> getInt(const QString &key) const override;
  std::optional<double> getDouble(const QString &key) const override;
  std::optional<QStringList> getStringList(const QString &key) const override;
  bool containsKey(const QString &key) const override;
  QStringList keys() const override;

  bool setString(const QString &key, const QString &value) override;
  bool setBool(const QString &key, bool value) override;
  bool setInt(const QString &key, qint64 value) override;
  bool setDouble(const QString &key, double value) override;
  bool setStringList(const QString &key, const QStringList &value) override;
  bool remove(const QString &key) override;
  bool clear() override;

 protected:
  using Table = std::map<std::string, Json>;

  virtual bool commit(const Table &values) {
    (void)values;
    return true;
  }

  // Loads a table read from elsewhere; entries of a kind the store does not
  // write (objects, null, mixed lists) are dropped. Returns how many were dropped.
  int replaceAll(const Json &object);
  const Table &table() const { return values_; }

  // Whether a JSON value is one of the kinds a preference can hold.
  static bool isStorable(const Json &value);

 private:
  const Json *find(const QString &key) const;
  bool put(const QString &key, Json value);

  Table values_;
};

}  // namespace tarvolo::platform
