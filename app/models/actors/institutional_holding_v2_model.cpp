/*
 * Converts institutional positions between JSON and InstitutionalHoldingV2 through one static
 * field table, which starts with the base fields and adds those of the holding. Share counts and
 * amounts are big integers and are read strictly, so a malformed one makes the whole read fail
 * instead of turning into zero. The institution type has a hand-written field that joins the two
 * text functions to the table.
 */
#include "models/actors/institutional_holding_v2_model.h"

#include "models/common/record_table_impl.h"
#include "models/trade/record_rules.h"

namespace tarvolo {

namespace {
constexpr EnumNames<InstitutionType, 7> kInstitutionTypeTexts{{{{InstitutionType::hedgeFund, "HEDGE_FUND"},
                                                                {InstitutionType::mutualFund, "MUTUAL_FUND"},
                                                                {InstitutionType::pensionFund, "PENSION_FUND"},
                                                                {InstitutionType::investmentAdvisor, "INVESTMENT_ADVISOR"},
                                                                {InstitutionType::insuranceCompany, "INSURANCE_COMPANY"},
                                                                {InstitutionType::bank, "BANK"},
                                                                {InstitutionType::other, "OTHER"}}}};
}  // namespace

InstitutionType institutionTypeFromText(std::string_view text) {
  // Upper-casing comes first because the lookup table holds upper-case keys: "hedge_fund" is found
  // as "HEDGE_FUND", whereas "Hedge Fund" with a space becomes other. The temporary string lives
  // until the end of the full expression, so the lookup can work on a view of it.
  return kInstitutionTypeTexts.find(rules::upper(text)).value_or(InstitutionType::other);
}
QString institutionTypeText(InstitutionType type) { return kInstitutionTypeTexts.qname(type); }

const records::Table<InstitutionalHoldingV2> &InstitutionalHoldingV2::table() {
  using R = InstitutionalHoldingV2;
  using F = records::Fields<R>;
  using RF = RuleFields<R>;
  // No step runs after the fields are read, so changeInShares and changePercent are taken as sent
  // and are not checked against shares and previousShares.
  static const records::Table<R> table(
      "InstitutionalHoldingV2",
      {
          F::base(),
          {
              F::text({"ticker"}, &R::ticker),
              F::text({"institutionName"}, &R::institutionName),
              F::text({"institutionCik"}, &R::institutionCik),
              F::custom(
                  {"institutionType"},
                  [](R &r, const records::FieldValues &v) {
                    // An unknown type is tolerated but a missing one is not: the text is required
                    // here, and only then mapped. The writer below emits the canonical form, so
                    // "bank" comes back as "BANK" and an unknown text as "OTHER".
                    r.institutionType = institutionTypeFromText(jsonread::text(v[0], "institutionType").toStdString());
                  },
                  "institutionType", [](const R &r) -> Json { return institutionTypeText(r.institutionType).toStdString(); }),
              F::date({"reportDate"}, &R::reportDate).orNow(),
              F::date({"filingDate"}, &R::filingDate).orNow(),
              F::text({"formType"}, &R::formType).orDefault(QStringLiteral("13F")),
              RF::strictBigInt("shares", &R::shares),
              RF::strictBigInt("value", &R::value),
              F::number({"percentOfPortfolio"}, &R::percentOfPortfolio),
              F::number({"percentOfShares"}, &R::percentOfShares),
              RF::strictBigInt("previousShares", &R::previousShares),
              RF::strictBigInt("changeInShares", &R::changeInShares),
              F::number({"changePercent"}, &R::changePercent),
              RF::strictBigInt("putShares", &R::putShares),
              RF::strictBigInt("callShares", &R::callShares),
          },
      });
  return table;
}

InstitutionalHoldingV2 InstitutionalHoldingV2::fromJson(const Json &json) { return table().read(json); }
InstitutionalHoldingV2 InstitutionalHoldingV2::fromJson(const JsonView &json) { return table().read(json); }
Json InstitutionalHoldingV2::toJson() const { return table().write(*this); }

template class records::Table<InstitutionalHoldingV2>;

}  // namespace tarvolo
