/*
 * Builds the details of an ETF from nested JSON: company, profile, holdings, exposure and the
 * overlap with a portfolio. EtfDetails::fromJson drives the work and hands each part to the
 * fromJson of its own type. Member reads go through the shared etfrules helpers. A part that
 * throws ends the whole read, so callers never get a half-filled record.
 */
#include "models/etf/etf_details_model.h"

#include "models/etf/etf_record_rules.h"

namespace tarvolo {

EtfProfile EtfProfile::fromJson(const JsonView &json) {
  // The shape is checked before any member is read, so the error names the profile as a whole and
  // not its first field.
  if (!json.isObject()) throw JsonTypeError("profile", "an object");
  EtfProfile p;
  p.issuer = etfrules::text(json, "issuer");
  p.assetClass = etfrules::text(json, "assetClass");
  p.distributionType = etfrules::text(json, "distributionType");
  p.expenseRatio = etfrules::real(json, "expenseRatio");
  p.assetsUnderManagement = etfrules::bigInt(json, "assetsUnderManagement");
  p.avgVolume = etfrules::bigInt(json, "avgVolume");
  p.inceptionDate = etfrules::date(json, "inceptionDate");
  p.nav = etfrules::real(json, "nav");
  p.navCurrency = etfrules::text(json, "navCurrency");
  p.holdingsCount = etfrules::integer(json, "holdingsCount");
  p.description = etfrules::text(json, "description");
  p.sourceUpdatedAt = etfrules::date(json, "sourceUpdatedAt");
  p.lastSyncedAt = etfrules::date(json, "lastSyncedAt");
  return p;
}

EtfPortfolioOverlapCoverage EtfPortfolioOverlapCoverage::fromJson(const JsonView &json) {
  if (!json.isObject()) throw JsonTypeError("coverage", "an object");
  EtfPortfolioOverlapCoverage c;
  c.companies = etfrules::realOr(json, "companies");
  c.sectors = etfrules::realOr(json, "sectors");
  c.countries = etfrules::realOr(json, "countries");
  c.industries = etfrules::realOr(json, "industries");
  return c;
}

// One item type serves the companies, sectors, countries and industries lists, so nothing here may
// depend on which list the item came from.
EtfPortfolioOverlapItem EtfPortfolioOverlapItem::fromJson(const JsonView &json) {
  EtfPortfolioOverlapItem i;
  i.key = etfrules::text(json, "key");
  i.label = etfrules::textOr(json, "label");
  i.etfPercentage = etfrules::realOr(json, "etfPercentage");
  i.portfolioPercentage = etfrules::realOr(json, "portfolioPercentage");
  i.sharedPercentage = etfrules::realOr(json, "sharedPercentage");
  i.ticker = etfrules::text(json, "ticker");
  i.country = etfrules::text(json, "country");
  i.sector = etfrules::text(json, "sector");
  i.industry = etfrules::text(json, "industry");
  return i;
}

EtfPortfolioOverlap EtfPortfolioOverlap::fromJson(const JsonView &json) {
  if (!json.isObject()) throw JsonTypeError("overlap", "an object");
  EtfPortfolioOverlap o;
  o.available = etfrules::flag(json, "available");
  o.portfolioId = etfrules::text(json, "portfolioId");
  o.portfolioName = etfrules::text(json, "portfolioName");
  o.scorePercentage = etfrules::realOr(json, "scorePercentage");
  // Coverage holds one figure for each of the four lists read below, under the same four names. It
  // is an object of numbers, while those lists sit directly in the overlap object.
  o.coverage = EtfPortfolioOverlapCoverage::fromJson(etfrules::objectOrEmpty(json, "coverage"));
  o.companies = etfrules::objects<EtfPortfolioOverlapItem>(json, "companies");
  o.sectors = etfrules::objects<EtfPortfolioOverlapItem>(json, "sectors");
  o.countries = etfrules::objects<EtfPortfolioOverlapItem>(json, "countries");
  o.industries = etfrules::objects<EtfPortfolioOverlapItem>(json, "industries");
  return o;
}

EtfDetails EtfDetails::fromJson(const JsonView &json) {
  if (!json.isObject()) throw JsonTypeError("EtfDetails", "an object");
  // The company is the one required part: it is fetched with member and must be an object, whereas
  // profile, exposure and overlap go through objectOrEmpty. The check runs before any part is
  // parsed.
  const JsonView company = etfrules::member(json, "company");
  if (!company.isObject()) throw JsonTypeError("company", "an object");
  EtfDetails d;
  d.company = Company::fromJson(company);
  d.profile = EtfProfile::fromJson(etfrules::objectOrEmpty(json, "profile"));
  d.holdings = etfrules::objects<EtfHolding>(json, "holdings");
  // The holdings must be read before this line, because the exposure is built from its own JSON
  // object together with the list already stored in d. Swapping the two lines would pass an empty
  // list.
  d.exposure = EtfExposure::fromJson(etfrules::objectOrEmpty(json, "exposure"), d.holdings);
  d.overlap = EtfPortfolioOverlap::fromJson(etfrules::objectOrEmpty(json, "overlap"));
  return d;
}

// These overloads wrap a whole Json value in a view and forward to the JsonView versions above,
// which do the reading. Keeping the rules there means that a part read alone and a part nested in
// EtfDetails follow the same code.
EtfProfile EtfProfile::fromJson(const Json &json) { return fromJson(JsonView::of(json)); }
EtfPortfolioOverlapCoverage EtfPortfolioOverlapCoverage::fromJson(const Json &json) { return fromJson(JsonView::of(json)); }
EtfPortfolioOverlapItem EtfPortfolioOverlapItem::fromJson(const Json &json) { return fromJson(JsonView::of(json)); }
EtfPortfolioOverlap EtfPortfolioOverlap::fromJson(const Json &json) { return fromJson(JsonView::of(json)); }
EtfDetails EtfDetails::fromJson(const Json &json) { return fromJson(JsonView::of(json)); }

}  // namespace tarvolo
