#pragma once

#include "models/common/base_model.h"
#include "models/common/record_table_fwd.h"

#include <QString>

#include <optional>
#include <string_view>

namespace tarvolo {

// Each with its one-letter code: P, S, A, M, C, O.
enum class TransactionCode { purchase, sale, grant, exercise, conversion, other };
enum class InsiderSignificance { small, medium, large, veryLarge };

// Exact letters "P", "S", "A", "M", "C"; any other text is other.
TransactionCode transactionCodeFromText(std::string_view text);
QString transactionCodeLetter(TransactionCode code);
// "LOW", "MEDIUM", "HIGH", "CRITICAL" in any case, else the value whose name
// equals the text ignoring case (so every written name reads back); else small.
InsiderSignificance insiderSignificanceFromText(std::string_view text);
QString insiderSignificanceName(InsiderSignificance significance);  // "small" ... "veryLarge"

// A trade that a company insider reported. Read member by member: texts and
// flags strictly, numbers and dates leniently.
struct InsiderTrading : BaseModel {
  QString companyId;
  QString ticker;
  DateTime transactionDate;
  DateTime reportedDate;  // "reportedDate", else "filingDate"
  QString insiderName = QStringLiteral("Unknown");
  std::optional<QString> insiderTitle;
  TransactionCode transactionCode = TransactionCode::other;
  std::optional<double> pricePerShare;
  std::int64_t shares = 0;
  // "value", else "totalValue"; else pricePerShare × |shares| when both are known.
  std::optional<double> value;
  std::optional<std::int64_t> sharesOwned;
  std::optional<InsiderSignificance> significance;
  std::optional<QString> form;  // "form", else "formType"
  std::optional<QString> relationship;
  bool isDirect = true;
  std::optional<QString> notes;

  // Fails (JsonTypeError) on a present "transactionCode", "significance" or
  // text member that is not text, or an "isDirect" that is not a boolean.
  static InsiderTrading fromJson(const Json &json);
  static InsiderTrading fromJson(const JsonView &json);
  // Every key, in member order; empty members as null; shares and value as decimal text.
  Json toJson() const;

  static const records::Table<InsiderTrading> &table();

  bool operator==(const InsiderTrading &) const = default;
};

}  // namespace tarvolo
