/*
 * Checks how a company is read from JSON, written back, copied, merged with a quote and decoded in
 * bulk from text. Most cases start from a two-field object and change one member, which separates
 * the lenient members, where a bad value leaves the field empty, from the strict ones, which
 * throw. The list tests compare the text decoder with the reader that works on parsed JSON.
 * Companies are compared as whole values, so time stamps have to be given in the input or made
 * equal first.
 */
#include "models/common/record_table.h"
#include "models/company/company_model.h"
#include "support/model_test_support.h"

namespace tarvolo {
namespace {

using testing::J;

Json apple() { return J(R"({"ticker":"AAPL","name":"Apple"})"); }
// The object is taken by value, so the caller's stays as it was. An existing key is overwritten,
// which lets the strict cases replace ticker and name.
Json with(Json j, const char *key, Json value) {
  j[key] = std::move(value);
  return j;
}

TEST(Company, MinimalObjectReadsWithDefaults) {
  // Without time stamps in the input the reader uses the current time, so the test can only
  // bracket it between two clock readings.
  const DateTime before = DateTime::now();
  const Company c = Company::fromJson(apple());
  const DateTime after = DateTime::now();
  EXPECT_EQ(c.id, "AAPL");
  EXPECT_EQ(c.ticker, "AAPL");
  EXPECT_EQ(c.name, "Apple");
  EXPECT_TRUE(c.isActive);
  EXPECT_FALSE(c.isSP500 || c.isNasdaq100 || c.isDow30 || c.isEtf || c.isAdr || c.isFund);
  for (const DateTime &d : {c.createdAt, c.updatedAt}) {
    EXPECT_FALSE(d.isBefore(before));
    EXPECT_FALSE(d.isAfter(after));
  }
  // Every optional member is empty: a company built from the same required
  // values and time stamps is equal.
  EXPECT_EQ(c, Company::create("AAPL", "AAPL", "Apple", c.createdAt, c.updatedAt));
}

TEST(Company, MembersReadByTheirKind) {
  struct Case {
    const char *name;
    const char *key;
    Json value;
    // The rows look at members of different types, so each carries its own check instead of an
    // expected value.
    std::function<void(const Company &)> check;
  };
  // A market cap may be an integer, decimal text or a real such as 2.45e12, but "2.45T" leaves it
  // empty. A null flag falls back to that flag's default, which is true for isActive and false for
  // isSP500. The last row shows that the key logoUrl is ignored on reading, since that field is
  // filled from "image".
  const std::vector<Case> cases = {
      {"market cap integer", "marketCap", 2450000000000LL, [](const Company &c) { EXPECT_EQ(c.marketCap, BigInt(2450000000000LL)); }},
      {"market cap text", "marketCap", "2450000000000", [](const Company &c) { EXPECT_EQ(c.marketCap, BigInt(2450000000000LL)); }},
      {"market cap exponent real", "marketCap", 2.45e12, [](const Company &c) { EXPECT_EQ(c.marketCap, BigInt(2450000000000LL)); }},
      {"market cap suffixed text", "marketCap", "2.45T", [](const Company &c) { EXPECT_EQ(c.marketCap, std::nullopt); }},
      {"price as text", "currentPrice", "187.5", [](const Company &c) { EXPECT_EQ(c.currentPrice, 187.5); }},
      {"price as boolean", "currentPrice", true, [](const Company &c) { EXPECT_EQ(c.currentPrice, std::nullopt); }},
      {"null flag", "isSP500", nullptr, [](const Company &c) { EXPECT_FALSE(c.isSP500); }},
      {"null active flag", "isActive", nullptr, [](const Company &c) { EXPECT_TRUE(c.isActive); }},
      {"unreadable date", "lastUpdated", "soon", [](const Company &c) { EXPECT_EQ(c.lastUpdated, std::nullopt); }},
      {"image twice", "image", "https://x/logo.png",
       [](const Company &c) {
         EXPECT_EQ(c.logoUrl, "https://x/logo.png");
         EXPECT_EQ(c.image, "https://x/logo.png");
       }},
      {"employees twice", "currentEmployeeCount", 1200,
       [](const Company &c) {
         EXPECT_EQ(c.employees, 1200);
         EXPECT_EQ(c.currentEmployeeCount, 1200);
       }},
      {"ipo date twice", "ipoDate", "1980-12-12",
       [](const Company &c) {
         // One key fills two fields: ipo keeps the text as it came, and ipoDate holds the parsed
         // date, in local time because the text names no zone.
         EXPECT_EQ(c.ipo, "1980-12-12");
         EXPECT_EQ(c.ipoDate, DateTime::local(1980, 12, 12));
       }},
      {"keys it does not read", "logoUrl", "ignored", [](const Company &c) { EXPECT_EQ(c.logoUrl, std::nullopt); }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    c.check(Company::fromJson(with(apple(), c.key, c.value)));
  }
}

TEST(Company, StrictMembersFailTheReader) {
  // These members take one JSON kind and convert nothing: an employee count of 1200.0 fails
  // although it is whole, and so does the text "1200". Null is refused for ticker, while the flags
  // accept it.
  const std::vector<std::pair<const char *, Json>> failing = {
      {"zip", 94016}, {"cik", 320193}, {"sic", 3571}, {"currentEmployeeCount", 1200.0}, {"currentEmployeeCount", "1200"},
      {"isSP500", "true"}, {"isActive", 1}, {"ticker", nullptr}, {"name", 5}, {"ipoDate", 19801212},
  };
  for (const auto &[key, value] : failing) {
    EXPECT_THROW(Company::fromJson(with(apple(), key, value)), JsonTypeError) << key << " = " << value.dump();
  }
  EXPECT_THROW(Company::fromJson(J(R"({"name":"Apple"})")), JsonTypeError);
}

TEST(Company, WritesSixtyKeysAndReadsBack) {
  Company c = Company::fromJson(J(R"({"ticker":"MSFT","name":"Microsoft","image":"i.png","marketCap":"3100000000000",
      "enterpriseValue":-5,"volAvg":"0x10","currentEmployeeCount":221000,"ipoDate":"1986-03-13T00:00:00.000Z",
      "currentPrice":410.5,"isSP500":true,"lastUpdated":"2024-05-01T15:30:00.123456Z","zip":"98052"})"));
  // An empty list still differs from no list, so this shows that candles are left out of the JSON
  // even when set. The expected copy below has to clear them before the comparison.
  c.candles = std::vector<Candle>{};
  const Json j = c.toJson();
  EXPECT_EQ(j.size(), 60u);
  // A member added to the record table has to be counted here and above, and the two order checks
  // below pin the first and last key.
  EXPECT_EQ(Company::table().writtenKeyCount(), 60u);
  EXPECT_FALSE(j.contains("candles"));
  EXPECT_EQ(j.begin().key(), "id");
  EXPECT_EQ((--j.end()).key(), "isFund");
  // Big integers are written as decimal text, even where the input was the number -5. Fields
  // without a value, such as foundedDate, are written as null and not left out.
  EXPECT_EQ(j["marketCap"], "3100000000000");
  EXPECT_EQ(j["enterpriseValue"], "-5");
  EXPECT_EQ(j["logoUrl"], "i.png");
  EXPECT_EQ(j["employees"], 221000);
  EXPECT_EQ(j["ipo"], "1986-03-13T00:00:00.000Z");
  EXPECT_EQ(j["foundedDate"], nullptr);

  // Going through text covers the printed form too. The logoUrl survives the trip because "image"
  // is written as well and fills it again.
  Company back = Company::fromJson(Json::parse(j.dump()));
  Company expected = c;
  expected.candles.reset();
  EXPECT_EQ(back, expected);
}

TEST(Company, CopyWithAndMergeQuote) {
  Company base = Company::fromJson(J(R"({"ticker":"X","name":"X","currentPrice":10,"currentBid":9.5,"changePercent":1.0,
      "volume":100,"lastUpdated":"2024-01-01T00:00:00Z"})"));
  // Named members replace those of the copy and the rest are kept, so an empty argument gives an
  // equal company.
  const Company withCandles = base.copyWith({.candles = std::vector<Candle>(2)});
  EXPECT_EQ(withCandles.candles->size(), 2u);
  EXPECT_EQ(withCandles.currentPrice, 10.0);
  EXPECT_EQ(withCandles.createdAt, base.createdAt);
  EXPECT_EQ(base.copyWith({}), base);

  Company quote = Company::create("X", "X", "X");
  quote.currentPrice = 0;
  quote.currentBid = 9.75;
  quote.changePercent = -1.5;
  // Fields missing from the quote, such as volume and lastUpdated, keep their old values. A price
  // of 0 counts as missing, whereas a negative changePercent is taken over. The candles stay with
  // the company.
  const Company merged = withCandles.mergeQuote(quote);
  EXPECT_EQ(merged.currentPrice, 10.0);  // a price of 0 keeps the old one
  EXPECT_EQ(merged.currentBid, 9.75);
  EXPECT_EQ(merged.changePercent, -1.5);
  EXPECT_EQ(merged.volume, 100.0);
  EXPECT_EQ(merged.lastUpdated, base.lastUpdated);
  EXPECT_EQ(merged.candles, withCandles.candles);
  EXPECT_EQ(withCandles.mergeQuote(nullptr), withCandles);
}

TEST(CompanyListDecoder, FastPathEqualsTheOrderedReader) {
  // Both elements give their time stamps, since defaults taken at two different moments would make
  // the lists unequal. The nested "extra" value has to be skipped as a whole for the decoder to
  // find the end of the element.
  const std::string text = R"([{"ticker":"A","name":"A Inc","createdAt":"2024-01-01T00:00:00Z","updatedAt":"2024-01-02T00:00:00Z",
      "marketCap":1e12,"currentPrice":"12.5","isEtf":true,"zip":"12345","currentEmployeeCount":12,"volAvg":"99999999999999999999"},
     {"ticker":"B","name":"B plc","createdAt":"2024-01-01","updatedAt":"2024-01-01","beta":null,"image":"b.png","extra":[1,{"x":2}]}])";
  const auto fast = Company::listFromJsonText(text);
  const auto ordered = Company::listFromJson(Json::parse(text));
  EXPECT_EQ(fast, ordered);
  EXPECT_THROW(Company::listFromJsonText(R"([{"ticker":"A","name":"A","zip":1}])"), JsonTypeError);
  // Broken text raises a different error from a member of the wrong kind, so callers can tell the
  // two apart.
  EXPECT_THROW(Company::listFromJsonText("[{"), JsonReadError);
}

