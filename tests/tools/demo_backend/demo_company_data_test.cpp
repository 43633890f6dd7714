/*
 * Drives the app's company, financial, analysis and market services against a demo backend and
 * checks the figures they return. The fixture owns the backend for one test at a time, and runTask
 * turns an asynchronous service call into a plain value the test can inspect. Many checks compare
 * two routes to the same fact, such as a quote with the last candle or a summary with the sum of
 * its trades, so a change to one generated figure can break a test about another. Expected names,
 * counts and price levels are written into the tests and have to move together with the demo data.
 */
#include "support/company_data_fixture.h"

#include "features/company/company_details/tabs/trades/blocs/company_trades_state.h"
#include "widgets/companies/blocs/companies_list_data_cubit.h"
#include "models/actors/institutional_holding_v2_model.h"
#include "services/analysis/analysis_service.h"
#include "services/company/analysis_service.h"
#include "services/company/competitor_selection_service.h"
#include "services/company/financial_service.h"
#include "services/company/ticker_search_service.h"
#include "services/market/market_data_service.h"
#include "services/market/market_service.h"
#include "services/market/shareholder_returns_service.h"
#include "support/async_test.h"
#include "support/demo_backend_fixture.h"

#include <QDate>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <set>

namespace tarvolo::testing {
namespace {

// The app's services against the demo backend, signed in.
class DemoCompanyDataTest : public CompanyDataTest {
 protected:
  // The order matters: the token is issued by this demo backend, so the backend has to exist, and
  // the app has to be pointed at it, before the token is stored as the session. The base class
  // goes first and is undone last.
  void SetUp() override {
    CompanyDataTest::SetUp();
    demo = std::make_unique<DemoBackendFixture>();
    demo->useForApp();
    storeSessionToken((*demo)->issueToken(QStringLiteral("user-1")));
  }
  // Mirrors SetUp in reverse: the backend is destroyed before the base class takes down its own
  // part.
  void TearDown() override {
    demo.reset();
    CompanyDataTest::TearDown();
  }
  // Empty until SetUp fills it. Held by pointer so that TearDown can end the backend's life before
  // the base teardown runs, instead of leaving that to the fixture's destructor.
  std::unique_ptr<DemoBackendFixture> demo;
};

// Checks the size, order and edge rows of the list, then loads it again from a second backend to
// show that the generated data doesn't depend on the instance serving it.
TEST_F(DemoCompanyDataTest, TheListHasAFewHundredCompaniesAndItsEdgeCases) {
  const CompanyList list = runTask(companies().getCompanies());
  ASSERT_GE(list.size(), 300);
  // Compares neighbours, which is enough to prove the whole list runs from the largest market
  // value down. Equal values pass, and a missing value counts as zero, so such rows belong at the
  // end.
  for (qsizetype i = 1; i < list.size(); ++i) {
    ASSERT_GE(list[i - 1].marketCap.value_or(BigInt()).toDouble(), list[i].marketCap.value_or(BigInt()).toDouble());
  }
  // Gives the end iterator for an unknown ticker, so a fatal ASSERT_NE has to come before the
  // result is dereferenced.
  const auto find = [&](const char *ticker) {
    return std::find_if(list.begin(), list.end(), [&](const Company &c) { return c.ticker == QLatin1String(ticker); });
  };
  ASSERT_NE(find("AAPL"), list.end());
  EXPECT_EQ(find("AAPL")->name, QStringLiteral("Apple Inc."));
  ASSERT_NE(find("BRK.B"), list.end());
  ASSERT_NE(find("NOPRC"), list.end());
  // The missing price has to stay missing in the model; zero is what displayPrice makes of it. A
  // backend sending 0 for the price would pass the second check and fail the first.
  EXPECT_FALSE(find("NOPRC")->currentPrice.has_value());
  EXPECT_EQ(find("NOPRC")->displayPrice(), 0.0);

  // The same seed gives the same data.
  DemoBackendFixture other;
  // From here the app talks to the second backend and needs a token issued by that one. The first
  // backend stays alive, since its base address is still needed for the comparison below.
  other.useForApp();
  storeSessionToken(other->issueToken(QStringLiteral("user-1")));
  const CompanyList again = runTask(companies().getCompanies(true));
  ASSERT_EQ(again.size(), list.size());
  // Logo addresses name the backend that serves them; everything else must match exactly.
  const auto withoutHost = [](const Company &company, const QString &base) {
    return QString::fromStdString(company.toJson().dump()).replace(base, QStringLiteral("BASE"));
  };
  // Rows are matched by position, so a different order fails as well as different content. The
  // equal sizes asserted above keep both indexes in range.
  for (qsizetype i = 0; i < list.size(); ++i)
    ASSERT_EQ(withoutHost(again[i], other.baseUrl()), withoutHost(list[i], demo->baseUrl())) << i;
}

// What a new user checks first: the well-known companies read as they are
// (where they are listed and based, their currency, sector and industry, a
// description about them), lead the list by size, and their quotes and
// charts agree.
TEST_F(DemoCompanyDataTest, WellKnownCompaniesCarryTheirRealProfileAndLeadTheList) {
  // One expected profile. The strings are compared exactly, apart from the described word, which
  // is searched for with its case respected.
  struct Case {
    const char *ticker;
    const char *name;
    const char *exchange;
    const char *sector;
    const char *industry;
    const char *described;  // a word the description must hold
    bool dow30;
    // A default QDate is invalid and stands for none; the loop then requires the profile to have
    // no IPO date at all, instead of skipping the check.
    QDate listed;  // the first trading day shown as the IPO date, or none
  };
  const Case cases[] = {
      {"AAPL", "Apple Inc.", "NASDAQ", "Technology", "Consumer Electronics", "iPhone", true, QDate(1980, 12, 12)},
      {"MSFT", "Microsoft Corporation", "NASDAQ", "Technology", "Software - Infrastructure", "Azure", true, QDate(1986, 3, 13)},
      {"JPM", "JPMorgan Chase & Co.", "NYSE", "Financial Services", "Banks - Diversified", "banking", true, QDate()},
      {"XOM", "Exxon Mobil Corporation", "NYSE", "Energy", "Oil & Gas Integrated", "natural gas", false, QDate()},
  };
  for (const Case &c : cases) {
    // Adds the ticker to failure messages, which would otherwise look the same for all the cases.
    SCOPED_TRACE(c.ticker);
    const Company company = runTask(companies().getCompanyDetails(QString::fromLatin1(c.ticker))).company;
    EXPECT_EQ(company.name, QString::fromLatin1(c.name));
    EXPECT_EQ(company.country, QStringLiteral("US"));
    EXPECT_EQ(company.currency, QStringLiteral("USD"));
    EXPECT_EQ(company.exchange, QString::fromLatin1(c.exchange));
    EXPECT_EQ(company.sector, QString::fromLatin1(c.sector));
    EXPECT_EQ(company.industry, QString::fromLatin1(c.industry));
    ASSERT_TRUE(company.description.has_value());
    EXPECT_TRUE(company.description->startsWith(company.name)) << company.description->toStdString();
    EXPECT_TRUE(company.description->contains(QString::fromLatin1(c.described))) << company.description->toStdString();
    // None of the cases is in this sector, so the word would show that the description was put
    // together for some other kind of company.
    EXPECT_FALSE(company.description->contains(QStringLiteral("Utilities")));
    EXPECT_TRUE(company.isSP500);
    EXPECT_EQ(company.isDow30, c.dow30);
    if (c.listed.isValid()) {
      ASSERT_TRUE(company.ipoDate.has_value());
      // The date is read in local time, so the day compared is the calendar day in the zone of the
      // machine running the test.
      EXPECT_EQ(company.ipoDate->toQDateTime().toLocalTime().date(), c.listed);
    } else {
      EXPECT_FALSE(company.ipoDate.has_value()) << "a drawn listing date for a company a user knows";
    }
  }

  // By size: the well-known companies first (the two made-up edge tickers
  // aside), Apple, Microsoft and NVIDIA in front.
  const CompanyList list = runTask(companies().getCompanies());
  // Fatal, because the fixed indexes below read the first rows without a further check.
  ASSERT_GE(list.size(), 40);
  EXPECT_EQ(list[0].ticker, QStringLiteral("AAPL"));
  EXPECT_EQ(list[1].ticker, QStringLiteral("MSFT"));
  EXPECT_EQ(list[2].ticker, QStringLiteral("NVDA"));
  const QStringList wellKnown = {QStringLiteral("GOOGL"), QStringLiteral("AMZN"), QStringLiteral("META"), QStringLiteral("BRK.B"),
                                 QStringLiteral("TSLA"),  QStringLiteral("JPM"),  QStringLiteral("KO"),   QStringLiteral("PYPL")};
  // Ranked among the companies: a listed fund whose ticker the generated
  // names reach (AGG) is a fund of its own size, not a company.
  const auto rank = [&](const QString &ticker) {
    qsizetype companiesBefore = 0;
    for (qsizetype i = 0; i < list.size(); ++i) {
      if (list[i].ticker == ticker) return companiesBefore;
      if (!list[i].isEtf) ++companiesBefore;
    }
    return qsizetype(-1);
  };
  for (const QString &ticker : wellKnown) {
    SCOPED_TRACE(ticker.toStdString());
    const qsizetype at = rank(ticker);
    // Needed before the upper limit: a missing ticker has rank -1, which would pass as less than
    // 32.
    ASSERT_GE(at, 0);
    EXPECT_LT(at, 32) << "a generated company is larger than a well-known one";
  }
  // Greater than 32 also rules out the -1 of a ticker that isn't in the list.
  EXPECT_GT(rank(QStringLiteral("NOPRC")), 32);

  // Apple's officers: one chief executive, its own, and no name twice; the
  // newest head count is the profile's.
  const Company apple = list[0];
  const std::vector<Executive> officers = runTask(companies().getExecutives(QStringLiteral("AAPL")));
  ASSERT_GE(officers.size(), 5u);
  // insert reports false in second when the value is already there, which is how the loop finds a
  // repeated name or title and prints it.
  std::set<QString> names, titles;
  for (const Executive &e : officers) {
    EXPECT_TRUE(names.insert(e.name).second) << e.name.toStdString();
    EXPECT_TRUE(titles.insert(e.title).second) << e.title.toStdString();
  }
  EXPECT_EQ(officers.front().title, QStringLiteral("Chief Executive Officer"));
  EXPECT_EQ(officers.front().name, QStringLiteral("Tim Cook"));
  const std::vector<EmployeeCount> heads = runTask(companies().getEmployeeCounts(QStringLiteral("AAPL")));
  ASSERT_FALSE(heads.empty());
  // Picks the newest count by its period end, so the test doesn't depend on the order in which the
  // counts arrive.
  const auto newest = std::max_element(heads.begin(), heads.end(), [](const EmployeeCount &a, const EmployeeCount &b) {
    return a.periodEnd.isBefore(b.periodEnd);
  });
  // A profile without a head count reads as 0 here and so fails against a real count instead of
  // being passed over.
  EXPECT_EQ(newest->employeeCount, runTask(companies().getCompanyDetails(QStringLiteral("AAPL"))).company.employees.value_or(0));

  // The earnings calendar stands around today: reported quarters before it,
  // estimated ones after it.
  const std::vector<Earnings> reports = runTask(MarketDataService().getEarnings(QStringLiteral("AAPL")));
  // Taken once, so that all the reports are split at the same instant and the limits on both sides
  // are measured from it.
  const DateTime now = DateTime::nowUtc();
  int upcoming = 0, reported = 0;
  for (const Earnings &e : reports) {
    if (e.date.isBefore(now)) {
      ++reported;
      EXPECT_TRUE(e.actualEPS.has_value());
      // 3 * 366 is 1098 days, just over the twelve quarters expected below. The 190 days on the
      // other side leave a little room over two quarters, about 182 days.
      EXPECT_TRUE(e.date.isAfter(now.addDays(-3 * 366)));
    } else {
      ++upcoming;
      EXPECT_FALSE(e.actualEPS.has_value());
      EXPECT_TRUE(e.date.isBefore(now.addDays(190)));
    }
  }
  EXPECT_EQ(upcoming, 2);
  EXPECT_EQ(reported, 12);

  // The chart ends at the quote.
  MarketService market;
  const std::vector<Candle> candles = runTask(market.getTickerCandles(QStringLiteral("1y"), QStringLiteral("AAPL")));
  ASSERT_FALSE(candles.empty());
  ASSERT_TRUE(apple.currentPrice.has_value());
  EXPECT_NEAR(candles.back().close, *apple.currentPrice, 0.01);
  // The profile's year range is the chart's, whose trading days are weekdays;
  // a longer chart shows the same recent days.
  const Company profile = runTask(companies().getCompanyDetails(QStringLiteral("AAPL"))).company;
  // Starts both ends at the last close and lets each candle's low and high widen them. The range
  // is built from the day's extremes, not from closes, so the profile has to be worked out in the
  // same way to agree within a cent.
  double low = candles.back().close, high = low;
  for (const Candle &c : candles) {
    low = std::min(low, c.low);
    high = std::max(high, c.high);
    // Qt numbers the days from Monday as 1 to Sunday as 7, so less than Saturday, 6, means a
    // weekday. The date is read in UTC to keep a local offset from moving a candle to the day
    // before or after.
    EXPECT_LT(c.date.toQDateTime().toUTC().date().dayOfWeek(), int(Qt::Saturday));
  }
  ASSERT_TRUE(profile.fiftyTwoWeekLow && profile.fiftyTwoWeekHigh);
  EXPECT_NEAR(*profile.fiftyTwoWeekLow, low, 0.01);
  EXPECT_NEAR(*profile.fiftyTwoWeekHigh, high, 0.01);
  const std::vector<Candle> longer = runTask(market.getTickerCandles(QStringLiteral("5y"), QStringLiteral("AAPL")));
  ASSERT_GT(longer.size(), candles.size());
  // Walks both charts back from their newest candle, as they begin on different days. With 250 and
  // 1250 candles, i = 1 compares index 249 with index 1249. The size check above keeps the longer
  // index from running below zero.
  for (std::size_t i = 1; i <= candles.size(); ++i) {
    ASSERT_EQ(longer[longer.size() - i].date, candles[candles.size() - i].date);
    ASSERT_EQ(longer[longer.size() - i].close, candles[candles.size() - i].close);
  }
}

// The congressional counts of the list's rows, the insider trades and the
// analyses differ from one company to the next (each company's draw is its
// own), and the same seed still gives the same figures.
TEST_F(DemoCompanyDataTest, ActivityDiffersPerCompanyAndStaysNearItsPrice) {
  const QStringList tickers = {QStringLiteral("AAPL"), QStringLiteral("MSFT"), QStringLiteral("NVDA"), QStringLiteral("JPM"),
                               QStringLiteral("KO"),   QStringLiteral("XOM"),  QStringLiteral("PFE"),  QStringLiteral("BA")};
  // Not the same class as the AnalysisService further down: this one lives in the analysis
  // namespace and answers for a list of tickers in one call, the other for a single ticker.
  analysis::AnalysisService batch;
  const std::vector<CongressTradingSummary> rows = runTask(batch.getCongressionalTradingSummary(tickers));
  std::set<std::pair<std::int64_t, std::int64_t>> counts;
  // Collects distinct pairs of buys and sells, a missing count being zero. Rows with equal pairs
  // collapse into one entry, so the size of the set tells how much the companies differ; eight
  // tickers have to give at least three.
  for (const CongressTradingSummary &row : rows) counts.emplace(std::int64_t(row.buys.value_or(0)), std::int64_t(row.sells.value_or(0)));
  EXPECT_GE(counts.size(), 3u) << "every row reads the same counts";

  AnalysisService analysis;
  std::set<std::size_t> buys;
  for (const QString &ticker : tickers) {
    SCOPED_TRACE(ticker.toStdString());
    const std::optional<Company> company = runTask(companies().getCompanyForOptions(ticker));
    // The price is tested in the same assertion because it is dereferenced next and used as a
    // divisor below.
    ASSERT_TRUE(company && company->currentPrice);
    const double price = *company->currentPrice;
    const std::vector<InsiderTrading> trades = runTask(analysis.getInsiderTrading(ticker));
    ASSERT_FALSE(trades.empty());
    std::size_t purchases = 0;
    for (const InsiderTrading &t : trades) purchases += t.transactionCode == TransactionCode::purchase ? 1 : 0;
    // Stores the number of purchases, not the trades, so two companies with the same number leave
    // one entry. The test asks for two different numbers among the eight, which allows for chance
    // matches.
    buys.insert(purchases);
    // The latest trade is within a few percent of today's price.
    ASSERT_TRUE(trades.front().pricePerShare.has_value());
    // A trade at a price of zero has nothing to compare with the market. For the others the ratio
    // may be off by 0.1: with a quote of 200, a trade from 180 to 220 passes.
    if (*trades.front().pricePerShare > 0) {
      EXPECT_NEAR(*trades.front().pricePerShare / price, 1.0, 0.1);
    }
    const std::vector<DCFAnalysis> dcf = runTask(analysis.getDcfAnalyses(ticker));
    ASSERT_FALSE(dcf.empty());
    // The analysis has to quote the same price as the company itself, to the cent, or the two
    // would disagree about how far the share is from its estimated value.
    EXPECT_NEAR(dcf.front().stockPrice, price, 0.01);
  }
  EXPECT_GE(buys.size(), 2u) << "every company had as many insider purchases";

  // The same seed, the same figures.
  EXPECT_EQ(runTask(batch.getCongressionalTradingSummary(tickers)), rows);
}

// What the statement and dividend tabs draw from: statements dated at their
// fiscal year end (the history charts skip undated ones), and a dividend
// growth rate that is a fraction matching a streak of rising payments.
TEST_F(DemoCompanyDataTest, StatementsAreDatedAndTheDividendGrowthIsAFraction) {
  // Asks for up to ten income and cash flow statements but five balance sheets, so the lists may
  // differ in length. The first row of each is what gets compared, which needs all three to begin
  // with the same fiscal year.
  FinancialService financials;
  const QString ticker = QStringLiteral("KO");
  const std::vector<IncomeStatement> income = runTask(financials.getIncomeStatements(ticker, 10));
  const std::vector<CashFlowStatement> cash = runTask(financials.getCashFlowStatements(ticker, 10));
  const std::vector<BalanceSheet> sheets = runTask(financials.getBalanceSheets(ticker, 5));
  ASSERT_FALSE(income.empty());
  ASSERT_FALSE(cash.empty());
  ASSERT_FALSE(sheets.empty());
  // All three dates are optional and are dereferenced below, so a missing one has to stop the test
  // here.
  ASSERT_TRUE(income.front().date && cash.front().date && sheets.front().date);
  EXPECT_EQ(income.front().date->fields().month, 12);
  EXPECT_EQ(*income.front().date, *cash.front().date);
  EXPECT_EQ(*income.front().date, *sheets.front().date);

  const std::optional<DividendInsights> dividends = runTask(financials.getDividendInsights(ticker));
  ASSERT_TRUE(dividends && dividends->dividendCagr5y && dividends->growthStreakYears);
  EXPECT_GT(*dividends->dividendCagr5y, 0.0);
  // The upper limit tells a fraction from a percentage: growth of 5 % passes as 0.05 and fails as
  // 5.
  EXPECT_LT(*dividends->dividendCagr5y, 0.2);
  EXPECT_GE(*dividends->growthStreakYears, 4);
}

// The Trades tab sets the backend's congressional summary under the verdict
// it draws from the trades list: for every range the summary is the list's
// own sums (a disclosure at its band's midpoint, exchanges left out).
TEST_F(DemoCompanyDataTest, TheCongressionalSummaryIsTheSumOfTheTradesListed) {
  AnalysisService analysis;
  for (const char *ticker : {"AAPL", "KO", "AHV"}) {
    const QString t = QString::fromLatin1(ticker);
    // The list has to hold all the trades the backend counts for the range. If it were cut short,
    // the sums made from it would fall below the summary although both were worked out correctly.
    const std::vector<CongressionalTrading> trades = runTask(analysis.getCongressionalTrading(t, 500));
    for (TradingSummaryRange range : {TradingSummaryRange::all, TradingSummaryRange::oneYear}) {
      SCOPED_TRACE(std::string(ticker) + (range == TradingSummaryRange::all ? " all" : " 1y"));
      // Fills a state by hand with the full list and the range, without running a bloc. The
      // state's own getters then narrow the trades to the range and add them up, so the backend is
      // compared with the code the tab uses.
      CompanyTradesState state;
      state.congressionalTrading = trades;
      state.congressionalSummaryRange = range;
      const TradingSummaryData summary = runTask(analysis.getCongressionalSummaryRange(t, range));
      // The tolerance of 1.0 is an absolute amount, there for rounding; it doesn't grow with the
      // size of the sums.
      EXPECT_NEAR(summary.totalBuying, state.congressionalTotalBuying(), 1.0);
      EXPECT_NEAR(summary.totalSelling, state.congressionalTotalSelling(), 1.0);
      EXPECT_NEAR(summary.netValue, state.congressionalNetPosition(), 1.0);
    }
  }
}

// Separates a company that exists but lacks some data from a ticker that doesn't exist. The first
// reads as an empty value or list, the second as an API failure.
TEST_F(DemoCompanyDataTest, EdgeTickersReadAsTheyAre) {
  const std::optional<Company> noPrice = runTask(companies().getCompanyForOptions(QStringLiteral("NOPRC")));
  ASSERT_TRUE(noPrice.has_value());
  EXPECT_FALSE(noPrice->currentPrice.has_value());
  const std::vector<CompanyValuation> valuations =
      runTask(companies().getValuations({QStringLiteral("NOPRC"), QStringLiteral("BRK.B")}));
  ASSERT_EQ(valuations.size(), 2u);
  // Relies on the valuations coming back in the order asked for, and on a company without a price
  // still getting a row instead of being dropped.
  EXPECT_FALSE(valuations[0].price.has_value());

  // The dot in the ticker has to survive the trip through the request and come back unchanged.
  const CompanyWithMetadata dotted = runTask(companies().getCompanyDetails(QStringLiteral("BRK.B")));
  EXPECT_EQ(dotted.company.ticker, QStringLiteral("BRK.B"));
  EXPECT_TRUE(dotted.metadata.has_value());
  EXPECT_FALSE(runTask(companies().getPeers(QStringLiteral("BRK.B"))).isEmpty());

  FinancialService financials;
  EXPECT_TRUE(runTask(financials.getIncomeStatements(QStringLiteral("NOSTMT"), 5)).empty());
  EXPECT_FALSE(runTask(financials.getForwardValuation(QStringLiteral("NOSTMT"))).has_value());
  EXPECT_EQ(runTask(financials.getIncomeStatements(QStringLiteral("BRK.B"), 5)).size(), 5u);
  // An unknown ticker has to fail with this code; an empty company would look like the data gaps
  // tested above.
  EXPECT_EQ(expectApiFailure(companies().getCompanyDetails(QStringLiteral("ZZZZZZ"))).code(), QStringLiteral("NOT_FOUND"));
}

// Calls the services' reads one after another with a company that has full data. Most calls just
// have to give something, as the aim is that the answers can be parsed. Services may report an
// error and return an empty result, so the checks at the end are part of the test for all the
// calls before them, above all for those whose result is ignored.
TEST_F(DemoCompanyDataTest, EveryReadOfTheDataServicesAcceptsWhatTheBackendServes) {
  const QString t = QStringLiteral("MSFT");
  FinancialService fin;
  AnalysisService an;
  MarketDataService data;
  MarketService market;
  EXPECT_FALSE(runTask(companies().getExecutives(t)).empty());
  EXPECT_FALSE(runTask(companies().getExecutiveCompensation(t)).empty());
  EXPECT_FALSE(runTask(companies().getEmployeeCounts(t)).empty());
  EXPECT_FALSE(runTask(companies().searchCompanies(QStringLiteral("micro"), true)).isEmpty());
  EXPECT_TRUE(runTask(companies().addCompany(QStringLiteral("NEWCO"))));

  EXPECT_EQ(runTask(fin.getKeyMetrics(t, 5, QStringLiteral("annual"))).size(), 5u);
  EXPECT_FALSE(runTask(fin.getMetricsAndRatios(t, 3)).ratios.empty());
  EXPECT_FALSE(runTask(fin.getCashFlowStatements(t, 5)).empty());
  EXPECT_FALSE(runTask(fin.getBalanceSheets(t)).empty());
  const CompanyAverageMetrics metrics = runTask(fin.getAverageMetrics(t, QStringLiteral("annual")));
  // The averages come at three levels, each optional; all three have to be there.
  EXPECT_TRUE(metrics.market && metrics.sector && metrics.industry);
  const CompanyAverageRatios ratios = runTask(fin.getAverageRatios(t, QStringLiteral("annual")));
  EXPECT_TRUE(ratios.market && ratios.sector && ratios.industry);
  EXPECT_FALSE(runTask(fin.getOwnerEarnings(t)).empty());
  EXPECT_TRUE(runTask(fin.getDividendInsights(t)).has_value());
  const BalanceSheetAverages sheets = runTask(fin.getBalanceSheetAverages(t));
  EXPECT_TRUE(sheets.market && sheets.sector && sheets.industry);
  EXPECT_FALSE(runTask(fin.getAnalystEstimateAverages(t, QStringLiteral("QUARTERLY"))).market.empty());
  EXPECT_FALSE(runTask(fin.getGrowthEstimates(t)).empty());
  EXPECT_FALSE(runTask(fin.getEarningsEstimates(t, QStringLiteral("ANNUAL"))).empty());
  EXPECT_FALSE(runTask(fin.getShareMetrics(t)).empty());
  EXPECT_TRUE(runTask(fin.getForwardValuation(t)).has_value());

  EXPECT_FALSE(runTask(an.getCongressionalTrading(t, 100)).empty());
  EXPECT_FALSE(runTask(an.getInsiderTrading(t, 100)).empty());
  EXPECT_FALSE(runTask(an.getDcfAnalyses(t)).empty());
  EXPECT_TRUE(runTask(an.getLatestDcf(t)).has_value());
  EXPECT_TRUE(runTask(an.getDcfSensitivity(t)).has_value());
  EXPECT_FALSE(runTask(an.getAnalystCoverage(t, 20)).empty());
  EXPECT_FALSE(runTask(an.getAnalystEstimates(t, 10)).empty());
  EXPECT_TRUE(runTask(an.getAnalystRatingTrend(t)).has_value());
  EXPECT_NO_THROW(runTask(an.getMajorShareholders(t)));  // every row reads as a record
  EXPECT_NO_THROW(runTask(an.getInstitutionalHoldings(t)));
  EXPECT_FALSE(runTask(an.getCongressionalRatioSeries(t, TradingSummaryRange::oneYear)).empty());
  EXPECT_FALSE(runTask(an.getInsiderRatioSeries(t, TradingSummaryRange::oneMonth)).empty());
  // The results of this call and the next aren't looked at. A failure in them shows by an
  // exception or by the report and log checks at the end.
  runTask(an.getCongressionalSummaryRange(t, TradingSummaryRange::all));
  runTask(an.getInsiderSummaryRange(t, TradingSummaryRange::oneYear));
  EXPECT_TRUE(runTask(an.getCongressionalTrend(t)).has_value());
  EXPECT_TRUE(runTask(an.getInsiderTrend(t)).has_value());
  const std::vector<CongressionalTrading> senate = runTask(an.getRecentSenateTrades(std::nullopt, DateTime::nowUtc()));
  ASSERT_FALSE(senate.empty());
  // The id of the last row is the cursor for the next page. An empty page is accepted, but a page
  // that begins with the first row again means the cursor was ignored.
  const std::vector<CongressionalTrading> next = runTask(an.getRecentSenateTrades(senate.back().id, DateTime::nowUtc()));
  if (!next.empty()) {
    EXPECT_NE(next.front().id, senate.front().id);
  }
  // Takes the name from the feed, so the lookup is bound to have at least one trade to find and no
  // name has to be written into the test.
  const QString senator = senate.front().fullName();
  EXPECT_FALSE(runTask(an.getCongressTrades(senator)).empty());
  runTask(an.getCongressProfile(senator, QStringLiteral("senate")));
  const std::vector<InsiderTrading> insiders = runTask(an.getRecentInsiderTrades(std::nullopt, DateTime::nowUtc()));
  ASSERT_FALSE(insiders.empty());
  EXPECT_FALSE(runTask(an.getInsiderTrades(insiders.front().insiderName)).empty());
  runTask(an.getInsiderProfile(insiders.front().insiderName));
  runTask(an.getShareholderHoldings(std::nullopt, QStringLiteral("Nobody")));

  EXPECT_FALSE(runTask(data.getCandles(t, DateTime::nowUtc().addDays(-40), std::nullopt, std::nullopt)).empty());
  const auto batch = runTask(data.getCandlesBatch({t, QStringLiteral("BRK.B")}));
  EXPECT_EQ(batch.size(), 2u);
  EXPECT_FALSE(runTask(data.getEarnings(t)).empty());
  EXPECT_TRUE(runTask(data.getEarningsSurpriseTrend(t)).has_value());
  EXPECT_TRUE(runTask(data.getRiskMetrics(t)).has_value());
  EXPECT_FALSE(runTask(ShareholderReturnsService().getShareholderReturns(t)).companyReturns.empty());

  EXPECT_FALSE(runTask(market.getMarketCandles()).empty());
  EXPECT_FALSE(runTask(market.getTickerCandles(QStringLiteral("2y"), t)).empty());
  const std::optional<MarketQuote> quote = runTask(market.getQuote(t));
  ASSERT_TRUE(quote.has_value());
  EXPECT_GT(quote->price.value_or(0), 0);
  EXPECT_FALSE(runTask(market.getTechnicalIndicators(QStringLiteral("us"))).overbought.empty());
  const MarketMovers movers = runTask(market.getMarketMovers(QStringLiteral("us")));
  ASSERT_FALSE(movers.gainers.empty());
  EXPECT_FALSE(movers.gainers.front().ticker.isEmpty());
  EXPECT_TRUE(movers.gainers.front().changePercent.has_value());
  const MarketBreadth breadth = runTask(market.getMarketBreadth());
  EXPECT_GT(breadth.advances + breadth.declines + breadth.unchanged, 0);
  const std::vector<SectorPerformance> sectors = runTask(market.getSectorPerformance());
  ASSERT_FALSE(sectors.empty());
  ASSERT_FALSE(sectors.front().industries.empty());
  EXPECT_FALSE(sectors.front().industries.front().companies.empty());
  // QMap::value gives a default quote for a missing key, so a missing SPY ends up as 0 and fails
  // here like a missing price.
  EXPECT_GT(runTask(market.getMarketIndices()).value(QStringLiteral("SPY")).price.value_or(0), 0);
  runTask(market.isMarketOpen());

  EtfService etfs;
  const std::vector<EtfSummary> summaries = runTask(etfs.searchSummaries(EtfSearchFilters::defaults()));
  ASSERT_FALSE(summaries.empty());
  // Sends the ticker in lower case with a space at its end, such as "spy " for SPY. The details
  // have to come back under the proper ticker, which shows that the input is tidied on the way.
  const EtfDetails details = runTask(etfs.getEtfDetails(summaries.front().ticker.toLower() + QStringLiteral(" ")));
  EXPECT_EQ(details.company.ticker, summaries.front().ticker);
  EXPECT_FALSE(details.holdings.empty());

  // Nothing above was a failure the services swallowed.
  EXPECT_TRUE(reports->messages.isEmpty()) << reports->messages.join(QStringLiteral(" | ")).toStdString();
  EXPECT_FALSE(logsContain(QStringLiteral("Error loading")));
}

TEST_F(DemoCompanyDataTest, ThePublicTradesFeedsPageThroughThousandsAndEscapedNamesArriveWhole) {
  AnalysisService an;
  // One fixed end date for all the pages, so the set being paged through doesn't shift between
  // requests.
  const DateTime now = DateTime::nowUtc();
  std::optional<QString> cursor;
  std::vector<InsiderTrading> seen;
  for (int page = 0; page < 3; ++page) {
    const std::vector<InsiderTrading> trades = runTask(an.getRecentInsiderTrades(cursor, now));
    ASSERT_EQ(trades.size(), 50u);  // paged 50 at a time, far beyond three pages
    // Compared before the new page is appended, while seen.back() is still the last row of the
    // page before. The row used as the cursor must not be repeated at the start of the next page.
    if (cursor) {
      EXPECT_NE(trades.front().id, seen.back().id);
    }
    seen.insert(seen.end(), trades.begin(), trades.end());
    cursor = trades.back().id;
  }
  // A few trades are dated after now: the app's date filter has something to drop.
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [&](const InsiderTrading &t) { return t.transactionDate.isAfter(now); }));
  // Filed after an earlier end date: not in that page.
  const DateTime earlier = now.addDays(-30);
  for (const InsiderTrading &t : runTask(an.getRecentInsiderTrades(std::nullopt, earlier))) EXPECT_FALSE(t.reportedDate.isAfter(earlier));

