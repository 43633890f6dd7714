#pragma once

#include "platform/secure_store.h"

#include <QHash>

namespace tarvolo::platform {

// Secrets kept in memory for the run only (tests, and the keychain store's
// fallback when no secret service answers).
class MemorySecureStore : public SecureStore {
 public:
  QCoro::Task<std::optional<QString>> read(const QString &key) override;
  QCoro::Task<> write(const QString &key, const QString &value) override;
  QCoro::Task<> remove(const QString &key) override;

  std::optional<QString> value(const QString &key) const;
  void setValue(const QString &key, const QString &value) { values_.insert(key, value); }
  void removeValue(const QString &key) { values_.remove(key); }
  int size() const { return static_cast<int>(values_.size()); }

  // Values live for the run only; a test that lets this store stand in for
  // the desktop's key store says so here.
  bool keepsValuesAcrossRuns() const override { return keepsValuesAcrossRuns_; }
  void setKeepsValuesAcrossRuns(bool keeps) { keepsValuesAcrossRuns_ = keeps; }

 private:
  QHash<QString, QString> values_;
  bool keepsValuesAcrossRuns_ = false;
};

}  // namespace tarvolo::platform
