/*
 * Checks what a strategy for plain stock positions shows to the user and that it takes no part in
 * the option search. Direction decides the stat row and the texts, so the tests run a long and a
 * short position, first on objects built directly and then on ones looked up by id. Texts are
 * compared in full, so a change of wording has to be made here too.
 */
#include "strategies/strategy.h"
#include "option_chain_generator.h"
#include "strategies/stocks/strock_trade_strategy.h"

#include <gtest/gtest.h>

namespace tarvolo {
namespace {

TEST(StockTradeStrategy, StatRowIsTheEntryPriceInTheDirectionsTone) {
  struct Case {
    bool isShort;
    double entryPrice;
    const char *title;
    const char *value;
    RowTone tone;
  };
  // The tone follows the direction alone: 50 and 0.005 are both positive because both are long.
  // Half a cent is rounded up to $0.01 instead of vanishing as $0.00.
  const Case cases[] = {
      {true, 123.4, "Short at", "$123.40", RowTone::negative},
      {false, 50, "Long at", "$50.00", RowTone::positive},
      {false, 0.005, "Long at", "$0.01", RowTone::positive},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value);
    const StrockTradeStrategy strategy(c.isShort ? QStringLiteral("STOCK_TRADE_SHORT") : QStringLiteral("STOCK_TRADE_LONG"), c.isShort);
    Trade trade;
    trade.entryPrice = c.entryPrice;
    trade.maxProfit = 7;  // a stock trade shows none of the option summary rows
    const auto rows = strategy.tradeStats(trade);
    // Stops the test on a wrong count, since the lines below read rows[0].
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].title.toStdString(), c.title);
    EXPECT_EQ(rows[0].value.toStdString(), c.value);
    EXPECT_EQ(rows[0].color, c.tone);
    EXPECT_FALSE(rows[0].subtitle.has_value());
  }
}

TEST(StockTradeStrategy, TextsOfALongAndAShortPosition) {
  struct Texts {
    const char *setup, *winIf, *maxWin, *loseIf, *maxLoss, *protect;
  };
  const Texts longTexts{"(custom_bullet)Buy one or more shares of the stock.", "You win if the stock price goes up.",
                        "In theory, the price can go up to infinity, so max win is unlimited",
                        "You lose if the stock price goes down.", "Max loss is limited to the price you paid for the stock.",
                        "You can protect yourself by buying a put option."};
  const Texts shortTexts{"(custom_bullet)Sell one or more shares of the stock.", "You win if the stock price goes down.",
                         "In theory, the price can go down to $0, so max win is limited to the current stock price (e.g. if "
                         "stock is at $100, then max win is $100 per share sold)",
                         "You lose if the stock price goes up.", "Max loss is unlimited, as the stock price can go up to infinity.",
                         "You can protect yourself by buying a call option."};
  for (const bool isShort : {false, true}) {
    SCOPED_TRACE(isShort ? "short" : "long");
    // Only the id goes in here, so the direction has to come from it; the first test passes the
    // flag itself.
    const auto s = Strategy::fromId(isShort ? u"STOCK_TRADE_SHORT" : u"STOCK_TRADE_LONG");
    const Texts &t = isShort ? shortTexts : longTexts;
    EXPECT_TRUE(s->tldrText().isEmpty());
    EXPECT_EQ(s->howToSetupText().toStdString(), t.setup);
    EXPECT_EQ(s->youWinIfText().toStdString(), t.winIf);
    EXPECT_EQ(s->maxWinText().toStdString(), t.maxWin);
    EXPECT_EQ(s->youLoseIfText().toStdString(), t.loseIf);
    EXPECT_EQ(s->maxLossText().toStdString(), t.maxLoss);
    EXPECT_EQ(s->howToProtectText().toStdString(), t.protect);
  }
}

TEST(StockTradeStrategy, FindsNoTradesInAChain) {
  const DateTime now = DateTime::utc(2024, 6, 3, 14, 30);
  // The chain is generated for the same now that the search gets below, so the result does not
  // depend on the day the test runs.
  auto chain = std::make_shared<OptionChain>(OptionChain::fromJson(demo::generateOptionChain(demo::ChainSpec::of(demo::ChainProfile::small, now))));
  chain->company = Company::create(QStringLiteral("DEMO"), QStringLiteral("DEMO"), QStringLiteral("Demo Inc"));
  chain->company.currentPrice = 100;
  StrockTradeStrategy strategy(QStringLiteral("STOCK_TRADE_LONG"), false);
  strategy.setOptionChain(chain);
  TradeSearchOptions options;
  options.now = now;
  // The chain holds real quotes and a priced company, so the empty result comes from the strategy
  // and not from a lack of data.
  EXPECT_TRUE(strategy.findTrades(StrategyFilterOption::defaultsFor(QStringLiteral("STOCK_TRADE_LONG")), options).empty());
}

}  // namespace
}  // namespace tarvolo
