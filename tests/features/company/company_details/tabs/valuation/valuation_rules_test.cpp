/*
 * Pins the valuation rules that turn a company's ratios, averages and competitors into verdict
 * sentences, chart bars, formatted texts and the DCF grid. A typical test fills a
 * CompanyValuationState by hand, passes it to one rule function and compares the returned names,
 * values or strings. The small helpers above the tests build competitors and reduce chart entries
 * to plain lists, so an expectation covers both content and order. States are local to their test,
 * but several tests change one step by step, so the order of statements within a test matters.
 */
#include "features/company/company_details/tabs/valuation/valuation_rules.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tarvolo::testing {
namespace {

using namespace valuation;

Company companyNamed(const char *ticker) {
  Company c;
  c.ticker = QString::fromLatin1(ticker);
  return c;
}

// Without an argument evToEBIT stays unset, which is different from a ratio of 0: the chart rules
// drop an unset value and may still give a zero its own page.
FinancialRatios ratios(std::optional<double> evToEbit = std::nullopt) {
  FinancialRatios r;
  r.evToEBIT = evToEbit;
  return r;
}

// A state whose competitors C0, C1 ... have the given current ratios.
CompanyValuationState withCompetitors(const std::vector<FinancialRatios> &competitorRatios) {
  // The tickers follow the position in the list, so for ratios 12, -3, 8 the competitor C2 holds
  // 8. Tests that check names rely on this numbering.
  CompanyValuationState s;
  for (std::size_t i = 0; i < competitorRatios.size(); ++i) {
    const QString ticker = QStringLiteral("C%1").arg(i);
    // The temporary Latin-1 buffer lives until the end of this statement, and companyNamed copies
    // it into a QString before then.
    s.competitors.push_back(companyNamed(ticker.toLatin1().constData()));
    // Competitor ratios are kept as a list per ticker. A single element is enough here because the
    // rules under test read the current, first entry.
    s.competitorRatios[ticker] = {competitorRatios[i]};
  }
  return s;
}

std::vector<double> valuesOf(const ChartEntries &entries) {
  std::vector<double> out;
  for (const ChartEntry &e : entries) out.push_back(e.value);
  return out;
}
QStringList namesOf(const ChartEntries &entries) {
  QStringList out;
  for (const ChartEntry &e : entries) out.append(e.name);
  return out;
}

// The rule compares company / sector with two inclusive bounds: up to 0.9 is low, from 1.1 is
// higher, and what lies between is the same level. The texts are compared word for word, so a
// changed sentence must be changed here too.
TEST(ValuationVerdict, SentenceByRatioAgainstTheSectorAverage) {
  const QString low = QStringLiteral("P/E ratio is relatively low. If other values are healthy, company might be undervalued");
  const QString same = QStringLiteral(
      "P/E ratio is more or less on the same level with the sector average. If other values are healthy, company might be "
      "fairly valued.");
  const QString higher = QStringLiteral("P/E ratio is higher than the sector average. Company might be overvalued.");
  const QString negative = QStringLiteral(
      "P/E ratio is negative. This might be due to negative earnings, or company is losing money. Company might be in a growth "
      "phase as well.");
  struct Case {
    RatioKey key;
    double company, sector;
    // Empty when the rule must give no sentence at all, which is not the same as an empty text.
    std::optional<QString> sentence;
  };
  // The sign of a P/E is judged before the sector average, so -4 against 0 still gets the negative
  // sentence. P/B has no such branch: -1 against 2 gives -0.5, which counts as low, and -1 against
  // 0 gives nothing.
  const Case cases[] = {
      {RatioKey::pe, 15, 20, low},
      {RatioKey::pe, 18, 20, low},  // exactly 0.9 x the average
      {RatioKey::pe, 19, 20, same},
      {RatioKey::pe, 22, 20, higher},  // exactly 1.1 x the average
      {RatioKey::pe, 30, 20, higher},
      {RatioKey::pe, -4, 20, negative},
      {RatioKey::pe, -4, 0, negative},
      // No sector average, or a non-positive one: nothing to compare with.
      {RatioKey::pe, 12, 0, std::nullopt},
      {RatioKey::pe, 0, 0, std::nullopt},
      {RatioKey::ps, 3, -2, std::nullopt},
      {RatioKey::pb, -1, 0, std::nullopt},
      {RatioKey::pb, -1, 2, QStringLiteral("P/B ratio is relatively low. If other values are healthy, company might be undervalued")},
      {RatioKey::ps, 5, 4, QStringLiteral("P/S ratio is higher than the sector average. Company might be overvalued.")},
  };
  for (const Case &c : cases) {
    // The key and both numbers are added to the failure message, since the rows share one
    // expectation and would otherwise look alike.
    EXPECT_EQ(ratioSummarySentence(c.key, c.company, c.sector), c.sentence) << keyText(c.key).toStdString() << " " << c.company << " vs " << c.sector;
  }
}

TEST(ValuationExplainer, TeaserWhileCollapsedAndTheFullTextWhenOpen) {
  // The second argument is the open state. Collapsed, the explainer is one span ending in dots;
  // open, it becomes many spans with their own bold flags.
  const std::vector<TextSpan> teaser = explainerSpans(QStringLiteral("PB"), false);
  ASSERT_EQ(teaser.size(), 1u);
  EXPECT_EQ(teaser[0].text, QStringLiteral(" Price-to-Book ratio is a  financial metric used by investors to evaluate ..."));
  const std::vector<TextSpan> full = explainerSpans(QStringLiteral("PE"), true);
  ASSERT_GT(full.size(), 10u);
  EXPECT_TRUE(full[0].text.startsWith(QStringLiteral(" Price-to-Earnings ratio is a financial metric")));
  EXPECT_EQ(full[1].text, QStringLiteral("In short: "));
  EXPECT_TRUE(full[1].bold);
  EXPECT_TRUE(full.back().text.startsWith(QStringLiteral("However, it's important to note that P/E ratios should not be used in isolation")));
  EXPECT_EQ(explainerSpans(QStringLiteral("YIELD"), true).back().text,
            QStringLiteral("• Book Value Yield: Inverse of P/B ratio - shows book value return"));
  // An unknown key gives no spans even when open, so a caller must not take back() of the result
  // without checking for empty.
  EXPECT_TRUE(explainerSpans(QStringLiteral("OTHER"), true).empty());
  // Rich text is escaped: the apostrophes and bullets stay text.
  EXPECT_TRUE(spansToHtml({{QStringLiteral("a<b"), true, 2}}) == QStringLiteral("<b>a&lt;b</b><br><br>"));
}

// The company's bar comes first whatever its value, here 10 ahead of 8. Behind it the competitors
// rise from the smallest, and -3 is dropped because a bar needs a positive value.
TEST(ValuationRecipes, CompetitorChartSortsPositiveValuesAfterTheCompany) {
  CompanyValuationState s = withCompetitors({ratios(12), ratios(-3), ratios(8), ratios(20)});
  EXPECT_EQ(valuesOf(competitorChart(s, QStringLiteral("ACME"), 10, &FinancialRatios::evToEBIT)), (std::vector<double>{10, 8, 12, 20}));

  // Sector average second; the market only when nothing but the company is left.
  s.sectorAvgRatios = ratios(9);
  // Both averages are set to show that the market stays out while the sector average and
  // competitors are present.
  s.marketAvgRatios = ratios(11);
  EXPECT_EQ(namesOf(competitorChart(s, QStringLiteral("ACME"), 10, &FinancialRatios::evToEBIT)),
            (QStringList{QStringLiteral("ACME"), QStringLiteral("Sector Avg"), QStringLiteral("C2"), QStringLiteral("C0"), QStringLiteral("C3")}));
  // The only competitor has -1 and is filtered out. The fallback to the market therefore depends
  // on the bars left after filtering, not on the number of competitors.
  CompanyValuationState alone = withCompetitors({ratios(-1)});
  alone.marketAvgRatios = ratios(11);
  EXPECT_EQ(namesOf(competitorChart(alone, QStringLiteral("ACME"), 10, &FinancialRatios::evToEBIT)),
            (QStringList{QStringLiteral("ACME"), QStringLiteral("Market Avg")}));
  alone.marketAvgRatios.reset();
  EXPECT_EQ(competitorChart(alone, QStringLiteral("ACME"), 10, &FinancialRatios::evToEBIT).size(), 1u);

  // At most five competitors.
  CompanyValuationState many = withCompetitors({ratios(6), ratios(5), ratios(4), ratios(3), ratios(2), ratios(1)});
  // Sorting comes before the cut to five, so the largest value, 6, is the one lost. Cutting first
  // would keep 6 to 2 and lose 1.
  EXPECT_EQ(valuesOf(competitorChart(many, QStringLiteral("ACME"), 10, &FinancialRatios::evToEBIT)), (std::vector<double>{10, 1, 2, 3, 4, 5}));
}

TEST(ValuationRecipes, AverageChartDropsZerosAndABlankPageStays) {
  // Zero averages produce no bars. The next case shows that the company's own bar is dropped by
  // the same rule when its value is 0.
  EXPECT_EQ(namesOf(averageChart(QStringLiteral("ACME"), 5, 0, 0, 0)), QStringList{QStringLiteral("ACME")});
  EXPECT_EQ(namesOf(averageChart(QStringLiteral("ACME"), 0, 3, 0, 2)), (QStringList{QStringLiteral("Market"), QStringLiteral("Sector")}));
  CompanyValuationState s;
  FinancialRatios r;
  // A ratio that is present but 0 still earns a page, whose bars are then all dropped. The unset
  // EV ratios of the same record get no page.
  r.evToRevenue = 0;
  s.financialRatios = {r};
  const std::vector<ChartPage> pages = evRatioPages(s, QStringLiteral("ACME"));
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].title, QStringLiteral("EV/Revenue"));
  EXPECT_TRUE(pages[0].entries.empty());
  EXPECT_TRUE(evRatioPages(CompanyValuationState{}, QStringLiteral("ACME")).empty());
}

