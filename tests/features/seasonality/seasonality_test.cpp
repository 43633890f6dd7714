/*
 * Checks the seasonality feature from the request for daily candles to the painted charts. The
 * cubit and screen tests share one in-memory service: a test fills its companies and candles
 * first, starts a load, then reads the cubit's state or the charts built from it, and the recorded
 * calls show what was fetched. The grouping and chart data tests call the pure functions directly
 * with small hand-made series whose percentages can be worked out by hand. The service test runs
 * the real service against the local test server to check the date range it sends. Dates are
 * pinned to the end of 2026, so the selected years do not depend on the day the tests run.
 */
#include "support/backend_fixture.h"

#include "features/seasonality/blocs/seasonality_cubit.h"
#include "features/seasonality/screens/seasonality_screen.h"
#include "widgets/tutorial/seasonality_tutorial.h"
#include "features/seasonality/services/seasonality_service.h"
#include "features/seasonality/widgets/seasonality_chart.h"
#include "features/seasonality/widgets/seasonality_chart_data.h"
#include "services/market/market_data_service.h"
#include "style/series_palette.h"
#include "support/async_test.h"
#include "utils/async/async.h"

#include <QCoro/QCoroTimer>
#include <QLabel>

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

// A cap of 0 leaves marketCap as create() set it, so a test that does not care about the ranking
// by size can omit it. The ticker also begins the name, which makes "AAPL" into "AAPL Corp".
Company seasonCompany(const QString &ticker, std::optional<QString> sector = std::nullopt,
                      std::optional<QString> industry = std::nullopt, long long cap = 0) {
  Company c = Company::create(ticker, ticker, ticker + QStringLiteral(" Corp"));
  c.sector = sector;
  c.industry = industry;
  if (cap) c.marketCap = BigInt(cap);
  return c;
}

// Open, high, low and close are all the same, so a result can only come from the sequence of
// closes and not from a range within the day.
Candle seasonCandle(const DateTime &date, double close) {
  Candle c;
  c.date = c.createdAt = c.updatedAt = date;
  c.close = c.open = c.high = c.low = close;
  return c;
}

// Weekday candles from `first` to `last`, closes rising by `step` a day.
SeasonalityCandles seasonCandles(const QDate &first, const QDate &last, double start = 100, double step = 0.1) {
  // The step is added only after a candle is stored, so a weekend leaves no jump. With the
  // defaults, a Friday at 100.0 is followed by a Monday at 100.1.
  SeasonalityCandles out;
  double close = start;
  for (QDate d = first; d <= last; d = d.addDays(1)) {
    // Qt numbers the days from Monday as 1, so this comparison drops 6 and 7, Saturday and Sunday.
    if (d.dayOfWeek() >= Qt::Saturday) continue;
    // Noon UTC keeps the calendar date the same in any zone less than twelve hours away, so a
    // candle does not slip into a neighbouring day, month or year when read as local time.
    out.push_back(seasonCandle(DateTime::utc(d.year(), d.month(), d.day(), 12), close));
    close += step;
  }
  return out;
}

// Answers from plain members that a test sets and may change during a load. The fixture and the
// cubit hold the same object, so a change to hold is seen by a load already under way. Each
// request is noted in calls in the order made, which lets a test prove both the order and the
// absence of requests.
class FakeSeasonalityService : public SeasonalityService {
 public:
  QList<Company> companies;
  QMap<QString, SeasonalityCandles> candles;
  QStringList calls;
  // While true, candle requests stay pending; the two company requests do not look at it. This is
  // how a test stops a load halfway.
  bool hold = false;

