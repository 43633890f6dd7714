#pragma once

#include "models/common/json.h"
#include "models/etf/etf_search_filters.h"
#include "models/etf/etf_summary_model.h"

#include <QString>

#include <functional>
#include <optional>

namespace tarvolo {

// The usage events of the ETF explorer and details. The track action
// defaults to the environment's event tracking; tests hand their own. The
// screens' openings go to the environment's screen event in any case.
class EtfAnalyticsTracker {
 public:
  using Track = std::function<void(const QString &name, const Json &properties)>;
  EtfAnalyticsTracker();
  explicit EtfAnalyticsTracker(Track track) : track_(std::move(track)) {}
  static const EtfAnalyticsTracker &instance();

  // One event; a failing sink never reaches the caller.
  void track(const QString &name, const Json &properties = Json::object()) const;

  void trackExplorerOpened() const;
  void trackSearchSubmitted(const EtfSearchFilters &filters) const;
  void trackResultOpened(const EtfSummary &summary, const EtfSearchFilters &filters, int index) const;
  // The screen's opening {"screen": "ETF Details", "ticker"} then "ETF Details Opened".
  void trackDetailsOpened(const QString &ticker) const;
  // "ETF Tab Viewed" with the tab and, for exposure, the dimension; nothing
  // for a blank ticker.
  void trackTabViewed(const QString &ticker, const QString &tab, const std::optional<QString> &exposureDimension) const;

 private:
  Track track_;
};

}  // namespace tarvolo
