/*
 * Checks the texts and looks of a company's cell: the price and verdict of companyValuationLine(),
 * and the market cap, trades, senators and sparkline helpers. Each row of the first test fills one
 * Company and an optional CompanyValuation, then compares the finished strings, so rounding and
 * wording are pinned together. For the senators and the sparkline, data not loaded (a null
 * pointer) and data loaded but empty are different inputs with different results.
 */
#include "features/company/companies_list/widgets/company_cell_values.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tarvolo {
namespace {

// Sets the close alone, in the order given, so closes({10, 200}) has 200 as its last close.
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
    std::optional<CompanyValuation> valuation;  // none loaded
    std::optional<double> price, currentPrice, dcf, dcfDiff;
    std::vector<Candle> candles;
    const char *priceText;
    std::optional<const char *> verdict;
  };
  // The verdict compares the price with the dcf: 150 / 100 gives 1.5x overvalued, while for 75 the
  // larger number goes on top, 100 / 75 = 1.33, shown as 1.3x undervalued. An equal pair counts as
  // overvalued, and a dcf of zero or below, with no diff to fall back on, gives no verdict.
  // Without a price dcfDiff is used as a percentage: 50 becomes 1 + 50 / 100 = 1.5x.
  const std::vector<Case> cases = {
      {"overvalued", CompanyValuation{"X", 100.0, std::nullopt, 150.0}, {}, {}, {}, {}, {}, "$150.00", "1.5x overvalued"},
      {"undervalued", CompanyValuation{"X", 100.0, std::nullopt, 75.0}, {}, {}, {}, {}, {}, "$75.00", "1.3x undervalued"},
      {"fair is overvalued", CompanyValuation{"X", 100.0, std::nullopt, 100.0}, {}, {}, {}, {}, {}, "$100.00", "1.0x overvalued"},
      {"dcf zero, no diff", CompanyValuation{"X", 0.0, std::nullopt, 50.0}, {}, {}, {}, {}, {}, "$50.00", std::nullopt},
      {"negative dcf", CompanyValuation{"X", -50.0, std::nullopt, 100.0}, {}, {}, {}, {}, {}, "$100.00", std::nullopt},
      {"company's price", CompanyValuation{"X", 100.0, std::nullopt, std::nullopt}, 120.0, 80.0, {}, {}, closes({10}), "$120.00", "1.2x overvalued"},
      {"current price next", CompanyValuation{"X", 100.0, std::nullopt, std::nullopt}, {}, 70.0, {}, {}, closes({10}), "$70.00", "1.4x undervalued"},
      {"last close last", CompanyValuation{"X", 100.0, std::nullopt, std::nullopt}, {}, {}, {}, {}, closes({10, 200}), "$200.00", "2.0x overvalued"},
      {"no price: diff decides", CompanyValuation{"X"}, {}, {}, {}, 50.0, {}, "$0.00", "1.5x overvalued"},
      {"diff of -100: none", CompanyValuation{"X"}, {}, {}, {}, -100.0, {}, "$0.00", std::nullopt},
      {"not loaded: company's own", std::nullopt, 90.0, {}, 60.0, {}, {}, "$90.00", "1.5x overvalued"},
      {"a price that is no number", CompanyValuation::fromJson(Json{{"price", nan}, {"dcf", 100.0}}), 50.0, {}, {}, {}, {}, "$50.00", "2.0x undervalued"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Company company = Company::create("X", "X", "X Inc");
    company.currency = QStringLiteral("USD");
    company.price = c.price;
    company.currentPrice = c.currentPrice;
    company.dcf = c.dcf;
    company.dcfDiff = c.dcfDiff;
    // A null valuation means none was loaded; the company's own price and dcf then serve, as 90 /
    // 60 = 1.5x shows.
    const ValuationLine line = companyValuationLine(company, c.valuation ? &*c.valuation : nullptr, &c.candles);
    EXPECT_EQ(line.priceText, QString::fromLatin1(c.priceText));
    if (c.verdict) {
      EXPECT_EQ(line.verdict, QString::fromLatin1(*c.verdict));
    } else {
      // The streamed text is evaluated only when the check fails, that is when a verdict exists,
      // so the dereference never meets an empty optional.
      EXPECT_FALSE(line.verdict) << line.verdict->toStdString();
    }
  }
}

TEST(CompanyCellTexts, MarketCapTradesSenatorsAndSparkline) {
  Company company = Company::create("X", "X", "X Inc");
  EXPECT_FALSE(companyMarketCapText(company));
  // The amount does not fit in 32 bits, hence the explicit 64-bit type.
  company.marketCap = BigInt(std::int64_t(2'500'000'000'000));
  EXPECT_EQ(companyMarketCapText(company), QStringLiteral("Mkt cap $2.50T"));
  company.marketCap = BigInt(std::int64_t(980'500'000));
  company.currency = QStringLiteral("EUR");
  EXPECT_EQ(companyMarketCapText(company), QStringLiteral("Mkt cap \u20AC980.50M"));

  // A load in progress wins over a count already known.
  EXPECT_EQ(companyTradesLine(true, 3), QStringLiteral("Waiting..."));
  EXPECT_EQ(companyTradesLine(false, 3), QStringLiteral("Trades: 3"));
  EXPECT_EQ(companyTradesLine(false, std::nullopt), QStringLiteral("No trades found"));
  EXPECT_EQ(companyTradesLine(false, 0), QStringLiteral("No trades found"));

  EXPECT_FALSE(companySenatorsLine(nullptr));
  // A loaded summary without counts gives zeros, whereas the null pointer above gives no line at
  // all.
  const CongressTradingSummary empty = CongressTradingSummary::fromJson(Json::object());
  EXPECT_EQ(companySenatorsLine(&empty), (SenatorsLine{0, 0}));
  // A fractional count is cut, not rounded: 2.7 becomes 2.
  const CongressTradingSummary counts = CongressTradingSummary::fromJson(Json{{"buys", 4}, {"sells", 2.7}});
  EXPECT_EQ(companySenatorsLine(&counts), (SenatorsLine{4, 2}));

  const std::vector<Candle> none;
  const std::vector<Candle> some = closes({1, 2});
  EXPECT_EQ(sparklineLook(nullptr), SparklineLook::loading);
  EXPECT_EQ(sparklineLook(&none), SparklineLook::empty);  // loaded and empty: no skeleton for ever
  EXPECT_EQ(sparklineLook(&some), SparklineLook::line);
}

}  // namespace
}  // namespace tarvolo
