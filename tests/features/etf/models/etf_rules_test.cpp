/*
 * Checks the rules that turn ETF data into what the explorer and the details page show: texts,
 * badges, grid sizes, paths, chart bars and sort order. The functions under test take plain
 * records and return values, so there is no backend, widget or shared fixture. Many tests fill a
 * record step by step and ask again after each change, so the order of the lines within a test
 * matters. Absent values are part of what is checked: a rule answers them with an empty optional,
 * a placeholder such as "--" or a fallback text.
 */
#include "features/etf/models/etf_details_rules.h"
#include "features/etf/models/etf_explorer_rules.h"
#include "navigation/ticker_details_path.h"
#include "services/api/api_error_text.h"
#include "services/api/api_exception.h"

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

using namespace etf;

TEST(EtfExplorerRules, MatchTexts) {
  struct Case {
    int total;
    const char *sentence;
    const char *badge;
  };
  // Zero, one and many need separate rows: the noun and the verb both change between 1 and 50, and
  // zero has a sentence of its own.
  const Case cases[] = {{0, "No matches found for your current screen.", "No matches"},
                        {1, "1 ETF matches your current screen.", "1 match"},
                        {50, "50 ETFs match your current screen.", "50 matches"}};
  for (const Case &c : cases) {
    EXPECT_EQ(matchSummaryText(c.total), QString::fromUtf8(c.sentence));
    EXPECT_EQ(matchCountLabel(c.total), QString::fromUtf8(c.badge));
  }
  // A total of 50 still shows the summary and 51 does not. A first argument of 0 or an unknown
  // total hides it as well.
  EXPECT_TRUE(showMatchSummary(1, 50));
  EXPECT_FALSE(showMatchSummary(1, 51));
  EXPECT_FALSE(showMatchSummary(0, 5));
  EXPECT_FALSE(showMatchSummary(1, std::nullopt));
  EXPECT_EQ(activeFiltersLabel(1), QStringLiteral("1 filter active"));
  EXPECT_EQ(heroFiltersLine(1), QStringLiteral("1 filters active"));
}

TEST(EtfExplorerRules, TypedTextsBecomeFilters) {
  // The five texts are, in order, query, issuer, country, highest expense ratio and lowest AUM.
  // The query keeps its spaces, the country is trimmed, and a blank issuer sets no criterion.
  const EtfSearchFilters f = currentFilters(EtfSearchFilters::defaults(), {QStringLiteral(" tech "), QStringLiteral("  "),
                                                                            QStringLiteral(" Ireland "), QStringLiteral("0.250"),
                                                                            QStringLiteral("lots")});
  EXPECT_EQ(f.query, QStringLiteral(" tech "));
  EXPECT_FALSE(f.issuer);
  EXPECT_EQ(f.country, QStringLiteral("Ireland"));
  EXPECT_EQ(f.maxExpenseRatio, 0.25);  // selects "Low fee"
  EXPECT_FALSE(f.minAum);               // no number: no criterion
  EXPECT_TRUE(advancedFiltersApplied(f));
  EtfSearchFilters overlapOnly = EtfSearchFilters::defaults();
  // An overlap limit counts as an active filter but not as an advanced one, so the two functions
  // disagree here on purpose.
  overlapOnly.maxOverlapPct = 25;
  EXPECT_FALSE(advancedFiltersApplied(overlapOnly));
  EXPECT_EQ(overlapOnly.activeFilterCount(), 1);
}

TEST(EtfExplorerRules, QueryKeyEscapesSeparators) {
  EtfSearchFilters typed = EtfSearchFilters::defaults();
  // The typed text imitates a separator and a second field. Unescaped, it would give the same key
  // as the query "x" with the sector Energy, and two different searches would be taken for one.
  typed.query = QStringLiteral("x&sectorExposure=Energy");
  EtfSearchFilters sector = EtfSearchFilters::defaults();
  sector.query = QStringLiteral("x");
  sector.sectorExposures = {QStringLiteral("Energy")};
  EXPECT_NE(typed.queryKey(), sector.queryKey());
  EtfSearchFilters percent = EtfSearchFilters::defaults();
  // The percent sign has to be escaped too: "a&b" becomes "a%26b", which must differ from the key
  // of someone typing "a%26b" literally.
  percent.query = QStringLiteral("a%26b");
  EtfSearchFilters amp = EtfSearchFilters::defaults();
  amp.query = QStringLiteral("a&b");
  EXPECT_NE(percent.queryKey(), amp.queryKey());
}

