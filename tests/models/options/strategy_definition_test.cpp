/*
 * Checks the fixed catalogue of strategy definitions: its order, the contents of selected entries,
 * the text search and the lookup by id. The search ignores case and returns matches in catalogue
 * order, while the lookup needs the exact id and gives an empty optional otherwise.
 */
#include "models/options/strategy_definition_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvolo {
namespace {

// Reduces definitions to their ids, in the given order, so that a whole result can be compared at
// once. As std::string they are also readable in a failure message.
std::vector<std::string> definitionIds(const std::vector<StrategyDefinition> &definitions) {
  std::vector<std::string> out;
  for (const StrategyDefinition &d : definitions) out.push_back(d.id.toStdString());
  return out;
}

TEST(StrategyDefinitions, CatalogueHoldsNineteenEntriesInOrder) {
  // The comparison covers order as well as content, so moving an entry fails this test just as
  // adding or removing one does.
  EXPECT_EQ(definitionIds(StrategyDefinition::all()),
            (std::vector<std::string>{"SHORT_PUT", "SHORT_CALL", "COVERED_PUT", "COVERED_CALL", "LONG_CALL", "LONG_PUT",
                                      "CREDIT_PUT_SPREAD", "CREDIT_CALL_SPREAD", "DEBIT_PUT_SPREAD", "DEBIT_CALL_SPREAD",
                                      "SHORT_STRANGLE", "LONG_STRANGLE", "SHORT_STRADDLE", "LONG_STRADDLE", "SHORT_IRON_CONDOR",
                                      "LONG_IRON_CONDOR", "SHORT_BUTTERFLY", "LONG_BUTTERFLY", "STOCK_TRADE_LONG"}));
}

TEST(StrategyDefinitions, EntriesCarryTheirDescriptions) {
  // Rows whose flags differ from the strategy objects' or stand out.
  const StrategyDefinition expected[] = {
      {"SHORT_CALL", "Short Naked Call", "Sell a call option to collect premium with bearish outlook", false, true, false, "basic",
       1, "high", true, false},
      {"COVERED_CALL", "Covered Call", "Sell a call option while holding the underlying stock", false, false, true, "basic", 1,
       "low", false, false},
      {"LONG_CALL", "Long Call", "Buy a call option for bullish speculation", true, false, false, "basic", 1, "medium", false,
       true},
      {"SHORT_IRON_CONDOR", "Iron Condor", "Sell strangle and buy protection for neutral credit", false, false, true, "complex", 4,
       "medium", false, false},
      {"SHORT_BUTTERFLY", "Short Butterfly", "Complex neutral strategy with limited risk", false, false, true, "complex", 3, "low",
       false, false},
      {"STOCK_TRADE_LONG", "Stock Trade", "Buy or sell stock directly", true, false, false, "stock", 0, "medium", false, true},
  };
  for (const StrategyDefinition &e : expected) {
    SCOPED_TRACE(e.id.toStdString());
    const auto found = StrategyDefinition::findById(e.id);
    // The assertion ends the test for an id that is not found, before the empty optional would be
    // dereferenced below.
    ASSERT_TRUE(found.has_value());
    // The whole record is compared; name and description are printed to help tell which member
    // differs.
    EXPECT_EQ(*found, e) << found->name.toStdString() << " / " << found->description.toStdString();
  }
}

TEST(StrategyDefinitions, SearchMatchesNameDescriptionOrCategoryIgnoringCase) {
  struct Case {
    const char *query;
    std::vector<std::string> ids;
  };
  // "stock" finds the covered call through its description, "holding the underlying stock", and
  // the stock trade through its name. "Naked" finds the short call although its id lacks the word.
  // A query without a match gives an empty list.
  const Case cases[] = {
      {"SPREAD", {"CREDIT_PUT_SPREAD", "CREDIT_CALL_SPREAD", "DEBIT_PUT_SPREAD", "DEBIT_CALL_SPREAD"}},
      {"volatility", {"LONG_STRANGLE", "LONG_STRADDLE", "LONG_IRON_CONDOR"}},
      {"neutral",
       {"SHORT_STRANGLE", "LONG_STRANGLE", "SHORT_STRADDLE", "LONG_STRADDLE", "SHORT_IRON_CONDOR", "SHORT_BUTTERFLY",
        "LONG_BUTTERFLY"}},
      {"Naked", {"SHORT_PUT", "SHORT_CALL"}},
      {"stock", {"COVERED_CALL", "STOCK_TRADE_LONG"}},
      {"no such strategy", {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(definitionIds(StrategyDefinition::search(QString::fromLatin1(c.query))), c.ids);
  }
  // An empty query filters nothing out and returns the whole catalogue.
  EXPECT_EQ(StrategyDefinition::search(u"").size(), 19u);
}

TEST(StrategyDefinitions, FindByIdIsExact) {
  // The name is not derived from the id: this one has "Short" in front.
  EXPECT_EQ(StrategyDefinition::findById(u"COVERED_PUT")->name, QStringLiteral("Short Covered Put"));
  EXPECT_FALSE(StrategyDefinition::findById(u"STOCK_TRADE_SHORT").has_value());
  // Unlike the search, the lookup respects case.
  EXPECT_FALSE(StrategyDefinition::findById(u"covered_put").has_value());
  EXPECT_FALSE(StrategyDefinition::findById(u"").has_value());
}

}  // namespace
}  // namespace tarvolo