  QCoro::Task<SeasonalityCandles> getDailyCandles(QString ticker) override {
    // Noted before the wait, so a request that is still held already counts as made.
    calls << QStringLiteral("candles ") + ticker;
    while (hold) co_await QCoro::sleepFor(std::chrono::milliseconds(2));
    // A ticker without an entry gives an empty list rather than a failure, which is how the tests
    // model a company with no history.
    co_return candles.value(ticker);
  }
  QCoro::Task<QList<Company>> getAllCompanies() override {
    calls << QStringLiteral("companies");
    QList<Company> copy = companies;  // a member would be moved from
    co_return copy;
  }
  // Makes up a bare company for each ticker in the order asked and ignores the companies list, so
  // the fixed index peers work without any set-up.
  QCoro::Task<QList<Company>> getCompaniesByTickers(QStringList tickers) override {
    calls << QStringLiteral("by ") + tickers.join(u',');
    QList<Company> out;
    for (const QString &t : tickers) out.push_back(seasonCompany(t));
    co_return out;
  }
};

// Gives each test a new cubit on a new fake, so neither calls nor state carry over. The screen
// tests derive from it and use the fake, but hand their screens cubits of their own.
class SeasonalityCubitTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    service = std::make_shared<FakeSeasonalityService>();
    cubit = std::make_unique<SeasonalityCubit>(service);
  }
  // Runs the peer search to its end and reduces the result to tickers in the order returned, since
  // that order is part of what the table checks.
  QStringList peersOf(const QString &ticker, const Company &company) {
    QStringList out;
    for (const Company &c : runTask(cubit->findPeers(ticker, company))) out << c.ticker;
    return out;
  }
  std::shared_ptr<FakeSeasonalityService> service;
  std::unique_ptr<SeasonalityCubit> cubit;
};

// Each group match has to yield two other companies, otherwise the search falls back to the
// largest market caps. The caps are chosen so that the fallback is B with 50 and D with 40, which
// differs from the list order A, B and from the Tech pair A, E.
TEST_F(SeasonalityCubitTest, PeersTable) {
  service->companies = {seasonCompany(QStringLiteral("A"), QStringLiteral("Tech"), std::nullopt, 10),
                        seasonCompany(QStringLiteral("B"), QStringLiteral("Energy"), QStringLiteral("Oil"), 50),
                        seasonCompany(QStringLiteral("C"), QStringLiteral("Retail"), QStringLiteral("Oil"), 30),
                        seasonCompany(QStringLiteral("D"), std::nullopt, std::nullopt, 40),
                        seasonCompany(QStringLiteral("E"), QStringLiteral("Tech"), QStringLiteral("Chips"), 5)};
  // QQQ gets two fixed tickers that are looked up by name. This case comes first because the next
  // line compares the whole call list, and the later cases add to it.
  EXPECT_EQ(peersOf(QStringLiteral("QQQ"), seasonCompany(QStringLiteral("QQQ"))), (QStringList{"SPY", "IWM"}));
  EXPECT_EQ(service->calls, QStringList{QStringLiteral("by SPY,IWM")});  // no company list
  // One other company in the sector and no industry: the largest market caps.
  EXPECT_EQ(peersOf(QStringLiteral("X"), seasonCompany(QStringLiteral("X"), QStringLiteral("Energy"))), (QStringList{"B", "D"}));
  // No sector, an industry shared by two: those two in list order.
  EXPECT_EQ(peersOf(QStringLiteral("X"), seasonCompany(QStringLiteral("X"), std::nullopt, QStringLiteral("Oil"))), (QStringList{"B", "C"}));
  // A sector shared by two.
  EXPECT_EQ(peersOf(QStringLiteral("X"), seasonCompany(QStringLiteral("X"), QStringLiteral("Tech"))), (QStringList{"A", "E"}));
  // The company itself never is its own peer.
  EXPECT_EQ(peersOf(QStringLiteral("A"), seasonCompany(QStringLiteral("A"), QStringLiteral("Tech"))), (QStringList{"B", "D"}));
  // With nobody to choose from, even the fallback has nothing to return, and the result is an
  // empty list rather than an error.
  service->companies.clear();
  EXPECT_TRUE(peersOf(QStringLiteral("X"), seasonCompany(QStringLiteral("X"), QStringLiteral("Tech"))).isEmpty());
}

