/*
 * Checks how JSON from the exchange and the backend becomes the records the heatmap works with:
 * levels, snapshots, deltas, trades, symbol info, status and metadata. Nearly every sample is
 * parsed in two ways and the same expectations run on both, so the readers cannot depend on which
 * parser made the view. Two styles of reading are told apart throughout: lenient ones that fall
 * back to a default, and strict ones that throw HeatmapParseError. The last two tests leave JSON
 * behind and cover the conversion of prices to stored bins and the merging of two buckets.
 */
#include "features/heatmap/models/exchange_symbol_info.h"
#include "features/heatmap/models/heatmap_bucket.h"
#include "features/heatmap/models/heatmap_readers.h"
#include "features/heatmap/models/heatmap_status.h"
#include "features/heatmap/models/orderbook_records.h"
#include "features/heatmap/models/trade_event.h"
#include "models/common/json_document.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace tarvolo {
namespace {

// Runs `read` on the text through the fast parser (the frames' path) and
// through the ordered one (the REST path): both must agree.
template <class F>
void readBoth(const char *text, F &&read) {
  // The callback runs twice for each text, so it must not depend on being called once or on state
  // left by the first run.
  withJsonDocument(text, [&](const JsonView &root) { read(root); });
  // The document has a name of its own because the view refers to it and it must live until the
  // callback returns.
  const Json doc = parseJsonText(text);
  read(JsonView::of(doc));
}

TEST(HeatmapWireRecordsTest, LenientReadersFollowTheirRules) {
  struct Case {
    const char *json;
    double decimal;
    std::int64_t integer;
    std::int64_t textOrZero;
  };
  // Text counts as an integer only when it is a whole number, so "12.5" gives 0, while the bare
  // number 12.9 is cut towards zero to 12. Null, booleans, lists and absent members all read as 0.
  const Case cases[] = {
      {R"({"v": "42000.5"})", 42000.5, 0, 0},
      {R"({"v": "0"})", 0.0, 0, 0},
      {R"({"v": "123"})", 123.0, 123, 123},
      {R"({"v": "12.5"})", 12.5, 0, 0},
      {R"({"v": 12.9})", 12.9, 12, 12},
      {R"({"v": -12.9})", -12.9, -12, -12},
      {R"({"v": "abc"})", 0.0, 0, 0},
      {R"({"v": null})", 0.0, 0, 0},
      {R"({"v": true})", 0.0, 0, 0},
      {R"({"v": [7]})", 0.0, 0, 0},
      {R"({})", 0.0, 0, 0},
  };
  for (const Case &c : cases) {
    readBoth(c.json, [&](const JsonView &root) {
      const JsonView v = root.member("v");
      EXPECT_DOUBLE_EQ(heatmapread::lenientDecimal(v), c.decimal) << c.json;
      EXPECT_EQ(heatmapread::lenientInteger(v), c.integer) << c.json;
      EXPECT_EQ(heatmapread::textOrZeroInteger(v), c.textOrZero) << c.json;
    });
  }
  // The lenient time falls back to the local clock.
  const std::int64_t before = QDateTime::currentMSecsSinceEpoch();
  // Both unreadable text and an absent member give the current time. The clock is read before the
  // calls, so any fallback value is at or after it.
  readBoth(R"({"v": "soon"})", [&](const JsonView &root) {
    EXPECT_GE(heatmapread::lenientTime(root.member("v")), before);
    EXPECT_EQ(heatmapread::lenientTime(root.member("w")) >= before, true);
  });
}

TEST(HeatmapWireRecordsTest, LevelsAndSnapshots) {
  readBoth(R"({"ok": ["42000.5", "0"], "null": [1, null, 9], "one": [1]})", [](const JsonView &root) {
    EXPECT_EQ(PriceLevel::fromList(root.member("ok")), (PriceLevel{42000.5, 0.0}));
    // A null quantity reads as 0 and elements after the second are ignored. A list with fewer than
    // two elements is an error, not a zero.
    EXPECT_EQ(PriceLevel::fromList(root.member("null")), (PriceLevel{1.0, 0.0}));
    EXPECT_THROW(PriceLevel::fromList(root.member("one")), HeatmapParseError);
  });
  struct Case {
    const char *id;
    std::int64_t expected;
  };
  // The id is pasted into the JSON as it stands, so the quotes inside the raw strings decide
  // whether the reader meets text or a number.
  for (const Case &c : {Case{R"("123")", 123}, Case{R"("12.5")", 0}, Case{"12.9", 12}, Case{"null", 0}}) {
    const std::string text = std::string(R"({"lastUpdateId": )") + c.id + R"(, "bids": [["1", "2"]], "asks": []})";
    readBoth(text.c_str(), [&](const JsonView &root) {
      const OrderbookSnapshot s = OrderbookSnapshot::fromJson(root, 77);
      EXPECT_EQ(s.lastUpdateId, c.expected) << c.id;
      // The receive time is the caller's argument and does not come from the JSON.
      EXPECT_EQ(s.receivedAtMs, 77);
      ASSERT_EQ(s.bids.size(), 1u);
      EXPECT_TRUE(s.asks.empty());
    });
  }
  // Here the levels are plain strings instead of lists, which the snapshot refuses. A missing side
  // is refused as well, so a half-read book is never returned.
  readBoth(R"({"bids": ["1", "2"], "asks": []})",
           [](const JsonView &root) { EXPECT_THROW(OrderbookSnapshot::fromJson(root, 0), HeatmapParseError); });
  readBoth(R"({"bids": []})", [](const JsonView &root) { EXPECT_THROW(OrderbookSnapshot::fromJson(root, 0), HeatmapParseError); });
}

TEST(HeatmapWireRecordsTest, DeltaForms) {
  // The ids link the events: "U" and "u" are the first and last update covered, and "pu" is the
  // last update of the event before.
  const char *perp = R"({"e":"depthUpdate","E":1700000000123,"T":1700000000120,"s":"BTCUSDT","U":10,"u":12,"pu":9,
                         "b":[["100.5","1.5"]],"a":[["101","0"]]})";
  readBoth(perp, [](const JsonView &root) {
    const OrderbookDelta d = OrderbookDelta::fromPerpEvent(root);
    EXPECT_EQ(d.eventTimeMs, 1700000000123);
    EXPECT_EQ(d.symbol, QStringLiteral("BTCUSDT"));
    EXPECT_EQ(d.firstUpdateId, 10);
    EXPECT_EQ(d.finalUpdateId, 12);
    EXPECT_EQ(d.previousFinalUpdateId, 9);
    EXPECT_EQ(d.bids, (PriceLevels{{100.5, 1.5}}));
    // The quantity of 0 stays in the delta. It is the book that later takes it as the removal of
    // the level, so dropping it here would leave a stale level behind.
    EXPECT_EQ(d.asks, (PriceLevels{{101.0, 0.0}}));
    EXPECT_EQ(d.toString(), QStringLiteral("OrderbookDelta(symbol: BTCUSDT, firstId: 10, finalId: 12, bids: 1, asks: 1)"));
  });
  // Without "T" and "pu" the spot form reads and the perpetual form fails.
  const char *spot = R"({"e":"depthUpdate","E":5,"s":"BTCUSDT","U":1,"u":2,"b":[],"a":[]})";
  readBoth(spot, [](const JsonView &root) {
    EXPECT_EQ(OrderbookDelta::fromSpotEvent(root).finalUpdateId, 2);
    // The previous id stays empty instead of 0, so a caller can tell an absent id from a real one.
    EXPECT_FALSE(OrderbookDelta::fromSpotEvent(root).previousFinalUpdateId.has_value());
    EXPECT_THROW(OrderbookDelta::fromPerpEvent(root), HeatmapParseError);
  });
  // The raw form is strict: a fractional event time fails, whereas the normalised form below cuts
  // an id of 5.7 down to 5.
  readBoth(R"({"e":"depthUpdate","E":5.5,"s":"X","U":1,"u":2,"b":[],"a":[]})",
           [](const JsonView &root) { EXPECT_THROW(OrderbookDelta::fromSpotEvent(root), HeatmapParseError); });
  // Normalised: a side that is an object reads empty; non-list elements are skipped.
  readBoth(R"({"eventTimeMs":"1700000000000","firstUpdateId":"4","finalUpdateId":5.7,"bids":{"a":1},
               "asks":["x",["2","3"]]})",
           [](const JsonView &root) {
             const OrderbookDelta d = OrderbookDelta::fromNormalized(root);
             EXPECT_EQ(d.eventTimeMs, 1700000000000);
             // An absent symbol reads as empty text, but a symbol of the wrong type, as in the
             // last case of this test, is an error.
             EXPECT_EQ(d.symbol, QString());
             EXPECT_EQ(d.firstUpdateId, 4);
             EXPECT_EQ(d.finalUpdateId, 5);
             EXPECT_TRUE(d.bids.empty());
             EXPECT_EQ(d.asks, (PriceLevels{{2.0, 3.0}}));
           });
  readBoth(R"({"symbol": 5})", [](const JsonView &root) { EXPECT_THROW(OrderbookDelta::fromNormalized(root), HeatmapParseError); });
}

