/*
 * Converts financial metrics between JSON and FinancialMetrics, and builds the same type from a
 * document of averages. Most of the table and of copyWith is generated from the two figure lists
 * in the header, so a figure added there reaches the struct, the reader, the writer and copyWith
 * together. The alias list in fromAverages is kept by hand and covers only some of the figures.
 */
#include "models/company/financial_metrics_model.h"

#include "models/common/record_table_impl.h"
#include "models/company/financial_averages.h"

#include <cmath>
#include <limits>

namespace tarvolo {

namespace {
template <class F, class M>
records::Field<FinancialMetrics> metricsFigure(std::string_view key, M member, bool asText) {
  // The member name is the only accepted key; aliases exist only for averages.
  auto f = F::lenientNumber({key}, member);
  return asText ? f.asText() : f;
}
}  // namespace

const records::Table<FinancialMetrics> &FinancialMetrics::table() {
  using F = records::Fields<FinancialMetrics>;
  // The lists are expanded on both sides of the integer score, which keeps the table in the order
  // of the struct. The entry X(netDebt, Text) becomes a call with the key "netDebt", that member
  // and true, so it is written as text.
  static const records::Table<FinancialMetrics> table(
      "FinancialMetrics",
      {
          F::base(),
          {
              F::text({"financialStatementId"}, &FinancialMetrics::financialStatementId),
              F::date({"date", "periodEnd", "periodDate"}, &FinancialMetrics::date).firstPresent(),
#define TARVOLO_FIGURE(name, form) metricsFigure<F>(#name, &FinancialMetrics::name, std::string_view(#form) == "Text"),
              TARVOLO_FINANCIAL_METRICS_FIGURES_A(TARVOLO_FIGURE)  //
              F::integer({"piotroskiFScore"}, &FinancialMetrics::piotroskiFScore),
              TARVOLO_FINANCIAL_METRICS_FIGURES_B(TARVOLO_FIGURE)
#undef TARVOLO_FIGURE
          },
      });
  return table;
}

FinancialMetrics FinancialMetrics::fromJson(const Json &json) { return table().read(json); }
Json FinancialMetrics::toJson() const { return table().write(*this); }

// Ignores a median: an object with median 1 and average 2 gives 2.
std::optional<double> FinancialMetrics::extractAverage(const JsonView &value) {
  return financial_averages::extract(value, false, "average");
}

FinancialMetrics FinancialMetrics::copyWith(const FinancialMetricsChanges &changes) const {
  FinancialMetrics m = *this;
// An empty change means no change, so copyWith cannot clear a figure. The id, the dates and the
// statement id are carried over as they are.
#define TARVOLO_APPLY(name, form) \
  if (changes.name) m.name = changes.name;
  TARVOLO_FINANCIAL_METRICS_FIGURES_A(TARVOLO_APPLY)
  TARVOLO_FINANCIAL_METRICS_FIGURES_B(TARVOLO_APPLY)
#undef TARVOLO_APPLY
  if (changes.piotroskiFScore) m.piotroskiFScore = changes.piotroskiFScore;
  return m;
}

FinancialMetrics FinancialMetrics::fromAverages(const Json &json) {
  const JsonView source = financial_averages::source(JsonView::of(json));
  FinancialMetrics r;
  r.createdAt = DateTime::now();
  r.updatedAt = DateTime::now();
  r.id = QStringLiteral("average-metrics");
  r.financialStatementId = QStringLiteral("average");
  struct Average {
    // The score is an integer member, which this pointer type cannot address; its row holds
    // nullptr instead.
    std::optional<double> FinancialMetrics::*field;
    std::initializer_list<std::string_view> aliases;
  };
  // Aliases stand in order of preference. Their backing arrays live as long as this local array,
  // so an entry must not be copied out of the function.
  const Average averages[] = {
      {&FinancialMetrics::returnOnAssets, {"returnOnAssets", "roa"}},
      {&FinancialMetrics::returnOnEquity, {"returnOnEquity", "roe"}},
      {&FinancialMetrics::returnOnInvestedCapital, {"returnOnInvestedCapital", "roic"}},
      {&FinancialMetrics::returnOnCapitalEmployed, {"returnOnCapitalEmployed", "roce"}},
      {&FinancialMetrics::returnOnTangibleAssets, {"returnOnTangibleAssets"}},
      {&FinancialMetrics::bookValuePerShare, {"bookValuePerShare"}},
      {&FinancialMetrics::tangibleBookValuePerShare, {"tangibleBookValuePerShare"}},
      {&FinancialMetrics::revenuePerEmployee, {"revenuePerEmployee"}},
      {&FinancialMetrics::profitPerEmployee, {"profitPerEmployee"}},
      {&FinancialMetrics::grahamNumber, {"grahamNumber"}},
      {&FinancialMetrics::grahamNetNet, {"grahamNetNet"}},
      {&FinancialMetrics::netCurrentAssetValuePerShare, {"netCurrentAssetValuePerShare"}},
      {nullptr, {"piotroskiFScore"}},
      {&FinancialMetrics::altmanZScore, {"altmanZScore"}},
      {&FinancialMetrics::researchAndDevelopmentToRevenue, {"researchAndDevelopmentToRevenue"}},
      {&FinancialMetrics::sgaToRevenue, {"sgaToRevenue"}},
      {&FinancialMetrics::capexToRevenue, {"capexToRevenue"}},
      {&FinancialMetrics::capexToOperatingCashFlow, {"capexToOperatingCashFlow"}},
      {&FinancialMetrics::stockBasedCompensationToRevenue, {"stockBasedCompensationToRevenue"}},
  };
  for (const Average &a : averages) {
    std::string_view key;
    const JsonView v = financial_averages::firstPresent(source, a.aliases, &key);
    // Also guards the access below, since using a null member pointer is undefined.
    if (a.field) {
      r.*a.field = financial_averages::extract(v, false, key);
      continue;
    }
    // piotroskiFScore: an integer score, rounded half away from zero.
    if (v.isMissing()) continue;
    // An absent score has been skipped and stays empty; one that is present without a usable
    // number, such as an empty object, becomes 0.
    const double average = financial_averages::extract(v, false, key).value_or(0.0);
    const double rounded = std::round(average);
    // As a double this literal rounds up to 2^63, one more than the largest 64-bit integer. The
    // comparison must therefore include equality, or the cast would overflow.
    constexpr double kLimit = 9223372036854775807.0;
    // NaN fails both range comparisons and would reach the cast, which is undefined for it, so it
    // is handled first.
    if (std::isnan(rounded)) r.piotroskiFScore = 0;
    else if (rounded >= kLimit) r.piotroskiFScore = std::numeric_limits<std::int64_t>::max();
    else if (rounded <= -kLimit) r.piotroskiFScore = std::numeric_limits<std::int64_t>::min();
    else r.piotroskiFScore = static_cast<std::int64_t>(rounded);
  }
  return r;
}

template class records::Table<FinancialMetrics>;

}  // namespace tarvolo
