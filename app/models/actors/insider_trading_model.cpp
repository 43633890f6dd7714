/*
 * Converts insider trades between JSON and InsiderTrading, and the two enums of a trade between
 * text and value. A single static table describes the members, so fromJson and toJson work from
 * the same list of keys. Its enum fields call the text functions defined above it, which look the
 * text up in constant name tables. Once the members are read, a last step derives the trade's
 * value from price and share count if the payload gave none.
 */
#include "models/actors/insider_trading_model.h"

#include "models/actors/congressional_trading_model.h"
#include "models/common/record_table_impl.h"

#include <cstdlib>

namespace tarvolo {

namespace {

constexpr EnumNames<TransactionCode, 6> kCodeLetters{{{{TransactionCode::purchase, "P"},
                                                       {TransactionCode::sale, "S"},
                                                       {TransactionCode::grant, "A"},
                                                       {TransactionCode::exercise, "M"},
                                                       {TransactionCode::conversion, "C"},
                                                       {TransactionCode::other, "O"}}}};

// These names are what gets written, while kSignificanceTexts is used for reading alone.
// "CRITICAL" therefore reads as veryLarge, is written as "veryLarge", and reads back through this
// table.
constexpr EnumNames<InsiderSignificance, 4> kSignificanceNames{{{{InsiderSignificance::small, "small"},
                                                                 {InsiderSignificance::medium, "medium"},
                                                                 {InsiderSignificance::large, "large"},
                                                                 {InsiderSignificance::veryLarge, "veryLarge"}}}};
constexpr EnumNames<InsiderSignificance, 4> kSignificanceTexts{{{{InsiderSignificance::small, "LOW"},
                                                                 {InsiderSignificance::medium, "MEDIUM"},
                                                                 {InsiderSignificance::large, "HIGH"},
                                                                 {InsiderSignificance::veryLarge, "CRITICAL"}}}};

}  // namespace

// Unknown letters are not kept: "X" reads as other and is written back as "O".
TransactionCode transactionCodeFromText(std::string_view text) { return kCodeLetters.find(text).value_or(TransactionCode::other); }
QString transactionCodeLetter(TransactionCode code) { return kCodeLetters.qname(code); }

InsiderSignificance insiderSignificanceFromText(std::string_view text) {
  // The upper-case texts are tried before the value names, and small is the result when neither
  // table matches. An unknown text is thus a set significance of small, not an empty one.
  return enumWithFallback(text, kSignificanceTexts, kSignificanceNames, InsiderSignificance::small);
}
QString insiderSignificanceName(InsiderSignificance significance) { return kSignificanceNames.qname(significance); }

const records::Table<InsiderTrading> &InsiderTrading::table() {
  using R = InsiderTrading;
  using F = records::Fields<R>;
  using RF = RuleFields<R>;
  static const records::Table<R> table(
      "InsiderTrading",
      {
          F::textForm({"id"}, &R::id).orDefault(QString()),
          F::date({"createdAt"}, &R::createdAt).orNow(),
          F::date({"updatedAt"}, &R::updatedAt).orNow(),
          F::textForm({"companyId"}, &R::companyId).orDefault(QString()),
          F::textForm({"ticker"}, &R::ticker).orDefault(QString()),
          F::date({"transactionDate"}, &R::transactionDate).orNow(),
          F::date({"reportedDate", "filingDate"}, &R::reportedDate).firstPresent().orNow(),
          F::textForm({"insiderName"}, &R::insiderName).orDefault(QStringLiteral("Unknown")),
          F::text({"insiderTitle"}, &R::insiderTitle),
          actorEnumField("transactionCode", &R::transactionCode, transactionCodeFromText, transactionCodeLetter, "O"),
          F::lenientNumber({"pricePerShare"}, &R::pricePerShare),
          RF::lenientInt64({"shares"}, &R::shares),
          F::lenientNumber({"value", "totalValue"}, &R::value).firstPresent().asText(),
          RF::lenientInt64({"sharesOwned", "sharesOwnedAfter"}, &R::sharesOwned),
          actorEnumField("significance", &R::significance, insiderSignificanceFromText, insiderSignificanceName),
          F::text({"form", "formType"}, &R::form),
          F::text({"relationship"}, &R::relationship),
          F::boolean({"isDirect"}, &R::isDirect).orDefault(true),
          F::text({"notes"}, &R::notes),
      },
      [](R &r, const records::Table<R>::Context &) {
        // A value from the payload wins, even if it differs from price times shares. A count of 0
        // leaves the value empty, because shares is not optional and 0 may just mean that no count
        // was given. With a price of 12.5 and -200 shares the value becomes 2500.
        if (!r.value && r.pricePerShare && r.shares != 0) {
          // The count is converted to double before its sign is changed, since the lowest 64-bit
          // integer has no positive counterpart and negating it as an integer would overflow.
          const double magnitude = r.shares < 0 ? -static_cast<double>(r.shares) : static_cast<double>(r.shares);
          r.value = *r.pricePerShare * magnitude;
        }
      });
  return table;
}

InsiderTrading InsiderTrading::fromJson(const Json &json) { return table().read(json); }
InsiderTrading InsiderTrading::fromJson(const JsonView &json) { return table().read(json); }
Json InsiderTrading::toJson() const { return table().write(*this); }

// Generates the table's member functions in this source file, the one that includes the
// implementation header for this record.
template class records::Table<InsiderTrading>;

}  // namespace tarvolo