TEST(ValuationRecipes, YieldPagesAndTheirBars) {
  FinancialRatios c0, c1, c2;
  // Yields are stored as fractions and charted in percent, so 0.02 becomes a bar of 2. The
  // company's value is passed to yieldChart already in percent, as the 5 below.
  c0.earningsYield = 0.02;
  c1.earningsYield = 0.04;
  c2.earningsYield = 0;
  CompanyValuationState s = withCompetitors({c0, c1, c2});
  // Competitor yields fall from the largest, the opposite order to competitorChart, and the zero
  // yield of C2 is dropped.
  EXPECT_EQ(valuesOf(yieldChart(s, QStringLiteral("ACME"), YieldMetric::earnings, 5)), (std::vector<double>{5, 4, 2}));

  FinancialRatios own;
  own.earningsYield = 0.05;
  // Book value yield is the inverse of P/B, so 0 cannot be turned into a yield and gets no page. A
  // negative P/B is left out as well, as the -2 below shows.
  own.priceToBook = 0;
  s.financialRatios = {own};
  std::vector<ChartPage> pages = yieldPages(s, QStringLiteral("ACME"));
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].title, QStringLiteral("Earnings Yield"));
  s.financialRatios[0].priceToBook = -2;
  EXPECT_EQ(yieldPages(s, QStringLiteral("ACME")).size(), 1u);
  s.financialRatios[0].priceToBook = 4;
  pages = yieldPages(s, QStringLiteral("ACME"));
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[1].title, QStringLiteral("Book Value Yield"));
  // 100 / 4 = 25 percent. The company's bar is the first entry of the page.
  EXPECT_DOUBLE_EQ(pages[1].entries[0].value, 25);

  // A book value yield left with the company alone gets no market bar.
  CompanyValuationState bare;
  FinancialRatios market;
  market.priceToBook = 2;
  market.dividendYield = 0.03;
  bare.marketAvgRatios = market;
  // The market P/B of 2 would give 50 percent, yet it is not added. The dividend chart from the
  // same state does take its market bar, 0.03 shown as 3.
  EXPECT_EQ(yieldChart(bare, QStringLiteral("ACME"), YieldMetric::bookValue, 25).size(), 1u);
  const ChartEntries dividend = yieldChart(bare, QStringLiteral("ACME"), YieldMetric::dividend, 1);
  ASSERT_EQ(dividend.size(), 2u);
  EXPECT_DOUBLE_EQ(dividend[1].value, 3);
}

