// The options record readers, registered for the randomized test and seeded
// with generated chains and the filter records' own defaults; and a check that
// the chain reads alike through the fast and the ordered parser.
#include "reader_registry.h"

#include "models/common/json_document.h"
#include "models/options/option_chain_model.h"
#include "models/options/strategy_filter_model.h"
#include "models/options/strategy_filter_option_model.h"
#include "option_chain_generator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

namespace tarvolo::fuzz {
namespace {

// A small chain: three expirations of six strikes a side.
const Json &fuzzChain() {
  // Generated once, on first use, from a fixed time and seed, so every run starts from the same
  // chain. The static object lives until the program ends, which keeps references into it valid.
  static const Json chain = [] {
    demo::ChainSpec setup = demo::ChainSpec::of(demo::ChainProfile::small, DateTime::utc(2024, 6, 3, 15, 30), 11);
    setup.expirations = 3;
    setup.strikes = 6;
    return demo::generateOptionChain(setup);
  }();
  return chain;
}

// Takes the first option at each strike of the first expiration, calls and then puts. Six strikes
// on two sides make 12 seeds.
std::vector<Json> optionSeeds() {
  std::vector<Json> seeds;
  const Json &expiration = fuzzChain().begin().value();
  for (const char *side : {"call", "put"}) {
    for (const auto &[strike, list] : expiration[side].items()) seeds.push_back(list[0]);
  }
  return seeds;
}

// The whole chain, a chain of one expiration and an empty one, so mutations start from a full, a
// minimal and a blank document.
std::vector<Json> chainSeeds() {
  Json oneExpiration = Json::object();
  oneExpiration[fuzzChain().begin().key()] = fuzzChain().begin().value();
  return {fuzzChain(), oneExpiration, Json::object()};
}

std::vector<Json> filterOptionSeeds() {
  std::vector<Json> seeds;
  for (const char *id : {"SHORT_PUT", "CREDIT_CALL_SPREAD", "DEBIT_PUT_SPREAD", "SHORT_IRON_CONDOR", "LONG_STRADDLE", "LONG_CALL"}) {
    seeds.push_back(StrategyFilterOption::defaultsFor(QString::fromLatin1(id)).toJson());
  }
  // Sets optional members on top of the defaults so that toJson() has them to write, which gives
  // the mutations those members to damage.
  StrategyFilterOption full = StrategyFilterOption::searchDefaults("covered_call");
  full.minThresholdMa = 0.01;
  full.profitTargetPercent = 50;
  full.hasExpirationOption = true;
  full.maxSpreadWidth = 7.5;
  full.description = QStringLiteral("All optional members");
  full.metadata = Json{{"source", "fuzz"}, {"n", 3}};
  seeds.push_back(full.toJson());
  // The backend's shape: "strategyType" only and the upper-case DTE keys.
  seeds.push_back(Json::parse(R"({"id":"f1","strategyType":"SHORT_PUT","minDTE":20,"maxDTE":40,"maxMargin":1500})"));
  return seeds;
}

// The first seed holds only the identifying members. The second is that seed read back, filled in
// and written again, so it has the shape the writer produces.
std::vector<Json> strategyFilterSeeds() {
  std::vector<Json> seeds{Json::parse(R"({"id":"s1","userId":"u1","strategyType":"SHORT_PUT"})")};
  StrategyFilter f = StrategyFilter::fromJson(seeds.front());
  f.minPremium = 0.5;
  f.maxStrike = 120;
  f.minDTE = 20;
  f.minVolume = 100;
  f.enabled = false;
  seeds.push_back(f.toJson());
  return seeds;
}

// Constructing these objects at namespace scope registers the readers before any test runs.
// OptionChain has a reader but no writer, so its result is discarded and only the reading is
// exercised.
const RegisterReader kOptionReaders[] = {
    RegisterReader{readerWithWriter<Option>("Option", [](Generator &) { return optionSeeds(); })},
    RegisterReader{FuzzReader{"OptionChain", [](const Json &j) { OptionChain::fromJson(j); }, [](Generator &) { return chainSeeds(); }, {}, {}}},
    RegisterReader{readerWithWriter<StrategyFilterOption>("StrategyFilterOption", [](Generator &) { return filterOptionSeeds(); })},
    RegisterReader{readerWithWriter<StrategyFilter>("StrategyFilter", [](Generator &) { return strategyFilterSeeds(); })},
};

// Everything a chain filed, as text: expirations in order, sides, strike keys
// and each key's options as written.
std::string chainSignature(const OptionChain &chain) {
  std::string out;
  for (const ChainExpiration &e : chain.entries()) {
    out += std::to_string(e.expiration) + '\n';
    for (const ChainSide &s : e.sides) {
      out += ' ' + s.name().toStdString() + '\n';
      for (std::size_t k = 0; k < s.strikeKeyCount(); ++k) {
        // Dumping the key as JSON quotes and escapes it, so a line break inside a damaged key
        // cannot pass for one of the separators.
        out += "  " + Json(s.strikeKey(k)).dump() + ':';
        for (const Option &o : s.optionsAtKey(k)) out += o.toJson().dump();
        out += '\n';
      }
    }
  }
  return out;
}

TEST(ReaderFuzz, OptionChainReadsAlikeThroughBothParsers) {
  // An unset or empty variable falls back to the fixed seed, and text that is no number counts as
  // 0 through atoi. The XOR gives this test a different random sequence from one that uses the
  // same seed directly.
  const char *seedText = std::getenv("TARVOLO_FUZZ_SEED");
  Generator g((seedText && *seedText ? static_cast<std::uint32_t>(std::atoi(seedText)) : 20240301u) ^ 0xC4A1u);
  const std::string seed = fuzzChain().dump();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
  int runs = 0;
  // The deadline only cuts a long run short: the first 101 documents always run, however slow the build.
  for (int i = 0; i < 1500 && (i <= 100 || i % 16 != 0 || std::chrono::steady_clock::now() < deadline); ++i) {
    // Even rounds change the parsed document and write it out as valid JSON, which tests how
    // values are read. Odd rounds damage the text itself, which tests how the two parsers reject
    // it.
    const std::string text = i % 2 == 0 ? g.mutate(fuzzChain()).dump() : g.mutateText(seed);
    std::string fast, ordered, fastError, orderedError;
    // Leaves either a signature or the type name of a read error, never both. Error messages are
    // not kept, so the parsers may word them differently. Any other exception fails the test on
    // its own.
    const auto run = [&](auto read, std::string &out, std::string &error) {
      try {
        out = chainSignature(read());
      } catch (const JsonReadError &e) {
        error = typeid(e).name();
      } catch (const std::exception &e) {
        ADD_FAILURE() << "unexpected " << typeid(e).name() << ": " << e.what() << "\n" << text.substr(0, 2000);
      }
    };
    run([&] { return OptionChain::fromJsonText(text); }, fast, fastError);
    run([&] { return OptionChain::fromJson(parseJsonText(text)); }, ordered, orderedError);
    // Compared first, so an input that only one parser rejects shows up as differing errors and
    // not as a signature against an empty text.
    ASSERT_EQ(fastError, orderedError) << text.substr(0, 2000);
    ASSERT_EQ(fast, ordered) << text.substr(0, 2000);
    ++runs;
  }
  // Rounds 0 to 100 ignore the deadline and make 101 runs, so this holds on a slow machine too.
  EXPECT_GT(runs, 100);
}

}  // namespace
}  // namespace tarvolo::fuzz