  // In a query string an ampersand starts a new parameter and a plus sign reads as a space. Sent
  // without escaping, the names would reach the backend cut off or changed, and the exact
  // comparison below would fail.
  for (const QString &name : {QStringLiteral("AT&T"), QStringLiteral("Smith + Co")}) {
    const std::vector<InsiderTrading> trades = runTask(an.getInsiderTrades(name));
    // Fatal, as the loop after it would pass without checking anything if the list were empty.
    ASSERT_FALSE(trades.empty()) << name.toStdString();
    for (const InsiderTrading &t : trades) EXPECT_EQ(t.insiderName, name);
    EXPECT_EQ(runTask(an.getInsiderProfile(name)).displayName, name);
  }
  const std::vector<CongressionalTrading> senate = runTask(an.getRecentSenateTrades(std::nullopt, now));
  ASSERT_EQ(senate.size(), 50u);
  for (const CongressionalTrading &t : senate) EXPECT_EQ(t.chamber, CongressionalChamber::senate);
  const CongressionalTrading &first = senate.front();
  // Narrows by name, chamber, party and state, all taken from one row of the feed. That row meets
  // all four conditions, so an empty answer means one of them was sent or matched wrongly.
  const std::vector<CongressionalTrading> own =
      runTask(an.getCongressTrades(first.fullName(), QStringLiteral("senate"), politicalPartyName(*first.party), first.state));
  ASSERT_FALSE(own.empty());
  for (const CongressionalTrading &t : own) EXPECT_EQ(t.fullName(), first.fullName());
}

