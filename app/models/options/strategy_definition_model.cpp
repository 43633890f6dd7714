/*
 * Keeps a fixed, read-only list of strategy descriptions and turns its rows into
 * StrategyDefinition values on request. Listing converts every row, searching filters a fresh
 * listing, and lookup by id converts only the row that matches. No mutable state is shared, so the
 * calls are independent of each other and the caller owns what it gets.
 */
#include "models/options/strategy_definition_model.h"

#include <array>

namespace tarvolo {

namespace {

// Holds text as pointers to UTF-16 literals rather than QString, which lets the whole array be
// constexpr. Rows are filled by position, so the order of these fields is part of the table:
// swapping two neighbouring flags would still compile and silently change every row.
struct DefinitionRow {
  const char16_t *id;
  const char16_t *name;
  const char16_t *description;
  bool isBullish;
  bool isBearish;
  bool isNeutral;
  const char16_t *category;
  int legsCount;
  const char16_t *riskLevel;
  bool hasUnlimitedRisk;
  bool hasUnlimitedProfit;
};


// The row order is the order callers see. The size is spelled out: an extra row fails to compile,
// but a missing one would leave a zeroed row with null text pointers, so change the 19 together
// with the rows. Each row sets exactly one of the three direction flags; SHORT_PUT's true, false,
// false means bullish. The leg count covers option legs only, hence 0 for the stock entry.
constexpr std::array<DefinitionRow, 19> kDefinitionRows{{
    {u"SHORT_PUT", u"Short Naked Put", u"Sell a put option to collect premium with bullish outlook", true, false, false,
     u"basic", 1, u"high", false, false},
    {u"SHORT_CALL", u"Short Naked Call", u"Sell a call option to collect premium with bearish outlook", false, true, false,
     u"basic", 1, u"high", true, false},
    {u"COVERED_PUT", u"Short Covered Put", u"Sell a put option while holding cash to cover assignment", true, false, false,
     u"basic", 1, u"medium", false, false},
    {u"COVERED_CALL", u"Covered Call", u"Sell a call option while holding the underlying stock", false, false, true, u"basic",
     1, u"low", false, false},
    {u"LONG_CALL", u"Long Call", u"Buy a call option for bullish speculation", true, false, false, u"basic", 1, u"medium",
     false, true},
    {u"LONG_PUT", u"Long Put", u"Buy a put option for bearish speculation or protection", false, true, false, u"basic", 1,
     u"medium", false, false},
    {u"CREDIT_PUT_SPREAD", u"Credit Put Spread", u"Sell a put and buy a lower strike put for bullish credit", true, false,
     false, u"spread", 2, u"medium", false, false},
    {u"CREDIT_CALL_SPREAD", u"Credit Call Spread", u"Sell a call and buy a higher strike call for bearish credit", false, true,
     false, u"spread", 2, u"medium", false, false},
    {u"DEBIT_PUT_SPREAD", u"Debit Put Spread", u"Buy a put and sell a lower strike put for bearish debit", false, true, false,
     u"spread", 2, u"low", false, false},
    {u"DEBIT_CALL_SPREAD", u"Debit Call Spread", u"Buy a call and sell a higher strike call for bullish debit", true, false,
     false, u"spread", 2, u"low", false, false},
    {u"SHORT_STRANGLE", u"Short Strangle", u"Sell OTM call and put for neutral premium collection", false, false, true,
     u"neutral", 2, u"high", true, false},
    {u"LONG_STRANGLE", u"Long Strangle", u"Buy OTM call and put for volatility play", false, false, true, u"neutral", 2,
     u"medium", false, true},
    {u"SHORT_STRADDLE", u"Short Straddle", u"Sell ATM call and put for neutral premium collection", false, false, true,
     u"neutral", 2, u"high", true, false},
    {u"LONG_STRADDLE", u"Long Straddle", u"Buy ATM call and put for volatility play", false, false, true, u"neutral", 2,
     u"medium", false, true},
    {u"SHORT_IRON_CONDOR", u"Iron Condor", u"Sell strangle and buy protection for neutral credit", false, false, true,
     u"complex", 4, u"medium", false, false},
    {u"LONG_IRON_CONDOR", u"Long Iron Condor", u"Buy strangle and sell protection for volatility play", false, false, true,
     u"complex", 4, u"low", false, false},
    {u"SHORT_BUTTERFLY", u"Short Butterfly", u"Complex neutral strategy with limited risk", false, false, true, u"complex", 3,
     u"low", false, false},
    {u"LONG_BUTTERFLY", u"Long Butterfly", u"Complex neutral strategy targeting specific price", false, false, true,
     u"complex", 3, u"low", false, false},
    {u"STOCK_TRADE_LONG", u"Stock Trade", u"Buy or sell stock directly", true, false, false, u"stock", 0, u"medium", false,
     true},
}};

// Copies the literals into QStrings, reading each up to its terminating zero. A member added to
// StrategyDefinition needs a line here as well, otherwise it keeps its header default in every
// result.
StrategyDefinition definitionOf(const DefinitionRow &row) {
  StrategyDefinition d;
  d.id = QString::fromUtf16(row.id);
  d.name = QString::fromUtf16(row.name);
  d.description = QString::fromUtf16(row.description);
  d.isBullish = row.isBullish;
  d.isBearish = row.isBearish;
  d.isNeutral = row.isNeutral;
  d.category = QString::fromUtf16(row.category);
  d.legsCount = row.legsCount;
  d.riskLevel = QString::fromUtf16(row.riskLevel);
  d.hasUnlimitedRisk = row.hasUnlimitedRisk;
  d.hasUnlimitedProfit = row.hasUnlimitedProfit;
  return d;
}

}  // namespace

std::vector<StrategyDefinition> StrategyDefinition::all() {
  std::vector<StrategyDefinition> out;
  out.reserve(kDefinitionRows.size());
  for (const DefinitionRow &row : kDefinitionRows) out.push_back(definitionOf(row));
  return out;
}

std::vector<StrategyDefinition> StrategyDefinition::search(QStringView query) {
  // Lowered once here and compared with lowered fields below. The query is matched as one piece,
  // not word by word: "put spread" finds Credit Put Spread, "spread put" does not.
  const QString q = query.toString().toLower();
  std::vector<StrategyDefinition> out;
  // The loop keeps the temporary vector alive until it ends, and nobody else sees its elements, so
  // they can be changed or moved from.
  for (StrategyDefinition &d : all()) {
    // The three tests are joined by ||, so an entry matching in several fields is added once.
    // "stock" finds Covered Call through its description and Stock Trade through its name. The id
    // is not searched.
    if (d.name.toLower().contains(q) || d.description.toLower().contains(q) || d.category.toLower().contains(q)) {
      // Moving is fine because d is not read again after its tests.
      out.push_back(std::move(d));
    }
  }
  return out;
}

std::optional<StrategyDefinition> StrategyDefinition::findById(QStringView id) {
  for (const DefinitionRow &row : kDefinitionRows) {
    // Compares views, so rows that do not match cost no QString. Case matters: "LONG_CALL" is
    // found, "long_call" gives nullopt, and so does an empty id, since no row has one.
    if (QStringView(row.id) == id) return definitionOf(row);
  }
  return std::nullopt;
}

}  // namespace tarvolo
