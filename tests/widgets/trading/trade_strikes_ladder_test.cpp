/*
 * Checks the functions that turn the legs of a trade into list lines, tags and ladder groups, and
 * the widget that shows them. Each test builds its trades from literal legs and compares either
 * the returned data or the widget's shownTexts and size with fixed values. The options given to
 * the widget pick the layout, and the legs decide what is left to show in it. No window is opened;
 * texts and size hints are read from widgets that were never shown.
 */
#include "widgets/trading/trade_strikes_ladder.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace tarvolo::testing {
namespace {

using namespace trade_strikes;

// An omitted type makes a stock leg. A missing strike or expiration is left unset rather than
// zero, which is what the layouts look at when they drop a leg.
TradeLegV2 leg(LegAction action, std::int64_t quantity, std::optional<QString> type, std::optional<double> strike,
               std::optional<DateTime> expiration = std::nullopt, std::optional<double> premium = std::nullopt) {
  TradeLegV2 l;
  l.action = action;
  l.quantity = quantity;
  l.optionType = std::move(type);
  l.strike = strike;
  l.expiration = expiration;
  l.premium = premium;
  return l;
}

Trade tradeWith(std::vector<TradeLegV2> legs) {
  Trade t;
  t.ticker = QStringLiteral("AAPL");
  t.legs = std::move(legs);
  return t;
}

const QString kCall = QStringLiteral("CALL");
const QString kPut = QStringLiteral("PUT");
// The time of day does not reach the ladder: its headings carry the date alone, such as
// 2025-03-21.
const DateTime kMarch = DateTime::utc(2025, 3, 21, 20, 0, 0);
const DateTime kApril = DateTime::utc(2025, 4, 17, 20, 0, 0);

TEST(TradeStrikesLayout, ChoiceFollowsTheFlags) {
  const Trade empty = tradeWith({});
  const Trade one = tradeWith({leg(LegAction::BUY, 1, kCall, 150)});
  struct Case {
    const char *name;
    Options options;
    // Expected once the trade has a leg; without legs each case expects Layout::empty, whatever
    // the options say.
    Layout withLegs;
  };
  const Case cases[] = {
      {"plain", Options::list(), Layout::list},
      {"compact", Options::tags(std::nullopt), Layout::tags},
      {"horizontal implies compact", {false, false, true, std::nullopt}, Layout::tags},
      {"compact wins over ladder", {true, true, false, std::nullopt}, Layout::tags},
      {"ladder", Options::ladder(std::nullopt), Layout::ladder},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(layoutOf(empty, c.options), Layout::empty);
    EXPECT_EQ(layoutOf(one, c.options), c.withLegs);
    TradeStrikesWidget none(empty, c.options);
    // A trade without legs takes no room and shows no text, not even the "No strikes" of the tags
    // layout.
    EXPECT_TRUE(none.sizeHint().isEmpty());
    EXPECT_TRUE(none.shownTexts().isEmpty());
  }
}

TEST(TradeStrikesLayout, LinesAndTagsSkipLegsWithoutAStrike) {
  // Four legs give three lines, as the last one has no strike.
  const Trade t = tradeWith({leg(LegAction::BUY, 1, kCall, 150), leg(LegAction::SELL, 2, kPut, 145.5),
                             leg(LegAction::BUY, 100, std::nullopt, 148), leg(LegAction::SELL, 1, kCall, std::nullopt)});
  // The flag of a line follows the option type and not the action: the bought call has true, while
  // the bought stock leg has false like the sold put.
  EXPECT_EQ(listLines(t), (std::vector<Line>{{QStringLiteral("Buy 1 x $150.00 Call"), true},
                                             {QStringLiteral("Sell 2 x $145.50 Put"), false},
                                             {QStringLiteral("Buy 100 x $148.00 Put"), false}}));
  // Whole strikes without decimals, others with their cents; a stock leg reads as a put.
  EXPECT_EQ(tagLines(t), (std::vector<Line>{{QStringLiteral("+1x $150C"), true},
                                            {QStringLiteral("-2x $145.5P"), false},
                                            {QStringLiteral("+100x $148P"), false}}));

  // A leg is there but none has a strike. The tags layout says so in words, while the list stays
  // blank.
  const Trade noStrikes = tradeWith({leg(LegAction::BUY, 1, kCall, std::nullopt)});
  TradeStrikesWidget tags(noStrikes, Options::tags(std::nullopt));
  EXPECT_EQ(tags.shownTexts(), QStringList{QStringLiteral("No strikes")});
  TradeStrikesWidget list(noStrikes, Options::list());
  EXPECT_TRUE(list.shownTexts().isEmpty());
}

TEST(TradeStrikesLayout, TextSizesDefaultPerLayout) {
  const Trade t = tradeWith({leg(LegAction::BUY, 1, kCall, 150)});
  // A size in the options wins over the default: tags use 12 on their own and 14 when asked to.
  EXPECT_EQ(TradeStrikesWidget(t, Options::tags(std::nullopt)).textSize(), 12);
  EXPECT_EQ(TradeStrikesWidget(t, Options::list()).textSize(), 14);
  EXPECT_EQ(TradeStrikesWidget(t, Options::tags(14)).textSize(), 14);
  // A row of tags is as wide as the tags with 6 between them, one line high.
  const Trade two = tradeWith({leg(LegAction::BUY, 1, kCall, 150), leg(LegAction::SELL, 1, kPut, 140)});
  // Both get size 14, so the difference in width and height comes from the arrangement alone: side
  // by side in the row, one above the other in the column.
  const TradeStrikesWidget row(two, Options::row(14));
  const TradeStrikesWidget column(two, Options::tags(14));
  EXPECT_GT(row.sizeHint().width(), column.sizeHint().width());
  EXPECT_LT(row.sizeHint().height(), column.sizeHint().height());
}

TEST(TradeStrikesLadder, ShortStrangleGivesOneGroupOfTwoRows) {
  // The call is listed first and alone has a premium. Rows are sorted by rising strike, so the put
  // at 95 still comes before the call at 105.
  const Trade t = tradeWith({leg(LegAction::SELL, 1, kCall, 105, kMarch, 1.2), leg(LegAction::SELL, 1, kPut, 95, kMarch)});
  const std::vector<Group> groups = ladderGroups(t);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].heading, QStringLiteral("Expiration: 2025-03-21"));
  ASSERT_EQ(groups[0].rows.size(), 2u);
  const Row &low = groups[0].rows[0];
  EXPECT_EQ(low.strikeText, QStringLiteral("$95.00"));
  EXPECT_TRUE(low.call.empty);
  // The sign comes from the action: the leg holds a quantity of 1, and selling makes it "-1".
  EXPECT_EQ(low.put.quantity, QStringLiteral("-1"));
  EXPECT_EQ(low.put.action, LegAction::SELL);
  EXPECT_FALSE(low.put.premium);
  const Row &high = groups[0].rows[1];
  EXPECT_EQ(high.call.quantity, QStringLiteral("-1"));
  EXPECT_EQ(high.call.premium, QStringLiteral("$1.20"));
  EXPECT_TRUE(high.put.empty);

  TradeStrikesWidget w(t, Options::ladder(14));
  // The texts run through the heading, the column titles and then the rows, each as call, strike,
  // put. The row at 95 gives "-", "$95.00", "-1"; the row at 105 gives "-1", "$1.20", "$105.00",
  // "-". A premium is a text of its own after the quantity, and a leg without one adds nothing.
  EXPECT_EQ(w.shownTexts(), (QStringList{"Expiration: 2025-03-21", "CALLS", "STRIKE", "PUTS", "-", "$95.00", "-1", "-1", "$1.20",
                                         "$105.00", "-"}));
}

