#pragma once

#include "models/common/base_model.h"
#include "models/common/record_table_fwd.h"

#include <QString>

#include <optional>
#include <string_view>

namespace tarvolo {

enum class ShareholderType { individual, institution, insider };

// Exactly "INDIVIDUAL", "INSTITUTION" or "INSIDER"; any other text is institution.
ShareholderType shareholderTypeFromText(std::string_view text);
QString shareholderTypeText(ShareholderType type);

// A large holder of a company from the ownership filings.
struct MajorShareholder : BaseModel {
  QString ticker;
  QString shareholderName;
  ShareholderType shareholderType = ShareholderType::institution;
  std::optional<QString> shareholderCik;
  DateTime reportDate;
  std::int64_t shares = 0;
  double percentOfShares = 0;
  std::optional<std::int64_t> value;
  std::optional<std::int64_t> previousShares;
  std::optional<std::int64_t> changeInShares;

  // Fails (JsonTypeError) when "id", "ticker" or "shareholderName" is not
  // text, or "shareholderType"/"shareholderCik" is present and not text.
  // Numbers (clamped to 64 bits) and dates are lenient.
  static MajorShareholder fromJson(const Json &json);
  static MajorShareholder fromJson(const JsonView &json);
  // Every key; the share counts and value as decimal text, empty ones as null.
  Json toJson() const;

  static const records::Table<MajorShareholder> &table();

  bool operator==(const MajorShareholder &) const = default;
};

}  // namespace tarvolo
