/*
 * Builds one ETF search result from JSON by the shared etfrules readers, going from the summary
 * down to its screening and the valuation tilt inside it. An absent or null nested object is
 * passed on as an empty one, so the inner readers still run and yield zeros and false. A nested
 * member of any other kind throws and takes the whole summary with it.
 */
#include "models/etf/etf_summary_model.h"

#include "models/etf/etf_record_rules.h"

namespace tarvolo {

EtfValuationTilt EtfValuationTilt::fromJson(const Json &json) {
  if (!json.is_object()) throw JsonTypeError("valuationTilt", "an object");
  EtfValuationTilt t;
  t.undervaluedPct = etfrules::realOr(json, "undervaluedPct");
  t.fairValuePct = etfrules::realOr(json, "fairValuePct");
  t.overvaluedPct = etfrules::realOr(json, "overvaluedPct");
  t.unknownPct = etfrules::realOr(json, "unknownPct");
  return t;
}

EtfScreeningSummary EtfScreeningSummary::fromJson(const Json &json) {
  if (!json.is_object()) throw JsonTypeError("screening", "an object");
  EtfScreeningSummary s;
  s.ready = etfrules::flag(json, "ready");
  s.portfolioOverlapPct = etfrules::realOr(json, "portfolioOverlapPct");
  // An absent overlap percentage also reads as 0, so this flag is kept beside it and is not
  // checked against it.
  s.portfolioOverlapAvailable = etfrules::flag(json, "portfolioOverlapAvailable");
  s.valuationTilt = EtfValuationTilt::fromJson(etfrules::objectOrEmpty(json, "valuationTilt"));
  return s;
}

EtfSummary EtfSummary::fromJson(const Json &json) {
  if (!json.is_object()) throw JsonTypeError("EtfSummary", "an object");
  EtfSummary e;
  // Ticker and name become empty text when absent, while the optional texts below stay nullopt.
  e.ticker = etfrules::textOr(json, "ticker");
  e.name = etfrules::textOr(json, "name");
  e.image = etfrules::text(json, "image");
  e.exchange = etfrules::text(json, "exchange");
  e.country = etfrules::text(json, "country");
  e.currency = etfrules::text(json, "currency");
  e.price = etfrules::real(json, "price");
  e.issuer = etfrules::text(json, "issuer");
  e.expenseRatio = etfrules::real(json, "expenseRatio");
  e.assetsUnderManagement = etfrules::bigInt(json, "assetsUnderManagement");
  e.assetClass = etfrules::text(json, "assetClass");
  e.strategyLabel = etfrules::text(json, "strategyLabel");
  e.distributionType = etfrules::text(json, "distributionType");
  e.holdingsCount = etfrules::integer(json, "holdingsCount");
  e.screening = EtfScreeningSummary::fromJson(etfrules::objectOrEmpty(json, "screening"));
  return e;
}

}  // namespace tarvolo
