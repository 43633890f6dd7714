/*
 * Reads one analyst's rating record from JSON and writes it back. Both fromJson() overloads and
 * toJson() go through the key table built in table(), so the two directions share one list of
 * keys. The rating fields use actorEnumField() from the congressional trading header, which passes
 * present text to analystRatingFromText() and writes with analystRatingName().
 */
#include "models/actors/analyst_coverage_model.h"

#include "models/actors/congressional_trading_model.h"
#include "models/common/record_table_impl.h"

namespace tarvolo {

namespace {
constexpr EnumNames<AnalystRating, 5> kRatingNames{{{{AnalystRating::strongBuy, "strongBuy"},
                                                     {AnalystRating::buy, "buy"},
                                                     {AnalystRating::hold, "hold"},
                                                     {AnalystRating::sell, "sell"},
                                                     {AnalystRating::strongSell, "strongSell"}}}};
}  // namespace

// Matching is case-sensitive: "buy" gives buy, but "BUY" gives hold. The table's absent text
// "HOLD" matches no row either and arrives at hold through this fallback, so changing the fallback
// also changes what a missing rating reads as.
AnalystRating analystRatingFromText(std::string_view text) { return kRatingNames.find(text).value_or(AnalystRating::hold); }
QString analystRatingName(AnalystRating rating) { return kRatingNames.qname(rating); }

const records::Table<AnalystCoverage> &AnalystCoverage::table() {
  using R = AnalystCoverage;
  using F = records::Fields<R>;
  // Built once, on the first call, and shared afterwards. previousRating passes no absent text
  // because its member is optional: a missing key leaves it empty instead of hold.
  static const records::Table<R> table(
      "AnalystCoverage",
      {
          F::textForm({"id"}, &R::id).orDefault(QString()),
          F::date({"createdAt"}, &R::createdAt).orNow(),
          F::date({"updatedAt"}, &R::updatedAt).orNow(),
          F::textForm({"companyId"}, &R::companyId).orDefault(QString()),
          F::textForm({"ticker"}, &R::ticker).orDefault(QString()),
          F::date({"publishDate", "date"}, &R::date).firstPresent().orNow().as("date"),
          F::textForm({"analystName"}, &R::analystName).orDefault(QStringLiteral("Unknown")),
          F::textForm({"analystFirm", "analystCompany"}, &R::analystCompany)
              .firstPresent()
              .orDefault(QStringLiteral("Unknown"))
              .as("analystCompany"),
          actorEnumField("rating", &R::rating, analystRatingFromText, analystRatingName, "HOLD"),
          actorEnumField("previousRating", &R::previousRating, analystRatingFromText, analystRatingName),
          F::number({"priceTarget"}, &R::priceTarget),
          F::number({"previousPriceTarget", "previousTarget"}, &R::previousPriceTarget),
          F::text({"currency"}, &R::currency),
          F::textForm({"rationale", "notes"}, &R::notes).firstPresent().as("notes"),
      });
  return table;
}

AnalystCoverage AnalystCoverage::fromJson(const Json &json) { return table().read(json); }
AnalystCoverage AnalystCoverage::fromJson(const JsonView &json) { return table().read(json); }
Json AnalystCoverage::toJson() const { return table().write(*this); }

// Emits the table's members here, where the implementation header is included; the model header
// pulls in just the forward header.
template class records::Table<AnalystCoverage>;

}  // namespace tarvolo
