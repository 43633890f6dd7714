/*
 * Holds the two ways of decoding a candle list to the same results: parsing into an ordered Json
 * document first, or handing the text straight to Candle::listFromJsonText. Both run through
 * decode, which turns records and exceptions into a comparable Outcome. The ordered path serves as
 * the reference, and the fast one must match its candles and its kind of failure. Inputs cover odd
 * numbers, shuffled and repeated keys, broken documents, and texts large enough to use the buffer
 * kept by the thread.
 */
#include "models/market/candle_model.h"
#include "support/model_test_support.h"

#include <functional>

namespace tarvolo {
namespace {

using testing::J;

// Outcome of one decode: the records, or the failure's type and text.
struct Outcome {
  std::vector<Candle> candles;
  // Empty on success; otherwise it starts with "format", "type" or "read", according to the
  // exception caught.
  std::string error;
  bool operator==(const Outcome &) const = default;
};

// The candles are assigned only after run returns, so a failed decode leaves the list empty. An
// exception of any other type is not caught and fails the test.
Outcome decode(const std::function<std::vector<Candle>()> &run) {
  Outcome o;
  try {
    o.candles = run();
  } catch (const JsonFormatError &e) {
    o.error = std::string("format: ") + e.what();
  } catch (const JsonTypeError &e) {
    o.error = std::string("type: ") + e.what();
  } catch (const JsonReadError &e) {
    o.error = std::string("read: ") + e.what();
  }
  return o;
}

// Parser exceptions are turned into JsonReadError, the type by which a broken document is
// recognised on both paths. The fixed text replaces the parser's own, so for this kind of failure
// the messages cannot be compared.
Outcome viaOrderedParser(const std::string &text) {
  return decode([&] {
    Json doc;
    try {
      doc = Json::parse(text);
    } catch (const Json::exception &e) {
      throw JsonReadError("parse error");
    }
    return Candle::listFromJson(doc);
  });
}
Outcome viaFastParser(const std::string &text) { return decode([&] { return Candle::listFromJsonText(text); }); }

TEST(CandleListDecoder, FastPathReadsTheSameAsTheOrderedReader) {
  // Packs the awkward values into one valid list: hex text for a volume, a market cap beyond 64
  // bits, negative zero, an unknown key with nested content, null members and a repeated ticker.
  const std::string good = R"([
    {"id":"a","ticker":"X","createdAt":"2024-01-01T00:00:00Z","updatedAt":"2024-01-01","date":"2024-01-02T10:00:00.5+01:00",
     "dataType":"minute","open":1,"high":2.5,"low":0.5,"close":2,"adjClose":1.9,"volume":"0x10","avgVolume":12,
     "label":"L","marketCap":"9999999999999999999999","ma20":1e2,"week52High":-0.0,"unknownKey":{"nested":[1,2]}},
    {"id":"b","ticker":"Y","date":"2024-01-03","open":1.5,"high":2,"low":1,"close":1.75,"volume":18446744073709551615,
     "dataType":null,"rsi":null,"ticker":"Z"}
  ])";
  const Outcome ordered = viaOrderedParser(good);
  ASSERT_TRUE(ordered.error.empty()) << ordered.error;
  ASSERT_EQ(ordered.candles.size(), 2u);
  // createdAt/updatedAt of the second default to the time of reading; compare the rest.
  Outcome fast = viaFastParser(good);
  ASSERT_EQ(fast.candles.size(), 2u);
  fast.candles[1].createdAt = ordered.candles[1].createdAt;
  fast.candles[1].updatedAt = ordered.candles[1].updatedAt;
  EXPECT_EQ(fast, ordered);
  EXPECT_EQ(ordered.candles[1].ticker, "Z");  // a repeated key: the last one counts
  // This is 2^64 - 1, too large for a signed 64-bit integer, so the volume has to be carried
  // without narrowing.
  EXPECT_EQ(ordered.candles[1].volume.toString(), "18446744073709551615");
}

// Elements of one list may order their keys differently, repeat keys or add
// unknown ones: each reads as it would alone.
TEST(CandleListDecoder, ElementsReadAsTheyWouldAlone) {
  // The second element orders its keys differently from the first, and the third lacks rsi. All
  // stamps are given, because a default taken from the clock would make the separate reads differ.
  const Json list = J(R"([
    {"id":"a","ticker":"X","date":"2024-01-02T00:00:00Z","createdAt":"2024-01-01T00:00:00Z","updatedAt":"2024-01-01T00:00:00Z",
     "open":1,"high":2,"low":0.5,"close":2,"volume":1,"rsi":50},
    {"ticker":"Y","id":"b","close":3,"extra":1,"open":2,"low":1,"high":4,"volume":"7","date":"2024-01-03T00:00:00Z",
     "createdAt":"2024-01-01T00:00:00Z","updatedAt":"2024-01-01T00:00:00Z","rsi":40,"rsi":41},
    {"id":"c","ticker":"Z","extra":2,"date":"2024-01-04T00:00:00Z","createdAt":"2024-01-01T00:00:00Z",
     "updatedAt":"2024-01-01T00:00:00Z","open":5,"high":6,"low":4,"close":5.5,"volume":9}])");
  std::vector<Candle> alone;
  for (const Json &element : list) alone.push_back(Candle::fromJson(element));
  EXPECT_EQ(Candle::listFromJson(list), alone);
  EXPECT_EQ(Candle::listFromJsonText(list.dump()), alone);
  // In the second element close comes before open. Getting 3.0 here shows that values are matched
  // by key and not by the position the key had in the previous element.
  EXPECT_EQ(alone[1].close, 3.0);
  EXPECT_EQ(alone[1].rsi, 41.0);
  EXPECT_EQ(alone[2].open, 5.0);
}

