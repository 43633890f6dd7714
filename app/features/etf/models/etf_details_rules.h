/*
 * Declares the free functions that turn a fund's details, holdings, exposures and portfolio
 * overlap into texts, sorted lists and chart points for display. Model data goes in by const
 * reference or by value and a new value comes out. Where the result is an optional, the caller has
 * to handle its absence. EtfDetailsScreen also takes ExposureDimension from here to remember which
 * exposure list is chosen.
 */
#pragma once

#include "models/etf/etf_details_model.h"
#include "models/market/candle_model.h"
#include "models/market/etf_holding_model.h"
#include "models/market/exposure_item_model.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace tarvolo::etf {

// ---- overview ----
std::optional<double> displayPrice(const EtfDetails &d);
std::optional<QString> displayCurrency(const EtfDetails &d);
struct HeadlineChange {
  QString text;
  // Starts as true, so code that fills the struct for a loss has to set it to false.
  bool isPositive = true;
};
// "+$1.96 (2.00%)"; none without a change percentage or a display price.
// A change of -100 % (no price before it) reads "--" for the amount.
std::optional<HeadlineChange> headlineChange(const EtfDetails &d);
struct QuoteSnapshot {
  QString latestPrice;
  QString fiftyTwoWeekHigh;
  QString fiftyTwoWeekLow;
};
// The candles come in beside the details, so the caller has to load them; the details screen asks
// for the one-year range whatever range its chart shows.
QuoteSnapshot quoteSnapshot(const EtfDetails &d, const QList<Candle> &yearCandles);
QString profileDistribution(const std::optional<QString> &type);

// The input is const and the result a vector of its own, so the caller's order stays as it was.
std::vector<EtfHolding> sortedHoldingsByWeight(const std::vector<EtfHolding> &holdings);
std::vector<ExposureItem> sortedExposureItems(const std::vector<ExposureItem> &items);
QString topHoldingsTitle(int rows);

// ---- holdings and exposure ----
std::optional<QString> joinDistinctLabels(const std::vector<std::optional<QString>> &labels);
QString shortExposureLabel(const QString &label);
// A new value also needs a case in EtfDetailsScreen::dimensionName, which returns an empty name
// for one it doesn't list.
enum class ExposureDimension { companies, sectors, countries, industries };
QString exposureItemTitle(const ExposureItem &item, ExposureDimension dimension);
std::optional<QString> exposureItemSubtitle(const ExposureItem &item);
bool looksLikeEtfHolding(const EtfHolding &holding);
std::optional<QString> holdingDetailsPath(const EtfHolding &holding);
struct BarPoint {
  QString name;
  double value = 0;
};
// Positive values, ascending (the chart draws the largest last).
std::vector<BarPoint> topBarChartData(std::vector<BarPoint> points);
QString holdingBarLabel(const EtfHolding &holding);
inline constexpr int kHoldingRowsShown = 20;
inline constexpr int kExposureRowsShown = 12;

// ---- overlap ----
double clampedScore(double score);
QString overlapSentence(const EtfPortfolioOverlap &overlap);
QString overlapEmptyText(const EtfPortfolioOverlap &overlap);
QString overlapDimensionEmptyText(const QString &phrase, const std::optional<QString> &portfolioName);
std::vector<EtfPortfolioOverlapItem> overlapItemsSorted(const std::vector<EtfPortfolioOverlapItem> &items);
QString overlapBarLabel(const EtfPortfolioOverlapItem &item, bool companies);
QString overlapContextLine(const EtfPortfolioOverlapItem &item);
inline constexpr int kOverlapRowsShown = 8;

QString percentText(double value, int decimals);

}  // namespace tarvolo::etf