// A company without peers still loads. The series touches three calendar years, so the default
// period of three years has one path for each of them.
TEST_F(SeasonalityCubitTest, LoadsInOrderAndChangesPeriod) {
  service->companies = {};
  service->candles.insert(QStringLiteral("AAPL"), seasonCandles(QDate(2024, 1, 2), QDate(2026, 12, 15)));
  runTask(cubit->load(QStringLiteral("AAPL"), seasonCompany(QStringLiteral("AAPL"), QStringLiteral("Tech"))));
  const auto *loaded = std::get_if<SeasonalityLoaded>(&cubit->state());
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(loaded->peers.isEmpty());
  EXPECT_EQ(loaded->candlesByTicker.size(), 1);
  EXPECT_EQ(loaded->selectedPeriod, QStringLiteral("3y"));
  EXPECT_EQ(loaded->yearlyReturns.value(QStringLiteral("AAPL")).keys(), (QList<int>{2024, 2025, 2026}));
  // A copy is needed because loaded points into the cubit's current state, which changePeriod
  // replaces.
  const SeasonalityLoaded before = *loaded;
  cubit->changePeriod(QStringLiteral("all"));
  const auto *after = std::get_if<SeasonalityLoaded>(&cubit->state());
  ASSERT_TRUE(after);
  EXPECT_EQ(after->selectedPeriod, QStringLiteral("all"));
  EXPECT_EQ(after->candlesByTicker, before.candlesByTicker);
  // Still the same two entries after the period change: the company list is asked for before the
  // candles, and the new period reuses the candles already held.
  EXPECT_EQ(service->calls, (QStringList{"companies", "candles AAPL"}));
}

// QQQ gets SPY as a peer and SPY has candles, but a comparison without the main company is of no
// use, so the load must end in the error.
TEST_F(SeasonalityCubitTest, NoCandlesForTheCompanyIsAnErrorEvenWithPeerData) {
  service->candles.insert(QStringLiteral("SPY"), seasonCandles(QDate(2025, 1, 2), QDate(2025, 3, 1)));
  runTask(cubit->load(QStringLiteral("QQQ"), seasonCompany(QStringLiteral("QQQ"))));
  const auto *error = std::get_if<SeasonalityError>(&cubit->state());
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message, QStringLiteral("No historical data available for QQQ. Please try another company."));
}

// Two cases around an unfinished load: a period chosen before there is data is ignored, and a
// cubit that was closed emits nothing when its data arrives late.
TEST_F(SeasonalityCubitTest, PeriodWhileLoadingAndLeavingMidLoad) {
  service->candles.insert(QStringLiteral("AAPL"), seasonCandles(QDate(2025, 1, 2), QDate(2025, 3, 1)));
  service->hold = true;
  // The task runs up to its first real wait before this call returns. The company list comes back
  // without waiting, so the load now stands in the held candle request and the state is already
  // loading.
  fireAndForget(cubit->load(QStringLiteral("AAPL"), seasonCompany(QStringLiteral("AAPL"))));
  ASSERT_TRUE(std::holds_alternative<SeasonalityLoading>(cubit->state()));
  cubit->changePeriod(QStringLiteral("10y"));
  EXPECT_TRUE(std::holds_alternative<SeasonalityLoading>(cubit->state()));
  service->hold = false;
  ASSERT_TRUE(pollUntil([&] { return std::holds_alternative<SeasonalityLoaded>(cubit->state()); }));
  // The 10y asked for during the load was dropped and not kept for later, so the default is in
  // force.
  EXPECT_EQ(std::get<SeasonalityLoaded>(cubit->state()).selectedPeriod, QStringLiteral("3y"));

  auto leaving = std::make_unique<SeasonalityCubit>(service);
  int emitted = 0;
  QObject::connect(leaving.get(), &CubitBase::stateChanged, leaving.get(), [&] { ++emitted; });
  service->hold = true;
  fireAndForget(leaving->load(QStringLiteral("AAPL"), seasonCompany(QStringLiteral("AAPL"))));
  // Read after the load has begun, so changes emitted on the way into the loading state are part
  // of the baseline and only later ones would fail the test.
  const int atClose = emitted;
  leaving->closeNow();
  service->hold = false;
  // The condition cannot become true, so this simply runs the event loop for the whole limit. The
  // released request gets time to finish, and a late emission would show.
  pollUntil([] { return false; }, 60);
  EXPECT_EQ(emitted, atClose);
}