TEST(EtfExplorerRules, GridLayout) {
  struct Case {
    int width, results, columns, height;
  };
  // Results limit the columns: 1100 px holds three, but two results get two. Narrower tiles are
  // taller, gaps left aside: 1100 px over three columns is about 366 px a tile and gives 468, 1200
  // px is about 400 and gives 396, and a single tile of 320 px needs 492.
  const Case cases[] = {{1100, 2, 2, 396}, {1100, 12, 3, 468}, {1200, 12, 3, 396}, {700, 5, 1, 396}, {340, 3, 1, 468}, {320, 3, 1, 492}, {720, 1, 1, 396}};
  for (const Case &c : cases) {
    const GridLayout l = gridLayout(c.width, c.results);
    EXPECT_EQ(l.columns, c.columns) << c.width;
    EXPECT_EQ(l.tileHeight, c.height) << c.width;
  }
}

TEST(EtfExplorerRules, StatusBadge) {
  // A missing badge gets a visible name, so that a failure message tells it from an empty label.
  const auto label = [](const EtfSummary &s) {
    const auto b = statusBadge(s);
    return b ? b->label : QStringLiteral("<none>");
  };
  // One summary is filled further with each step and nothing is reset, so a later label shows
  // which rule wins over the fields already set.
  EtfSummary s;
  EXPECT_EQ(label(s), QStringLiteral("Syncing"));
  // An unknown share alone does not count as data and the badge stays at Syncing; the fair value
  // share below makes it partial.
  s.screening.valuationTilt.unknownPct = 40;
  EXPECT_EQ(label(s), QStringLiteral("Syncing"));
  s.screening.valuationTilt.fairValuePct = 10;
  EXPECT_EQ(label(s), QStringLiteral("Partial data"));
  s.screening.ready = true;
  // 75 counts as high and 25 as low, while 50 lies between them and gives no badge.
  s.screening.portfolioOverlapPct = 75;
  EXPECT_EQ(label(s), QStringLiteral("High overlap"));
  s.screening.portfolioOverlapPct = 25;
  EXPECT_EQ(label(s), QStringLiteral("Low overlap"));
  s.screening.portfolioOverlapPct = 50;
  EXPECT_EQ(label(s), QStringLiteral("<none>"));
  s.assetClass = QStringLiteral("equity");
  EXPECT_EQ(label(s), QStringLiteral("EQUITY"));
  // The low fee limit is 0.25 inclusive. At 0.2501 the badge falls back to the asset class; at
  // 0.25 the fee wins over it, and a strategy label wins over both.
  s.expenseRatio = 0.2501;
  EXPECT_EQ(label(s), QStringLiteral("EQUITY"));
  s.expenseRatio = 0.25;
  EXPECT_EQ(label(s), QStringLiteral("Low fee"));
  s.strategyLabel = QStringLiteral("Leveraged");
  EXPECT_EQ(label(s), QStringLiteral("Leveraged"));
}

TEST(EtfExplorerRules, CardTexts) {
  // The flag is made of two regional indicator letters. A known country name is trimmed and
  // mapped, a two-letter code is used in upper case for the flag but shown as typed, and other
  // text gets no flag.
  EXPECT_EQ(domicileLabel(QStringLiteral(" Ireland ")), QStringLiteral("\U0001F1EE\U0001F1EA Ireland"));
  EXPECT_EQ(domicileLabel(QStringLiteral("zz")), QStringLiteral("\U0001F1FF\U0001F1FF zz"));
  EXPECT_EQ(domicileLabel(QStringLiteral("Europe")), QStringLiteral("Europe"));
  EXPECT_EQ(distributionLabel(QStringLiteral(" DISTRIBUTING ")), QStringLiteral("Distributing"));
  EXPECT_FALSE(distributionLabel(QStringLiteral("DIST")));
  EtfSummary s;
  s.issuer = QStringLiteral("Vanguard");
  s.name = QStringLiteral("SPDR-like fund");
  // The fund's name decides the short label before the issuer does, while the colours still follow
  // the issuer.
  EXPECT_EQ(issuerShortLabel(s), QStringLiteral("SPDR"));
  EXPECT_EQ(issuerPalette(s).start, style::palette::kIssuerVanguard.start);
  EtfSummary plain;
  plain.ticker = QStringLiteral(" qqq ");
  // With neither issuer nor name, the first letter of the trimmed ticker is used in upper case,
  // and "?" when that is empty too.
  EXPECT_EQ(issuerShortLabel(plain), QStringLiteral("Q"));
  plain.ticker.clear();
  EXPECT_EQ(issuerShortLabel(plain), QStringLiteral("?"));
  EXPECT_EQ(priceText(plain), QStringLiteral("--"));
  EXPECT_EQ(overlapText(plain.screening), QStringLiteral("Limited data"));
  // The percentage counts only once the flag says it is available. Above 100 the text keeps the
  // real number, while the bar's fill stops at 1.0.
  plain.screening.portfolioOverlapAvailable = true;
  plain.screening.portfolioOverlapPct = 130;
  EXPECT_EQ(overlapText(plain.screening), QStringLiteral("130.0%"));
  EXPECT_EQ(overlapFill(plain.screening), 1.0);
}

