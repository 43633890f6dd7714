/*
 * Turns one earnings report from JSON into an Earnings value and back. A single table, built on
 * first use, lists the keys and form of the fields and serves both fromJson and toJson. Reading
 * has two stages: the fields are filled first, then the closing callback builds a missing id and
 * derives surprises from the figures already read. Some steps use the result of an earlier one, so
 * their order matters.
 */
#include "models/company/earnings_model.h"

#include "models/common/record_table_impl.h"

#include <cmath>

namespace tarvolo {

namespace {
// Surprise in percent of the estimate. The estimate's magnitude is the base, so
// beating a negative estimate reads as a positive surprise.
std::optional<double> surprisePercent(const std::optional<double> &surprise, const std::optional<double> &estimate) {
  // Dividing by a zero estimate would give infinity or NaN, so the result stays empty, as it does
  // when either input is absent.
  if (!surprise || !estimate || *estimate == 0) return std::nullopt;
  // A surprise of 0.05 on an estimate of -0.20 gives 0.05 / 0.20 * 100 = 25; the signed base would
  // turn that into -25.
  return *surprise / std::fabs(*estimate) * 100;
}
}  // namespace

const records::Table<Earnings> &Earnings::table() {
  using F = records::Fields<Earnings>;
  static const records::Table<Earnings> table(
      "Earnings",
      {
          F::custom({}, nullptr, "id", [](const Earnings &e) { return Json(e.id.toStdString()); }),
          F::date({"createdAt"}, &Earnings::createdAt).orNow(),
          F::date({"updatedAt"}, &Earnings::updatedAt).orNow(),
          F::textForm({"companyId", "company_id"}, &Earnings::companyId).orDefault(QString()),
          F::textForm({"ticker", "symbol"}, &Earnings::ticker).orDefault(QString()),
          F::date({"date", "reportDate", "fiscalDateEnding"}, &Earnings::date).orNow(),
          F::text({"period", "fiscalPeriod", "fiscalQuarter"}, &Earnings::period).firstPresent().orDefault(QString()),
          F::lenientDouble({"actualEPS", "eps", "epsActual"}, &Earnings::actualEPS),
          F::lenientDouble({"estimatedEPS", "epsEstimated", "epsEstimate"}, &Earnings::estimatedEPS),
          F::lenientNumber({"actualRevenue", "revenue"}, &Earnings::actualRevenue).asText(),
          F::lenientNumber({"estimatedRevenue", "revenueEstimated", "revenueEstimate"}, &Earnings::estimatedRevenue).asText(),
          F::textForm({"fiscalYear"}, &Earnings::fiscalYear),
          F::textForm({"fiscalQuarter"}, &Earnings::fiscalQuarter),
          // The report date falls back to the record's date (read just above).
          F::custom(
              {"reportDate"},
              [](Earnings &e, const records::FieldValues &v) { e.reportDate = BaseModel::parseDateTime(v[0]).value_or(e.date); },
              "reportDate", [](const Earnings &e) { return Json(e.reportDate.toIso8601()); }),
          F::textForm({"reportTime", "time"}, &Earnings::reportTime),
          F::lenientDouble({"epsSurprise"}, &Earnings::epsSurprise),
          F::lenientDouble({"epsSurprisePercent"}, &Earnings::epsSurprisePercent),
          F::lenientNumber({"revenueSurprise"}, &Earnings::revenueSurprise).asText(),
          F::lenientDouble({"revenueSurprisePercent"}, &Earnings::revenueSurprisePercent),
      },
      [](Earnings &e, const records::Table<Earnings>::Context &ctx) {
        // The id entry in the table has no reader, because the fallback needs ticker and date,
        // which must be filled before it can be built.
        const JsonView id = ctx.value("id");
        e.id = id.isMissing() ? e.ticker + u'-' + e.date.toIso8601String() : QString::fromStdString(textForm(id));
        // A surprise that was sent wins over the difference. With none sent, 1.50 actual against
        // 1.25 estimated gives 0.25.
        if (!e.epsSurprise && e.actualEPS && e.estimatedEPS) e.epsSurprise = *e.actualEPS - *e.estimatedEPS;
        // Must follow the line above: a surprise derived there is the input here. One sent without
        // an actual figure also yields a percentage.
        if (!e.epsSurprisePercent) e.epsSurprisePercent = surprisePercent(e.epsSurprise, e.estimatedEPS);
        if (!e.revenueSurprise && e.actualRevenue && e.estimatedRevenue) {
          e.revenueSurprise = *e.actualRevenue - *e.estimatedRevenue;
        }
        // Revenue of 95 against an estimate of 100 has a surprise of -5 by now, which gives -5
        // percent.
        if (!e.revenueSurprisePercent) e.revenueSurprisePercent = surprisePercent(e.revenueSurprise, e.estimatedRevenue);
      },
      {"id"});
  return table;
}

Earnings Earnings::fromJson(const Json &json) { return table().read(json); }
Json Earnings::toJson() const { return table().write(*this); }

template class records::Table<Earnings>;

}  // namespace tarvolo