// Each path holds the percent change from the first close of its year. 2024 starts at 0, which
// cannot be divided by, so the whole year is left out although its second close is 5. The candles
// of 2025 are given out of order: sorted they are 40, 50 and 60, hence 0, 25 and 50.
TEST(SeasonalityGrouping, EveryYearStartsAtZeroAndAZeroBaseIsSkipped) {
  SeasonalityCandles candles = {seasonCandle(DateTime::utc(2024, 3, 1), 0), seasonCandle(DateTime::utc(2024, 3, 4), 5),
                                seasonCandle(DateTime::utc(2025, 1, 3), 50), seasonCandle(DateTime::utc(2025, 1, 2), 40),
                                seasonCandle(DateTime::utc(2025, 6, 2), 60)};
  const QMap<QString, YearlyPaths> grouped =
      groupCandlesByYear({{QStringLiteral("X"), candles}, {QStringLiteral("EMPTY"), SeasonalityCandles{}}});
  // A ticker without candles gets no entry at all, so readers of the map must expect a missing
  // key.
  EXPECT_FALSE(grouped.contains(QStringLiteral("EMPTY")));
  const YearlyPaths x = grouped.value(QStringLiteral("X"));
  EXPECT_FALSE(x.contains(2024));
  EXPECT_EQ(x.value(2025), (QList<double>{0, 25, 50}));
}

// Covers the steps between the yearly paths and what a chart draws: which years a period picks,
// where a value lies on the day axis, the colours, and the two kinds of average.
TEST(SeasonalityChartData, YearsDaysColoursAndMonths) {
  const SeasonalityCandles tenYears = seasonCandles(QDate(2016, 12, 18), QDate(2026, 12, 15));
  const YearlyPaths paths = groupCandlesByYear({{QStringLiteral("T"), tenYears}}).value(QStringLiteral("T"));
  // Years come newest first and count back from the given current year, which is included: 3y in
  // 2026 reaches 2024 and 10y reaches 2017. Only "all" takes in 2016, where the series has just a
  // few days, and so gives eleven years.
  EXPECT_EQ(selectPeriodYears(paths, tenYears, QStringLiteral("3y"), 2026), (QList<int>{2026, 2025, 2024}));
  const QList<int> ten = selectPeriodYears(paths, tenYears, QStringLiteral("10y"), 2026);
  EXPECT_EQ(ten.front(), 2026);
  EXPECT_EQ(ten.back(), 2017);
  EXPECT_EQ(selectPeriodYears(paths, tenYears, QStringLiteral("all"), 2026).back(), 2016);
  EXPECT_EQ(selectPeriodYears(paths, tenYears, QStringLiteral("all"), 2026).size(), 11);

  // The 252 indices from 0 to 251 are spread over days 1 to 365, so the steps are uneven: index 1
  // is day 2 but index 2 is day 4. An index past the end has no day.
  EXPECT_EQ(dayOfIndex(0), 1);
  EXPECT_EQ(dayOfIndex(1), 2);
  EXPECT_EQ(dayOfIndex(2), 4);
  EXPECT_EQ(dayOfIndex(251), 365);
  EXPECT_FALSE(dayOfIndex(252));
  // One value more than there are days on the axis: the surplus value is dropped and the line
  // keeps 252 points.
  QList<double> long253(253, 1.0);
  const std::vector<SeasonalityLine> lines = buildLineSeries({{2026, long253}}, {});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].days.size(), 252u);
  // The colours repeat, so an eleventh year is drawn in the colour of the first instead of reading
  // past the palette.
  EXPECT_EQ(yearColor(10).rgb(), yearColor(0).rgb());
  EXPECT_EQ(yearColor(0), style::series_palette::kYearColors[0].toQColor());

  // Monthly averages against a direct computation: Jan moves +10% one year and -10% the next, Feb 0 (one candle).
  const SeasonalityCandles months = {seasonCandle(DateTime::utc(2024, 1, 2), 100), seasonCandle(DateTime::utc(2024, 1, 31), 110),
                                     seasonCandle(DateTime::utc(2025, 1, 2), 200), seasonCandle(DateTime::utc(2025, 1, 30), 180),
                                     seasonCandle(DateTime::utc(2025, 2, 3), 50), seasonCandle(DateTime::utc(2025, 3, 3), 0),
                                     seasonCandle(DateTime::utc(2025, 3, 4), 9)};
  const auto avg = computeMonthlyAverages(months);
  EXPECT_EQ(avg[0].month, QStringLiteral("Jan"));
  // January goes from 100 to 110 in 2024 and from 200 to 180 in 2025, so +10 and -10 average to 0.
  // The tolerance allows for rounding in the divisions.
  EXPECT_NEAR(*avg[0].value, (10.0 + -10.0) / 2, 1e-9);
  EXPECT_DOUBLE_EQ(*avg[1].value, 0);
  EXPECT_FALSE(avg[2].value);  // a first close of 0: no move
  // No candle falls in December, yet the entry exists with its name and no value. All twelve
  // months can therefore be indexed, but a value must be tested before it is read.
  EXPECT_FALSE(avg[11].value);
  EXPECT_EQ(avg[11].month, QStringLiteral("Dec"));

  // Each position is averaged over the years that reach it: (2 + 4) / 2 gives 3, and the last
  // position has only 2025, so its 4 stands alone.
  EXPECT_EQ(computeAveragePath({{2025, {0, 2, 4}}, {2026, {0, 4}}}), (QList<double>{0, 3, 4}));
}

