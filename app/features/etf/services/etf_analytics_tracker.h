#pragma once

#include "models/common/json.h"

#include <QString>

#include <functional>

namespace tarvolo {

// The ETF screens' usage events go through this tracker; its track action
// hands them to Environment::trackEvent unless a test gives its own.
class EtfAnalyticsTracker {
 public:
  using Track = std::function<void(const QString &name, const Json &properties)>;

  EtfAnalyticsTracker();
  explicit EtfAnalyticsTracker(Track track) : track_(std::move(track)) {}
  static const EtfAnalyticsTracker &instance();

  // One event; a failing sink never reaches the caller.
  void track(const QString &name, const Json &properties = Json::object()) const;

 private:
  Track track_;
};

}  // namespace tarvolo