TEST_F(DemoCompanyDataTest, CompetitorsSearchAndRowsOverTheDemoBackend) {
  const Company apple = *runTask(companies().getCompany(QStringLiteral("AAPL")));
  const std::vector<CompetitorData> competitors =
      runTask(CompetitorSelectionServiceV2Simplified().selectCompetitors(apple, false, true));
  EXPECT_EQ(competitors.size(), 5u);
  for (const CompetitorData &c : competitors) EXPECT_EQ(c.company.sector, apple.sector);

  // The leading space and lower case stand for careless typing; the exact ticker still has to come
  // first.
  const std::vector<TickerSearchOption> options = runTask(TickerSearchService().search(QStringLiteral(" aapl")));
  ASSERT_FALSE(options.empty());
  EXPECT_EQ(options.front().symbol, QStringLiteral("AAPL"));

  CompaniesListDataCubit rows;
  // Starts the loading and returns before it is done, so the test has to wait for the state. The
  // three parts are filled separately, and the wait ends when each has an entry for all three
  // tickers.
  rows.loadForTickers({QStringLiteral("AAPL"), QStringLiteral("NOPRC"), QStringLiteral("BRK.B")});
  ASSERT_TRUE(spinUntil([&] {
    return rows.state().candles.size() == 3 && rows.state().valuations.size() == 3 && rows.state().senators.size() == 3;
  }, 10000));
  // The company without a price still has an entry, which the count of three above depends on;
  // at() would throw if it were missing.
  EXPECT_FALSE(rows.state().valuations.at(QStringLiteral("NOPRC")).price.has_value());
  // Closes the cubit and waits for that to finish before it goes out of scope at the end of the
  // test.
  runTask(rows.close());
}