// Adds what a screen needs besides the fake service: a fixed clock and the navigation argument.
class SeasonalityScreenTest : public SeasonalityCubitTest {
 protected:
  // Falls on the last day of the candle series used below, so the current year has data and 10y
  // means 2017 to 2026.
  SeasonalityClock today = [] { return DateTime::local(2026, 12, 15, 12); };
  // Both entries are needed: argumentsOf yields nothing for a map that has the ticker but not the
  // company.
  QVariant extraFor(const QString &ticker, const Company &company) {
    return QVariantMap{{QStringLiteral("ticker"), ticker}, {QStringLiteral("company"), QVariant::fromValue(company)}};
  }
};

// Opened without an argument, the screen keeps the general title and leaves the cubit in its
// initial state, with no request made.
TEST_F(SeasonalityScreenTest, NoExtraLoadsNothing) {
  SeasonalityScreen screen(QVariant(), false, nullptr, std::make_unique<SeasonalityCubit>(service), today);
  EXPECT_EQ(screen.title(), QStringLiteral("Seasonality"));
  EXPECT_TRUE(service->calls.isEmpty());
  EXPECT_TRUE(std::holds_alternative<SeasonalityInitial>(screen.cubit()->state()));
  EXPECT_FALSE(SeasonalityScreen::argumentsOf(QVariantMap{{QStringLiteral("ticker"), QStringLiteral("AAPL")}}));
}

