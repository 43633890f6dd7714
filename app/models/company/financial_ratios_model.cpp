/*
 * Converts financial ratios between JSON and FinancialRatios, and builds the same type from a
 * document of averages. The regular path goes through a table generated from a macro list of
 * figures, each read under its own name. The averages path bypasses that table: it tries several
 * aliases for a ratio and accepts either a plain number or an object of statistics.
 */
#include "models/company/financial_ratios_model.h"

#include "models/common/record_table_impl.h"
#include "models/company/financial_averages.h"

namespace tarvolo {

const records::Table<FinancialRatios> &FinancialRatios::table() {
  using F = records::Fields<FinancialRatios>;
  // The macro turns each listed name into both the JSON key and the member pointer, so renaming a
  // member also changes the key that is read and written.
  static const records::Table<FinancialRatios> table(
      "FinancialRatios",
      {
          F::base(),
          {
              F::text({"financialStatementId"}, &FinancialRatios::financialStatementId),
              F::date({"date", "periodEnd", "periodDate"}, &FinancialRatios::date).firstPresent(),
#define TARVOLO_FIGURE(name) F::lenientNumber({#name}, &FinancialRatios::name),
              TARVOLO_FINANCIAL_RATIOS_FIGURES(TARVOLO_FIGURE)
#undef TARVOLO_FIGURE
          },
      });
  return table;
}

FinancialRatios FinancialRatios::fromJson(const Json &json) { return table().read(json); }
Json FinancialRatios::toJson() const { return table().write(*this); }

// Exposes the shared extraction for a single value; the fixed key only serves the error raised for
// a statistic that is not a number.
std::optional<double> FinancialRatios::extractAverage(const JsonView &value, bool preferMedian) {
  return financial_averages::extract(value, preferMedian, "average");
}

FinancialRatios FinancialRatios::fromAverages(const Json &json) {
  const JsonView source = financial_averages::source(JsonView::of(json));
  FinancialRatios r;
  r.createdAt = DateTime::now();
  r.updatedAt = DateTime::now();
  // A fixed id marks the result as an average, so two results from different documents share it
  // and cannot be told apart by id.
  r.id = QStringLiteral("average-ratios");
  r.financialStatementId = QStringLiteral("average");
  struct Average {
    std::optional<double> FinancialRatios::*field;
    std::initializer_list<std::string_view> aliases;
    bool preferMedian;
  };
  // Price to earnings is the one ratio that prefers the median. Given median 18 and average 25
  // under "peRatio" it takes 18, while the same object under "pbRatio" gives 25.
  const Average averages[] = {
      {&FinancialRatios::priceToEarnings, {"priceToEarnings", "peRatio", "pe"}, true},
      {&FinancialRatios::priceToBook, {"priceToBook", "pbRatio", "pb", "ptbRatio"}, false},
      {&FinancialRatios::priceToSales, {"priceToSales", "psRatio", "ps", "priceToSalesRatio"}, false},
      {&FinancialRatios::priceToCashFlow, {"priceToCashFlow", "pcfRatio"}, false},
      {&FinancialRatios::priceToFreeCashFlow, {"priceToFreeCashFlow", "pfcfRatio"}, false},
      {&FinancialRatios::pegRatio, {"pegRatio", "peg"}, false},
      {&FinancialRatios::evToRevenue, {"evToRevenue", "evRevenue", "evToSales"}, false},
      {&FinancialRatios::evToEBITDA, {"evToEBITDA", "evEbitda", "enterpriseValueOverEBITDA"}, false},
      {&FinancialRatios::evToEBIT, {"evToEBIT", "evEbit"}, false},
      {&FinancialRatios::evToFCF, {"evToFCF", "evFcf", "evToFreeCashFlow"}, false},
      {&FinancialRatios::returnOnAssets, {"returnOnAssets", "roa"}, false},
      {&FinancialRatios::returnOnEquity, {"returnOnEquity", "roe"}, false},
      {&FinancialRatios::returnOnCapitalEmployed, {"returnOnCapitalEmployed", "roce"}, false},
      {&FinancialRatios::grossProfitMargin, {"grossProfitMargin"}, false},
      {&FinancialRatios::operatingProfitMargin, {"operatingProfitMargin"}, false},
      {&FinancialRatios::netProfitMargin, {"netProfitMargin"}, false},
      {&FinancialRatios::dividendYield, {"dividendYield"}, false},
      {&FinancialRatios::dividendPayoutRatio, {"dividendPayoutRatio"}, false},
      {&FinancialRatios::currentRatio, {"currentRatio"}, false},
      {&FinancialRatios::quickRatio, {"quickRatio"}, false},
      {&FinancialRatios::debtToEquity, {"debtToEquity"}, false},
      {&FinancialRatios::interestCoverage, {"interestCoverage"}, false},
  };
  for (const Average &a : averages) {
    // Declared inside the loop so that a ratio without a match starts with an empty key and not
    // with the one found for the previous ratio.
    std::string_view key;
    // The first alias present decides, even if its value is unusable: "priceToEarnings" holding a
    // text and "pe" holding 20 leave the ratio empty.
    const JsonView v = financial_averages::firstPresent(source, a.aliases, &key);
    // Needs no check for a missing value, because extract returns empty for it before it looks at
    // the key.
    r.*a.field = financial_averages::extract(v, a.preferMedian, key);
  }
  return r;
}

template class records::Table<FinancialRatios>;

}  // namespace tarvolo
