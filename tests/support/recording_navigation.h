#pragma once

#include "navigation/navigation.h"

#include <QList>

namespace tarvolo::testing {

// A Navigation for tests: records every call, installs itself for its
// lifetime and answers pushes with `pushResult`.
class RecordingNavigation final : public Navigation {
 public:
  struct Call {
    QString kind;      // "go", "goNamed", "push", "pushNamed", "pop"
    QString target;    // location or route name; empty for "pop"
    QVariant extra;    // the extra value, or the pop result
    QVariantMap pathParameters;
    QVariantMap queryParameters;
  };

  RecordingNavigation() { Navigation::install(this); }
  ~RecordingNavigation() override { Navigation::install(nullptr); }

  void go(const QString &location, const QVariant &extra = {}) override {
    calls.append({QStringLiteral("go"), location, extra, {}, {}});
    location_ = location;
  }
  void goNamed(const QString &name, const QVariantMap &path = {}, const QVariantMap &query = {},
               const QVariant &extra = {}) override {
    calls.append({QStringLiteral("goNamed"), name, extra, path, query});
  }
  QCoro::Task<QVariant> push(const QString &location, const QVariant &extra = {}) override {
    calls.append({QStringLiteral("push"), location, extra, {}, {}});
    co_return pushResult;
  }
  QCoro::Task<QVariant> pushNamed(const QString &name, const QVariantMap &path = {},
                                  const QVariantMap &query = {}, const QVariant &extra = {}) override {
    calls.append({QStringLiteral("pushNamed"), name, extra, path, query});
    co_return pushResult;
  }
  void pop(const QVariant &result = {}) override { calls.append({QStringLiteral("pop"), {}, result, {}, {}}); }
  bool canPop() const override { return true; }
  QString currentLocation() const override { return location_; }
  bool isReady() const override { return ready; }

  void setLocation(const QString &location) { location_ = location; }
  // The targets of the recorded calls of one kind, oldest first.
  QStringList targets(const QString &kind) const {
    QStringList out;
    for (const Call &c : calls)
      if (c.kind == kind) out.append(c.target);
    return out;
  }

  QList<Call> calls;
  QVariant pushResult;
  bool ready = true;

 private:
  QString location_;
};

}  // namespace tarvolo::testing
