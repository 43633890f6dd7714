#pragma once

#include "models/company/company_model.h"
#include "models/trade/trade_alert_v2_model.h"
#include "models/trade/trade_leg_v2_model.h"

#include <QStringList>

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvolo {

// The rating points of a trade (see Trade::getBestTradeRating), in the order
// the options scan lists them.
struct TradeRating {
  double points = 0;  // the total
  double rating = 0;  // tradeRating when above 0, else the total
  double probabilityOfProfitPoints = 0;
  double bollingerPoints = 0;  // always 0
  double percentilePoints = 0;
  double optionsPremium = 0;
  double probabilityOfReachingTarget = 0;
  double lockedFundsToProfit = 0;
  double isOkPoints = 0;

  // ("points", total), ("rating", ...), ... in the order above.
  std::vector<std::pair<std::string_view, double>> entries() const;
  // The value under one of the keys of entries(); 0 for any other key.
  double value(std::string_view key) const;

  bool operator==(const TradeRating &) const = default;
};

// One position of a user or one trade proposal of the options scan: a stock
// trade, a single option or a multi-leg strategy.
//
// Read strictly: a missing required key or a value of another JSON kind fails
// with JsonTypeError, an unknown enumeration name with EnumNameError ("No
// element"), bad date text with DateFormatError. A failing leg or alert fails
// the trade. Optional members are empty, never invented; the writer leaves
// empty members out (never null).
//
// The ten rating inputs (tradeRating ... premiumToUnderlyingRatio) are read
// from the top level, else from a "customFields" object; they are always
// written at the top level.
struct Trade {
  QString id;
  DateTime createdAt;
  DateTime updatedAt;
  QString userId;
  std::optional<QString> userName;
  std::optional<QString> userPhotoUrl;
  QString ticker;
  TradeType type = TradeType::STOCK;
  TradeStatus status = TradeStatus::OPEN;
  TradePrivacy privacy = TradePrivacy::PRIVATE;
  std::optional<Company> company;
  std::vector<TradeLegV2> legs;
  DateTime entryDate;
  double entryPrice = 0;
  std::optional<double> entryCommission;
  std::optional<double> entryFees;
  std::optional<QString> entryNotes;
  std::optional<DateTime> exitDate;
  std::optional<double> exitPrice;
  std::optional<double> exitCommission;
  std::optional<double> exitFees;
  std::optional<QString> exitNotes;
  std::optional<TradeCloseReason> closeReason;
  std::optional<double> realizedPnl;
  std::optional<double> realizedPnlPercent;
  std::optional<double> unrealizedPnl;
  std::optional<double> unrealizedPnlPercent;
  std::optional<double> maxProfit;
  std::optional<double> maxLoss;
  std::optional<double> breakEvenPrice;                // single break-even
  std::optional<std::vector<double>> breakEvenPrices;  // lower first, upper second
  std::optional<double> probabilityOfProfit;           // percent, 0 to 100
  std::optional<double> expectedReturn;
  std::optional<double> delta;
  std::optional<double> gamma;
  std::optional<double> theta;
  std::optional<double> vega;
  std::optional<double> rho;
  std::optional<std::int64_t> quantity;
  std::optional<double> positionSize;
  std::optional<double> portfolioPercent;
  std::optional<QString> strategyName;  // display name of the strategy
  std::optional<QString> strategyType;  // strategy identifier
  std::optional<Json> strategyParams;
  std::optional<double> underlyingPriceAtEntry;
  std::optional<double> impliedVolatilityAtEntry;
  std::optional<double> historicalVolatilityAtEntry;
  std::optional<double> underlyingPriceAtExit;
  std::optional<double> impliedVolatilityAtExit;
  std::optional<std::int64_t> daysInTrade;
  std::optional<double> winRate;
  std::optional<double> sharpeRatio;
  std::optional<double> returnOnCapital;
  std::optional<QStringList> tags;
  std::optional<QString> category;
  std::optional<std::int64_t> likesCount;
  std::optional<std::int64_t> commentsCount;
  std::optional<std::int64_t> sharesCount;
  std::optional<bool> isLikedByUser;
  std::optional<std::vector<TradeAlertV2>> alerts;
  std::optional<QString> brokerName;
  std::optional<QString> accountType;
  std::optional<double> tradeRating;  // rating points
  std::optional<bool> isOK;           // passed every check of the options scan
  std::optional<double> expectedMoveUp;
  std::optional<double> expectedMoveDown;
  std::optional<double> targetPriceMovePercentileUp;    // 0 to 100
  std::optional<double> targetPriceMovePercentileDown;  // 0 to 100
  std::optional<double> marginRequirement;
  std::optional<double> marginToPremiumRatio;
  std::optional<double> profitToDebitRatio;        // fraction (0.25 = 25 %)
  std::optional<double> premiumToUnderlyingRatio;  // fraction (0.01 = 1 %)

  static Trade fromJson(const Json &json);
  static Trade fromJson(const JsonView &json);
  Json toJson() const;
  // A JSON list of trades; one failing trade fails the list.
  static std::vector<Trade> listFromJson(const Json &list);

  // The same trade with `tradeRating` replaced.
  Trade copyWith(double tradeRating) const;

  // ---- legs ----
  // The first leg of that kind in leg order, or null.
  const TradeLegV2 *longCallLeg() const;
  const TradeLegV2 *longPutLeg() const;
  const TradeLegV2 *shortCallLeg() const;
  const TradeLegV2 *shortPutLeg() const;
  // That leg's option; null when there is no such leg or it has none.
  const Option *longCallOption() const;
  const Option *longPutOption() const;
  const Option *shortCallOption() const;
  const Option *shortPutOption() const;
  // That leg's strike; 0 when there is no such leg or it has none.
  double longCallStrike() const;
  double longPutStrike() const;
  double shortCallStrike() const;
  double shortPutStrike() const;
  // That leg's expiration, or empty.
  std::optional<DateTime> longPutExpiration() const;
  std::optional<DateTime> shortCallExpiration() const;
  std::optional<DateTime> shortPutExpiration() const;

  // ---- figures ----
  double lowerBreakEven() const;
  double upperBreakEven() const;
  double maxProfitValue() const { return maxProfit.value_or(0.0); }
  double maxLossValue() const { return maxLoss.value_or(0.0); }
  // |Σ ±premium × quantity × 100| + entry commission + entry fees; the sign of
  // the net premium is not kept.
  double totalCost() const;
  bool hasShortLeg() const;
  // The latest leg expiration (the first of equal instants), or empty.
  std::optional<DateTime> latestExpiration() const;
  // "Today", "Tomorrow", "N days", "N weeks", "M/D/YYYY" or "N/A", counted from `now`.
  QString expiryLabel(const DateTime &now) const;
  QString expiryLabel() const { return expiryLabel(DateTime::now()); }
  // Whole days from `now` to the earliest leg expiration after it; empty when none.
  std::optional<std::int64_t> daysToNearestExpiration(const DateTime &now) const;
  std::optional<std::int64_t> daysToNearestExpiration() const { return daysToNearestExpiration(DateTime::now()); }
  // The strategy name, or a label made from the legs ("BUY 2 CALL", "Vertical Spread", ...).
  QString typeLabel() const;
  // The rating points the options scan ranks trades by.
  TradeRating getBestTradeRating() const;

  static const records::Table<Trade> &table();

  bool operator==(const Trade &) const = default;
};

}  // namespace tarvolo
