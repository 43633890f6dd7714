#pragma once

#include "models/actors/congressional_trading_model.h"
#include "models/actors/insider_trading_model.h"
#include "models/actors/trading_activity_model.h"
#include "widgets/charts/line/line_point.h"

#include <QString>

#include <vector>

namespace tarvolo {

// One bar of a monthly trading chart: the month ("yyyy-MM"), the value and,
// on the insider chart, whether it is the month's buys or (below zero) sells.
struct MonthlyTradeBar {
  QString month;
  double value = 0;
  enum class Type { buy, sell, total } type = Type::total;
  bool operator==(const MonthlyTradeBar &) const = default;
};

// Buys and sells per month of report, months ascending, the buy bar first.
std::vector<MonthlyTradeBar> insiderMonthlyBars(const std::vector<InsiderTrading> &trades);
// Estimated amounts per month of disclosure, whatever the trade's kind.
std::vector<MonthlyTradeBar> congressionalMonthlyBars(const std::vector<CongressionalTrading> &trades);
// "Buys" and "Sells" points of a trend's dated entries.
template <class Trend>
LinePoints trendPoints(const Trend &trend) {
  LinePoints points;
  for (const auto &entry : trend.series) {
    if (!entry.date) continue;
    points.push_back({*entry.date, QStringLiteral("Buys"), static_cast<double>(entry.buys)});
    points.push_back({*entry.date, QStringLiteral("Sells"), static_cast<double>(entry.sells)});
  }
  return points;
}

// "Buy/Sell Ratio: 1.25", or "Buy/Sell Ratio: N/A".
QString buySellRatioText(std::optional<double> ratio);
// A percentage of shares (5.2 meaning 5.2 %) as the holder tables write it:
// at most two decimals, "5.2%", "12.35%".
QString holdingPercentText(double percent);
// A share count in the default locale's compact form ("1.2M").
QString compactShares(double shares);

}  // namespace tarvolo