TEST(EtfDetailsRules, HeadlineChange) {
  EtfDetails d;
  d.company.price = 100;
  d.company.changePercent = 2;
  // The amount is worked back from the price after the change: 100 / 1.02 is 98.04 before it, so
  // the gain is 1.96 and not 2.00.
  EXPECT_EQ(headlineChange(d)->text, QStringLiteral("+$1.96 (2.00%)"));
  d.company.changePercent = -1.5;
  EXPECT_EQ(headlineChange(d)->text, QStringLiteral("-$1.52 (-1.50%)"));
  EXPECT_FALSE(headlineChange(d)->isPositive);
  // At -100 percent the divisor 1 + change / 100 is zero, so the percentage is shown without an
  // amount.
  d.company.changePercent = -100;  // no price before it: no amount
  EXPECT_EQ(headlineChange(d)->text, QStringLiteral("-- (-100.00%)"));
  d.company.price.reset();
  EXPECT_FALSE(headlineChange(d));
  // With no company price the NAV takes its place, together with its own currency.
  d.profile.nav = 25.4;
  d.profile.navCurrency = QStringLiteral("EUR");
  d.company.changePercent = 0.5;
  EXPECT_TRUE(headlineChange(d)->text.contains(QStringLiteral("€")));
}

TEST(EtfDetailsRules, QuoteSnapshot) {
  EtfDetails d;
  d.company.fiftyTwoWeekHigh = 150;
  Candle a, b;
  a.date = DateTime::local(2026, 1, 1, 0);
  a.high = 120, a.low = 90, a.close = 100;
  b.date = DateTime::local(2026, 2, 1, 0);
  b.high = 130, b.low = 95, b.close = 110;
  // Three highs compete: 150 from the company, 130 from the candles and 140 from this field, which
  // wins. No such low is set, so the lowest candle low, 90, is used.
  b.week52High = 140;
  const QuoteSnapshot snap = quoteSnapshot(d, {a, b});
  EXPECT_EQ(snap.latestPrice, QStringLiteral("$110.00"));
  EXPECT_EQ(snap.fiftyTwoWeekHigh, QStringLiteral("$140.00"));
  EXPECT_EQ(snap.fiftyTwoWeekLow, QStringLiteral("$90.00"));
  const QuoteSnapshot none = quoteSnapshot(EtfDetails{}, {});
  EXPECT_EQ(none.latestPrice, QStringLiteral("--"));
}

TEST(EtfDetailsRules, HoldingPathsAndLabels) {
  EtfHolding etfName;
  etfName.ticker = QStringLiteral("KSX");
  etfName.name = QStringLiteral("KESTREL TOTAL MARKET ETF");
  EXPECT_EQ(holdingDetailsPath(etfName), QStringLiteral("/etf/KSX"));
  // The word FUND in a name does not make a holding an ETF; this one still leads to the company
  // page.
  etfName.name = QStringLiteral("FUND HOLDINGS CORP");
  EXPECT_EQ(holdingDetailsPath(etfName), QStringLiteral("/company/KSX"));
  EtfHolding matched;
  matched.matchedTicker = QStringLiteral("KSX.B");
  matched.ticker = QStringLiteral("KSX/B");
  // The matched ticker goes before the raw one, whose slash would otherwise have to be encoded.
  EXPECT_EQ(holdingDetailsPath(matched), QStringLiteral("/company/KSX.B"));
  EtfHolding bare;
  bare.name = QStringLiteral("Kestrel Total Bond Index Fund");
  // Without a ticker there is nothing to link to, however clearly the name describes a fund.
  EXPECT_FALSE(holdingDetailsPath(bare));
  // The label is cut after eight characters and the eighth is the space, hence the gap before the
  // dots.
  EXPECT_EQ(holdingBarLabel(bare), QStringLiteral("Kestrel ..."));
  // The slash is encoded so that the ticker stays a single path segment.
  EXPECT_EQ(tickerDetailsPath(true, QStringLiteral("A/B")), QStringLiteral("/etf/A%2FB"));
  // Labels that differ only in case count as one, and the first spelling is kept.
  EXPECT_EQ(joinDistinctLabels({QStringLiteral("Technology"), QStringLiteral("technology"), QStringLiteral("United States")}),
            QStringLiteral("Technology \u2022 United States"));
  EXPECT_FALSE(joinDistinctLabels({std::nullopt, QStringLiteral("  ")}));
  ExposureItem item;
  item.key = QStringLiteral("KSX");
  item.label = QStringLiteral("Communication Services");
  // For companies the title is the key; for sectors it is the label, cut to eight characters.
  EXPECT_EQ(exposureItemTitle(item, ExposureDimension::companies), QStringLiteral("KSX"));
  EXPECT_EQ(exposureItemTitle(item, ExposureDimension::sectors), QStringLiteral("Communic..."));
  // The item with a value of 0 is left out, so three inputs give two bars.
  const auto bars = topBarChartData({{QStringLiteral("a"), 1}, {QStringLiteral("b"), 0}, {QStringLiteral("c"), 3}});
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_EQ(bars.front().name, QStringLiteral("a"));  // ascending: the largest last
}