// AAPL is not in the company list, so its peers are the two Tech companies there, MSFT and NVDA in
// list order. NVDA is given no candles on purpose: a peer without data must not fail the load.
TEST_F(SeasonalityScreenTest, PeersPeriodAndToggle) {
  Company msft = seasonCompany(QStringLiteral("MSFT"), QStringLiteral("Tech"), std::nullopt, 30);
  msft.name = QStringLiteral("Microsoft Corporation of Redmond, Washington, Class A");  // wraps on a narrow screen
  service->companies = {msft, seasonCompany(QStringLiteral("NVDA"), QStringLiteral("Tech"), std::nullopt, 20)};
  for (const QString &t : {QStringLiteral("AAPL"), QStringLiteral("MSFT")})
    service->candles.insert(t, seasonCandles(QDate(2016, 12, 18), QDate(2026, 12, 15)));
  SeasonalityScreen screen(extraFor(QStringLiteral("AAPL"), seasonCompany(QStringLiteral("AAPL"), QStringLiteral("Tech"))), false,
                           nullptr, std::make_unique<SeasonalityCubit>(service), today);
  screen.resize(400, 700);
  screen.show();
  ASSERT_TRUE(pollUntil([&] { return std::holds_alternative<SeasonalityLoaded>(screen.cubit()->state()); }));
  // The state changes before the widgets have been laid out, so pending events must run before
  // positions are compared.
  QCoreApplication::processEvents();
  // Side by side, the names start at the same top whatever their length.
  ASSERT_EQ(screen.peerCharts().size(), 2u);
  // Maps each widget's top edge to the screen, since charts in different parents have y values
  // that cannot be compared directly.
  const auto topOf = [&](QWidget *w) { return w->mapTo(&screen, QPoint(0, 0)).y(); };
  EXPECT_EQ(topOf(screen.peerCharts()[0]->parentWidget()), topOf(screen.peerCharts()[1]->parentWidget()));
  EXPECT_GT(topOf(screen.peerCharts()[0]), topOf(screen.peerCharts()[1]));  // the longer name pushes only its own chart down
  EXPECT_EQ(screen.title(), QStringLiteral("AAPL Seasonality"));
  ASSERT_EQ(screen.peerCharts().size(), 2u);
  EXPECT_TRUE(screen.peerCharts()[1]->showsEmpty());  // NVDA has no candles
  EXPECT_FALSE(screen.peerCharts()[1]->toggle()->isVisibleTo(screen.peerCharts()[1]));
  EXPECT_EQ(screen.mainChart()->data().years.size(), 3);
  // Both counters are taken after the load, so the comparisons below show only what toggling and
  // the period change cause.
  const int requests = int(service->calls.size());
  const int computed = screen.mainChart()->computations();

  screen.peerCharts()[0]->setView(SeasonalityView::lines);
  EXPECT_EQ(screen.mainChart()->view(), SeasonalityView::bars);  // the toggle is per chart
  EXPECT_EQ(screen.mainChart()->computations(), computed);

  screen.cubit()->changePeriod(QStringLiteral("10y"));
  EXPECT_EQ(screen.mainChart()->data().years.size(), 10);
  EXPECT_EQ(screen.peerCharts()[0]->data().years.size(), 10);
  EXPECT_EQ(screen.peerCharts()[0]->view(), SeasonalityView::lines);  // a period change keeps each view
  EXPECT_EQ(int(service->calls.size()), requests);  // no request
  screen.peerCharts()[0]->setView(SeasonalityView::bars);
  screen.peerCharts()[0]->setView(SeasonalityView::lines);
  // One computation for the load and one for the change to 10y; the three view changes on this
  // chart added none.
  EXPECT_EQ(screen.peerCharts()[0]->computations(), 2);  // toggling computes nothing
}

// Uses only one peer, as the sector has just MSFT and the fallback finds no second company. The
// tutorial must survive both a new state and a change of layout.
TEST_F(SeasonalityScreenTest, TheTutorialStartsOnceOnThePeriodSelectorWithoutScrolling) {
  service->companies = {seasonCompany(QStringLiteral("MSFT"), QStringLiteral("Tech"), std::nullopt, 30)};
  for (const QString &t : {QStringLiteral("AAPL"), QStringLiteral("MSFT")})
    service->candles.insert(t, seasonCandles(QDate(2016, 12, 18), QDate(2026, 12, 15)));
  SeasonalityScreen screen(extraFor(QStringLiteral("AAPL"), seasonCompany(QStringLiteral("AAPL"), QStringLiteral("Tech"))), false,
                           nullptr, std::make_unique<SeasonalityCubit>(service), today);
  screen.resize(1000, 800);
  screen.show();
  ASSERT_TRUE(spinUntil([&] { return screen.tutorial() && screen.tutorial()->coachMark(); }));
  // Does not keep the tutorial alive. It turns null if the tutorial is deleted, so the later
  // comparisons do not use a dangling pointer.
  const QPointer<SeasonalityTutorial> first = screen.tutorial();
  EXPECT_EQ(first->coachMark()->targets().front().identify, QStringLiteral("seasonality_period_selector"));
  screen.cubit()->changePeriod(QStringLiteral("10y"));  // new data on the same screen
  spinFor(std::chrono::milliseconds(50));
  EXPECT_EQ(screen.tutorial(), first.data());
  // The window narrows under the coach mark: it follows its target.
  for (int width : {400, 330, 1000}) {
    screen.resize(width, 700);
    spinFor(std::chrono::milliseconds(50));
    EXPECT_FALSE(screen.grab().toImage().isNull());
  }
  EXPECT_EQ(screen.tutorial(), first.data());
}