TEST(ValuationRecipes, PriceToOcfHasNoMarketFallbackAndTakesThePageHeight) {
  CompanyValuationState s;
  EXPECT_EQ(priceToOcfChart(s, QStringLiteral("ACME"), 7).size(), 1u);
  FinancialRatios avg;
  avg.priceToCashFlow = 9;
  // Both averages are shown together next to the company, unlike competitorChart, where the market
  // only fills in for missing bars.
  s.marketAvgRatios = s.industryAvgRatios = avg;
  EXPECT_EQ(namesOf(priceToOcfChart(s, QStringLiteral("ACME"), 7)),
            (QStringList{QStringLiteral("ACME"), QStringLiteral("Market Avg"), QStringLiteral("Industry Avg")}));
  // 48 is taken off the page height, 250 - 48 = 202. The result stops at 0, so 30 does not turn
  // into -18, and an unknown height gives 250 without the deduction.
  EXPECT_DOUBLE_EQ(priceToOcfChartHeight(250), 202);
  EXPECT_DOUBLE_EQ(priceToOcfChartHeight(30), 0);
  EXPECT_DOUBLE_EQ(priceToOcfChartHeight(std::nullopt), 250);
}

TEST(ValuationForward, CardsAndCompetitorLists) {
  // PEG is left unset on purpose, so that its card has to show N/A while the other two are
  // formatted.
  ForwardValuation f;
  f.forwardPe = 25;
  f.growthRatePercent = 12.345;
  const ForwardCards cards = forwardCards(f);
  EXPECT_EQ(cards.pe, QStringLiteral("25.00"));
  EXPECT_EQ(cards.peg, QStringLiteral("N/A"));
  EXPECT_EQ(cards.growth, QStringLiteral("12.3%"));
  CompanyValuationState s;
  s.forwardValuation = f;
  // The company's own 25 is read from s.forwardValuation, so the list has one entry before there
  // are competitors.
  EXPECT_EQ(forwardCompetitorList(s, QStringLiteral("ACME"), &ForwardValuation::forwardPe).size(), 1u);
  ForwardValuation other;
  other.forwardPe = -3;
  // ZED's negative forward P/E is kept, unlike in competitorChart. NOP has no forward P/E and is
  // left out.
  s.competitorForwardValuations = {{QStringLiteral("ZED"), other}, {QStringLiteral("NOP"), ForwardValuation{}}};
  EXPECT_EQ(valuesOf(forwardCompetitorList(s, QStringLiteral("ACME"), &ForwardValuation::forwardPe)), (std::vector<double>{25, -3}));
}