TEST(HeatmapWireRecordsTest, TradeForms) {
  const char *raw = R"({"e":"aggTrade","E":1,"s":"BTCUSDT","a":2,"p":"97000.5","q":"0.25","f":3,"l":4,"T":1700000000500,"m":true})";
  readBoth(raw, [](const JsonView &root) {
    const TradeEvent t = TradeEvent::fromRawEvent(root);
    // The time comes from "T", the trade itself, and not from the event time "E". When the buyer
    // is the maker, the seller took the order, so the side prints as SELL.
    EXPECT_EQ(t, (TradeEvent{QStringLiteral("BTCUSDT"), 97000.5, 0.25, 1700000000500, true}));
    EXPECT_EQ(t.toString(), QStringLiteral("TradeEvent(symbol: BTCUSDT, price: 97000.5, qty: 0.25, side: SELL)"));
  });
  // An unreadable price throws instead of becoming 0, which would otherwise enter the data as a
  // trade at price 0.
  readBoth(R"({"e":"aggTrade","E":1,"s":"B","a":2,"p":"x","q":"1","f":3,"l":4,"T":5,"m":true})",
           [](const JsonView &root) { EXPECT_THROW(TradeEvent::fromRawEvent(root), HeatmapParseError); });
  struct Case {
    const char *json;
    bool isBuyerMaker;
    std::int64_t timeMs;
  };
  // Only lower-case "sell" and "buy" decide the side, and they override the flag: the second case
  // says buy and ends as false although its flag is true. Any other text leaves it to the flag, or
  // to false when there is none. An unreadable trade time falls back to the event time, as in the
  // last case.
  const Case cases[] = {
      {R"({"side":"sell","tradeTimeMs":10})", true, 10},
      {R"({"side":"buy","isBuyerMaker":true,"tradeTimeMs":"11"})", false, 11},
      {R"({"side":"SELL","tradeTimeMs":12})", false, 12},
      {R"({"side":"SELL","isBuyerMaker":true,"tradeTimeMs":"later","eventTimeMs":1700000000000})", true, 1700000000000},
  };
  for (const Case &c : cases) {
    readBoth(c.json, [&](const JsonView &root) {
      const TradeEvent t = TradeEvent::fromNormalized(root);
      EXPECT_EQ(t.isBuyerMaker, c.isBuyerMaker) << c.json;
      EXPECT_EQ(t.timeMs, c.timeMs) << c.json;
    });
  }
  // The fallbacks cover missing or unknown values, not wrong types: a number as the side or text
  // as the flag is an error.
  readBoth(R"({"side": 1})", [](const JsonView &root) { EXPECT_THROW(TradeEvent::fromNormalized(root), HeatmapParseError); });
  readBoth(R"({"isBuyerMaker": "yes"})",
           [](const JsonView &root) { EXPECT_THROW(TradeEvent::fromNormalized(root), HeatmapParseError); });
}

