#pragma once

#include "models/common/date_time.h"
#include "models/common/json.h"
#include "models/market/exposure_item_model.h"
#include "models/market/valuation_summary_model.h"

#include <QString>
#include <QList>
#include <QStringList>

#include <optional>
#include <vector>

namespace tarvolo {

// The records of the portfolio dashboard (the "data" of GET "/portfolio") and
// of the CSV import answer. Read-only values. Reading rules: text members
// must be JSON strings (another kind fails the read with JsonTypeError);
// "lenient" numbers also take decimal text and never fail; "strict" numbers
// and counts must be JSON numbers; a date that does not read stays absent.

struct PortfolioSummary {
  QString name = QStringLiteral("Portfolio");
  QString baseCurrency = QStringLiteral("USD");
  bool isDefault = false;
  static PortfolioSummary fromJson(const Json &json);
};

struct PortfolioOverview {
  double totalValue = 0;
  double totalCostBasis = 0;
  double unrealizedGainLoss = 0;
  double unrealizedGainLossPct = 0;
  qint64 holdingsCount = 0;
  static PortfolioOverview fromJson(const Json &json);
};

struct PortfolioPerformancePoint {
  std::optional<DateTime> date;  // absent when the text does not read as a date
  double value = 0;
  double investedCapital = 0;
  static PortfolioPerformancePoint fromJson(const Json &json);
};

struct PortfolioPerformance {
  std::vector<PortfolioPerformancePoint> points;
  double startValue = 0;
  double endValue = 0;
  double changeAmount = 0;
  double changePct = 0;
  static PortfolioPerformance fromJson(const Json &json);
};

struct PortfolioTransactionItem {
  QString id;
  QString ticker;
  QString assetType = QStringLiteral("STOCK");
  QString side = QStringLiteral("BUY");
  double units = 0;
  double pricePerUnit = 0;
  std::optional<double> fees;
  std::optional<QString> notes;
  std::optional<DateTime> executedAt;  // absent when it does not read
  std::optional<QString> currency;
  static PortfolioTransactionItem fromJson(const Json &json);
  // "buy" in any case.
  bool isBuy() const;
};

struct PortfolioHolding {
  QString ticker;
  QString name;
  QString assetType = QStringLiteral("STOCK");
  bool isEtf = false;
  double units = 0;
  double marketValue = 0;
  double unrealizedGainLoss = 0;
  double allocationPct = 0;
  std::optional<QString> country;
  std::optional<QString> sector;
  std::optional<QString> currency;
  QString displayCurrency = QStringLiteral("USD");
  double nativeMarketValue = 0;
  std::optional<ValuationSummary> valuation;
  static PortfolioHolding fromJson(const Json &json);
};

struct PortfolioValuationTilt {
  double undervaluedPct = 0;
  double fairValuePct = 0;
  double overvaluedPct = 0;
  double unknownPct = 0;
  static PortfolioValuationTilt fromJson(const Json &json);
};

struct PortfolioConcentration {
  std::optional<ExposureItem> topCompany;
  std::optional<ExposureItem> topSector;
  std::optional<ExposureItem> topCountry;
  static PortfolioConcentration fromJson(const Json &json);
};

struct PortfolioOverlapItem {
  QString label;
  double portfolioPercentage = 0;
  qint64 sourceCount = 0;
  QStringList sourceTickers;
  static PortfolioOverlapItem fromJson(const Json &json);
};

struct PortfolioHiddenPositionItem {
  QString label;
  double portfolioPercentage = 0;
  qint64 sourceCount = 0;
  QStringList sourceTickers;
  bool isAlsoHeldDirectly = false;
  static PortfolioHiddenPositionItem fromJson(const Json &json);
};

struct PortfolioClarityAction {
  QString id{};
  QString severity = QStringLiteral("low");
  QString title{};
  QString description{};
  static PortfolioClarityAction fromJson(const Json &json);
};

struct PortfolioClarity {
  std::vector<PortfolioClarityAction> actions;
  std::vector<PortfolioHiddenPositionItem> hiddenPositions;
  std::vector<PortfolioOverlapItem> overlaps;
  PortfolioValuationTilt valuationTilt;
  PortfolioConcentration concentration;
  static PortfolioClarity fromJson(const Json &json);
};

enum class PortfolioExposureDimension { companies, sectors, countries, industries };

struct PortfolioExposure {
  std::vector<ExposureItem> companies;
  std::vector<ExposureItem> sectors;
  std::vector<ExposureItem> countries;
  std::vector<ExposureItem> industries;
  QStringList insights;
  static PortfolioExposure fromJson(const Json &json);
  const std::vector<ExposureItem> &items(PortfolioExposureDimension dimension) const;
};

// The user's default portfolio as the backend describes it.
struct PortfolioDashboard {
  bool hasPortfolio = false;             // the JSON literal true only
  std::optional<qint64> portfolioCount;  // a JSON number, truncated; another kind fails the read
  std::optional<PortfolioSummary> portfolio;
  std::optional<PortfolioOverview> overview;
  PortfolioPerformance performance;
  QList<PortfolioTransactionItem> transactions;  // shared by the screen's list models
  QList<PortfolioHolding> holdings;
  PortfolioClarity clarity;
  PortfolioExposure exposure;
  Json data = Json::object();  // the dashboard object as received

  // Throws JsonTypeError as the reading rules say.
  static PortfolioDashboard fromJson(const Json &json);

  // The holdings' currencies trimmed and upper-cased, without blanks and
  // duplicates, in ascending order.
  QStringList holdingCurrencies() const;
  // Against the summary's base currency; without one, more than one currency.
  bool hasMixedCurrencies() const;
};

struct PortfolioCsvImportRow {
  qint64 lineNumber = 0;
  QString ticker;
  std::optional<QString> side;
  std::optional<double> units;
  std::optional<double> pricePerUnit;
  QString status = QStringLiteral("error");  // "error", "imported", anything else: ready
  std::optional<QString> message;
  static PortfolioCsvImportRow fromJson(const Json &json);
  bool isError() const { return status == QLatin1String("error"); }
};

struct PortfolioCsvImportResult {
  qint64 acceptedRows = 0;
  qint64 rejectedRows = 0;
  qint64 importedRows = 0;
  std::vector<PortfolioCsvImportRow> rows;
  // False for a real import the server accepted whose answer did not read:
  // rows were imported, how many is unknown.
  bool readable = true;
  static PortfolioCsvImportResult fromJson(const Json &json);
};

}  // namespace tarvolo