// Largest weight first, equal weights in the order received, whether the
// list came sorted or not.
TEST(EtfDetailsRules, HoldingsLargestFirstKeepTies) {
  struct Case {
    const char *name;
    std::vector<double> weights;
    std::vector<int> order;  // input positions, as sorted
  };
  // In the mixed row, 5 at position 2 comes first, then the two 3s from positions 1 and 3 in that
  // order, then 1 and 0. An unstable sort could swap the 3s.
  const std::vector<Case> cases{{"sorted", {5, 3, 3, 1}, {0, 1, 2, 3}},
                                {"mixed with ties", {1, 3, 5, 3, 0}, {2, 1, 3, 0, 4}},
                                {"empty", {}, {}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<EtfHolding> holdings;
    std::vector<ExposureItem> items;
    for (std::size_t i = 0; i < c.weights.size(); ++i) {
      EtfHolding h;
      // The name carries the input position, so equal weights can still be told apart after
      // sorting.
      h.name = QString::number(i);
      h.weightPercentage = c.weights[i];
      holdings.push_back(h);
      ExposureItem e;
      e.label = QString::number(i);
      e.percentage = c.weights[i];
      items.push_back(e);
    }
    const std::vector<EtfHolding> byWeight = etf::sortedHoldingsByWeight(holdings);
    const std::vector<ExposureItem> byShare = etf::sortedExposureItems(items);
    ASSERT_EQ(byWeight.size(), c.order.size());
    for (std::size_t i = 0; i < c.order.size(); ++i) {
      EXPECT_EQ(byWeight[i].name, QString::number(c.order[i]));
      EXPECT_EQ(byShare[i].label, QString::number(c.order[i]));
    }
  }
}

TEST(EtfDetailsRules, OverlapTexts) {
  EtfPortfolioOverlap o;
  // Scores are held between 0 and 100 before they are shown: 130 reads as 100.0% and -5 as 0.
  o.scorePercentage = 130;
  EXPECT_TRUE(overlapSentence(o).startsWith(QStringLiteral("100.0% of this ETF overlaps with")));
  o.scorePercentage = -5;
  EXPECT_EQ(clampedScore(o.scorePercentage), 0);
  EXPECT_TRUE(overlapEmptyText(o).startsWith(QStringLiteral("Add positions")));
  // The portfolio's name selects the text: without one the user is asked to add positions, with
  // one the text says that no open positions were found in it.
  o.portfolioName = QStringLiteral("Main");
  EXPECT_TRUE(overlapEmptyText(o).startsWith(QStringLiteral("We could not find any open positions in Main")));
  EtfPortfolioOverlapItem item;
  item.label = QStringLiteral("Information");  // 11 characters
  // Ten characters are kept before the dots, so a label of eleven is the shortest that gets cut.
  EXPECT_EQ(overlapBarLabel(item, false), QStringLiteral("Informatio..."));
  item.sector = QStringLiteral("Technology");
  // When sector and industry are the same, the line shows the word once.
  item.industry = QStringLiteral("Technology");
  EXPECT_EQ(overlapContextLine(item), QStringLiteral("Technology"));
}

TEST(EtfDetailsRules, BackendErrorTexts) {
  struct Case {
    const char *code;
    const char *text;
  };
  // A known code replaces the exception's message with a fixed text. The last two codes have none,
  // so the message comes through; the status is 500 in every case and does not decide the text.
  const Case cases[] = {{"SERVER_ERROR", "Server error. Please try again later"},
                        {"TIMEOUT", "Request timed out. Please try again"},
                        {"network_error", "own message"},
                        {"HTTP_ERROR", "own message"}};
  for (const Case &c : cases)
    EXPECT_EQ(describeApiException(ApiException(QString::fromLatin1(c.code), QStringLiteral("own message"), 500)),
              QString::fromLatin1(c.text));
}

}  // namespace
}  // namespace tarvolo::testing
