/*
 * Checks the texts a company cell shows: price and valuation verdict, market cap, trade count,
 * senators' buys and sells, and the look of the sparkline. Each case fills a Company, parsed JSON
 * or candles and passes them to free functions, so no widget is built. Absent data gives no text
 * or a neutral one, while figures outside a believable range give "N/A" instead of their digits.
 */
#include "widgets/companies/company_cell_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tarvolo {
namespace {

// Only the close is set and the order is kept, so the last value given is the latest close.
std::vector<Candle> closes(std::initializer_list<double> values) {
  std::vector<Candle> out;
  for (double v : values) {
    Candle c;
    c.close = v;
    out.push_back(c);
  }
  return out;
}

TEST(CompanyValuationLine, PriceAndVerdictFromTheBestSourceAtHand) {
  const double nan = std::nan("");
  struct Case {
    const char *name;
    Json valuation;  // null: none loaded
    std::optional<double> price, currentPrice, dcf, dcfDiff;
    std::vector<Candle> candles;
    const char *priceText;
    // Empty means that the line must have no verdict at all, which is not the same as an empty
    // text.
    std::optional<const char *> verdict;
  };
  // Without a price, dcfDiff is read as a percentage: 1 + 50 / 100 = 1.5x overvalued. At -100 that
  // ratio is 0 and no verdict can be formed. A NaN price counts as absent, so the company's 50 is
  // used and 100 / 50 gives 2.0x undervalued.
  const std::vector<Case> cases = {
      {"overvalued", Json{{"price", 150.0}, {"dcf", 100.0}}, {}, {}, {}, {}, {}, "$150.00", "1.5x overvalued"},
      {"undervalued", Json{{"price", 75.0}, {"dcf", 100.0}}, {}, {}, {}, {}, {}, "$75.00", "1.3x undervalued"},
      {"fair is overvalued", Json{{"price", 100.0}, {"dcf", 100.0}}, {}, {}, {}, {}, {}, "$100.00", "1.0x overvalued"},
      {"dcf zero, no diff", Json{{"price", 50.0}, {"dcf", 0.0}}, {}, {}, {}, {}, {}, "$50.00", std::nullopt},
      {"negative dcf", Json{{"price", 100.0}, {"dcf", -50.0}}, {}, {}, {}, {}, {}, "$100.00", std::nullopt},
      {"company's price", Json{{"dcf", 100.0}}, 120.0, 80.0, {}, {}, closes({10}), "$120.00", "1.2x overvalued"},
      {"current price next", Json{{"dcf", 100.0}}, {}, 70.0, {}, {}, closes({10}), "$70.00", "1.4x undervalued"},
      {"last close last", Json{{"dcf", 100.0}}, {}, {}, {}, {}, closes({10, 200}), "$200.00", "2.0x overvalued"},
      {"no price: diff decides", Json::object(), {}, {}, {}, 50.0, {}, "$0.00", "1.5x overvalued"},
      {"diff of -100: none", Json::object(), {}, {}, {}, -100.0, {}, "$0.00", std::nullopt},
      {"not loaded: company's own", nullptr, 90.0, {}, 60.0, {}, {}, "$90.00", "1.5x overvalued"},
      {"a price that is no number", Json{{"price", nan}, {"dcf", 100.0}}, 50.0, {}, {}, {}, {}, "$50.00", "2.0x undervalued"},
      // Prices no market has: never written as they came.
      {"max integer price", Json{{"price", 9223372036854775807.0}, {"dcf", 100.0}}, {}, {}, {}, {}, {}, "N/A", std::nullopt},
      {"negative price", Json{{"price", -840.14}}, {}, {}, {}, {}, {}, "N/A", std::nullopt},
      {"huge price", Json{{"price", 1e308}}, {}, {}, {}, {}, {}, "N/A", std::nullopt},
      {"huge dcf", Json{{"price", 10.0}, {"dcf", 1e308}}, {}, {}, {}, {}, {}, "$10.00", std::nullopt},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Company company = Company::create("X", "X", "X Inc");
    company.currency = QStringLiteral("USD");
    company.price = c.price;
    company.currentPrice = c.currentPrice;
    company.dcf = c.dcf;
    company.dcfDiff = c.dcfDiff;
    const CompanyValuation valuation = CompanyValuation::fromJson(c.valuation);
    // Null JSON is handed on as a null pointer, which makes the line use the company's own
    // figures: 90 / 60 = 1.5x.
    const ValuationLine line = companyValuationLine(company, c.valuation.is_null() ? nullptr : &valuation, &c.candles);
    EXPECT_EQ(line.priceText, QString::fromLatin1(c.priceText));
    if (c.verdict) {
      EXPECT_EQ(line.verdict, QString::fromLatin1(*c.verdict));
    } else {
      // The message is built only when the expectation fails, and then the verdict exists and can
      // be dereferenced.
      EXPECT_FALSE(line.verdict) << line.verdict->toStdString();
    }
  }
}

TEST(CompanyCellTexts, MarketCapTradesSenatorsAndSparkline) {
  Company company = Company::create("X", "X", "X Inc");
  EXPECT_FALSE(companyMarketCapText(company));
  // The amount is scaled to its unit with two decimals: 2,500,000,000,000 / 10^12 = 2.50T.
  company.marketCap = BigInt(std::int64_t(2'500'000'000'000));
  EXPECT_EQ(companyMarketCapText(company), QStringLiteral("Mkt cap $2.50T"));
  company.marketCap = BigInt(std::int64_t(980'500'000));
  company.currency = QStringLiteral("EUR");
  EXPECT_EQ(companyMarketCapText(company), QStringLiteral("Mkt cap \u20AC980.50M"));

  // Waiting wins over a count that is already known; after it, zero and an absent count read the
  // same.
  EXPECT_EQ(companyTradesLine(true, 3), QStringLiteral("Waiting..."));
  EXPECT_EQ(companyTradesLine(false, 3), QStringLiteral("Trades: 3"));
  EXPECT_EQ(companyTradesLine(false, std::nullopt), QStringLiteral("No trades found"));
  EXPECT_EQ(companyTradesLine(false, 0), QStringLiteral("No trades found"));

  EXPECT_FALSE(companySenatorsLine(nullptr));
  // Missing keys, or an entry that is no object, count as 0, unlike the null summary above, which
  // gives no line. A whole number stored as 2.0 is accepted; negative, oversized and text values
  // give "N/A" for their own side.
  const struct {
    Json entry;
    const char *buys, *sells;
  } senators[] = {
      {Json::object(), "+0", "-0"},
      {Json{{"buys", 4}, {"sells", 2}}, "+4", "-2"},
      {Json{{"buys", 1234}, {"sells", 2.0}}, "+1,234", "-2"},
      {Json{{"buys", -5}, {"sells", std::numeric_limits<std::int64_t>::max()}}, "N/A", "N/A"},
      {Json{{"buys", 1e308}, {"sells", "7"}}, "N/A", "N/A"},
      {Json::array(), "+0", "-0"},
  };
  for (const auto &c : senators) {
    const CongressTradingSummary summary = CongressTradingSummary::fromJson(c.entry);
    EXPECT_EQ(companySenatorsLine(&summary), (SenatorsLine{QString::fromLatin1(c.buys), QString::fromLatin1(c.sells)})) << c.entry.dump();
  }
  // Market caps below zero or beyond any market: "N/A", never their digits.
  for (const std::int64_t cap : {std::int64_t(-980'500'000), std::numeric_limits<std::int64_t>::max()}) {
    // The currency is still the euro set above, yet no sign precedes "N/A".
    company.marketCap = BigInt(cap);
    EXPECT_EQ(companyMarketCapText(company), QStringLiteral("Mkt cap N/A")) << cap;
  }
  EXPECT_EQ(companyTradesLine(false, 12345), QStringLiteral("Trades: 12,345"));

  const std::vector<Candle> none;
  const std::vector<Candle> some = closes({1, 2});
  // The pointer tells the states apart: null means still loading, an empty list means loaded
  // without candles.
  EXPECT_EQ(sparklineLook(nullptr), SparklineLook::loading);
  EXPECT_EQ(sparklineLook(&none), SparklineLook::empty);  // loaded and empty: no skeleton for ever
  EXPECT_EQ(sparklineLook(&some), SparklineLook::line);
}

}  // namespace
}  // namespace tarvolo
