/*
 * Checks the calculations that turn correlation matches into chart data, then the loading of their
 * candles. Histogram, prediction candle, statistics and colours are static functions and are
 * tested on literal input without a backend. The candle test uses the fixture's test server with
 * canned answers and counts its requests, because the number of calls shows whether the cache
 * shared by the updates of a run is at work.
 */
#include "support/backend_fixture.h"

#include "features/correlation/correlation_results/correlation_fixture.h"
#include "features/correlation/correlation_results/services/correlation_results_service.h"
#include "services/market/market_data_service.h"
#include "style/series_palette.h"
#include "support/async_test.h"

#include <gtest/gtest.h>

#include <numeric>

namespace tarvolo::testing {
namespace {

using Service = CorrelationResultsService;

QStringList labels(const QList<HistogramBin> &bins) {
  QStringList out;
  for (const HistogramBin &b : bins) out << b.lbl;
  return out;
}

TEST(CorrelationHistogram, BinsAndLabels) {
  struct Case {
    const char *name;
    QList<double> moves;
    QStringList labels;
  };
  // Bins lie on multiples of their width and empty ones are left out. At width 2, -5 falls into -6
  // to -4, 1.5 into 0 to 2 and 9 into 8 to 10. In the wider cases the outer bins are labelled as
  // open ends, so the first reads "< -4%" and the last "> 8%".
  const Case cases[] = {
      {"one move", {2.5}, {QStringLiteral("2.5%")}},
      {"spread below 0.1", {1.0, 1.05}, {QStringLiteral("1.0%")}},
      {"width 1, ends open", {-3, 4}, {QStringLiteral("< -2%"), QStringLiteral("> 4%")}},
      {"width 0.2", {-0.3, 0.5}, {QStringLiteral("-0.40% to -0.20%"), QStringLiteral("0.40% to 0.60%")}},
      {"width 2, a middle bin", {-5, 1.5, 9}, {QStringLiteral("< -4%"), QStringLiteral("0% to 2%"), QStringLiteral("> 8%")}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(labels(Service::calculateHistogramData(c.moves, int(c.moves.size()))), c.labels);
  }
  const QList<HistogramBin> single = Service::calculateHistogramData({2.5}, 1);
  ASSERT_EQ(single.size(), 1);
  // A single move has no spread, so the bin is given a width by going 0.05 to either side: 2.45 to
  // 2.55.
  EXPECT_NEAR(single[0].binStart, 2.45, 1e-9);
  EXPECT_NEAR(single[0].binEnd, 2.55, 1e-9);
  EXPECT_EQ(single[0].count, 1);
  EXPECT_DOUBLE_EQ(single[0].percentage, 100);
  EXPECT_DOUBLE_EQ(single[0].move, 2.5);
  const QList<HistogramBin> spread = Service::calculateHistogramData({1.0, 1.05}, 2);
  // Moves closer together than 0.1 share one bin, from the smallest less 0.05 to the largest plus
  // 0.05.
  EXPECT_NEAR(spread[0].binStart, 0.95, 1e-9);
  EXPECT_NEAR(spread[0].binEnd, 1.1, 1e-9);
  EXPECT_TRUE(Service::calculateHistogramData({}, 0).isEmpty());
}

// Twenty non-empty bins of width 5 fold into the ten largest and two others, by move.
TEST(CorrelationHistogram, FoldsBeyondFifteenBins) {
  QList<double> moves;
  for (int bin = 0; bin < 20; ++bin) {
    const double centre = -50 + bin * 5 + 2.5;
    // The counts repeat as 1, 3, 5, 2, 4, so each occurs four times and the moves add up to 60.
    // The ten largest bins are the four fives, the four fours and two of the threes.
    for (int k = 0; k <= (bin * 7) % 5; ++k) moves << centre;  // counts 1 to 5, unevenly
  }
  const QList<HistogramBin> bins = Service::calculateHistogramData(moves, int(moves.size()));
  ASSERT_EQ(bins.size(), 12);
  EXPECT_EQ(std::count_if(bins.begin(), bins.end(), [](const HistogramBin &b) { return b.lbl.startsWith(QStringLiteral("Other")); }), 2);
  // The folded bins are sorted in among the kept ones by their move, not appended at the end.
  EXPECT_TRUE(std::is_sorted(bins.begin(), bins.end(), [](const HistogramBin &a, const HistogramBin &b) { return a.move < b.move; }));
  int count = 0;
  double percent = 0;
  for (const HistogramBin &b : bins) {
    count += b.count;
    percent += b.percentage;
  }
  // Folding may merge bins but must not lose a move, so the counts and the percentages still add
  // up to the whole.
  EXPECT_EQ(count, moves.size());
  EXPECT_NEAR(percent, 100, 1e-6);
  // The kept bins have counts no smaller than any folded bin.
  int smallestKept = 1000;
  for (const HistogramBin &b : bins)
    if (!b.lbl.startsWith(QStringLiteral("Other"))) smallestKept = std::min(smallestKept, b.count);
  EXPECT_GE(smallestKept, 3);
}

TEST(CorrelationFutureData, PredictionCandleAndStatistics) {
  // The candle opens at 100 and closes at 100 plus the move, so -4 gives 96. High and low are
  // simply the larger and the smaller of the two, and ratio is the move as a fraction.
  const ChartCandle down = Service::predictionCandle(correlationMatch(QStringLiteral("SPY"), -4, 0.5));
  EXPECT_DOUBLE_EQ(down.open, 100);
  EXPECT_DOUBLE_EQ(down.close, 96);
  EXPECT_DOUBLE_EQ(down.high, 100);
  EXPECT_DOUBLE_EQ(down.low, 96);
  EXPECT_DOUBLE_EQ(*down.change, -4);
  EXPECT_DOUBLE_EQ(*down.ratio, -0.04);
  EXPECT_EQ(down.time, DateTime::utc(2020, 5, 1).millisecondsSinceEpoch());

  const ChartCandles bullish = {Service::predictionCandle(correlationMatch(QStringLiteral("A"), 2, 1)),
                                Service::predictionCandle(correlationMatch(QStringLiteral("B"), 4, 1))};
  // The counts come from the lengths of the three separate lists, so two bullish candles can stand
  // next to one correlation. The bullish move is the mean (2 + 4) / 2 = 3, and the empty bearish
  // list gives 0.
  const CorrelationStatistics stats = Service::calculateStatistics(bullish, {}, {correlationMatch(QStringLiteral("A"), 2, 1)});
  EXPECT_EQ(stats.bullishCorrelations, 2);
  EXPECT_EQ(stats.bearishCorrelations, 0);
  EXPECT_EQ(stats.allCorrelations, 1);
  EXPECT_DOUBLE_EQ(stats.bullishMove, 3);
  EXPECT_DOUBLE_EQ(stats.bearishMove, 0);
}

TEST(CorrelationColors, SpreadOverTheRingAndStable) {
  EXPECT_TRUE(Service::generateColors(0).isEmpty());
  const QList<QColor> four = Service::generateColors(4);
  ASSERT_EQ(four.size(), 4);
  EXPECT_EQ(four[0], style::series_palette::kHueRing[0].toQColor());
  // Four colours step through the ring of twelve by 12 / 4 = 3 places.
  EXPECT_EQ(four[1], style::series_palette::kHueRing[3].toQColor());  // 90 degrees
  EXPECT_EQ(Service::generateColors(4), four);
  const QList<QColor> many = Service::generateColors(25);
  EXPECT_EQ(many.size(), 25);
  // More colours than the ring holds start over, so colour 12 equals colour 0.
  EXPECT_EQ(many[12], many[0]);
}

// The real candle path: one request per comparison ticker and range within a run; a failed ticker has no entry.
class CorrelationCandlesTest : public BackendTest {};

TEST_F(CorrelationCandlesTest, OneRequestPerTickerAndRangeAndFailuresLeaveNoEntry) {
  Json candles = Json::array();
  for (int d = 1; d <= 3; ++d) {
    Candle c;
    c.id = QStringLiteral("c%1").arg(d);
    c.ticker = QStringLiteral("SPY");
    c.date = c.createdAt = c.updatedAt = DateTime::utc(2020, 2, d);
    c.open = 1;
    c.high = 2;
    c.low = 0.5;
    c.close = 1.5;
    candles.push_back(c.toJson());
  }
  server.on("GET", api(QStringLiteral("/market/SPY/candles")), CannedResponse::envelope(candles));
  // The failing ticker must neither stop the build nor leave an empty candle list behind.
  server.on("GET", api(QStringLiteral("/market/QQQ/candles")), CannedResponse::failure(404, QStringLiteral("NOT_FOUND"), QStringLiteral("no such ticker")));
  Service service;
  const auto cache = std::make_shared<RunCandleCache>();
  QList<Correlation> found = {correlationMatch(QStringLiteral("SPY"), 2, 0.9), correlationMatch(QStringLiteral("QQQ"), -1, 0.5)};
  // The first build fills the cache; the second one gets the same cache and one more match, as a
  // later update of the same run would.
  FutureData first = runTask(service.buildFutureData(found, cache));
  found.push_back(correlationMatch(QStringLiteral("SPY"), 1, 0.3));  // same ticker, same range
  FutureData second = runTask(service.buildFutureData(found, cache));
  EXPECT_EQ(server.count("GET", api(QStringLiteral("/market/SPY/candles"))), 1);
  // The failure is remembered as well: QQQ is not asked for again by the second build.
  EXPECT_EQ(server.count("GET", api(QStringLiteral("/market/QQQ/candles"))), 1);
  EXPECT_EQ(second.correlationCandles.value(QStringLiteral("SPY")).size(), 3);
  EXPECT_FALSE(second.correlationCandles.contains(QStringLiteral("QQQ")));
  // Future candles are made from the matches alone, so QQQ still has one although its price
  // history could not be loaded.
  EXPECT_EQ(second.futureCandles.size(), 3);
  EXPECT_EQ(second.bullishFutureCandles.size(), 2);
  EXPECT_EQ(second.bearishFutureCandles.size(), 1);
  // The moves keep the order of the matches, bullish and bearish mixed.
  EXPECT_EQ(second.moves, (QList<double>{2, -1, 1}));
  // The range asked: the earliest start less 30 days to the latest target plus 30.
  const RecordedRequest spy = server.requestsTo("GET", api(QStringLiteral("/market/SPY/candles"))).front();
  // The earliest SPY match starts on 2020-01-02, so the query begins on 2019-12-03.
  EXPECT_EQ(spy.queryValue(QStringLiteral("startDate")), MarketDataService::queryDate(DateTime::utc(2020, 1, 2).addDays(-30)));
  // A cache of its own asks again, with the same answer.
  FutureData fresh = runTask(service.buildFutureData(found, std::make_shared<RunCandleCache>()));
  EXPECT_EQ(fresh, second);
}

}  // namespace
}  // namespace tarvolo::testing