TEST(CandleListDecoder, FastPathFailsLikeTheOrderedReader) {
  const std::string element = R"({"id":"a","ticker":"X","date":"2024-01-02","open":1,"high":2,"low":0.5,"close":2,"volume":1})";
  // A single bad element fails the whole list, even after a good one. The 30-digit volume is no
  // integer to the ordered parser, which stores an oversized literal as a real, so it is refused
  // just like 1.0.
  const std::vector<std::pair<const char *, std::string>> cases = {
      {"second element fails", "[" + element + R"(,{"id":"b","ticker":"X","open":"1","high":2,"low":1,"close":1,"volume":1}])"},
      {"real volume", R"([{"id":"b","ticker":"X","open":1,"high":2,"low":1,"close":1,"volume":1.0}])"},
      {"volume beyond any integer literal", R"([{"id":"b","ticker":"X","open":1,"high":2,"low":1,"close":1,"volume":123456789012345678901234567890}])"},
      {"element not an object", "[" + element + ",7]"},
      {"not a list", element},
      {"invalid JSON", "[" + element},
      {"real out of range", R"([{"id":"b","ticker":"X","open":1e999,"high":2,"low":1,"close":1,"volume":1}])"},
      {"empty text", ""},
  };
  for (const auto &[name, text] : cases) {
    SCOPED_TRACE(name);
    const Outcome ordered = viaOrderedParser(text);
    const Outcome fast = viaFastParser(text);
    EXPECT_FALSE(ordered.error.empty());
    // Six characters are enough to tell the kinds apart: "format", "type: " and "read: ".
    EXPECT_EQ(fast.error.substr(0, 6), ordered.error.substr(0, 6));
    // Messages must agree word for word except for unreadable JSON, where each path words its own
    // error.
    if (ordered.error.rfind("read", 0) != 0) {
      EXPECT_EQ(fast.error, ordered.error);
    }
  }
  EXPECT_TRUE(viaFastParser("[]").candles.empty());
}

// Documents of a megabyte and more are copied into a buffer the thread keeps
// (laid out for huge pages) before the parse: one after another, larger and
// smaller, they read as the ordered reader reads them, and they fail alike.
TEST(CandleListDecoder, LargeDocumentsOneAfterAnother) {
  // Every generated element ends with a comma, so last must complete the list. Opening prices
  // cycle from 100.25 to 106.25, and id and volume grow with i, so misplaced elements would show
  // up.
  const auto listOf = [](int count, const std::string &last) {
    std::string text = "[";
    for (int i = 0; i < count; ++i) {
      text += R"({"id":"c)" + std::to_string(i) + R"(","ticker":"MSFT","date":"2024-01-02T10:00:00Z","createdAt":"2024-01-01T00:00:00Z",)"
              R"("updatedAt":"2024-01-01T00:00:00Z","open":)" + std::to_string(100 + i % 7) + R"(.25,"high":110.5,"low":99,"close":105,)"
              R"("volume":)" + std::to_string(1000 + i) + R"(,"label":"Jan 2, 24","rsi":55.5,"ma20":101.125},)";
    }
    return text + last + "]";
  };
  const std::string tail = R"({"id":"z","ticker":"MSFT","date":"2024-01-03","createdAt":"2024-01-01","updatedAt":"2024-01-01","open":1,"high":2,"low":0.5,"close":1,"volume":"7"})";
  // The order of the cases matters: 5000 elements follow 9000, so bytes left over from the longer
  // text would be noticed. In the last case the extra comma after the tail makes the list invalid.
  const std::vector<std::pair<const char *, std::string>> cases = {
      {"large", listOf(6000, tail)},
      {"larger", listOf(9000, tail)},
      {"smaller, still large", listOf(5000, tail)},
      {"the fast parser's refusal, read by the ordered one", listOf(6000, R"({"id":"b","ticker":"X","open":1,"high":2,"low":1,"close":1,"volume":123456789012345678901234567890})")},
      {"invalid", listOf(6000, tail + ",")},
  };
  for (const auto &[name, text] : cases) {
    SCOPED_TRACE(name);
    // Makes sure that each text really exceeds 1048576 bytes; shorter ones would pass without
    // touching the large-document path.
    ASSERT_GT(text.size(), std::size_t(1) << 20);
    const Outcome ordered = viaOrderedParser(text);
    const Outcome fast = viaFastParser(text);
    EXPECT_EQ(fast.candles, ordered.candles);
    // Compares only whether both paths failed, and prints both messages if they disagree.
    EXPECT_EQ(fast.error.empty(), ordered.error.empty()) << fast.error << " / " << ordered.error;
    if (ordered.error.empty()) {
      // The tail carries the id "z", so finding it last proves that the document was read to its
      // end.
      EXPECT_EQ(fast.candles.back().id, "z");
    }
  }
}

}  // namespace
}  // namespace tarvolo
