#pragma once

#include "models/company/company_list_enrichment_model.h"
#include "models/common/json.h"
#include "models/company/company_model.h"
#include "models/market/candle_model.h"
#include "widgets/charts/sparkline.h"  // SparklineLook, sparklineLook

#include <QString>

#include <optional>
#include <vector>

namespace tarvolo {

// The valuation line of a row: the price and, when it can be told, the
// verdict against the DCF value ("1.5x overvalued", "1.3x undervalued").
struct ValuationLine {
  double price = 0;
  QString priceText;
  std::optional<QString> verdict;
  bool overvalued = false;
  bool operator==(const ValuationLine &) const = default;
};

// From the row's valuation entry {"price", "dcf", "dcfDiff"} (null when none
// is loaded), the company's own figures and its candles' last close.
ValuationLine companyValuationLine(const Company &company, const CompanyValuation *valuation, const std::vector<Candle> *candles);

// The senators' buys and sells of the ticker's entry as the row writes them
// ("+4", "-2"); none without an entry. A count the entry lacks is 0; one
// that is no count (below zero, not whole-number sized, no number) reads "N/A".
struct SenatorsLine {
  QString buys;
  QString sells;
  bool operator==(const SenatorsLine &) const = default;
};
std::optional<SenatorsLine> companySenatorsLine(const CongressTradingSummary *senators);

// "Waiting...", "Trades: N" or "No trades found".
QString companyTradesLine(bool isWaiting, std::optional<int> tradesCount);

// "Mkt cap $2.50T"; none without a market cap; "Mkt cap N/A" for one that
// is below zero or beyond any market's size.
std::optional<QString> companyMarketCapText(const Company &company);

}  // namespace tarvolo
