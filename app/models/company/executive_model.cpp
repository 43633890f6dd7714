/*
 * Reads an officer's record from JSON that may use several spellings for a key, and writes it back
 * under one fixed set. Field readers fill in values and defaults first; the closing callback then
 * completes the id and the company id from fields that are final by that point.
 */
#include "models/company/executive_model.h"

#include "models/common/record_table_impl.h"

namespace tarvolo {

const records::Table<Executive> &Executive::table() {
  using F = records::Fields<Executive>;
  using E = Executive;
  static const records::Table<E> table(
      "Executive",
      {
          // "id": its text form; without one, ticker "_" name (set when the rest is read).
          F::textForm({"id"}, &E::id).orDefault(QString()),
          F::date({"createdAt"}, &E::createdAt).orNow(),
          F::date({"updatedAt"}, &E::updatedAt).orNow(),
          F::textForm({"companyId", "company_id", "company"}, &E::companyId).nonEmpty().orDefault(QString()),
          F::textForm({"ticker"}, &E::ticker).orDefault(QString()),
          F::textForm({"name", "executiveName", "executive_name", "fullName", "full_name"}, &E::name)
              .nonEmpty()
              .orDefault(QStringLiteral("Unknown")),
          F::textForm({"title", "executiveTitle", "executive_title", "position", "role"}, &E::title)
              .nonEmpty()
              .orDefault(QStringLiteral("Executive")),
          F::custom(
              {"pay", "totalCompensation"},
              [](E &e, const records::FieldValues &v) {
                // The second key counts only when "pay" is missing. If "pay" is present but cannot
                // be parsed, totalCompensation is not tried and pay stays empty.
                const JsonView &value = v[0].isMissing() ? v[1] : v[0];
                // An amount above 9223372036854775807 is stored as that number and does not wrap
                // to a negative one.
                if (const auto big = BaseModel::parseBigInt(value)) e.pay = big->toInt64Saturating();
              },
              "pay", [](const E &e) { return e.pay ? Json(std::to_string(*e.pay)) : Json(nullptr); }),
          F::textForm({"currencyPay", "compensationCurrency", "currency"}, &E::currencyPay).nonEmpty(),
          F::text({"gender"}, &E::gender),
          F::integer({"yearBorn"}, &E::yearBorn),
          F::date({"titleSince", "since", "startDate"}, &E::titleSince).firstPresent(),
      },
      [](E &e, const records::Table<E>::Context &ctx) {
        // Asks the document and not e.id, so an empty id that was sent is kept. Ticker ABC without
        // any name gives ABC_Unknown, since the name default is already in place.
        if (ctx.value("id").isMissing()) e.id = e.ticker + u'_' + e.name;
        if (e.companyId.isEmpty()) e.companyId = e.ticker;
      });
  return table;
}

Executive Executive::fromJson(const Json &json) { return table().read(json); }
Json Executive::toJson() const { return table().write(*this); }

template class records::Table<Executive>;

}  // namespace tarvolo
