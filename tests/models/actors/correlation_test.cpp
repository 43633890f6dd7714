/*
 * Reads correlation records from JSON and checks their defaults, their alternative keys and the
 * inputs that make the read fail. The id is put together from the tickers and the target date when
 * none is given. A second test writes a record and reads it back, which has to give an equal
 * record although some input keys differ from the written ones.
 */
#include "models/actors/correlation_model.h"
#include "support/trade_test_support.h"

namespace tarvolo {
namespace {

using testing::J;
using testing::ReadCase;

TEST(CorrelationReader, MembersAndFailures) {
  const DateTime before = DateTime::now();
  using C = ReadCase<Correlation>;
  // A missing date takes the time of reading, but a date that is present has to be readable:
  // "yesterday" fails the whole record. Index must be a JSON integer, so 3.0 fails.
  const std::vector<C> cases = {
      {"only the two tickers", R"({"symbol":"ABC","second_ticker":"XYZ"})",
       [before](const Correlation &c) {
         // The id joins both tickers and the target date text with underscores. The absent date
         // adds the word "null", even though target_date itself is filled with the time of
         // reading.
         EXPECT_EQ(c.id, "ABC_XYZ_null");
         EXPECT_EQ(c.strategy, "close_spearman");
         EXPECT_EQ(c.index, 0);
         EXPECT_EQ(c.beta, 0.0);
         EXPECT_FALSE(c.prediction_bullish);
         for (const DateTime &d : {c.target_date, c.start_date, c.end_date, c.createdAt, c.updatedAt})
           EXPECT_TRUE(testing::takenDuring(d, before, DateTime::now()));
       }},
      {"id from the texts as given", R"({"ticker":"ABC","second_ticker":"XYZ","target_date":"2024-01-05"})",
       [](const Correlation &c) {
         // The id takes the date text as it came, not the parsed date written out again, and
         // ticker serves in place of symbol.
         EXPECT_EQ(c.id, "ABC_XYZ_2024-01-05");
         EXPECT_EQ(c.symbol, "ABC");
         EXPECT_EQ(c.target_date, DateTime::local(2024, 1, 5));
       }},
      {"explicit id", R"({"id":"ABC-1","symbol":"ABC"})", [](const Correlation &c) { EXPECT_EQ(c.id, "ABC-1"); }},
      {"strategy alternatives", R"({"strategy":"close_pearson","beta":1,"new_trend_bear":true})",
       [](const Correlation &c) {
         EXPECT_EQ(c.strategy, "close_pearson");
         // An integer is accepted for beta and read as 1.0.
         EXPECT_EQ(c.beta, 1.0);
         EXPECT_TRUE(c.new_trend_bear);
       }},
      {"index with a fraction", R"({"index":3.0})", {}, "index"},
      {"beta as text", R"({"beta":"1.2"})", {}, "beta"},
      {"flag as a number", R"({"prediction_top_in":1})", {}, "prediction_top_in"},
      {"date as a number", R"({"target_date":20240105})", {}, "target_date"},
      {"date text that is no date", R"({"start_date":"yesterday"})", {}, "Invalid date format"},
      {"id as a number", R"({"id":7})", {}, "id"},
      {"symbol as a number", R"({"symbol":7})", {}, "symbol"},
  };
  testing::runReadCases<Correlation>(cases, [](const Json &j) { return Correlation::fromJson(j); });
}

TEST(CorrelationWriter, WrittenRecordReadsBackUnchanged) {
  // Uses ticker and correlation_strategy as input keys and mixes local dates with UTC ones, so the
  // round trip has to keep the tag of each date.
  const Correlation c = Correlation::fromJson(J(R"({"ticker":"ABC","second_ticker":"XYZ","correlation_strategy":"close_pearson",
      "target_date":"2024-01-05","start_date":"2023-10-01T00:00:00Z","end_date":"2023-12-29","index":3,"length":60,
      "points_bear":2,"pred_trix":-0.25,"prediction_bearish":true,"created_at":"2024-01-06T08:00:00.000123Z"})"));
  const Json out = c.toJson();
  std::vector<std::string> keys = testing::keysOf(out);
  EXPECT_EQ(keys.size(), 36u);
  EXPECT_EQ(keys[0], "id");
  EXPECT_EQ(keys[1], "ticker");
  EXPECT_EQ(keys[6], "strategy");
  EXPECT_EQ(keys[7], "index");
  EXPECT_EQ(keys[34], "created_at");
  EXPECT_EQ(out["strategy"], "close_pearson");
  // The 123 microseconds need six digits; with milliseconds only, the equality below would fail.
  EXPECT_EQ(out["created_at"], "2024-01-06T08:00:00.000123Z");
  // The written id is read as an explicit id here, so it is not built again from the rewritten
  // date text.
  EXPECT_EQ(Correlation::fromJson(out), c);
}

}  // namespace
}  // namespace tarvolo
