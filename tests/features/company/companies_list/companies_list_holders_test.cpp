/*
 * Drives the row-enrichment cubit and the companies cache directly, without widgets, against
 * canned HTTP answers. In the enrichment tests, tickers are queued, the test fires the flush by
 * hand, and the answers are then awaited in the cubit's state; the timer's shared record is how
 * the test sees and triggers a pending flush. The cache tests mostly pass in their own loader, to
 * count loads, make one fail, or hold one back until a newer list is in place.
 */
#include "support/company_data_fixture.h"

#include "features/company/companies_list/blocs/companies_cache_cubit.h"
#include "widgets/companies/blocs/companies_list_data_cubit.h"
#include "support/async_test.h"

#include <QCoro/QCoroSignal>

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

// The flush timer, fired by the test.
class ManualFlushTimer : public FlushTimer {
 public:
  // The cubit owns the timer through a unique_ptr, so what the test needs to see lives in this
  // record, which both hold.
  struct Shared {
    std::function<void()> pending;
    std::vector<std::chrono::milliseconds> delays;
  };
  explicit ManualFlushTimer(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
  void start(std::chrono::milliseconds delay, std::function<void()> fire) override {
    shared_->delays.push_back(delay);
    // One slot is enough: a new start replaces the flush that was waiting.
    shared_->pending = std::move(fire);
  }
  void cancel() override { shared_->pending = nullptr; }

 private:
  std::shared_ptr<Shared> shared_;
};

Json candleRow(const QString &ticker) {
  return Json{{"id", ("c-" + ticker).toStdString()}, {"ticker", ticker.toStdString()}, {"date", "2025-01-02T00:00:00.000Z"},
              {"open", 1.0}, {"high", 2.0}, {"low", 0.5}, {"close", 1.5}, {"volume", 100}};
}

class RowEnrichmentTest : public CompanyDataTest {
 protected:
  void SetUp() override {
    CompanyDataTest::SetUp();
    server.onRequest("GET", api("/market/candles/batch"), [](const RecordedRequest &r) {
      Json rows = Json::array();
      // One candle row for each asked ticker, so the number of entries in the cubit's state shows
      // how many tickers have been answered.
      for (const QString &t : r.queryValue(QStringLiteral("tickers")).split(QLatin1Char(',')))
        rows.push_back(Json{{"ticker", t.toStdString()}, {"candles", Json::array({candleRow(t)})}});
      return CannedResponse::envelope(rows);
    });
    server.onRequest("GET", api("/companies/valuation"), [](const RecordedRequest &r) {
      Json rows = Json::array();
      for (const QString &t : r.queryValue(QStringLiteral("tickers")).split(QLatin1Char(','))) {
        // The one ticker whose row has a price but no "dcf" or "dcfDiff", used to reach the
        // single-company request.
        if (t == QLatin1String("NODCF")) {
          rows.push_back(Json{{"ticker", "NODCF"}, {"price", 10}});
        } else {
          rows.push_back(Json{{"ticker", t.toStdString()}, {"dcf", 120.0}, {"dcfDiff", 0.2}, {"price", 100.0}});
        }
      }
      return CannedResponse::envelope(rows);
    });
    // Lower-case rows for the asked AAPL; nothing for the others.
    server.onRequest("GET", api("/analysis/congressional-trading/summary"), [](const RecordedRequest &r) {
      Json rows = Json::array();
      if (r.queryValue(QStringLiteral("tickers")).split(QLatin1Char(',')).contains(QStringLiteral("AAPL")))
        rows.push_back(Json{{"ticker", "aapl"}, {"buys", 3}, {"sells", 1}});
      return CannedResponse::envelope(rows);
    });
    cubit = std::make_unique<CompaniesListDataCubit>(std::nullopt, std::make_unique<ManualFlushTimer>(timer));
  }
  void TearDown() override {
    // The cubit goes first, while the server and the rest of the base fixture are still up.
    cubit.reset();
    CompanyDataTest::TearDown();
  }

  void fire() {
    // A failed ASSERT returns from this helper only; the test is marked as failed but runs on.
    ASSERT_TRUE(timer->pending) << "no flush pending";
    // The slot is emptied before the call, so a flush that the callback itself schedules stays in
    // `pending` and is not wiped afterwards.
    auto fire = std::exchange(timer->pending, nullptr);
    fire();
  }
  QStringList batches(const QString &path) const {
    QStringList out;
    // One entry for each request, holding its comma-joined tickers in the order they were asked.
    for (const RecordedRequest &r : server.requestsTo("GET", api(path))) out.append(r.queryValue(QStringLiteral("tickers")));
    return out;
  }
  static QStringList tickers(int count) {
    QStringList out;
    // Shorter lists are prefixes of longer ones: tickers(20) is T0 to T19, and tickers(45) begins
    // with the same twenty.
    for (int i = 0; i < count; ++i) out.append(QStringLiteral("T%1").arg(i));
    return out;
  }

