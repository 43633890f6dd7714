/*
 * Implements typed preferences over a sorted table of JSON values. Getters look the key up through
 * find and check the value's JSON kind before converting it, so a mismatch reads like an absent
 * key. Setters go through put, which changes the table, offers all of it to commit and restores
 * the earlier state when commit refuses. Loading with replaceAll bypasses commit.
 */
#include "platform/memory_preferences.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvolo::platform {

// An empty array passes, since the check over no items holds, so an empty list can be stored and
// loaded.
bool MemoryPreferences::isStorable(const Json &value) {
  if (value.is_string() || value.is_boolean() || value.is_number()) return true;
  if (!value.is_array()) return false;
  return std::all_of(value.begin(), value.end(), [](const Json &item) { return item.is_string(); });
}

const Json *MemoryPreferences::find(const QString &key) const {
  auto it = values_.find(key.toStdString());
  return it == values_.end() ? nullptr : &it->second;
}

std::optional<QString> MemoryPreferences::getString(const QString &key) const {
  const Json *value = find(key);
  if (!value || !value->is_string()) return std::nullopt;
  return QString::fromStdString(value->get<std::string>());
}

std::optional<bool> MemoryPreferences::getBool(const QString &key) const {
  const Json *value = find(key);
  if (!value || !value->is_boolean()) return std::nullopt;
  return value->get<bool>();
}

std::optional<qint64> MemoryPreferences::getInt(const QString &key) const {
  const Json *value = find(key);
  if (!value) return std::nullopt;
  // The JSON library also counts unsigned numbers as integers, hence the second test. A 5 from
  // setInt is held signed, while a 5 parsed from text is held unsigned; both must read back as 5.
  if (value->is_number_integer() && !value->is_number_unsigned()) return value->get<qint64>();
  if (value->is_number_unsigned()) {
    const auto raw = value->get<std::uint64_t>();
    // Values above the signed range yield nothing instead of wrapping: 9223372036854775807 is
    // returned, 9223372036854775808 is not.
    if (raw <= static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())) return static_cast<qint64>(raw);
  }
  return std::nullopt;
}

std::optional<double> MemoryPreferences::getDouble(const QString &key) const {
  const Json *value = find(key);
  // Integers are not widened: a 3 stored by setInt gives nothing here.
  if (!value || !value->is_number_float()) return std::nullopt;
  return value->get<double>();
}

std::optional<QStringList> MemoryPreferences::getStringList(const QString &key) const {
  const Json *value = find(key);
  if (!value || !value->is_array()) return std::nullopt;
  QStringList out;
  for (const Json &item : *value) {
    if (!item.is_string()) return std::nullopt;
    out.append(QString::fromStdString(item.get<std::string>()));
  }
  return out;
}

bool MemoryPreferences::containsKey(const QString &key) const { return find(key) != nullptr; }

QStringList MemoryPreferences::keys() const {
  QStringList out;
  for (const auto &[key, value] : values_) out.append(QString::fromStdString(key));
  return out;
}

// The change is made before commit because commit takes the complete table. The old value is
// copied first so that a refusal can be undone; a key that was new is erased again, so containsKey
// does not report it.
bool MemoryPreferences::put(const QString &key, Json value) {
  const std::string name = key.toStdString();
  std::optional<Json> previous;
  if (auto it = values_.find(name); it != values_.end()) previous = it->second;
  values_[name] = std::move(value);
  if (commit(values_)) return true;
  if (previous) {
    values_[name] = std::move(*previous);
  } else {
    values_.erase(name);
  }
  return false;
}

bool MemoryPreferences::setString(const QString &key, const QString &value) {
  return put(key, Json(value.toStdString()));
}

bool MemoryPreferences::setBool(const QString &key, bool value) { return put(key, Json(value)); }

bool MemoryPreferences::setInt(const QString &key, qint64 value) {
  return put(key, Json(static_cast<std::int64_t>(value)));
}

bool MemoryPreferences::setDouble(const QString &key, double value) {
  // JSON has no NaN or infinity; such a value would come back as null.
  if (!std::isfinite(value)) return false;
  return put(key, Json(value));
}

bool MemoryPreferences::setStringList(const QString &key, const QStringList &value) {
  Json list = Json::array();
  for (const QString &item : value) list.push_back(item.toStdString());
  return put(key, std::move(list));
}

bool MemoryPreferences::remove(const QString &key) {
  const std::string name = key.toStdString();
  auto it = values_.find(name);
  // Removing an absent key succeeds without calling commit, as nothing changed.
  if (it == values_.end()) return true;
  Json previous = std::move(it->second);
  values_.erase(it);
  if (commit(values_)) return true;
  values_[name] = std::move(previous);
  return false;
}

bool MemoryPreferences::clear() {
  Table previous;
  // Swapping leaves an empty table to commit and keeps the old one whole for swapping back.
  previous.swap(values_);
  if (commit(values_)) return true;
  values_.swap(previous);
  return false;
}

// The old content goes even when the input is not an object; that case also returns 0, so 0 alone
// does not prove that anything was loaded.
int MemoryPreferences::replaceAll(const Json &object) {
  values_.clear();
  int dropped = 0;
  if (!object.is_object()) return 0;
  for (const auto &[key, value] : object.items()) {
    if (isStorable(value)) {
      values_[key] = value;
    } else {
      ++dropped;
    }
  }
  return dropped;
}

}  // namespace tarvolo::platform
