/*
 * Reads and writes a discounted cash flow result through one key table shared by fromJson() and
 * toJson(). The valuation is taken as delivered: neither the upside nor the equity value is
 * recalculated, so the figures agree only as far as the source does.
 */
#include "models/actors/dcf_analysis_model.h"

#include "models/common/record_table_impl.h"
#include "models/trade/record_rules.h"

namespace tarvolo {

const records::Table<DCFAnalysis> &DCFAnalysis::table() {
  using R = DCFAnalysis;
  using F = records::Fields<R>;
  // A missing dcfValue or stockPrice reads as 0, so check stockPrice for zero before dividing by
  // it. The lenient amounts are written as text through asText(), while rates such as wacc stay
  // strict JSON numbers. The recommendation is kept as free text with "HOLD" when absent; it is
  // not mapped to AnalystRating.
  static const records::Table<R> table(
      "DCFAnalysis",
      {
          F::text({"id"}, &R::id).orDefault(QString()),
          F::date({"createdAt"}, &R::createdAt).orNow(),
          F::date({"updatedAt"}, &R::updatedAt).orNow(),
          F::text({"companyId"}, &R::companyId).orDefault(QString()),
          F::text({"ticker"}, &R::ticker).orDefault(QString()),
          F::date({"date"}, &R::date).orNow(),
          F::number({"dcfValue"}, &R::dcfValue).orDefault(0.0),
          F::number({"stockPrice"}, &R::stockPrice).orDefault(0.0),
          F::number({"upside"}, &R::upside),
          F::number({"upsidePercent"}, &R::upsidePercent),
          F::text({"recommendation"}, &R::recommendation).orDefault(QStringLiteral("HOLD")),
          F::lenientDouble({"enterpriseValue"}, &R::enterpriseValue).asText(),
          F::lenientDouble({"equityValue"}, &R::equityValue).asText(),
          F::lenientDouble({"sharesOutstanding"}, &R::sharesOutstanding).asText(),
          F::lenientDouble({"freeCashFlow"}, &R::freeCashFlow).asText(),
          F::number({"wacc"}, &R::wacc),
          F::lenientDouble({"terminalValue"}, &R::terminalValue).asText(),
          F::number({"growthRate"}, &R::growthRate),
          F::number({"discountRate"}, &R::discountRate),
          RuleFields<R>::object("assumptions", &R::assumptions),
      });
  return table;
}

DCFAnalysis DCFAnalysis::fromJson(const Json &json) { return table().read(json); }
DCFAnalysis DCFAnalysis::fromJson(const JsonView &json) { return table().read(json); }
Json DCFAnalysis::toJson() const { return table().write(*this); }

// Instantiated here because this source file includes the table's implementation.
template class records::Table<DCFAnalysis>;

}  // namespace tarvolo