  std::shared_ptr<ManualFlushTimer::Shared> timer = std::make_shared<ManualFlushTimer::Shared>();
  std::unique_ptr<CompaniesListDataCubit> cubit;
};

TEST_F(RowEnrichmentTest, FortyFiveTickersMakeBatchesOfThirtyThenFifteenPerKind) {
  // The second call repeats the first twenty tickers. Were they queued twice, the batches below
  // would hold 65 tickers and not 45.
  cubit->loadForTickers(tickers(20));
  cubit->loadForTickers(tickers(45));
  ASSERT_EQ(timer->delays.back(), std::chrono::milliseconds(60));
  fire();
  // Each kind is answered on its own, so all three maps have to reach 30 before the next flush is
  // looked for.
  ASSERT_TRUE(spinUntil([&] { return cubit->state().senators.size() == 30 && cubit->state().candles.size() == 30 &&
                                     cubit->state().valuations.size() == 30; }))
      << cubit->state().senators.size() << " " << cubit->state().candles.size() << " " << cubit->state().valuations.size()
      << " " << reports->messages.join(QStringLiteral(" | ")).toStdString();
  fire();  // the rest, scheduled once the first batches ended
  ASSERT_TRUE(spinUntil([&] { return cubit->state().senators.size() == 45 && cubit->state().candles.size() == 45 &&
                                     cubit->state().valuations.size() == 45; }));
  for (const char *path : {"/market/candles/batch", "/companies/valuation", "/analysis/congressional-trading/summary"}) {
    SCOPED_TRACE(path);
    const QStringList asked = batches(QString::fromLatin1(path));
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0], tickers(30).join(QLatin1Char(',')));
    // mid(30) leaves T30 to T44, the fifteen that did not fit into the first batch.
    EXPECT_EQ(asked[1], tickers(45).mid(30).join(QLatin1Char(',')));
  }
  // Cuts off the first parameter, the tickers, and compares what follows it.
  EXPECT_EQ(server.requestsTo("GET", api("/market/candles/batch")).first().query.section(QLatin1Char('&'), 1),
            QStringLiteral("limit=30&period=30d"));

  // Tickers that already have their data are asked for no second time: the flush is still
  // scheduled and fired, yet no request goes out.
  server.clearRequests();
  cubit->loadForTickers(tickers(45));
  fire();
  // An absence cannot be waited for, so the event loop runs for a while to give a stray request
  // its chance.
  spinFor(std::chrono::milliseconds(50));
  EXPECT_TRUE(server.requests().isEmpty());
}

// The server answers "aapl", but the entry has to sit under the asked "AAPL" with 3 buys, 1 sell
// and 3 - 1 = 2 as the last figure. MSFT gets no row at all and still ends up with an entry of
// zeros.
TEST_F(RowEnrichmentTest, SenatorsGetZeroEntriesAndFollowTheAskedTicker) {
  cubit->queueSenators({QStringLiteral("AAPL"), QStringLiteral("MSFT")});
  fire();
  ASSERT_TRUE(spinUntil([&] { return cubit->state().senators.size() == 2; }));
  EXPECT_EQ(cubit->state().senators.at(QStringLiteral("AAPL")), (CongressTradingSummary{"AAPL", 3, 1, 2}));
  EXPECT_EQ(cubit->state().senators.at(QStringLiteral("MSFT")), (CongressTradingSummary{"MSFT", 0, 0, 0}));
  EXPECT_EQ(server.requests().last().query, QStringLiteral("tickers=AAPL%2CMSFT&days=30"));
}

TEST_F(RowEnrichmentTest, AValuationWithoutFiguresAsksTheCompanyWithoutMakingUpAPrice) {
  // The batch row for NODCF carries a price of 10 and no dcf, so the cubit turns to this company
  // record. Only its dcf of 9.5 is taken over; the other two figures stay empty.
  server.on("GET", api("/companies/NODCF"), CannedResponse::envelope(companyRow(QStringLiteral("NODCF"), {{"dcf", 9.5}})));
  cubit->queueValuations({QStringLiteral("NODCF"), QStringLiteral("OK")});
  fire();
  ASSERT_TRUE(spinUntil([&] { return cubit->state().valuations.size() == 2; }));
  EXPECT_EQ(cubit->state().valuations.at(QStringLiteral("NODCF")),
            (CompanyValuation{"NODCF", 9.5, std::nullopt, std::nullopt}));
  EXPECT_EQ(server.count("GET", api("/companies/NODCF")), 1);
  // A ticker whose batch row is complete costs no extra request.
  EXPECT_EQ(server.count("GET", api("/companies/OK")), 0);
}

TEST_F(RowEnrichmentTest, ClosingDuringFlightEmitsNothing) {
  int emits = 0;
  QObject::connect(cubit.get(), &CubitBase::stateChanged, cubit.get(), [&emits] { ++emits; });
  cubit->loadForTickers(tickers(3));
  // Three tickers fit into one batch, so this sends one request for each of the three kinds, and
  // the close comes before their answers are handled.
  fire();
  runTask(cubit->close());
  EXPECT_FALSE(timer->pending);
  // Loading after the close must not schedule a flush either.
  cubit->loadForTickers(tickers(5));
  EXPECT_FALSE(timer->pending);
  // Makes sure the requests really went out; otherwise the count of zero below would prove nothing
  // about late answers.
  ASSERT_TRUE(server.waitForRequests(3));
  spinFor(std::chrono::milliseconds(100));
  EXPECT_EQ(emits, 0);
  EXPECT_TRUE(cubit->state().candles.empty());
}

