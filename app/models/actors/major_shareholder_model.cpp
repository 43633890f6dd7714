/*
 * Converts large shareholders between JSON and MajorShareholder through one static field table
 * made of the base fields and the holder's own. The shareholder type passes through the two text
 * functions in this file, and the figures are read leniently, so a bad number does not reject the
 * record.
 */
#include "models/actors/major_shareholder_model.h"

#include "models/actors/congressional_trading_model.h"
#include "models/common/record_table_impl.h"

namespace tarvolo {

namespace {
constexpr EnumNames<ShareholderType, 3> kShareholderTypeTexts{{{{ShareholderType::individual, "INDIVIDUAL"},
                                                                {ShareholderType::institution, "INSTITUTION"},
                                                                {ShareholderType::insider, "INSIDER"}}}};
}  // namespace

ShareholderType shareholderTypeFromText(std::string_view text) {
  // The lookup does not fold case, so "insider" in lower case becomes institution, just like an
  // unknown text, and is written back as "INSTITUTION".
  return kShareholderTypeTexts.find(text).value_or(ShareholderType::institution);
}
QString shareholderTypeText(ShareholderType type) { return kShareholderTypeTexts.qname(type); }

const records::Table<MajorShareholder> &MajorShareholder::table() {
  using R = MajorShareholder;
  using F = records::Fields<R>;
  using RF = RuleFields<R>;
  // The fallback text "INSTITUTION" matches both the member's initial value and the fallback in
  // shareholderTypeFromText; change the three together. The change in shares is read as sent, not
  // computed from the two counts.
  static const records::Table<R> table(
      "MajorShareholder",
      {
          F::base(),
          {
              F::text({"ticker"}, &R::ticker),
              F::text({"shareholderName"}, &R::shareholderName),
              actorEnumField("shareholderType", &R::shareholderType, shareholderTypeFromText, shareholderTypeText,
                             "INSTITUTION"),
              F::text({"shareholderCik"}, &R::shareholderCik),
              F::date({"reportDate"}, &R::reportDate).orNow(),
              RF::lenientInt64({"shares"}, &R::shares),
              F::lenientDouble({"percentOfShares"}, &R::percentOfShares).orDefault(0.0),
              RF::lenientInt64({"value"}, &R::value),
              RF::lenientInt64({"previousShares"}, &R::previousShares),
              RF::lenientInt64({"changeInShares"}, &R::changeInShares),
          },
      });
  return table;
}

MajorShareholder MajorShareholder::fromJson(const Json &json) { return table().read(json); }
MajorShareholder MajorShareholder::fromJson(const JsonView &json) { return table().read(json); }
Json MajorShareholder::toJson() const { return table().write(*this); }

template class records::Table<MajorShareholder>;

}  // namespace tarvolo
