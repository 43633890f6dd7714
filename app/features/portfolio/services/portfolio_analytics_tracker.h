#pragma once

#include "models/common/json.h"
#include "models/portfolio/portfolio_dashboard_model.h"

#include <QString>

#include <functional>

namespace tarvolo {

// Hands a usage event to Environment::trackEvent; never fails towards the caller.
void _defaultTrack(const QString &name, const Json &properties);

// The portfolio's usage events, property keys in the order listed.
class PortfolioAnalyticsTracker {
 public:
  using Track = std::function<void(const QString &name, const Json &properties)>;

  explicit PortfolioAnalyticsTracker(Track track = _defaultTrack) : track_(std::move(track)) {}
  // The constant instance the screen and the add-to-portfolio flow use.
  static const PortfolioAnalyticsTracker &instance();

  // "Add To Portfolio Tapped": "ticker" (trimmed, upper case), "assetType", "source".
  void trackAddToPortfolioTapped(const QString &assetType, const QString &source, const QString &ticker) const;
  // "Add To Portfolio Submitted": "ticker", "assetType", "source".
  void trackAddToPortfolioSubmitted(const QString &assetType, const QString &source, const QString &ticker) const;
  // "Portfolio Tab Viewed": "tab".
  void trackTabViewed(const QString &tab) const;
  // "Portfolio Exposure Viewed": "dimension", "itemsCount", "insightsCount".
  void trackExposureViewed(const QString &dimension, int itemsCount, int insightsCount) const;
  // "Portfolio Clarity Viewed": the three counts, then "topActionId" when there is an action.
  void trackClarityViewed(const PortfolioClarity &clarity) const;
  // "Portfolio Activity Recorded": "ticker", "assetType", "side", "source" = "portfolio_screen".
  void trackActivityRecorded(const QString &ticker, const QString &assetType, const QString &side) const;
  // "Portfolio CSV Imported": "importedRows" (null when unknown).
  void trackCsvImported(std::optional<qint64> importedRows) const;

 private:
  void send(const QString &name, const Json &properties) const;
  Track track_;
};

}  // namespace tarvolo