TEST_F(RowEnrichmentTest, TextThatIsNoTickerIsNotQueued) {
  // The request joins tickers with commas, so "A,B" would read as two of them. It and the text
  // with a space are dropped, while the valid ticker beside them is still asked.
  cubit->queueCandles({QStringLiteral("A,B"), QStringLiteral("OK"), QStringLiteral("X Y")});
  fire();
  ASSERT_TRUE(spinUntil([&] { return cubit->state().candles.size() == 1; }));
  EXPECT_EQ(batches(QStringLiteral("/market/candles/batch")), QStringList{QStringLiteral("OK")});
}

// --- the companies cache ----------------------------------------------------

class CompaniesCacheTest : public CompanyDataTest {};

TEST_F(CompaniesCacheTest, PreloadsOnceAndAgainAfterAnError) {
  int loads = 0;
  bool fail = true;
  CompaniesCacheCubit cache([&]() -> QCoro::Task<CompanyList> {
    // Counted before the throw, so failed loads are included.
    ++loads;
    // The co_return below makes this lambda a coroutine, so the exception is kept in the task and
    // reaches whoever awaits it, not the caller of the loader.
    if (fail) throw std::runtime_error("backend down");
    co_return CompanyList{Company::create(QStringLiteral("1"), QStringLiteral("AAPL"), QStringLiteral("Apple"))};
  });
  runTask(cache.preload());
  EXPECT_TRUE(std::holds_alternative<CompaniesCacheError>(cache.state()));
  // The state carries a fixed text, not the "backend down" of the exception.
  EXPECT_EQ(std::get<CompaniesCacheError>(cache.state()).message, QStringLiteral("Failed to preload companies"));
  fail = false;
  runTask(cache.preload());
  runTask(cache.preload());
  // One failed and one good load. The third preload finds the list loaded and does not call the
  // loader.
  EXPECT_EQ(loads, 2);
  ASSERT_TRUE(std::holds_alternative<CompaniesCacheLoaded>(cache.state()));
  EXPECT_EQ(std::get<CompaniesCacheLoaded>(cache.state()).companies.size(), 1);
}

TEST_F(CompaniesCacheTest, TheDefaultLoaderKeepsActiveCompaniesOfTheSharedList) {
  // Two rows arrive and only ON stays, because OFF has "isActive" set to false.
  server.on("GET", api("/companies/summary"),
            CannedResponse::envelope(Json::array({companyRow(QStringLiteral("ON")), companyRow(QStringLiteral("OFF"), {{"isActive", false}})})));
  CompaniesCacheCubit cache;
  runTask(cache.preload());
  ASSERT_TRUE(std::holds_alternative<CompaniesCacheLoaded>(cache.state()));
  EXPECT_EQ(tickersOf(std::get<CompaniesCacheLoaded>(cache.state()).companies), QStringList{QStringLiteral("ON")});
}

// Its signal holds a loader suspended until the test lets it go on. A Q_OBJECT class declared in a
// .cpp file needs the .moc include at the end of that file.
class Release : public QObject {
  Q_OBJECT
 Q_SIGNALS:
  void go();
};

TEST_F(CompaniesCacheTest, ALatePreloadAnswerDoesNotReplaceANewerList) {
  Release release;
  CompaniesCacheCubit cache([&]() -> QCoro::Task<CompanyList> {
    co_await qCoro(&release, &Release::go);
    co_return CompanyList{Company::create(QStringLiteral("1"), QStringLiteral("OLD"), QStringLiteral("Old"))};
  });
  // The coroutine uses the captures of this lambda after it has been suspended, so the lambda is a
  // named local that lives until runTask returns.
  auto scenario = [&]() -> QCoro::Task<> {
    // A QCoro task runs at once up to its first suspension, so on return the loader already waits
    // for the signal and the cache is in its loading state.
    QCoro::Task<> preload = cache.preload();
    EXPECT_TRUE(std::holds_alternative<CompaniesCacheLoading>(cache.state()));
    cache.setCompanies(CompanyList{Company::create(QStringLiteral("2"), QStringLiteral("NEW"), QStringLiteral("New"))});
    // Queued for the event loop, so the signal comes only after the scenario is suspended on the
    // preload; the old list then arrives after the new one.
    QTimer::singleShot(0, &release, &Release::go);
    co_await std::move(preload);
  };
  runTask(scenario());
  ASSERT_TRUE(std::holds_alternative<CompaniesCacheLoaded>(cache.state()));
  EXPECT_EQ(tickersOf(std::get<CompaniesCacheLoaded>(cache.state()).companies), QStringList{QStringLiteral("NEW")});
}

}  // namespace
}  // namespace tarvolo::testing

#include "companies_list_holders_test.moc"
