/*
 * Checks the readers of the market lists: rows, movers, indicators, breadth, index quotes, sectors
 * and single quotes. Each takes a JSON value and yields a filled record, where unusable members
 * keep their defaults and list elements that are no objects are skipped. Expected records are
 * compared whole, so a field filled by mistake also fails the test.
 */
#include "models/market/market_overview_model.h"
#include "support/model_test_support.h"

namespace tarvolo {
namespace {

// The market lists come from several feeds that name a figure differently
// and send numbers as text: each figure takes the first key that yields a
// number, and a member of another kind reads as absent, never as a failure.
TEST(MarketRow, AlternativeKeysAndLenientNumbers) {
  struct Case {
    const char *name;
    Json row;
    MarketRow expected;
  };
  // Fields not set here keep their defaults, and the comparison covers them too. The price checks
  // that "$1,234.50" loses its currency sign and thousands comma.
  MarketRow symbolOnly;
  symbolOnly.ticker = "MSFT";
  symbolOnly.price = 1234.5;
  symbolOnly.rsi = 71.5;
  MarketRow averages;
  averages.ticker = "AAPL";
  averages.movingAverage50 = 95;  // "sma50" keeps no number, "ma50" does
  averages.movingAverage200 = 80;
  averages.changePercent = -2.5;
  MarketRow mistyped;
  mistyped.ticker = "7";  // a number's text form
  mistyped.name = "true";
  const std::vector<Case> cases = {
      {"symbol and text figures", Json{{"symbol", "MSFT"}, {"lastPrice", "$1,234.50"}, {"RSI", "71.5"}}, symbolOnly},
      {"ticker wins over symbol",
       Json{{"ticker", "AAPL"}, {"symbol", "X"}, {"sma50", "n/a"}, {"ma50", 95}, {"ema200", 80}, {"changePercent", "-2.5%"}},
       averages},
      {"other kinds", Json{{"ticker", 7}, {"name", true}, {"price", Json::array()}, {"volume", Json::object()}}, mistyped},
      {"nothing", Json::object(), MarketRow{}},
  };
  // The case name is printed on failure, as the loop shares one assertion.
  for (const Case &c : cases) EXPECT_EQ(MarketRow::fromJson(c.row), c.expected) << c.name;
}

TEST(MarketOverview, ListsSkipWhatIsNoObjectAndFallBackToEmpty) {
  const Json movers{{"gainers", Json::array({Json{{"ticker", "A"}}, 5, nullptr, Json{{"ticker", "B"}}})},
                    {"losers", "none"}};
  const MarketMovers read = MarketMovers::fromJson(movers);
  // Of four elements, the 5 and the null are skipped and the order of the other two is kept.
  ASSERT_EQ(read.gainers.size(), 2u);
  EXPECT_EQ(read.gainers[1].ticker, "B");
  EXPECT_TRUE(read.losers.empty());
  EXPECT_TRUE(read.mostActive.empty());
  EXPECT_TRUE(read.holdsRows());
  // A list that is present but empty does not count as holding rows.
  EXPECT_FALSE(MarketIndicators::fromJson(Json{{"overbought", Json::array()}}).holdsRows());
  EXPECT_TRUE(MarketIndicators::fromJson(Json{{"lowVolume", Json::array({Json{{"ticker", "L"}}})}}).holdsRows());

  // The third count has no key in the input and stays 0. A list in place of the object gives the
  // default record.
  EXPECT_EQ(MarketBreadth::fromJson(Json{{"advances", "310"}, {"declines", 190}, {"ratio", 1.63}}), (MarketBreadth{310, 190, 0, 1.63}));
  EXPECT_EQ(MarketBreadth::fromJson(Json::array()), MarketBreadth{});

  const auto indices = marketIndicesFromJson(Json{{"SPY", Json{{"price", "512.3"}, {"changePercent", -0.4}}}, {"QQQ", 3}});
  // QQQ is left out altogether, since its value is a number and not an object.
  ASSERT_EQ(indices.size(), 1);
  EXPECT_EQ(indices.value("SPY"), (MarketIndexQuote{512.3, -0.4}));

  const std::vector<SectorPerformance> sectors = SectorPerformance::listFromJson(Json::array(
      {Json{{"name", "Energy"},
            {"industries", Json::array({Json{{"name", "Oil"}, {"companies", Json::array({Json{{"ticker", "XOM"}, {"value", 4.1e11}}})}}, 2})}},
       "stray"}));
  // Skipping works at every level used here: the stray text among the sectors and the 2 among the
  // industries both vanish.
  ASSERT_EQ(sectors.size(), 1u);
  ASSERT_EQ(sectors[0].industries.size(), 1u);
  EXPECT_EQ(sectors[0].industries[0].companies[0].value, 4.1e11);
}

TEST(MarketQuote, ReadsNumbersAsTheRecordsDo) {
  EXPECT_EQ(MarketQuote::fromJson(Json{{"price", "12.5"}, {"changePercent", -1.25}, {"volume", 900}}), (MarketQuote{12.5, -1.25, 900}));
  // Plain number text is read, but "$12" is not, although a market row accepts a currency sign.
  // The flag gives no volume either.
  EXPECT_EQ(MarketQuote::fromJson(Json{{"price", "$12"}, {"volume", true}}), MarketQuote{});
}

}  // namespace
}  // namespace tarvolo
