/*
 * Maps a StrategyFilter to and from JSON through one static field table shared by reading and
 * writing. Fallback values are not written out here but taken from a default-constructed filter,
 * so the member initialisers of StrategyFilter remain their single source.
 */
#include "models/options/strategy_filter_model.h"

#include "models/common/record_table_impl.h"

namespace tarvolo {

const records::Table<StrategyFilter> &StrategyFilter::table() {
  using F = records::Fields<StrategyFilter>;
  using R = StrategyFilter;
  // Must come before the table, because the orDefault calls read its members while the table is
  // being constructed. Changing an initialiser in StrategyFilter therefore changes the matching
  // fallback without an edit here.
  static const StrategyFilter d;
  // Constructed once, on the first call. The entries from enabled to minSpread carry a fallback
  // from d; userId, strategyType and the eight from minPremium on name none, so a new field needs
  // a decision about which group it joins. The keys are literals separate from the member names,
  // so renaming a member leaves the JSON unchanged. Each entry stands alone: nothing in this list
  // ties a minimum such as minStrike to its maximum.
  static const records::Table<R> table(
      "StrategyFilter",
      {F::base(),
       {
           F::text({"userId"}, &R::userId),
           F::text({"strategyType"}, &R::strategyType),
           F::boolean({"enabled"}, &R::enabled).orDefault(d.enabled),
           F::number({"maxThresholdMa"}, &R::maxThresholdMa).orDefault(d.maxThresholdMa),
           F::number({"minPriceDiff"}, &R::minPriceDiff).orDefault(d.minPriceDiff),
           F::number({"maxNetDebitPercentage"}, &R::maxNetDebitPercentage).orDefault(d.maxNetDebitPercentage),
           F::number({"maxPriceMovePercentile"}, &R::maxPriceMovePercentile).orDefault(d.maxPriceMovePercentile),
           F::boolean({"checkByDelta"}, &R::checkByDelta).orDefault(d.checkByDelta),
           F::boolean({"checkByPrice"}, &R::checkByPrice).orDefault(d.checkByPrice),
           F::number({"maxDeltaPut"}, &R::maxDeltaPut).orDefault(d.maxDeltaPut),
           F::number({"minDeltaPut"}, &R::minDeltaPut).orDefault(d.minDeltaPut),
           F::number({"maxDeltaCall"}, &R::maxDeltaCall).orDefault(d.maxDeltaCall),
           F::number({"minDeltaCall"}, &R::minDeltaCall).orDefault(d.minDeltaCall),
           F::number({"minDelta"}, &R::minDelta).orDefault(d.minDelta),
           F::number({"maxDelta"}, &R::maxDelta).orDefault(d.maxDelta),
           F::number({"minNetCredit"}, &R::minNetCredit).orDefault(d.minNetCredit),
           F::number({"maxNetDebit"}, &R::maxNetDebit).orDefault(d.maxNetDebit),
           F::number({"maxMargin"}, &R::maxMargin).orDefault(d.maxMargin),
           F::number({"maxMarginMultiplier"}, &R::maxMarginMultiplier).orDefault(d.maxMarginMultiplier),
           F::number({"minSafetyPercentage"}, &R::minSafetyPercentage).orDefault(d.minSafetyPercentage),
           F::number({"safePriceMoveMargin"}, &R::safePriceMoveMargin).orDefault(d.safePriceMoveMargin),
           F::number({"spreadToPriceRatio"}, &R::spreadToPriceRatio).orDefault(d.spreadToPriceRatio),
           F::number({"minSpreadToPriceRatio"}, &R::minSpreadToPriceRatio).orDefault(d.minSpreadToPriceRatio),
           F::number({"minMarginToReturnPercentage"}, &R::minMarginToReturnPercentage).orDefault(d.minMarginToReturnPercentage),
           F::number({"maxSpread"}, &R::maxSpread).orDefault(d.maxSpread),
           F::number({"minSpread"}, &R::minSpread).orDefault(d.minSpread),
           F::number({"minPremium"}, &R::minPremium),
           F::number({"maxPremium"}, &R::maxPremium),
           F::number({"minStrike"}, &R::minStrike),
           F::number({"maxStrike"}, &R::maxStrike),
           F::integer({"minDTE"}, &R::minDTE),
           F::integer({"maxDTE"}, &R::maxDTE),
           F::integer({"minVolume"}, &R::minVolume),
           F::integer({"minOpenInterest"}, &R::minOpenInterest),
       }});
  return table;
}

// Both overloads and toJson go through the same table, so a field added there is read from either
// JSON form and written back without further changes.
StrategyFilter StrategyFilter::fromJson(const Json &json) { return table().read(json); }
StrategyFilter StrategyFilter::fromJson(const JsonView &json) { return table().read(json); }
Json StrategyFilter::toJson() const { return table().write(*this); }

// Compiles the table's members for StrategyFilter here, where the implementation header is
// included.
template class records::Table<StrategyFilter>;

}  // namespace tarvolo
