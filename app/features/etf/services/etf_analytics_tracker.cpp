/*
 * Turns explorer and details activity into named events with JSON properties and hands them to a
 * replaceable sink, the track_ function. Screen openings go straight to Environment instead,
 * whatever sink was given. Text is trimmed before it is judged blank, and optional values that are
 * unset leave their key out. The tracker holds no state besides the sink, so its methods can be
 * called in any order.
 */
#include "features/etf/services/etf_analytics_tracker.h"

#include "environment/environment.h"

namespace tarvolo {

// The environment is looked up inside the lambda, at each event, so building a tracker does not
// touch it yet.
EtfAnalyticsTracker::EtfAnalyticsTracker()
    : track_([](const QString &name, const Json &properties) { Environment::instance().trackEvent(name, properties); }) {}

namespace {
std::string utf8(const QString &text) { return text.toStdString(); }
// Starts from an explicit array, so an empty list would still give [] and not null.
Json textList(const QStringList &list) {
  Json out = Json::array();
  for (const QString &v : list) out.push_back(utf8(v));
  return out;
}
}  // namespace

void EtfAnalyticsTracker::trackExplorerOpened() const {
  Environment::instance().trackScreenOpen(QStringLiteral("ETF Explorer"), Json::object(), Environment::ScreenOpenProperties::exactly);
}

// An unset filter has no key at all, which keeps it distinct from a filter set to 0. The
// queryLength key is sent in every case: "  bond " gives query "bond" and length 4, while a blank
// query gives only length 0.
void EtfAnalyticsTracker::trackSearchSubmitted(const EtfSearchFilters &f) const {
  Json p = Json::object();
  const QString query = f.query.trimmed();
  if (!query.isEmpty()) p["query"] = utf8(query);
  p["queryLength"] = query.size();
  if (f.issuer) p["issuer"] = utf8(*f.issuer);
  if (f.assetClass) p["assetClass"] = utf8(*f.assetClass);
  if (f.country) p["country"] = utf8(*f.country);
  if (!f.sectorExposures.isEmpty()) p["sectorExposures"] = textList(f.sectorExposures);
  if (!f.countryExposures.isEmpty()) p["countryExposures"] = textList(f.countryExposures);
  if (f.maxExpenseRatio) p["maxExpenseRatio"] = *f.maxExpenseRatio;
  if (f.minAum) p["minAum"] = *f.minAum;
  if (f.maxOverlapPct) p["maxOverlapPct"] = *f.maxOverlapPct;
  if (f.maxOvervaluedPct) p["maxOvervaluedPct"] = *f.maxOvervaluedPct;
  p["sortBy"] = utf8(f.sortBy);
  p["activeFilterCount"] = f.activeFilterCount();
  track_(QStringLiteral("ETF Explorer Search Submitted"), p);
}

void EtfAnalyticsTracker::trackResultOpened(const EtfSummary &summary, const EtfSearchFilters &f, int index) const {
  Json p = Json::object();
  p["ticker"] = utf8(summary.ticker);
  p["index"] = index;
  p["sortBy"] = utf8(f.sortBy);
  p["activeFilterCount"] = f.activeFilterCount();
  const QString query = f.query.trimmed();
  if (!query.isEmpty()) p["query"] = utf8(query);
  track_(QStringLiteral("ETF Explorer Result Opened"), p);
}

// The ticker is normalised once and used in both events, so " abc " is reported as "ABC" in each.
void EtfAnalyticsTracker::trackDetailsOpened(const QString &ticker) const {
  const std::string t = utf8(ticker.trimmed().toUpper());
  Environment::instance().trackScreenOpen(QStringLiteral("ETF Details"), Json{{"ticker", t}}, Environment::ScreenOpenProperties::exactly);
  track_(QStringLiteral("ETF Details Opened"), Json{{"ticker", t}});
}

void EtfAnalyticsTracker::trackTabViewed(const QString &ticker, const QString &tab,
                                         const std::optional<QString> &exposureDimension) const {
  // Trimming comes before the check, so a ticker of spaces counts as blank too.
  const QString t = ticker.trimmed().toUpper();
  if (t.isEmpty()) return;
  Json p{{"ticker", utf8(t)}, {"tab", utf8(tab)}};
  if (exposureDimension) p["exposureDimension"] = utf8(*exposureDimension);
  track_(QStringLiteral("ETF Tab Viewed"), p);
}

// Built on first use, which C++ makes thread-safe, and wired to the environment by the default
// constructor.
const EtfAnalyticsTracker &EtfAnalyticsTracker::instance() {
  static const EtfAnalyticsTracker tracker;
  return tracker;
}

void EtfAnalyticsTracker::track(const QString &name, const Json &properties) const {
  // Calling an empty std::function throws, so a tracker without a sink leaves here.
  if (!track_) return;
  try {
    track_(name, properties);
  } catch (...) {
  }
}

}  // namespace tarvolo
