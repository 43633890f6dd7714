#pragma once

#include "models/common/base_model.h"
#include "models/common/record_table_fwd.h"

#include <QString>

#include <optional>
#include <string_view>

namespace tarvolo {

enum class AnalystRating { strongBuy, buy, hold, sell, strongSell };

// The value whose name equals the text exactly ("buy"); any other text is hold.
AnalystRating analystRatingFromText(std::string_view text);
QString analystRatingName(AnalystRating rating);

// One analyst's rating and price target for a company.
struct AnalystCoverage : BaseModel {
  QString companyId;
  QString ticker;
  DateTime date;  // "publishDate", else "date"
  QString analystName = QStringLiteral("Unknown");
  QString analystCompany = QStringLiteral("Unknown");  // "analystFirm", else "analystCompany"
  AnalystRating rating = AnalystRating::hold;
  std::optional<AnalystRating> previousRating;
  std::optional<double> priceTarget;
  std::optional<double> previousPriceTarget;  // "previousPriceTarget", else "previousTarget"
  std::optional<QString> currency;
  std::optional<QString> notes;  // "rationale", else "notes"

  // Fails (JsonTypeError) on a present "rating", "previousRating" or
  // "currency" that is not text, or a price target that is not a number.
  static AnalystCoverage fromJson(const Json &json);
  static AnalystCoverage fromJson(const JsonView &json);
  // Every key in member order, empty members as null.
  Json toJson() const;

  static const records::Table<AnalystCoverage> &table();

  bool operator==(const AnalystCoverage &) const = default;
};

}  // namespace tarvolo
