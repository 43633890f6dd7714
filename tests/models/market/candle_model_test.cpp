/*
 * Fixes the reading and writing rules of a single candle. The tests start from minimalCandle and
 * change one member with withMember or without, so that a failure can be traced to that member.
 * Volumes go through an integer text form and raise JsonFormatError, while the other strict
 * members raise JsonTypeError. Missing dates and unknown data types fall back to defaults, and the
 * last test writes a record and expects an equal one back.
 */
#include "models/common/record_table.h"
#include "models/market/candle_model.h"
#include "support/model_test_support.h"

namespace tarvolo {
namespace {

using testing::J;

// A small document that reads successfully. It leaves out the optional members, so tests can also
// check that these stay empty.
Json minimalCandle() {
  return J(R"({"id":"c1","ticker":"AAPL","date":"2024-03-01T00:00:00.000Z",
               "open":10,"high":12.5,"low":9.5,"close":11,"volume":1200})");
}

// Takes the document by value, so the caller's copy is untouched. An existing key is overwritten
// and a new one is added.
Json withMember(Json j, const char *key, Json value) {
  j[key] = std::move(value);
  return j;
}
Json without(Json j, const char *key) {
  j.erase(key);
  return j;
}

TEST(Candle, VolumeIsReadFromItsIntegerTextForm) {
  struct Case {
    const char *name;
    Json volume;
    std::optional<std::int64_t> expected;  // empty: the reader fails with a format error
  };
  // Hex works because the value is read as integer text: 0x4B0 = 4 * 256 + 11 * 16 = 1200.
  // Surrounding spaces are tolerated. A real is refused even when it is whole, since its text form
  // is "1200.0", and null or a boolean has no integer form either.
  const std::vector<Case> cases = {
      {"integer", 1200, 1200},
      {"decimal text", "1200", 1200},
      {"hex text", "0x4B0", 1200},
      {"text with spaces", " -7 ", -7},
      {"real", 1200.0, {}},
      {"real text", "1200.0", {}},
      {"null", nullptr, {}},
      {"boolean", true, {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const Json j = withMember(minimalCandle(), "volume", c.volume);
    if (c.expected) EXPECT_EQ(Candle::fromJson(j).volume, BigInt(*c.expected));
    else EXPECT_THROW(Candle::fromJson(j), JsonFormatError);
  }
  // A missing volume raises the same format error as null, unlike a missing close or id, which is
  // a type error.
  EXPECT_THROW(Candle::fromJson(without(minimalCandle(), "volume")), JsonFormatError);
  // Beyond 64 bits, as text.
  EXPECT_EQ(Candle::fromJson(withMember(minimalCandle(), "volume", "123456789012345678901234567890")).volume.toString(),
            "123456789012345678901234567890");
  // The optional volumes stay empty when absent and fail on non-integer text.
  EXPECT_EQ(Candle::fromJson(minimalCandle()).avgVolume, std::nullopt);
  // Optional volumes follow the same text rules, so 0x10 is 16. Being optional covers absence
  // only: text such as "2.45T" still throws.
  EXPECT_EQ(Candle::fromJson(withMember(minimalCandle(), "avgVolume", "0x10")).avgVolume, BigInt(16));
  EXPECT_THROW(Candle::fromJson(withMember(minimalCandle(), "marketCap", "2.45T")), JsonFormatError);
}

TEST(Candle, StrictMembersFailOnOtherKinds) {
  struct Case {
    const char *name;
    Json json;
  };
  // Prices and indicators do not accept numeric text, although volumes do. Being optional does not
  // soften this: rsi may be absent, but "12.5" fails.
  const std::vector<Case> failing = {
      {"open as text", withMember(minimalCandle(), "open", "10")},
      {"close absent", without(minimalCandle(), "close")},
      {"high null", withMember(minimalCandle(), "high", nullptr)},
      {"optional real as numeric text", withMember(minimalCandle(), "rsi", "12.5")},
      {"id absent", without(minimalCandle(), "id")},
      {"ticker as number", withMember(minimalCandle(), "ticker", 5)},
      {"dataType as number", withMember(minimalCandle(), "dataType", 1)},
      {"label as boolean", withMember(minimalCandle(), "label", true)},
      {"not an object", J("[1,2]")},
  };
  for (const auto &c : failing) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(Candle::fromJson(c.json), JsonTypeError);
  }
  const Candle c = Candle::fromJson(minimalCandle());
  EXPECT_EQ(c.open, 10.0);
  EXPECT_EQ(c.close, 11.0);
  EXPECT_EQ(c.rsi, std::nullopt);
  // An integer is accepted where a real is expected and is widened to 55.0.
  EXPECT_EQ(Candle::fromJson(withMember(minimalCandle(), "rsi", 55)).rsi, 55.0);
}

TEST(Candle, DataTypeMatchesUpperCasedText) {
  // Case does not matter, and null, empty or unknown text such as "WEEKLY" gives daily instead of
  // an error. The dotless i shows that upper-casing covers more than ASCII.
  const std::vector<std::pair<Json, CandleDataType>> cases = {
      {nullptr, CandleDataType::daily},        {"minute", CandleDataType::minute}, {"REALTIME", CandleDataType::realtime},
      {"Daily", CandleDataType::daily},        {"WEEKLY", CandleDataType::daily},  {"", CandleDataType::daily},
      {"realt\xC4\xB1me", CandleDataType::realtime},  // dotless i upper-cases to I
  };
  for (const auto &[value, expected] : cases) {
    EXPECT_EQ(Candle::fromJson(withMember(minimalCandle(), "dataType", value)).dataType, expected) << value.dump();
  }
  EXPECT_EQ(Candle::fromJson(without(minimalCandle(), "dataType")).dataType, CandleDataType::daily);
}

TEST(Candle, MissingDatesBecomeTheTimeOfReading) {
  const DateTime before = DateTime::now();
  // Reaches the fallback in two ways: date and updatedAt are absent, while createdAt is present
  // but unreadable.
  const Candle c = Candle::fromJson(withMember(without(minimalCandle(), "date"), "createdAt", "not a date"));
  const DateTime after = DateTime::now();
  // The clock is noted before and after the read, so each default must fall between the two, and
  // it must be local time.
  for (const DateTime &d : {c.date, c.createdAt, c.updatedAt}) {
    EXPECT_FALSE(d.isUtc());
    EXPECT_FALSE(d.isBefore(before));
    EXPECT_FALSE(d.isAfter(after));
  }
}

TEST(Candle, WritesThirtyFiveKeysAndReadsBackEqual) {
  // Mixes UTC and local times, a volume beyond 64 bits, a negative one and several members left
  // empty, so that the round trip covers each of these forms.
  Candle c;
  c.id = "c-1";
  c.createdAt = DateTime::utc(2024, 3, 1, 10, 0, 0, 5);
  c.updatedAt = DateTime::local(2024, 3, 2, 9, 30);
  c.ticker = "MSFT";
  c.date = DateTime::utc(2024, 3, 1, 0, 0, 0, 123456);
  c.dataType = CandleDataType::minute;
  c.open = 10;
  c.high = 12.25;
  c.low = 9.75;
  c.close = 11.5;
  c.adjClose = 11.4;
  c.volume = *BigInt::parse("123456789012345678901234567890");
  c.avgVolume = BigInt(-5);
  c.changePercent = -1.5;
  c.label = "Mar 1";
  c.marketCap = BigInt(3000000000000LL);
  c.bbUpper = 12.0;
  c.earningsYield = 0.04;

  const Json j = c.toJson();
  const std::vector<std::string> expectedKeys = {
      "id", "createdAt", "updatedAt", "ticker", "date", "dataType", "open", "high", "low", "close", "adjClose",
      "volume", "unadjustedVolume", "avgVolume", "change", "changePercent", "changeOverTime", "vwap", "label",
      "marketCap", "enterpriseValue", "beta", "volatility", "rsi", "ma20", "ma50", "ma200", "bbUpper", "bbMiddle",
      "bbLower", "week52High", "week52Low", "dividendYield", "fcfYield", "earningsYield"};
  std::vector<std::string> keys;
  for (const auto &[k, v] : j.items()) keys.push_back(k);
  // Compares names and order together, so moving a column in the writer fails here just as
  // dropping one does.
  EXPECT_EQ(keys, expectedKeys);
  // Volumes are written as text, which keeps all 30 digits; a JSON number would lose precision in
  // many readers. Empty members are written as null, so the number of keys does not depend on the
  // data.
  EXPECT_EQ(j["volume"], "123456789012345678901234567890");
  EXPECT_EQ(j["avgVolume"], "-5");
  EXPECT_EQ(j["unadjustedVolume"], nullptr);
  EXPECT_EQ(j["dataType"], "MINUTE");
  // The 5 is in microseconds, so six fraction digits are needed. The local time has none to show,
  // so it gets three digits and no "Z".
  EXPECT_EQ(j["createdAt"], "2024-03-01T10:00:00.000005Z");
  EXPECT_EQ(j["updatedAt"], "2024-03-02T09:30:00.000");
  // Although 10 was assigned as an integer, open is a real and must be written as one.
  EXPECT_TRUE(j["open"].is_number_float());

  EXPECT_EQ(Candle::fromJson(Json::parse(j.dump())), c);
  // The table's own count has to match the 35 names listed above, so a new written member means
  // updating both.
  EXPECT_EQ(Candle::table().writtenKeyCount(), 35u);
}

}  // namespace
}  // namespace tarvolo
