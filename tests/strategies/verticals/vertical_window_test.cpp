// The bounded walk over the other legs of a vertical pair visits exactly the
// options that a test of every option of the side admits.
#include "strategies/basic/single_option_fixtures.h"

#include "strategies/verticals/vertical_spread_support.h"

namespace tarvolo::vertical_window_tests {

using namespace single_vertical_testing;

std::vector<const Option *> admittedByEveryOption(const ChainSide &side, double anchor, bool above, double minSpread, double maxSpread) {
  std::vector<const Option *> out;
  for (const Option &o : side.options()) {
    const double distance = std::fabs(anchor - o.strike);
    if (distance >= minSpread && distance <= maxSpread && (above ? o.strike > anchor : o.strike < anchor)) out.push_back(&o);
  }
  return out;
}

TEST(VerticalOtherLegWindow, VisitsExactlyTheAdmissibleOptionsOnDecimalStrikeGrids) {
  // Strike grids on decimal steps whose sums and differences round in binary
  // (100.3 - 90.3 is not 10 exactly), spreads on the same steps.
  struct Grid {
    double first, step;
    int count;
  };
  const Grid grids[] = {{0.05, 0.05, 200}, {7.3, 0.1, 150}, {90.3, 0.1, 120}, {12.5, 2.5, 60}, {0.35, 0.35, 90}, {1001.1, 0.7, 80}};
  const double spreads[][2] = {{5, 10}, {0, 20}, {0.1, 0.3}, {0.3, 0.3}, {2.5, 7.5}, {1.05, 2.1}, {0.7, 4.9}, {10, 5}};
  int visited = 0;
  for (const Grid &g : grids) {
    std::vector<QuotedOption> options;
    for (int i = 0; i < g.count; ++i) {
      // Rounded to ticks of 0.0001 as the backend writes strikes.
      const double strike = std::round((g.first + i * g.step) / 0.0001) * 0.0001;
      options.push_back({.strike = strike});
    }
    const auto chain = chainWith(options, 100);
    const ChainSide &side = *chain->entries().back().side(u"put");
    ASSERT_TRUE(side.strikesAscending());
    for (const Option &anchor : side.options()) {
      for (const auto &spread : spreads) {
        for (const bool above : {false, true}) {
          std::vector<const Option *> walked;
          vertical_support::forEachOtherLeg(side, anchor.strike, above, spread[0], spread[1], [&](const Option &o) { walked.push_back(&o); });
          ASSERT_EQ(walked, admittedByEveryOption(side, anchor.strike, above, spread[0], spread[1]))
              << "anchor " << anchor.strike << " spread " << spread[0] << ".." << spread[1] << (above ? " above" : " below");
          visited += static_cast<int>(walked.size());
        }
      }
    }
  }
  EXPECT_GT(visited, 10000);
}

}  // namespace tarvolo::vertical_window_tests