TEST(TradeStrikesLadder, GroupsFollowTheirFirstLegsAndRowsTheStrikes) {
  // An iron condor over two dates, April listed first; a stock leg and a leg
  // without expiration never show.
  const Trade t = tradeWith({leg(LegAction::BUY, 1, kPut, 90, kApril), leg(LegAction::SELL, 1, kPut, 95, kMarch),
                             leg(LegAction::SELL, 1, kCall, 105, kMarch), leg(LegAction::BUY, 1, kCall, 110, kApril),
                             leg(LegAction::BUY, 100, std::nullopt, 100, kMarch), leg(LegAction::BUY, 1, kCall, 120)});
  const std::vector<Group> groups = ladderGroups(t);
  // Groups stand in the order in which their dates first appear, not by date: the first leg
  // expires in April, so April comes before the earlier March. The call at 120 has no expiration
  // and opens no third group.
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].heading, QStringLiteral("Expiration: 2025-04-17"));
  EXPECT_EQ(groups[1].heading, QStringLiteral("Expiration: 2025-03-21"));
  ASSERT_EQ(groups[0].rows.size(), 2u);
  // The legs at 90 and 110 are first and fourth in the trade and still meet in the April group.
  EXPECT_EQ(groups[0].rows[0].strike, 90);
  EXPECT_EQ(groups[0].rows[1].strike, 110);
  ASSERT_EQ(groups[1].rows.size(), 2u);  // 95 and 105; the stock leg at 100 makes no row
  EXPECT_EQ(groups[1].rows[0].strike, 95);

  // A call and a put on one strike share the row; of two calls there the
  // first after sorting shows; a quantity of 0 shows "-".
  const Trade same = tradeWith({leg(LegAction::BUY, 2, kCall, 100, kMarch), leg(LegAction::SELL, 5, kCall, 100, kMarch),
                                leg(LegAction::BUY, 0, kPut, 100, kMarch)});
  const std::vector<Group> one = ladderGroups(same);
  ASSERT_EQ(one.size(), 1u);
  ASSERT_EQ(one[0].rows.size(), 1u);
  // Quantities on one strike are not added up: buying 2 and selling 5 shows "+2" from the leg
  // listed first, not "-3".
  EXPECT_EQ(one[0].rows[0].call.quantity, QStringLiteral("+2"));
  // The put leg exists, but its quantity of 0 makes the cell count as empty, just like a missing
  // leg.
  EXPECT_TRUE(one[0].rows[0].put.empty);

  // Legs without strikes: the heading over a table of the header row only.
  const std::vector<Group> bare = ladderGroups(tradeWith({leg(LegAction::BUY, 1, kCall, std::nullopt, kMarch)}));
  // An expiration is enough to open a group, even when no leg in it yields a row.
  ASSERT_EQ(bare.size(), 1u);
  EXPECT_TRUE(bare[0].rows.empty());
}

}  // namespace
}  // namespace tarvolo::testing
