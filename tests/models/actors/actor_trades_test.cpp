/*
 * Turns small JSON texts into congressional trades, insider trades and trade actor profiles with
 * fromJson, then checks the members read and the JSON that toJson writes. The reader tests are
 * tables: a row holds a JSON text and either a check on the record or, with {} in its place, the
 * text tied to the expected failure. The tables pin which members tolerate odd input and which
 * make the whole read fail. The writer tests pin key order and text forms, and two tests feed
 * written JSON back to the reader, so both directions have to change together.
 */
#include "models/actors/congressional_trading_model.h"
#include "models/actors/insider_trading_model.h"
#include "models/actors/trade_actor_profile_model.h"
#include "support/trade_test_support.h"

#include <limits>

namespace tarvolo {
namespace {

using testing::J;
using testing::keysOf;
using testing::ReadCase;

TEST(CongressionalTradingReader, MembersAndFailures) {
  // Taken before any row runs and copied into the check, so that dates filled in during the read
  // can be bracketed between this moment and a later now().
  const DateTime before = DateTime::now();
  using C = ReadCase<CongressionalTrading>;
  const std::vector<C> cases = {
      {"empty object", "{}",
       [before](const CongressionalTrading &t) {
         // An empty object is a valid trade. Missing names each become "Unknown" and fullName
         // joins them with a space, while chamber and transactionType fall back to house and
         // purchase; party has no fallback and stays empty.
         EXPECT_EQ(t.id, "");
         EXPECT_EQ(t.fullName(), "Unknown Unknown");
         EXPECT_EQ(t.chamber, CongressionalChamber::house);
         EXPECT_EQ(t.transactionType, CongressionalTransactionType::purchase);
         EXPECT_FALSE(t.party);
         EXPECT_FALSE(t.isLateDisclosure);
         // The four absent dates take the time of reading, so only a range can be tested, not an
         // exact value.
         for (const DateTime &d : {t.createdAt, t.updatedAt, t.transactionDate, t.disclosureDate})
           EXPECT_TRUE(testing::takenDuring(d, before, DateTime::now()));
       }},
      {"text forms of ids and names", R"({"id":42,"firstName":"Ann","lastName":7})",
       [](const CongressionalTrading &t) {
         // Id and names take a JSON number and keep it as text, 42 becoming "42". Chamber, party
         // and office are stricter: a number or boolean there fails the read, as the last rows
         // show.
         EXPECT_EQ(t.id, "42");
         EXPECT_EQ(t.fullName(), "Ann 7");
       }},
      {"amount as text", R"({"amount":"15000","amountMin":1001,"transactionType":"sale_partial"})",
       [](const CongressionalTrading &t) {
         // Amount may be numeric text, but amountMin must be a JSON number: 1001 reads as 1001.0,
         // while "1001" in a later row fails the read.
         EXPECT_EQ(t.amount, 15000.0);
         EXPECT_EQ(t.amountMin, 1001.0);
         EXPECT_EQ(t.transactionType, CongressionalTransactionType::salePartial);
         const Json out = t.toJson();
         // Amount goes out as text with a decimal part, even for a whole number. A partial sale is
         // written as plain "SALE", so the written text no longer tells that it was partial.
         EXPECT_EQ(out["amount"], "15000.0");
         EXPECT_EQ(out["transactionType"], "SALE");
       }},
      {"amountMin as text", R"({"amountMin":"1001"})", {}, "amountMin"},
      {"chamber as a number", R"({"chamber":1})", {}, "chamber"},
      {"party as a boolean", R"({"party":true})", {}, "party"},
      {"office as a number", R"({"office":3})", {}, "office"},
      {"late flag as text", R"({"isLateDisclosure":"yes"})", {}, "isLateDisclosure"},
  };
  testing::runReadCases<CongressionalTrading>(cases, [](const Json &j) { return CongressionalTrading::fromJson(j); });
}

TEST(CongressionalTrading, EnumTexts) {
  struct Case {
    const char *text;
    CongressionalChamber chamber;
    PoliticalParty party;
  };
  // Each text goes through both parsers, so a row also pins the fallback of the parser it was not
  // meant for. "senate" is no party and gives independent, "Democrat" is no chamber and gives
  // house. The single letter "D" is not accepted as a party.
  const std::vector<Case> cases = {
      {"senate", CongressionalChamber::senate, PoliticalParty::independent},
      {"Senate", CongressionalChamber::senate, PoliticalParty::independent},
      {"joint", CongressionalChamber::house, PoliticalParty::independent},
      {"D", CongressionalChamber::house, PoliticalParty::independent},
      {"Democrat", CongressionalChamber::house, PoliticalParty::democrat},
      {"OTHER", CongressionalChamber::house, PoliticalParty::other},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(congressionalChamberFromText(c.text), c.chamber);
    EXPECT_EQ(politicalPartyFromText(c.text), c.party);
  }
  // "sell" and "Buy" are accepted besides the longer names, and an unknown text such as "gift"
  // gives purchase instead of an error.
  const std::vector<std::pair<const char *, CongressionalTransactionType>> types = {
      {"sell", CongressionalTransactionType::sale},        {"Buy", CongressionalTransactionType::purchase},
      {"purchase_partial", CongressionalTransactionType::purchasePartial},
      {"exchange", CongressionalTransactionType::exchange}, {"gift", CongressionalTransactionType::purchase},
  };
  for (const auto &[text, type] : types) {
    SCOPED_TRACE(text);
    EXPECT_EQ(congressionalTransactionTypeFromText(text), type);
  }
}

TEST(CongressionalTradingWriter, EveryKeyInOrderAndRoundTrip) {
  // Upper-case "SENATE" is read here and has to come out as "senate" below, so the writer uses its
  // own spelling and not the input text.
  const CongressionalTrading t = CongressionalTrading::fromJson(
      J(R"({"id":"c1","chamber":"SENATE","party":"republican","transactionDate":"2024-02-01T00:00:00Z","amount":1500.5})"));
  const Json out = t.toJson();
  // Comparing whole vectors pins order as well as content: a key that is added, dropped or moved
  // fails here.
  EXPECT_EQ(keysOf(out), (std::vector<std::string>{"id", "createdAt", "updatedAt", "companyId", "ticker", "transactionDate",
                                                   "disclosureDate", "firstName", "lastName", "office", "chamber", "party",
                                                   "state", "district", "transactionType", "amount", "amountRange",
                                                   "amountMin", "amountMax", "assetType", "assetDescription",
                                                   "isLateDisclosure", "ptrLink", "comment"}));
  EXPECT_EQ(out["chamber"], "senate");
  EXPECT_EQ(out["party"], "republican");
  // An absent optional keeps its key and is written as null.
  EXPECT_TRUE(out["office"].is_null());
  // The dates missing from the input hold the time of reading, so this equality also needs the
  // written dates to keep their full precision and their local or UTC tag.
  EXPECT_EQ(CongressionalTrading::fromJson(out), t);
}

TEST(InsiderTradingReader, MembersAndFailures) {
  using C = ReadCase<InsiderTrading>;
  // Several members have a second key that is used when the first is absent or null. A first key
  // that is present but unreadable still decides: "value":"n/a" hides totalValue 99, and the value
  // is then worked out as 5 * 2 = 10. SharesOwned has nothing to be worked out from, so "n/a"
  // leaves it empty.
  const std::vector<C> cases = {
      {"value from price and shares", R"({"shares":-500,"pricePerShare":10})",
       [](const InsiderTrading &t) {
         // Without a value key the value is the size of the trade times the price: 500 * 10 =
         // 5000, with the minus sign of the shares dropped. The shares themselves keep their sign
         // when written. With zero shares, as in the next row, no value is derived.
         EXPECT_EQ(t.value, 5000.0);
         EXPECT_EQ(t.toJson()["value"], "5000.0");
         EXPECT_EQ(t.toJson()["shares"], "-500");
       }},
      {"no shares, no value", R"({"shares":0,"pricePerShare":10})", [](const InsiderTrading &t) { EXPECT_FALSE(t.value); }},
      {"shares with a thousands separator", R"({"shares":"1,000"})", [](const InsiderTrading &t) { EXPECT_EQ(t.shares, 0); }},
      {"shares beyond 64 bits saturate", R"({"shares":"100000000000000000000","sharesOwnedAfter":-1e30})",
       [](const InsiderTrading &t) {
         // 100000000000000000000 is above the 64-bit maximum of about 9.22e18 and -1e30 is below
         // the minimum, so both clamp to the nearest limit instead of wrapping or failing. Text
         // that is no plain integer, such as "1,000" in the row before, gives 0.
         EXPECT_EQ(t.shares, std::numeric_limits<std::int64_t>::max());
         EXPECT_EQ(t.sharesOwned, std::numeric_limits<std::int64_t>::min());
       }},
      {"the first present value key decides", R"({"value":"n/a","totalValue":99,"shares":5,"pricePerShare":2})",
       [](const InsiderTrading &t) { EXPECT_EQ(t.value, 10.0); }},
      {"the first present shares-owned key decides", R"({"sharesOwned":"n/a","sharesOwnedAfter":1200})",
       [](const InsiderTrading &t) { EXPECT_FALSE(t.sharesOwned); }},
      {"sharesOwnedAfter when sharesOwned is null", R"({"sharesOwned":null,"sharesOwnedAfter":"1200"})",
       [](const InsiderTrading &t) { EXPECT_EQ(t.sharesOwned, 1200); }},
      {"totalValue when value is null", R"({"value":null,"totalValue":"99.5"})",
       [](const InsiderTrading &t) { EXPECT_EQ(t.value, 99.5); }},
      {"filingDate and formType alternatives", R"({"filingDate":"2024-02-03","formType":"4","insiderName":null})",
       [](const InsiderTrading &t) {
         // FilingDate and formType stand in for the absent reportedDate and form. A date without a
         // time is midnight in the local zone. A null name counts as missing, isDirect defaults to
         // true, and a missing code becomes other.
         EXPECT_EQ(t.reportedDate, DateTime::local(2024, 2, 3));
         EXPECT_EQ(t.form, "4");
         EXPECT_EQ(t.insiderName, "Unknown");
         EXPECT_TRUE(t.isDirect);
         EXPECT_EQ(t.transactionCode, TransactionCode::other);
       }},
      {"lower-case code letter", R"({"transactionCode":"p"})",
       [](const InsiderTrading &t) {
         // Code letters are compared exactly, so "p" is not recognised, and other is written as
         // "O" and not as the letter that came in.
         EXPECT_EQ(t.transactionCode, TransactionCode::other);
         EXPECT_EQ(t.toJson()["transactionCode"], "O");
       }},
      {"code as a number", R"({"transactionCode":1})", {}, "transactionCode"},
      {"significance as a number", R"({"significance":2})", {}, "significance"},
      {"isDirect as text", R"({"isDirect":"no"})", {}, "isDirect"},
      {"form as a number", R"({"form":4})", {}, "form"},
  };
  testing::runReadCases<InsiderTrading>(cases, [](const Json &j) { return InsiderTrading::fromJson(j); });
}

TEST(InsiderTrading, SignificanceTextsAndRoundTrip) {
  // Case does not matter, and two scales map to one enum: "HIGH" means large and "critical" means
  // veryLarge. Unknown text such as "huge" falls to small, the same result as "low".
  const std::vector<std::pair<const char *, InsiderSignificance>> cases = {
      {"medium", InsiderSignificance::medium},      {"MEDIUM", InsiderSignificance::medium},
      {"HIGH", InsiderSignificance::large},         {"critical", InsiderSignificance::veryLarge},
      {"low", InsiderSignificance::small},          {"veryLarge", InsiderSignificance::veryLarge},
      {"VERYLARGE", InsiderSignificance::veryLarge}, {"huge", InsiderSignificance::small},
  };
  for (const auto &[text, value] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(insiderSignificanceFromText(text), value);
  }
  // Every written significance reads back as itself.
  for (InsiderSignificance s : {InsiderSignificance::small, InsiderSignificance::medium, InsiderSignificance::large,
                                InsiderSignificance::veryLarge}) {
    // Starts from a default record because only the significance is compared after the round trip.
    InsiderTrading t;
    t.significance = s;
    EXPECT_EQ(InsiderTrading::fromJson(t.toJson()).significance, s) << insiderSignificanceName(s).toStdString();
  }
}

TEST(InsiderTradingWriter, EveryKeyInOrder) {
  // Shares arrive as text here, and they are written as text again, without a decimal part.
  const Json out = InsiderTrading::fromJson(J(R"({"id":"i1","transactionCode":"S","shares":"250"})")).toJson();
  EXPECT_EQ(keysOf(out), (std::vector<std::string>{"id", "createdAt", "updatedAt", "companyId", "ticker", "transactionDate",
                                                   "reportedDate", "insiderName", "insiderTitle", "transactionCode",
                                                   "pricePerShare", "shares", "value", "sharesOwned", "significance",
                                                   "form", "relationship", "isDirect", "notes"}));
  EXPECT_EQ(out["transactionCode"], "S");
  EXPECT_EQ(out["shares"], "250");
  // There are 250 shares but no price, so no value can be derived and the key is written as null.
  EXPECT_TRUE(out["value"].is_null());
}

TEST(TradeActorProfileReader, MembersAndFailures) {
  using C = ReadCase<TradeActorProfile>;
  // In the failure rows the expected text is the innermost key, such as "method" for a bad member
  // inside a holding, so one bad holding fails the whole profile. Counts must be JSON integers:
  // 2.0 is refused although it is whole.
  const std::vector<C> cases = {
      {"empty object", "{}",
       [](const TradeActorProfile &p) {
         // Unlike a congressional trade, a profile without a chamber leaves it empty instead of
         // assuming house.
         EXPECT_EQ(p.displayName, "Unknown");
         EXPECT_EQ(p.summary, TradeActorSummary{});
         EXPECT_TRUE(p.holdings.empty());
         EXPECT_FALSE(p.chamber);
       }},
      {"full profile",
       R"({"displayName":"Ann Lee","chamber":"Senate","party":"x","cik":"0001","summary":{"totalBuys":3,"totalSells":1,
           "netValue":"1500.5","uniqueTickers":2,"totalValue":"lots"},
           "holdings":[{"ticker":"AAPL","shares":"12.5","value":2.9e3,"netValue":"-4","asOf":"never","method":"est"}]})",
       [](const TradeActorProfile &p) {
         // A party that is present but unknown, here "x", gives independent.
         EXPECT_EQ(p.chamber, CongressionalChamber::senate);
         EXPECT_EQ(p.party, PoliticalParty::independent);
         // Amounts are lenient where counts are strict: netValue takes the text "1500.5", and the
         // unreadable "lots" for totalValue does not fail the read. The same holds for "never" as
         // the asOf of the holding.
         EXPECT_EQ(p.summary.totalBuys, 3);
         EXPECT_EQ(p.summary.netValue, 1500.5);
         // Stops the check if the size is wrong, because the lines below index the first holding.
         ASSERT_EQ(p.holdings.size(), 1u);
         EXPECT_FALSE(p.holdings[0].shares);  // "12.5" is no integer
         // 2.9e3 is a real in JSON but has no fraction, and this member accepts it as the integer
         // 2900.
         EXPECT_EQ(p.holdings[0].value, BigInt(2900));
         EXPECT_EQ(p.holdings[0].netValue, -4.0);
       }},
      {"holdings holding a number", R"({"holdings":[1]})", {}, ""},
      {"holdings not a list", R"({"holdings":{}})", {}, "holdings"},
      {"summary not an object", R"({"summary":[]})", {}, "summary"},
      {"a count with a fraction", R"({"summary":{"totalBuys":2.0}})", {}, "totalBuys"},
      {"cik as a number", R"({"cik":1})", {}, "cik"},
      {"method as a number", R"({"holdings":[{"method":1}]})", {}, "method"},
      {"holding ticker as a number", R"({"holdings":[{"ticker":1}]})", {}, "ticker"},
      {"displayName as a number", R"({"displayName":1})", {}, "displayName"},
  };
  testing::runReadCases<TradeActorProfile>(cases, [](const Json &j) { return TradeActorProfile::fromJson(j); });
}

}  // namespace
}  // namespace tarvolo
