#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tarvolo::platform {

// Typed key-value preferences. A value read as another type than it was
// written yields nothing. Writes return false when they could not be stored.
class PreferencesStore {
 public:
  virtual ~PreferencesStore() = default;

  virtual std::optional<QString> getString(const QString &key) const = 0;
  virtual std::optional<bool> getBool(const QString &key) const = 0;
  virtual std::optional<qint64> getInt(const QString &key) const = 0;
  virtual std::optional<double> getDouble(const QString &key) const = 0;
  virtual std::optional<QStringList> getStringList(const QString &key) const = 0;
  virtual bool containsKey(const QString &key) const = 0;
  virtual QStringList keys() const = 0;

  virtual bool setString(const QString &key, const QString &value) = 0;
  virtual bool setBool(const QString &key, bool value) = 0;
  virtual bool setInt(const QString &key, qint64 value) = 0;
  virtual bool setDouble(const QString &key, double value) = 0;
  virtual bool setStringList(const QString &key, const QStringList &value) = 0;
  virtual bool remove(const QString &key) = 0;
  virtual bool clear() = 0;
};

}  // namespace tarvolo::platform