// A list reader shares repeated texts and learns the key order from one
// element to the next; neither may change what an element reads. The list
// mixes texts that repeat, that never repeat (the cache of their slot gives
// up), that collide or differ only in their end, long, empty and non-ASCII
// texts, one text in two slots, shifted key orders and unknown keys.
TEST(CompanyListDecoder, ElementsReadAsTheyWouldAlone) {
  const std::vector<std::string> exchanges = {"NASDAQ", "NYSE", "NASDAQ ", "NASDAQ\u00e9", "", "AMEX",
                                              "a-very-long-exchange-name-that-is-not-cached-at-all-0001"};
  Json list = Json::array();
  for (int i = 0; i < 300; ++i) {
    Json c = Json::object();
    // The extra key comes first and shifts the keys after it, in one element out of seven.
    if (i % 7 == 3) c["unknown" + std::to_string(i % 3)] = i;
    c["ticker"] = "T" + std::to_string(i);
    c["name"] = "Name " + std::to_string(i);
    // Adding i / 7 moves the pattern on by one after seven elements, so the texts do not repeat in
    // a fixed cycle of seven. Element 2 gets index 10 % 7 = 3, the non-ASCII name checked at the
    // end. The quotes turn the bare text into a JSON string.
    c["exchange"] = Json::parse('"' + exchanges[static_cast<std::size_t>(i * 5 + i / 7) % exchanges.size()] + '"');
    if (i % 11 != 0) c["currency"] = i % 13 == 0 ? "EUR" : "USD";
    c["country"] = i % 2 ? Json("US") : Json(nullptr);
    c["sector"] = "Sector " + std::to_string(i % 40);  // collides in a small table
    // Four out of five elements reuse one of three texts and the fifth has its own. Element 4 gets
    // 4 % 3 = 1, hence the "img/1.png" checked below.
    c["image"] = i % 5 ? "img/" + std::to_string(i % 3) + ".png" : "img/" + std::to_string(i) + ".png";
    c["city"] = i % 4 ? c["exchange"] : Json("NYSE");  // the same texts in another slot
    // Erasing the key before setting it again moves name to the end of the element, because the
    // object keeps insertion order.
    if (i % 9 == 4) c.erase("name"), c["name"] = "Late " + std::to_string(i);
    list.push_back(c);
  }
  std::vector<Company> alone;
  // Reading the elements one at a time gives the reference, as nothing can carry over from one
  // list element to the next.
  for (const Json &element : list) alone.push_back(Company::fromJson(element));
  auto fast = Company::listFromJsonText(list.dump());
  auto ordered = Company::listFromJson(list);
  // Stops the test on a length mismatch, because the loop below indexes the lists by position.
  ASSERT_EQ(fast.size(), alone.size());
  for (std::size_t i = 0; i < alone.size(); ++i) {  // the default time stamps differ by the time of reading
    fast[i].createdAt = ordered[i].createdAt = alone[i].createdAt;
    fast[i].updatedAt = ordered[i].updatedAt = alone[i].updatedAt;
  }
  EXPECT_EQ(fast, alone);
  EXPECT_EQ(ordered, alone);
  EXPECT_EQ(alone[0].exchange, "NASDAQ");
  EXPECT_EQ(alone[2].exchange, QString::fromUtf8("NASDAQ\u00e9"));
  EXPECT_EQ(alone[4].logoUrl, "img/1.png");
}

}  // namespace
}  // namespace tarvolo