TEST(ValuationGraham, CurrencyTextAndComparisonCharts) {
  struct Case {
    std::optional<double> value;
    std::optional<QString> currency;
    const char *text;
  };
  // Amounts of a thousand and more are shortened with K, M or B, and the minus sign follows the
  // currency symbol. For GBp a small amount stays in pence, while a large one is converted first:
  // 123456 / 100 = 1234.56 pounds, shown as £1.23K.
  const Case cases[] = {
      {1234.5, std::nullopt, "$1.23K"},          {999.994, QStringLiteral("USD"), "$999.99"},
      {2.5e9, QString(), "$2.50B"},              {-1.5e6, std::nullopt, "$-1.50M"},
      {12, QStringLiteral("GBp"), "12.00p"},  {123456, QStringLiteral("GBp"), "£1.23K"},     {std::nullopt, std::nullopt, "N/A"},
  };
  // The expected texts are read as UTF-8 because the pound sign is not ASCII.
  for (const Case &c : cases) EXPECT_EQ(grahamCurrency(c.value, c.currency), QString::fromUtf8(c.text));
  EXPECT_EQ(twoDecimalsOrNa(-3.456), QStringLiteral("-3.46"));

  CompanyValuationState s;
  FinancialMetrics g;
  g.grahamNumber = 10;
  g.netCurrentAssetValuePerShare = -2;
  g.grahamNetNet = 0;
  s.financialMetrics = {g};
  // The company has metrics, but without market metrics there is nothing to compare them with, so
  // no chart is made.
  EXPECT_TRUE(grahamCharts(s, QStringLiteral("ACME")).empty());
  FinancialMetrics market;
  market.grahamNumber = 12;
  market.netCurrentAssetValuePerShare = 3;
  market.grahamNetNet = 1;
  s.marketAvgMetrics = market;
  const std::vector<TitledEntries> charts = grahamCharts(s, QStringLiteral("ACME"));
  // Each of the three comparisons appears once the market side is there, although two of the
  // company's values are -2 and 0.
  ASSERT_EQ(charts.size(), 3u);
  EXPECT_EQ(charts[2].title, QStringLiteral("Net-Net vs Market"));
  EXPECT_EQ(namesOf(charts[1].entries), (QStringList{QStringLiteral("ACME"), QStringLiteral("Market")}));
}

