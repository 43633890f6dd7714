#include "features/company/companies_list/widgets/company_cell_values.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tarvolo {
namespace {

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
    std::optional<const char *> verdict;
  };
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
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Company company = Company::create("X", "X", "X Inc");
    company.currency = QStringLiteral("USD");
    company.price = c.price;
    company.currentPrice = c.currentPrice;
    company.dcf = c.dcf;
    company.dcfDiff = c.dcfDiff;
    const ValuationLine line = companyValuationLine(company, c.valuation.is_null() ? nullptr : &c.valuation, &c.candles);
    EXPECT_EQ(line.priceText, QString::fromLatin1(c.priceText));
    if (c.verdict) {
      EXPECT_EQ(line.verdict, QString::fromLatin1(*c.verdict));
    } else {
      EXPECT_FALSE(line.verdict) << line.verdict->toStdString();
    }
  }
}

TEST(CompanyCellTexts, MarketCapTradesSenatorsAndSparkline) {
  Company company = Company::create("X", "X", "X Inc");
  EXPECT_FALSE(companyMarketCapText(company));
  company.marketCap = BigInt(std::int64_t(2'500'000'000'000));
  EXPECT_EQ(companyMarketCapText(company), QStringLiteral("Mkt cap $2.50T"));
  company.marketCap = BigInt(std::int64_t(980'500'000));
  company.currency = QStringLiteral("EUR");
  EXPECT_EQ(companyMarketCapText(company), QStringLiteral("Mkt cap \u20AC980.50M"));

  EXPECT_EQ(companyTradesLine(true, 3), QStringLiteral("Waiting..."));
  EXPECT_EQ(companyTradesLine(false, 3), QStringLiteral("Trades: 3"));
  EXPECT_EQ(companyTradesLine(false, std::nullopt), QStringLiteral("No trades found"));
  EXPECT_EQ(companyTradesLine(false, 0), QStringLiteral("No trades found"));

  EXPECT_FALSE(companySenatorsLine(nullptr));
  const Json empty = Json::object();
  EXPECT_EQ(companySenatorsLine(&empty), (SenatorsLine{0, 0}));
  const Json counts = Json{{"buys", 4}, {"sells", 2}};
  EXPECT_EQ(companySenatorsLine(&counts), (SenatorsLine{4, 2}));

  const std::vector<Candle> none;
  const std::vector<Candle> some = closes({1, 2});
  EXPECT_EQ(sparklineLook(nullptr), SparklineLook::loading);
  EXPECT_EQ(sparklineLook(&none), SparklineLook::empty);  // loaded and empty: no skeleton for ever
  EXPECT_EQ(sparklineLook(&some), SparklineLook::line);
}

}  // namespace
}  // namespace tarvolo