TEST(HeatmapWireRecordsTest, SymbolInfoStatusAndMetadata) {
  readBoth(R"({"symbol":"BTCUSDT","tickSize":0.1,"stepSize":0.001,"pricePrecision":1})", [](const JsonView &root) {
    const ExchangeSymbolInfo info = ExchangeSymbolInfo::fromJson(root);
    EXPECT_EQ(info.toString(), QStringLiteral("ExchangeSymbolInfo(symbol: BTCUSDT, tick: 0.1, step: 0.001)"));
  });
  // Symbol info is strict about types: the tick must be a number, so the text "0.1" fails although
  // it could be parsed, and the precision must be whole.
  readBoth(R"({"symbol":"BTCUSDT","tickSize":"0.1","stepSize":0.001})",
           [](const JsonView &root) { EXPECT_THROW(ExchangeSymbolInfo::fromJson(root), HeatmapParseError); });
  readBoth(R"({"symbol":"BTCUSDT","tickSize":0.1,"stepSize":0.001,"pricePrecision":1.5})",
           [](const JsonView &root) { EXPECT_THROW(ExchangeSymbolInfo::fromJson(root), HeatmapParseError); });
  // Halves go away from zero.
  const ExchangeSymbolInfo unit{QStringLiteral("X"), 1.0, 1.0};
  EXPECT_EQ(unit.priceToBin(2.5), 3);
  EXPECT_EQ(unit.priceToBin(-2.5), -3);
  EXPECT_EQ(unit.priceToBin(2.49), 2);
  EXPECT_DOUBLE_EQ(unit.binToPrice(-3), -3.0);
  // The bin is the price divided by the tick, so a tick of 0 is refused by an exception before it
  // can give a meaningless bin.
  EXPECT_THROW((ExchangeSymbolInfo{QStringLiteral("X"), 0.0, 1.0}.priceToBin(1.0)), std::domain_error);

  // A status without a code still reads, with UNKNOWN in its place, so its message is not lost.
  readBoth(R"({"message":"x"})", [](const JsonView &root) {
    EXPECT_EQ(HeatmapStatus::fromJson(root), (HeatmapStatus{QStringLiteral("UNKNOWN"), QStringLiteral("x")}));
  });
  readBoth(R"({"s":{"code":"NOT_IMPLEMENTED"},"meta":{"venue":3}})", [](const JsonView &root) {
    EXPECT_EQ(HeatmapStatus::fromJson(root.member("s")).code, QStringLiteral("NOT_IMPLEMENTED"));
    // The same status fails once the metadata is passed along, because a venue must be text and
    // here it is a number.
    EXPECT_THROW(HeatmapStatus::fromJson(root.member("s"), root.member("meta")), HeatmapParseError);
  });

  readBoth(R"({"markets":[{"marketType":"crypto","symbols":["btcusdt"]},
                          {"marketType":"equity","venues":[{"id":"v1"},{}],"symbols":["aapl",7]}]})",
           [](const JsonView &root) {
             const HeatmapMetadata m = HeatmapMetadata::fromJson(root);
             ASSERT_EQ(m.markets.size(), 2);
             EXPECT_EQ(m.markets[0].symbols, QStringList({QStringLiteral("BTCUSDT")}));
             const auto equity = m.equityMarket();
             ASSERT_TRUE(equity.has_value());
             // Symbols are put in upper case and a number among them becomes text. A venue without
             // an id is kept with an empty one, so the list keeps its length and order.
             EXPECT_EQ(equity->symbols, QStringList({QStringLiteral("AAPL"), QStringLiteral("7")}));
             EXPECT_EQ(equity->venues.size(), 2);
             EXPECT_EQ(equity->venues[1].id, QString());
           });
  readBoth(R"({"markets":[1]})", [](const JsonView &root) { EXPECT_THROW(HeatmapMetadata::fromJson(root), HeatmapParseError); });
  readBoth(R"({"markets":{}})", [](const JsonView &root) { EXPECT_THROW(HeatmapMetadata::fromJson(root), HeatmapParseError); });
  // A wrong type deep inside a venue's capabilities fails the whole metadata; the bad entry is not
  // skipped.
  readBoth(R"({"markets":[{"venues":[{"capabilities":{"maxDepthLevels":"many"}}]}]})",
           [](const JsonView &root) { EXPECT_THROW(HeatmapMetadata::fromJson(root), HeatmapParseError); });
}

