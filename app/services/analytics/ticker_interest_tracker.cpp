/*
 * Turns a look at a ticker into one event for Environment::trackEvent. It keeps no state, so
 * repeated looks at the same ticker are each reported.
 */
#include "services/analytics/ticker_interest_tracker.h"

#include "models/common/json.h"
#include "environment/environment.h"

namespace tarvolo {

QString tickerInterestSourceName(TickerInterestSource source) {
  switch (source) {
    case TickerInterestSource::fundamentals: return QStringLiteral("fundamentals");
    case TickerInterestSource::correlation: return QStringLiteral("correlation");
    case TickerInterestSource::seasonality: return QStringLiteral("seasonality");
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return QStringLiteral("fundamentals");
}

void TickerInterestTracker::track(const QString &ticker, TickerInterestSource source, const QString &context) const {
  const QString cleaned = ticker.trimmed().toUpper();
  // Tested after trimming, so "  " is dropped too, while " aapl " goes on as "AAPL".
  if (cleaned.isEmpty()) return;
  const std::string sourceName = tickerInterestSourceName(source).toStdString();
  Json properties = Json::object();
  properties["ticker"] = cleaned.toStdString();
  properties["source"] = sourceName;
  if (!context.isEmpty()) properties["context"] = context.toStdString();
  properties["matomoName"] = "Ticker Interest";
  // Same text as "source", so both properties name the same screen.
  properties["matomoAction"] = sourceName;
  Environment::instance().trackEvent(QStringLiteral("Ticker Interest"), properties);
}

}  // namespace tarvolo