TEST(ValuationDcfGrid, HeadersRowsMissingCellsAndTones) {
  DcfSensitivity s;
  s.discountRates = {0.08, 0.09, 0.10};
  s.growthRates = {0.02, 0.025, 0.03};
  // Eight cells for a 3 x 3 grid leave the last position without data. Cell i holds 2.5 x i, so a
  // value shows which position it was read from.
  for (int i = 0; i < 8; ++i) s.grid.push_back(DcfSensitivityCell{double(i) * 2.5});
  const DcfGrid grid = dcfGrid(s);
  EXPECT_EQ(grid.growthHeaders, (QStringList{QStringLiteral("2.0%"), QStringLiteral("2.5%"), QStringLiteral("3.0%")}));
  ASSERT_EQ(grid.rows.size(), 3u);
  EXPECT_EQ(grid.rows[0].label, QStringLiteral("8.0%"));
  EXPECT_EQ(grid.rows[1].label, QStringLiteral("9.0%"));
  EXPECT_EQ(grid.rows[2].label, QStringLiteral("10.0%"));
  // Cells are laid out row by row, with discount rates as rows and growth rates as columns.
  // Position 5 holds 5 x 2.5 = 12.5.
  EXPECT_EQ(grid.rows[1].cells[2], 12.5);  // position 3 x 1 + 2
  EXPECT_FALSE(grid.rows[2].cells[2].has_value());
  EXPECT_EQ(upsideText(grid.rows[2].cells[2]), QStringLiteral("—"));
  EXPECT_EQ(upsideText(12.5), QStringLiteral("12.5%"));

  // Each lower bound belongs to its tone: strong from 10, positive from 0, mild from -10, negative
  // below that. A missing value has a tone of its own and is not treated as 0.
  const std::pair<std::optional<double>, UpsideTone> tones[] = {
      {10.0, UpsideTone::strong},  {9.99, UpsideTone::positive}, {0.0, UpsideTone::positive},
      {-10.0, UpsideTone::mild},   {-10.01, UpsideTone::negative}, {std::nullopt, UpsideTone::missing},
  };
  // The -999 appears only in the failure message, to mark the case without a value.
  for (const auto &[upside, tone] : tones) EXPECT_EQ(upsideTone(upside), tone) << upside.value_or(-999);
}

TEST(ValuationFairValue, VerdictBandAndUnknownValues) {
  const QString over = QStringLiteral("The stock might be overvalued. The current price is higher than the fair price (According to DCF model).");
  const QString fair = QStringLiteral(
      "The stock is more or less fairly valued. The current price is close to the fair price (According to DCF model).");
  const QString under = QStringLiteral("The stock might be undervalued. The current price is lower than the fair price (According to DCF model).");
  // The fair band reaches 5 percent to either side of the fair value and includes both edges, so
  // 105 and 95 are fair against 100 while 105.01 and 94.99 are not.
  const std::tuple<double, double, std::optional<QString>> cases[] = {
      {100, 105, fair}, {100, 95, fair}, {100, 105.01, over}, {100, 94.99, under},
      // A fair value of 0 or less is no valuation to judge the price against.
      {0, 50, std::nullopt}, {-10, 50, std::nullopt}, {100, 0, std::nullopt},
  };
  for (const auto &[fairValue, price, verdict] : cases) EXPECT_EQ(fairValueView(fairValue, price).verdict, verdict) << fairValue << " " << price;
  // A value of 0 or less loses its bar as well as the verdict, and the other value is still drawn.
  EXPECT_EQ(namesOf(fairValueView(-10, 50).bars), QStringList{QStringLiteral("Stock Price")});
  EXPECT_EQ(namesOf(fairValueView(100, 0).bars), QStringList{QStringLiteral("Fair Price (DCF)")});
}

TEST(ValuationRatios, ComparisonHistoryAndCompetitorBars) {
  CompanyValuationState s;
  FinancialRatios newest, older;
  newest.priceToEarnings = -5;
  newest.date = DateTime::local(2024, 12, 31);
  older.priceToEarnings = 15;
  older.date = DateTime::local(2023, 12, 31);
  FinancialRatios zero;
  zero.priceToEarnings = 0;
  zero.date = DateTime::local(2022, 12, 31);
  // The newest record comes first, and the comparison takes the company's value from it.
  s.financialRatios = {newest, older, zero};
  const RatioComparison cmp = ratioComparison(s, QStringLiteral("ACME"), RatioKey::pe);
  // The table keeps the company's negative value and prints averages that were never set as 0.00.
  EXPECT_EQ(cmp.tableValues(), (QStringList{QStringLiteral("-5.00"), QStringLiteral("0.00"), QStringLiteral("0.00"), QStringLiteral("0.00")}));
  const LinePoints history = ratioHistory(s, RatioKey::pe);
  // History keeps positive values only, so -5 and 0 are skipped and the 15 of 2023 is the single
  // point.
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0].value, 15);
  // A negative P/E leaves the company out of the competitor chart.
  FinancialRatios rival;
  rival.priceToEarnings = 20;
  s.competitors = {companyNamed("RIV")};
  s.competitorRatios[QStringLiteral("RIV")] = {rival};
  EXPECT_EQ(namesOf(competitorComparison(s, QStringLiteral("ACME"), RatioKey::pe)), QStringList{QStringLiteral("RIV")});
}

}  // namespace
}  // namespace tarvolo::testing