// The bins a stored bucket can hold: 32-bit bins of prices within a 32-bit
// float. Anything else has none (and never throws), whatever the tick.
TEST(HeatmapWireRecordsTest, StoredBinsOfExtremePrices) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char *name;
    double tick;
    double price;
    // No value means the price has no bin that can be stored.
    std::optional<std::int32_t> bin;
  } cases[] = {
      {"a half goes away from zero", 1.0, 2.5, 3},
      {"a negative half too", 1.0, -2.5, -3},
      {"the last bin before the 32-bit end", 1.0, 2147483646.0, 2147483646},
      {"one bin past it", 1.0, 2147483648.0, std::nullopt},
      {"a huge finite price", 1.0, 1e18, std::nullopt},
      {"past the 64-bit bins too", 0.01, 1e19, std::nullopt},
      {"the largest double", 1.0, 1e308, std::nullopt},
      {"beyond a float, whatever the tick", 1e300, 1e300, std::nullopt},
      {"not a number", 1.0, std::nan(""), std::nullopt},
      {"infinite", 1.0, -inf, std::nullopt},
      {"a tick of zero", 0.0, 1.0, std::nullopt},
      {"a negative tick", -1.0, 1.0, std::nullopt},
      {"an infinite tick", inf, 1.0, std::nullopt},
      {"a tick so small every price is too far", 1e-300, 1.0, std::nullopt},
  };
  // Two cases show why both price and quotient need a limit. 1e300 over a tick of 1e300 is bin 1,
  // yet the price does not fit a float; 1e19 over 0.01 is 1e21, past even 64 bits, so converting
  // it to an integer before the range check would be undefined behaviour.
  for (const Case &c : cases) {
    const ExchangeSymbolInfo info{QStringLiteral("X"), c.tick, 1.0};
    EXPECT_EQ(info.storedBinOf(c.price), c.bin) << c.name;
  }
}

