/*
 * Checks how ETF exposure, holding and valuation records are read from JSON and turned into
 * display text. Company groups are derived from the holdings when the JSON lists none, and list
 * elements come in a short and a full shape. Some members of the wrong kind fall back to a
 * default, while others throw JsonTypeError.
 */
#include "models/market/etf_exposure_model.h"
#include "support/model_test_support.h"

namespace tarvolo {
namespace {

using testing::J;

EtfHolding holding(std::optional<QString> ticker, std::optional<QString> matched, QString name, double weight) {
  EtfHolding h;
  h.ticker = std::move(ticker);
  h.matchedTicker = std::move(matched);
  h.name = std::move(name);
  h.weightPercentage = weight;
  return h;
}

TEST(EtfExposure, CompaniesFromHoldingsGroupAndSort) {
  const std::vector<EtfHolding> holdings = {
      holding(QString("AAPL"), std::nullopt, "Apple", 7.5),
      holding(QString("MSFT"), std::nullopt, "Microsoft", 6),
      holding(QString("AAPL"), std::nullopt, "Apple Inc", 2.5),
      holding(QString("ZERO"), std::nullopt, "Zero", 0),
      holding(QString("  "), std::nullopt, "  ", 3),
      holding(QString("BRK.B"), QString(""), "", 1),
      holding(std::nullopt, std::nullopt, "Cash", 0.5),
  };
  // The groups come out largest first: 7.5 + 2.5 = 10 for AAPL, then 6, 1 and 0.5. The zero weight
  // and the row with blank ticker and name are dropped.
  const EtfExposure e = EtfExposure::fromJson(J("{}"), holdings);
  ASSERT_EQ(e.companies.size(), 4u);
  EXPECT_EQ(e.companies[0].key, "AAPL");
  // The first holding of a group gives the label, so "Apple Inc" adds its weight but not its name.
  EXPECT_EQ(e.companies[0].label, "Apple");
  EXPECT_EQ(e.companies[0].percentage, 10.0);
  EXPECT_EQ(e.companies[0].value, 10.0);
  EXPECT_EQ(e.companies[1].key, "MSFT");
  EXPECT_EQ(e.companies[2].key, "BRK.B");
  // The empty matched ticker counts as absent, and the key stands in for the empty name.
  EXPECT_EQ(e.companies[2].label, "BRK.B");
  EXPECT_EQ(e.companies[3].key, "Cash");
  EXPECT_TRUE(e.sectors.empty());

  // A non-empty list is used unchanged, holdings or not.
  const EtfExposure given = EtfExposure::fromJson(J(R"({"companies":[{"key":"X","label":"X Co","value":1,"percentage":1}]})"), holdings);
  ASSERT_EQ(given.companies.size(), 1u);
  EXPECT_EQ(given.companies[0].label, "X Co");
}

TEST(EtfExposure, ShortAndFullElements) {
  const EtfExposure e = EtfExposure::fromJson(J(R"({"sectors":[{"label":"Technology","percentage":31.2},{"label":"Energy","percentage":"4.5"},
      {"key":null,"label":"Full","value":2,"percentage":3,"valuation":{"status":"undervalued","upsidePct":12.345}}]})"), {});
  ASSERT_EQ(e.sectors.size(), 3u);
  // A short element has no key or value: its label doubles as key and its percentage as value.
  EXPECT_EQ(e.sectors[0].key, "Technology");
  EXPECT_EQ(e.sectors[0].value, 31.2);
  EXPECT_EQ(e.sectors[1].percentage, 4.5);
  // A key that is present but null reads as empty and does not fall back to the label.
  EXPECT_EQ(e.sectors[2].key, "");
  EXPECT_EQ(e.sectors[2].value, 2.0);
  ASSERT_TRUE(e.sectors[2].valuation.has_value());
  // The last case has a key, and there a percentage given as text is refused, unlike "4.5" above.
  for (const char *bad : {R"({"sectors":{}})", R"({"countries":[1]})", R"({"industries":[{"label":5}]})",
                          R"({"companies":[{"key":"k","percentage":"5"}]})"}) {
    EXPECT_THROW(EtfExposure::fromJson(J(bad), {}), JsonTypeError) << bad;
  }
}

TEST(ValuationSummary, LabelsGapsAndColours) {
  struct Case {
    const char *status;
    double upside;
    const char *label;
    std::optional<const char *> gap;
    std::uint32_t color;
  };
  // Case and outer spaces of the status do not matter. Under FAIR a gap of 0.15 is hidden and 0.26
  // shown, while UNKNOWN shows 0.1 already.
  const std::vector<Case> cases = {
      {"undervalued", 12.345, "Undervalued", "DCF upside 12.3%", 0xFF4BD38A},
      {"FAIR", 0.15, "Fair Value", std::nullopt, 0xFF9DB0C2},
      {"FAIR", -0.26, "Fair Value", "DCF gap 0.3%", 0xFF9DB0C2},
      {" overvalued ", -8, "Overvalued", "DCF downside 8.0%", 0xFFFF7D6B},
      {"UNKNOWN", 0, "Fair Value", std::nullopt, 0xFF9DB0C2},
      {"UNKNOWN", 0.1, "Fair Value", "DCF gap 0.1%", 0xFF9DB0C2},
  };
  for (const auto &c : cases) {
    const ValuationSummary v{c.status, c.upside};
    EXPECT_EQ(v.label(), c.label) << c.status;
    EXPECT_EQ(v.gapLabel(), c.gap ? std::optional<QString>(*c.gap) : std::nullopt) << c.status << c.upside;
    EXPECT_EQ(v.color(), c.color) << c.status;
  }
  const ValuationSummary empty = ValuationSummary::fromJson(J("{}"));
  EXPECT_EQ(empty.status, "FAIR");
  EXPECT_EQ(empty.upsidePct, 0.0);
  EXPECT_EQ(empty.gapLabel(), std::nullopt);
  EXPECT_THROW(ValuationSummary::fromJson(J(R"({"upsidePct":"5"})")), JsonTypeError);

  const EtfHolding h = EtfHolding::fromJson(J(R"({"ticker":"A","matchedIsEtf":"true","weightPercentage":"2.5","valuation":"x"})"));
  // The text "true" is no flag and reads as false, yet the text weight is converted.
  EXPECT_FALSE(h.matchedIsEtf);
  EXPECT_EQ(h.weightPercentage, 2.5);
  EXPECT_EQ(h.valuation, std::nullopt);
  EXPECT_THROW(EtfHolding::fromJson(J(R"({"ticker":5})")), JsonTypeError);
}

}  // namespace
}  // namespace tarvolo