TEST_F(DemoCompanyDataTest, MarketListsDifferPerScopeAndTheIndexFundsMoveLikeTheirIndex) {
  MarketService market;
  // Returns a std::set because set_intersection below needs both inputs sorted, and a set is.
  const auto tickers = [](const std::vector<MarketRow> &rows) {
    std::set<std::string> out;
    for (const MarketRow &r : rows) out.insert(r.ticker.toStdString());
    return out;
  };
  const MarketMovers usMovers = runTask(market.fetchMarketMovers(QStringLiteral("us")));
  const MarketMovers globalMovers = runTask(market.fetchMarketMovers(QStringLiteral("global")));
  const MarketIndicators usLists = runTask(market.fetchTechnicalIndicators(QStringLiteral("us")));
  const MarketIndicators globalLists = runTask(market.fetchTechnicalIndicators(QStringLiteral("global")));
  // The tuples hold pointers, so the lists aren't copied, and a label for the failure message.
  // Both lists have to be non-empty first, since an empty one shares nothing with the other and
  // would pass for the wrong reason.
  for (const auto &[us, global, key] : {std::tuple{&usMovers.gainers, &globalMovers.gainers, "gainers"},
                                        std::tuple{&usLists.oversold, &globalLists.oversold, "oversold"}}) {
    const std::set<std::string> a = tickers(*us), b = tickers(*global);
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    std::vector<std::string> shared;
    std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(shared));
    EXPECT_TRUE(shared.empty()) << key;
  }

  // Level and daily swing of the index funds: about 1 % a day for SPY,
  // more for QQQ and IWM; the quote is the chart's last close.
  MarketDataService data;
  const QMap<QString, MarketIndexQuote> indices = runTask(market.getMarketIndices());
  // Holds for each fund the standard deviation of its daily log returns, its usual move in a day
  // as a fraction.
  std::map<QString, double> swing;
  for (const QString &fund : {QStringLiteral("SPY"), QStringLiteral("QQQ"), QStringLiteral("IWM")}) {
    const std::vector<Candle> candles = runTask(data.getCandles(fund, DateTime::nowUtc().addDays(-400), DateTime::nowUtc()));
    // 400 calendar days hold about 285 weekdays, so 250 leaves room for days without trading.
    ASSERT_GT(candles.size(), 250u) << fund.toStdString();
    double sum = 0, squares = 0;
    // Starts at 1 because a return needs the close before it. A rise from 100 to 101 gives
    // ln(1.01), about 0.00995.
    for (std::size_t i = 1; i < candles.size(); ++i) {
      const double r = std::log(candles[i].close / candles[i - 1].close);
      sum += r;
      squares += r * r;
    }
    // There is one return fewer than there are candles, and that is the number to divide by.
    const double n = double(candles.size() - 1);
    // The variance is the mean of the squares less the square of the mean. Returns of 0.01 and
    // -0.01 give a sum of 0 and squares of 0.0002; divided by 2 that is 0.0001, whose root is
    // 0.01, or 1 % a day.
    swing[fund] = std::sqrt(squares / n - (sum / n) * (sum / n));
    EXPECT_NEAR(indices.value(fund).price.value_or(0), candles.back().close, 0.01) << fund.toStdString();
  }
  // Fixes the level of the fund between 679 and 689, so a change to its generated price has to be
  // made here too.
  EXPECT_NEAR(indices.value(QStringLiteral("SPY")).price.value_or(0), 684, 5);
  // The range is 0.6 % to 1.3 % a day. The other two funds are compared with SPY's own swing, not
  // with fixed numbers.
  EXPECT_GT(swing[QStringLiteral("SPY")], 0.006);
  EXPECT_LT(swing[QStringLiteral("SPY")], 0.013);
  EXPECT_GT(swing[QStringLiteral("QQQ")], swing[QStringLiteral("SPY")]);
  EXPECT_GT(swing[QStringLiteral("IWM")], swing[QStringLiteral("SPY")]);

  // A listed company without a price has no history either.
  EXPECT_TRUE(runTask(data.getCandles(QStringLiteral("NOPRC"), DateTime::nowUtc().addDays(-3650), DateTime::nowUtc())).empty());
}

}  // namespace
}  // namespace tarvolo::testing