TEST(HeatmapWireRecordsTest, MergingBuckets) {
  HeatmapBucket first;
  first.timestampMs = 1000;
  first.priceBins = {{5, 2.0}};
  first.midPrice = 10.0;
  first.bestBid = 9.0;
  first.trades = {TradeBubble{1, 1, 1, 1, 0, 1}};
  // The later bucket is left without a mid price on purpose, to show that an absent value does not
  // wipe out an earlier one.
  HeatmapBucket later;
  later.timestampMs = 2000;
  later.priceBins = {{5, 1.0}, {6, 3.0}};
  later.bestBid = 9.5;
  later.trades = {TradeBubble{1, 2, 2, 2, 0, 1}};
  const HeatmapBucket merged = first.mergeWith(later);
  EXPECT_EQ(merged.timestampMs, 1000);
  // The result starts where the first bucket starts and covers both, here 2000 ms from 1000.
  EXPECT_EQ(merged.durationMs, 2000);
  // Bin 5 is in both buckets and keeps 2, neither the later 1 nor the sum 3. Bin 6 is only in the
  // later bucket and is added.
  EXPECT_EQ(merged.priceBins, (BinQuantities{{5, 2.0}, {6, 3.0}}));
  EXPECT_EQ(merged.midPrice, 10.0);  // the later one has none
  // Where both buckets have a best bid, the later one wins.
  EXPECT_EQ(merged.bestBid, 9.5);
  EXPECT_EQ(merged.trades.size(), 2u);  // not combined per bin
  EXPECT_EQ(merged.toString(), QStringLiteral("HeatmapBucket(ts: 1000, bins: 2, trades: 2)"));
}

}  // namespace
}  // namespace tarvolo
