#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace tarvolo {

// The descriptive catalogue entry of a strategy type, used where the app lists,
// searches or describes strategies rather than searching trades. Its direction
// flags describe the strategy to the user and are independent of the flags of
// the Strategy objects the search uses.
struct StrategyDefinition {
  QString id;           // strategy type id
  QString name;         // display name
  QString description;  // one line
  bool isBullish = false;
  bool isBearish = false;
  bool isNeutral = false;
  QString category;   // "basic", "spread", "neutral", "complex" or "stock"
  int legsCount = 0;
  QString riskLevel;  // "high", "medium" or "low"
  bool hasUnlimitedRisk = false;
  bool hasUnlimitedProfit = false;

  // The nineteen entries, in catalogue order (there is none for
  // STOCK_TRADE_SHORT).
  static std::vector<StrategyDefinition> all();
  // The entries whose name, description or category contains the query,
  // ignoring case, in catalogue order; an empty query matches every entry.
  static std::vector<StrategyDefinition> search(QStringView query);
  // The first entry with this id (exact text), if any.
  static std::optional<StrategyDefinition> findById(QStringView id);

  bool operator==(const StrategyDefinition &) const = default;
};

}  // namespace tarvolo
