#pragma once

#include <QString>

namespace tarvolo {

// The research screens on which a user looks at a ticker.
enum class TickerInterestSource { fundamentals, correlation, seasonality };

// "fundamentals", "correlation", "seasonality": the text sent with the event.
QString tickerInterestSourceName(TickerInterestSource source);

// Reports that the user looked at a ticker, as the "Ticker Interest" event.
class TickerInterestTracker {
 public:
  constexpr TickerInterestTracker() = default;

  // The ticker is trimmed and upper-cased; an empty one reports nothing.
  // "context" is sent only when not empty.
  void track(const QString &ticker, TickerInterestSource source, const QString &context = {}) const;
};

}  // namespace tarvolo