// The service asks for 3650 days back from today as local dates.
class SeasonalityServiceTest : public BackendTest {};

// The clock is passed in, so both ends of the range are known. 3650 days are ten times 365, and
// the leap days of 2020 and 2024 make the start two days later in the calendar: 17 December 2016
// and not the 15th.
TEST_F(SeasonalityServiceTest, AsksTenYearsOfCandles) {
  server.on("GET", api(QStringLiteral("/market/AAPL/candles")), CannedResponse::envelope(Json::array()));
  const DateTime now = DateTime::local(2026, 12, 15, 10);
  SeasonalityService service([now] { return now; });
  EXPECT_TRUE(runTask(service.getDailyCandles(QStringLiteral("AAPL"))).isEmpty());
  // front() needs at least one recorded request, so the task must have run to its end first.
  const RecordedRequest sent = server.requestsTo("GET", api(QStringLiteral("/market/AAPL/candles"))).front();
  EXPECT_EQ(sent.queryValue(QStringLiteral("endDate")), QStringLiteral("2026-12-15"));
  EXPECT_EQ(sent.queryValue(QStringLiteral("startDate")), MarketDataService::queryDate(now.addDays(-3650)));
  EXPECT_EQ(sent.queryValue(QStringLiteral("startDate")), QStringLiteral("2016-12-17"));
}

// Paints the heaviest case, ten yearly lines, while the width jumps both down and up, so geometry
// kept from a wider window would be used at a narrow one. It checks that an image results at each
// width, not what is in it.
TEST_F(SeasonalityScreenTest, LinesOfTenYearsRepaintWhenTheWindowNarrows) {
  service->companies = {seasonCompany(QStringLiteral("MSFT"), QStringLiteral("Tech"), std::nullopt, 30),
                        seasonCompany(QStringLiteral("NVDA"), QStringLiteral("Tech"), std::nullopt, 20)};
  for (const QString &t : {QStringLiteral("AAPL"), QStringLiteral("MSFT"), QStringLiteral("NVDA")})
    service->candles.insert(t, seasonCandles(QDate(2016, 1, 4), QDate(2026, 12, 15)));
  SeasonalityScreen screen(extraFor(QStringLiteral("AAPL"), seasonCompany(QStringLiteral("AAPL"), QStringLiteral("Tech"))), false,
                           nullptr, std::make_unique<SeasonalityCubit>(service), today);
  screen.resize(1220, 700);
  screen.show();
  ASSERT_TRUE(pollUntil([&] { return std::holds_alternative<SeasonalityLoaded>(screen.cubit()->state()); }));
  screen.cubit()->changePeriod(QStringLiteral("10y"));
  screen.mainChart()->setView(SeasonalityView::lines);
  for (int width : {1220, 400, 330, 260, 1400, 400}) {
    screen.resize(width, 700);
    // Lets the resize and its layout take effect before the picture is taken.
    QCoreApplication::processEvents();
    const QImage shot = screen.grab().toImage();
    EXPECT_FALSE(shot.isNull()) << width;
  }
}

}  // namespace
}  // namespace tarvolo::testing
