/*
 * Turns portfolio actions into named usage events with JSON properties. The track methods build an
 * object and pass it to send, which calls the injected function, by default the one that forwards
 * to Environment. Exceptions thrown by that function stop in send, so callers need no error
 * handling around tracking.
 */
#include "features/portfolio/services/portfolio_analytics_tracker.h"

#include "environment/environment.h"

namespace tarvolo {

namespace {

Json portfolioEventText(const QString &text) { return text.toStdString(); }

}  // namespace

void _defaultTrack(const QString &name, const Json &properties) {
  // Getting the Environment instance is inside the try as well, so a failure there is swallowed
  // just like one in trackEvent.
  try {
    Environment::instance().trackEvent(name, properties);
  } catch (...) {
    // Usage events never fail towards the screen.
  }
}

// Built on first use, with thread-safe initialisation by the language, and const, which is why the
// track methods are const too.
const PortfolioAnalyticsTracker &PortfolioAnalyticsTracker::instance() {
  static const PortfolioAnalyticsTracker tracker;
  return tracker;
}

// An empty function means tracking is off and is left early. The catch is needed besides the one
// in _defaultTrack because an injected function may throw as well.
void PortfolioAnalyticsTracker::send(const QString &name, const Json &properties) const {
  if (!track_) return;
  try {
    track_(name, properties);
  } catch (...) {
  }
}

void PortfolioAnalyticsTracker::trackAddToPortfolioTapped(const QString &assetType, const QString &source,
                                                          const QString &ticker) const {
  Json p = Json::object();
  // Normalised so that " spy " and "SPY" count as one ticker; the asset type and source are sent
  // as given.
  p["ticker"] = portfolioEventText(ticker.trimmed().toUpper());
  p["assetType"] = portfolioEventText(assetType);
  p["source"] = portfolioEventText(source);
  send(QStringLiteral("Add To Portfolio Tapped"), p);
}

void PortfolioAnalyticsTracker::trackAddToPortfolioSubmitted(const QString &assetType, const QString &source,
                                                             const QString &ticker) const {
  Json p = Json::object();
  p["ticker"] = portfolioEventText(ticker.trimmed().toUpper());
  p["assetType"] = portfolioEventText(assetType);
  p["source"] = portfolioEventText(source);
  send(QStringLiteral("Add To Portfolio Submitted"), p);
}

void PortfolioAnalyticsTracker::trackTabViewed(const QString &tab) const {
  Json p = Json::object();
  p["tab"] = portfolioEventText(tab);
  send(QStringLiteral("Portfolio Tab Viewed"), p);
}

void PortfolioAnalyticsTracker::trackExposureViewed(const QString &dimension, int itemsCount, int insightsCount) const {
  Json p = Json::object();
  p["dimension"] = portfolioEventText(dimension);
  p["itemsCount"] = itemsCount;
  p["insightsCount"] = insightsCount;
  send(QStringLiteral("Portfolio Exposure Viewed"), p);
}

void PortfolioAnalyticsTracker::trackClarityViewed(const PortfolioClarity &clarity) const {
  Json p = Json::object();
  p["actionsCount"] = clarity.actions.size();
  p["hiddenPositionsCount"] = clarity.hiddenPositions.size();
  p["overlapsCount"] = clarity.overlaps.size();
  // The key is left out, not sent as null, when there are no actions; front() must not be called
  // on an empty list.
  if (!clarity.actions.empty()) p["topActionId"] = portfolioEventText(clarity.actions.front().id);
  send(QStringLiteral("Portfolio Clarity Viewed"), p);
}

void PortfolioAnalyticsTracker::trackActivityRecorded(const QString &ticker, const QString &assetType,
                                                      const QString &side) const {
  Json p = Json::object();
  p["ticker"] = portfolioEventText(ticker.trimmed().toUpper());
  p["assetType"] = portfolioEventText(assetType);
  p["side"] = portfolioEventText(side);
  p["source"] = "portfolio_screen";
  send(QStringLiteral("Portfolio Activity Recorded"), p);
}

void PortfolioAnalyticsTracker::trackCsvImported(std::optional<qint64> importedRows) const {
  Json p = Json::object();
  // The key is present in both cases: 25 rows send 25, and an unknown count sends null, which
  // keeps it distinct from a real 0.
  p["importedRows"] = importedRows ? Json(*importedRows) : Json(nullptr);
  send(QStringLiteral("Portfolio CSV Imported"), p);
}

}  // namespace tarvolo
