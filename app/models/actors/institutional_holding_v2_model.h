#pragma once

#include "models/common/base_model.h"
#include "models/common/record_table_fwd.h"

#include <QString>

#include <optional>
#include <string_view>

namespace tarvolo {

enum class InstitutionType { hedgeFund, mutualFund, pensionFund, investmentAdvisor, insuranceCompany, bank, other };

// Upper-cased text against "HEDGE_FUND", "MUTUAL_FUND", "PENSION_FUND",
// "INVESTMENT_ADVISOR", "INSURANCE_COMPANY", "BANK", "OTHER"; anything else is other.
InstitutionType institutionTypeFromText(std::string_view text);
QString institutionTypeText(InstitutionType type);

// One institution's reported position in a company.
struct InstitutionalHoldingV2 : BaseModel {
  QString ticker;
  QString institutionName;
  std::optional<QString> institutionCik;
  InstitutionType institutionType = InstitutionType::other;
  DateTime reportDate;
  DateTime filingDate;
  QString formType = QStringLiteral("13F");
  BigInt shares;
  BigInt value;
  std::optional<double> percentOfPortfolio;
  std::optional<double> percentOfShares;
  std::optional<BigInt> previousShares;
  std::optional<BigInt> changeInShares;
  std::optional<double> changePercent;
  std::optional<BigInt> putShares;
  std::optional<BigInt> callShares;

  // Fails with JsonTypeError on a missing or non-text "id", "ticker",
  // "institutionName" or "institutionType", a present non-text
  // "institutionCik"/"formType" or a present non-number percentage; with
  // BigIntParseError ("Could not parse BigInt") when "shares" or "value" is
  // missing or no integer, or a present optional count is no integer.
  static InstitutionalHoldingV2 fromJson(const Json &json);
  static InstitutionalHoldingV2 fromJson(const JsonView &json);
  // Every key; big integers as decimal text, empty members as null.
  Json toJson() const;

  static const records::Table<InstitutionalHoldingV2> &table();

  bool operator==(const InstitutionalHoldingV2 &) const = default;
};

}  // namespace tarvolo
