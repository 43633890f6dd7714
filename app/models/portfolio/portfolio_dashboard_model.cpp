/*
 * Turns the portfolio dashboard and CSV import answers from JSON into plain value records. Small
 * rule helpers look up one key each and decide whether an absent, null or wrong-kind member gives
 * a default, an empty optional or a JsonTypeError. The fromJson readers are sequences of such
 * rules, and outer records pass inner objects and lists on to the readers of those records.
 * Nothing here catches an exception, so one thrown deep inside ends the whole read and the caller
 * gets no partial record. The currency questions are worked out later from the holdings already
 * read.
 */
#include "models/portfolio/portfolio_dashboard_model.h"

#include "models/common/base_model.h"
#include "models/common/json_errors.h"

#include <QDate>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <set>
#include <string>

namespace tarvolo {

namespace {

// Stands in for an absent member in objectRule, so that the record's own reader supplies the
// defaults.
const Json &emptyPortfolioObject() {
  static const Json empty = Json::object();
  return empty;
}

// The member, or null when absent (absent and null count alike).
const Json &portfolioMember(const Json &obj, const char *key) {
  // Static because a reference to it is returned. When the key is found, the reference points into
  // obj instead, so it must not outlive obj.
  static const Json null;
  if (!obj.is_object()) return null;
  const auto it = obj.find(key);
  return it == obj.end() ? null : *it;
}

QString textRule(const Json &obj, const char *key, const QString &fallback = {}) {
  const Json &v = portfolioMember(obj, key);
  if (v.is_null()) return fallback;
  if (!v.is_string()) throw JsonTypeError(key, "a text");
  return QString::fromStdString(v.get<std::string>());
}

std::optional<QString> optionalTextRule(const Json &obj, const char *key) {
  const Json &v = portfolioMember(obj, key);
  if (v.is_null()) return std::nullopt;
  if (!v.is_string()) throw JsonTypeError(key, "a text");
  return QString::fromStdString(v.get<std::string>());
}

// Never fails on a wrong kind: the text "true" and the number 1 both read as false.
bool flagRule(const Json &obj, const char *key) {
  const Json &v = portfolioMember(obj, key);
  return v.is_boolean() && v.get<bool>();
}

std::optional<double> lenientRule(const Json &obj, const char *key) { return BaseModel::parseDouble(portfolioMember(obj, key)); }

// The fallback replaces unreadable values as well as absent ones, so the caller cannot tell the
// two apart.
double lenientRule(const Json &obj, const char *key, double fallback) { return lenientRule(obj, key).value_or(fallback); }

// Only an absent or null member takes the fallback. The text "12.5", which lenientRule is meant to
// accept, throws here.
double strictNumberRule(const Json &obj, const char *key, double fallback = 0) {
  const Json &v = portfolioMember(obj, key);
  if (v.is_null()) return fallback;
  if (!v.is_number()) throw JsonTypeError(key, "a number");
  return v.get<double>();
}

std::optional<qint64> optionalCountRule(const Json &obj, const char *key) {
  const Json &v = portfolioMember(obj, key);
  if (v.is_null()) return std::nullopt;
  if (!v.is_number()) throw JsonTypeError(key, "a number");
  // Integers skip the detour through double, which would lose digits above 2^53: 9007199254740993
  // would come back as 9007199254740992.
  if (v.is_number_integer()) return v.get<qint64>();
  const double d = v.get<double>();
  if (!std::isfinite(d)) throw JsonTypeError(key, "a finite number");
  // Drops the fraction toward zero: 3.9 becomes 3 and -3.9 becomes -3.
  return static_cast<qint64>(std::trunc(d));
}

qint64 countRule(const Json &obj, const char *key) { return optionalCountRule(obj, key).value_or(0); }

// A date-time whose calendar fields are possible (month 13 or day 40 stay
// absent rather than rolling over into another date).
std::optional<DateTime> dateRule(const Json &obj, const char *key) {
  const Json &v = portfolioMember(obj, key);
  if (!v.is_string()) return std::nullopt;
  const std::string &text = v.get_ref<const std::string &>();
  // Only text shaped like 2024-02-30 is checked here; that example gives month 2 and day 30, which
  // is no calendar day, so the date stays absent. Text of another shape goes straight to
  // parseDateTime.
  if (text.size() >= 10 && text[4] == '-' && text[7] == '-') {
    const int year = std::atoi(text.substr(0, 4).c_str());
    // atoi gives 0 for text that does not start with a number, so "2024-xx-01" has month 0 and is
    // refused below.
    const int month = std::atoi(text.substr(5, 2).c_str());
    const int day = std::atoi(text.substr(8, 2).c_str());
    if (!QDate::isValid(year, month, day)) return std::nullopt;
  }
  return BaseModel::parseDateTime(v);
}

// An absent member gives an empty list, but bad elements are not skipped: one that is no object,
// or whose own reader throws, fails the whole list.
template <typename R>
std::vector<R> listRule(const Json &obj, const char *key) {
  const Json &v = portfolioMember(obj, key);
  std::vector<R> out;
  if (v.is_null()) return out;
  if (!v.is_array()) throw JsonTypeError(key, "a list");
  out.reserve(v.size());
  for (const Json &element : v) {
    if (!element.is_object()) throw JsonTypeError(key, "a list of objects");
    out.push_back(R::fromJson(element));
  }
  return out;
}

// Reads through listRule to keep the same failure rules, then moves the elements into a QList,
// whose copies share their storage until one is changed.
template <typename R>
QList<R> sharedListRule(const Json &obj, const char *key) {
  std::vector<R> read = listRule<R>(obj, key);
  QList<R> out;
  out.reserve(qsizetype(read.size()));
  for (R &r : read) out.append(std::move(r));
  return out;
}

// The member itself must be a list, but its elements are converted with textForm and not required
// to be strings, unlike in textRule.
QStringList textListRule(const Json &obj, const char *key) {
  const Json &v = portfolioMember(obj, key);
  QStringList out;
  if (v.is_null()) return out;
  if (!v.is_array()) throw JsonTypeError(key, "a list");
  for (const Json &element : v) out.append(QString::fromStdString(textForm(JsonView::of(element))));
  return out;
}

// An absent member still yields a record, with the values R's reader gives for an empty object;
// another kind of value throws.
template <typename R>
R objectRule(const Json &obj, const char *key) {
  const Json &v = portfolioMember(obj, key);
  if (v.is_null()) return R::fromJson(emptyPortfolioObject());
  if (!v.is_object()) throw JsonTypeError(key, "an object");
  return R::fromJson(v);
}

// More forgiving than objectRule: a member of the wrong kind counts as absent. Once it is an
// object, though, an error inside it still comes through from R's reader.
template <typename R>
std::optional<R> optionalObjectRule(const Json &obj, const char *key) {
  const Json &v = portfolioMember(obj, key);
  if (!v.is_object()) return std::nullopt;
  return R::fromJson(v);
}

}  // namespace

// The "id" is read only for its check: a value that is not text fails the read, and a good one is
// not kept. Other readers below treat some of their members the same way.
PortfolioSummary PortfolioSummary::fromJson(const Json &json) {
  (void)textRule(json, "id");
  PortfolioSummary s;
  s.name = textRule(json, "name", QStringLiteral("Portfolio"));
  s.baseCurrency = textRule(json, "baseCurrency", QStringLiteral("USD"));
  s.isDefault = flagRule(json, "isDefault");
  return s;
}

// These totals are strict, so one sent as text fails the overview and with it the whole dashboard,
// while the figures in PortfolioPerformance are lenient.
PortfolioOverview PortfolioOverview::fromJson(const Json &json) {
  PortfolioOverview o;
  o.totalValue = strictNumberRule(json, "totalValue");
  o.totalCostBasis = strictNumberRule(json, "totalCostBasis");
  o.unrealizedGainLoss = strictNumberRule(json, "unrealizedGainLoss");
  o.unrealizedGainLossPct = strictNumberRule(json, "unrealizedGainLossPct");
  o.holdingsCount = countRule(json, "holdingsCount");
  return o;
}

PortfolioPerformancePoint PortfolioPerformancePoint::fromJson(const Json &json) {
  PortfolioPerformancePoint p;
  // A point whose date does not read stays in the series without one, so users of the points must
  // check for it.
  p.date = dateRule(json, "date");
  p.value = lenientRule(json, "value", 0);
  p.investedCapital = lenientRule(json, "investedCapital", 0);
  return p;
}

PortfolioPerformance PortfolioPerformance::fromJson(const Json &json) {
  PortfolioPerformance p;
  p.points = listRule<PortfolioPerformancePoint>(json, "points");
  p.startValue = lenientRule(json, "startValue", 0);
  p.endValue = lenientRule(json, "endValue", 0);
  p.changeAmount = lenientRule(json, "changeAmount", 0);
  p.changePct = lenientRule(json, "changePct", 0);
  return p;
}

PortfolioTransactionItem PortfolioTransactionItem::fromJson(const Json &json) {
  PortfolioTransactionItem t;
  t.id = textRule(json, "id");
  t.ticker = textRule(json, "ticker");
  t.assetType = textRule(json, "assetType", QStringLiteral("STOCK"));
  t.side = textRule(json, "side", QStringLiteral("BUY"));
  t.units = lenientRule(json, "units", 0);
  t.pricePerUnit = lenientRule(json, "pricePerUnit", 0);
  // Without a fallback, so that unknown fees stay distinct from fees of 0.
  t.fees = lenientRule(json, "fees");
  t.notes = optionalTextRule(json, "notes");
  t.executedAt = dateRule(json, "executedAt");
  t.currency = optionalTextRule(json, "currency");
  return t;
}

// Spaces around the side are ignored too, so " Buy " counts. Any other text is simply not a buy;
// it is not checked to be a sale.
bool PortfolioTransactionItem::isBuy() const { return side.trimmed().compare(QLatin1String("BUY"), Qt::CaseInsensitive) == 0; }

PortfolioHolding PortfolioHolding::fromJson(const Json &json) {
  PortfolioHolding h;
  h.ticker = textRule(json, "ticker");
  h.name = textRule(json, "name");
  h.assetType = textRule(json, "assetType", QStringLiteral("STOCK"));
  h.isEtf = flagRule(json, "isEtf");
  h.units = lenientRule(json, "units", 0);
  h.marketValue = lenientRule(json, "marketValue", 0);
  h.unrealizedGainLoss = lenientRule(json, "unrealizedGainLoss", 0);
  h.allocationPct = lenientRule(json, "allocationPct", 0);
  h.country = optionalTextRule(json, "country");
  h.sector = optionalTextRule(json, "sector");
  (void)optionalTextRule(json, "industry");
  (void)optionalTextRule(json, "image");
  h.currency = optionalTextRule(json, "currency");
  h.displayCurrency = textRule(json, "displayCurrency", QStringLiteral("USD"));
  // Falls back to "marketValue" when the native figure is absent or unreadable: with a market
  // value of 1500 and no native one, this is 1500. A native value of 0 is kept as 0.
  h.nativeMarketValue = lenientRule(json, "nativeMarketValue").value_or(lenientRule(json, "marketValue", 0));
  h.valuation = optionalObjectRule<ValuationSummary>(json, "valuation");
  return h;
}

PortfolioValuationTilt PortfolioValuationTilt::fromJson(const Json &json) {
  PortfolioValuationTilt t;
  t.undervaluedPct = lenientRule(json, "undervaluedPct", 0);
  t.fairValuePct = lenientRule(json, "fairValuePct", 0);
  t.overvaluedPct = lenientRule(json, "overvaluedPct", 0);
  t.unknownPct = lenientRule(json, "unknownPct", 0);
  return t;
}

PortfolioConcentration PortfolioConcentration::fromJson(const Json &json) {
  PortfolioConcentration c;
  c.topCompany = optionalObjectRule<ExposureItem>(json, "topCompany");
  c.topSector = optionalObjectRule<ExposureItem>(json, "topSector");
  c.topCountry = optionalObjectRule<ExposureItem>(json, "topCountry");
  return c;
}

PortfolioOverlapItem PortfolioOverlapItem::fromJson(const Json &json) {
  PortfolioOverlapItem o;
  (void)textRule(json, "key");
  o.label = textRule(json, "label");
  o.portfolioPercentage = lenientRule(json, "portfolioPercentage", 0);
  o.sourceCount = countRule(json, "sourceCount");
  o.sourceTickers = textListRule(json, "sourceTickers");
  (void)textListRule(json, "sourceLabels");
  return o;
}

PortfolioHiddenPositionItem PortfolioHiddenPositionItem::fromJson(const Json &json) {
  // Borrows the overlap reader so the common members follow the same rules, including the checks
  // on "key" and "sourceLabels". The fields are then copied one by one because the two structs are
  // unrelated types.
  const PortfolioOverlapItem base = PortfolioOverlapItem::fromJson(json);
  PortfolioHiddenPositionItem h;
  h.label = base.label;
  h.portfolioPercentage = base.portfolioPercentage;
  h.sourceCount = base.sourceCount;
  h.sourceTickers = base.sourceTickers;
  h.isAlsoHeldDirectly = flagRule(json, "isAlsoHeldDirectly");
  return h;
}

PortfolioClarityAction PortfolioClarityAction::fromJson(const Json &json) {
  PortfolioClarityAction a;
  a.id = textRule(json, "id");
  a.severity = textRule(json, "severity", QStringLiteral("low"));
  a.title = textRule(json, "title");
  a.description = textRule(json, "description");
  (void)textRule(json, "category");
  return a;
}

PortfolioClarity PortfolioClarity::fromJson(const Json &json) {
  PortfolioClarity c;
  c.actions = listRule<PortfolioClarityAction>(json, "actions");
  c.hiddenPositions = listRule<PortfolioHiddenPositionItem>(json, "hiddenPositions");
  c.overlaps = listRule<PortfolioOverlapItem>(json, "overlaps");
  c.valuationTilt = objectRule<PortfolioValuationTilt>(json, "valuationTilt");
  c.concentration = objectRule<PortfolioConcentration>(json, "concentration");
  return c;
}

PortfolioExposure PortfolioExposure::fromJson(const Json &json) {
  PortfolioExposure e;
  e.companies = listRule<ExposureItem>(json, "companies");
  e.sectors = listRule<ExposureItem>(json, "sectors");
  e.countries = listRule<ExposureItem>(json, "countries");
  e.industries = listRule<ExposureItem>(json, "industries");
  e.insights = textListRule(json, "insights");
  return e;
}

// The returned reference is valid only as long as this exposure. There is no default label, so a
// compiler can warn when a new dimension is not handled; companies is also the result for a value
// outside the enumeration.
const std::vector<ExposureItem> &PortfolioExposure::items(PortfolioExposureDimension dimension) const {
  switch (dimension) {
    case PortfolioExposureDimension::sectors: return sectors;
    case PortfolioExposureDimension::countries: return countries;
    case PortfolioExposureDimension::industries: return industries;
    case PortfolioExposureDimension::companies: break;
  }
  return companies;
}

PortfolioDashboard PortfolioDashboard::fromJson(const Json &json) {
  // Needed because portfolioMember treats a non-object as having no members; without this check, a
  // list or a text would read as an empty dashboard.
  if (!json.is_object()) throw JsonTypeError("data", "an object");
  PortfolioDashboard d;
  d.hasPortfolio = flagRule(json, "hasPortfolio");
  d.portfolioCount = optionalCountRule(json, "portfolioCount");
  d.portfolio = optionalObjectRule<PortfolioSummary>(json, "portfolio");
  d.overview = optionalObjectRule<PortfolioOverview>(json, "overview");
  // Performance, clarity and exposure are always there, filled with defaults when absent, whereas
  // the portfolio and overview above stay empty optionals.
  d.performance = objectRule<PortfolioPerformance>(json, "performance");
  d.transactions = sharedListRule<PortfolioTransactionItem>(json, "transactions");
  d.holdings = sharedListRule<PortfolioHolding>(json, "holdings");
  d.clarity = objectRule<PortfolioClarity>(json, "clarity");
  d.exposure = objectRule<PortfolioExposure>(json, "exposure");
  // Keeps the whole object, including members that were only checked or never read. It is reached
  // only after every reader above has succeeded.
  d.data = json;
  return d;
}

QStringList PortfolioDashboard::holdingCurrencies() const {
  // The set removes duplicates and sorts in one go: " usd", "USD" and "eur" end as EUR, USD.
  std::set<QString> seen;
  for (const PortfolioHolding &h : holdings) {
    if (!h.currency) continue;
    const QString code = h.currency->trimmed().toUpper();
    if (!code.isEmpty()) seen.insert(code);
  }
  QStringList out;
  for (const QString &code : seen) out.append(code);
  return out;
}

bool PortfolioDashboard::hasMixedCurrencies() const {
  const QStringList currencies = holdingCurrencies();
  const QString base = portfolio ? portfolio->baseCurrency.trimmed().toUpper() : QString();
  // Without a base there is nothing to compare with, so only the number of currencies counts: EUR
  // alone is not mixed, EUR with USD is. With base USD, EUR alone is already mixed. Holdings
  // without a currency play no part either way.
  if (base.isEmpty()) return currencies.size() > 1;
  return std::any_of(currencies.begin(), currencies.end(), [&base](const QString &c) { return c != base; });
}

PortfolioCsvImportRow PortfolioCsvImportRow::fromJson(const Json &json) {
  PortfolioCsvImportRow r;
  r.lineNumber = countRule(json, "lineNumber");
  r.ticker = textRule(json, "ticker");
  r.side = optionalTextRule(json, "side");
  // Units and price stay optional so that a row lacking them is not taken for one with zeros.
  r.units = lenientRule(json, "units");
  r.pricePerUnit = lenientRule(json, "pricePerUnit");
  // A row without a status counts as failed, since isError compares with this same text.
  r.status = textRule(json, "status", QStringLiteral("error"));
  r.message = optionalTextRule(json, "message");
  (void)optionalTextRule(json, "assetType");
  return r;
}

// Like the dashboard, this refuses a non-object, which would otherwise read as an import of zero
// rows. The counts are taken as sent and not compared with the rows; "detectedColumns" and
// "totalRows" are checked but not kept.
PortfolioCsvImportResult PortfolioCsvImportResult::fromJson(const Json &json) {
  if (!json.is_object()) throw JsonTypeError("data", "an object");
  PortfolioCsvImportResult r;
  (void)textListRule(json, "detectedColumns");
  (void)countRule(json, "totalRows");
  r.acceptedRows = countRule(json, "acceptedRows");
  r.rejectedRows = countRule(json, "rejectedRows");
  r.importedRows = countRule(json, "importedRows");
  r.rows = listRule<PortfolioCsvImportRow>(json, "rows");
  return r;
}

}  // namespace tarvolo
