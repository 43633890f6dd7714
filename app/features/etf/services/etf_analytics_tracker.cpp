#include "features/etf/services/etf_analytics_tracker.h"

#include "environment/environment.h"

namespace tarvolo {

EtfAnalyticsTracker::EtfAnalyticsTracker()
    : track_([](const QString &name, const Json &properties) { Environment::instance().trackEvent(name, properties); }) {}

const EtfAnalyticsTracker &EtfAnalyticsTracker::instance() {
  static const EtfAnalyticsTracker tracker;
  return tracker;
}

void EtfAnalyticsTracker::track(const QString &name, const Json &properties) const {
  if (!track_) return;
  try {
    track_(name, properties);
  } catch (...) {
  }
}

}  // namespace tarvolo
