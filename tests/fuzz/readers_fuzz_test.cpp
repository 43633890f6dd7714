#include "reader_registry.h"

#include "models/common/base_model.h"
#include "models/common/json_document.h"
#include "models/company/company_model.h"
#include "models/market/candle_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace tarvolo::fuzz {
namespace {

// Shares of the area's time budget (the client's decode path has its own).
constexpr double kReaderShare = 0.6;
constexpr double kFastDecoderShare = 0.06;  // each of the two fast decoders
constexpr double kLenientShare = 0.05;
std::uint32_t seed() { return FuzzRun::seed(); }

// Each reader draws from its own engine, so a run of one reader repeats
// whatever the others did.
std::uint32_t seedFor(const std::string &name, std::uint32_t base) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  return base ^ h;
}

using FuzzClock = std::chrono::steady_clock;

// Runs `f`; read errors are expected outcomes, anything else is a fault.
template <class F>
bool readsOrFailsCleanly(F &&f, const std::string &what, const std::string &input) {
  try {
    f();
    return true;
  } catch (const JsonReadError &) {
    return false;
  } catch (const std::exception &e) {
    ADD_FAILURE() << what << " threw " << typeid(e).name() << ": " << e.what() << "\ninput: " << input.substr(0, 2000);
    return false;
  }
}

TEST(ReaderFuzz, ReadersFailOnlyWithReadErrorsAndWritersAreStable) {
  ASSERT_FALSE(readers().empty());
  const long long n = FuzzRun::cap(6000);
  std::size_t documentReaders = 0;
  for (const FuzzReader &r : readers()) documentReaders += r.read ? 1 : 0;
  const auto perReader = FuzzRun::budget(kReaderShare) / static_cast<int>(std::max<std::size_t>(1, documentReaders));
  const auto started = FuzzClock::now();
  long documents = 0;
  for (const FuzzReader &r : readers()) {
    if (!r.read) continue;
    SCOPED_TRACE(r.name);
    Generator g(seedFor(r.name, seed()));
    const std::vector<Json> seeds = r.seeds(g);
    ASSERT_FALSE(seeds.empty());
    // The seeds are what the demo backend sends: they must read.
    for (const Json &s : seeds) {
      try {
        r.read(s);
      } catch (const std::exception &e) {
        ADD_FAILURE() << "a seed does not read: " << e.what() << "\n" << s.dump();
      }
    }
    const auto deadline = FuzzClock::now() + perReader;
    int failures = 0;
    for (long long i = 0; i < n && failures < 5 && (i % 64 != 0 || FuzzClock::now() < deadline); ++i) {
      ++documents;
      const Json input = i % 7 == 0 ? g.value(3) : g.mutate(seeds[static_cast<std::size_t>(i) % seeds.size()]);
      const std::string text = input.dump(-1, ' ', false, Json::error_handler_t::replace);
      const bool ok = readsOrFailsCleanly([&] { r.read(input); }, r.name, text);
      if (!ok || !r.roundTrip) continue;
      // Written and read back twice, a record settles: the second and third
      // writings are the same document on the wire.
      Json w1, w2, w3;
      const bool stable = readsOrFailsCleanly(
          [&] {
            w1 = r.roundTrip(input);
            w2 = r.roundTrip(w1);
            w3 = r.roundTrip(w2);
          },
          r.name + " round trip", text);
      if (!stable) {
        ADD_FAILURE() << r.name << ": a written record does not read back\ninput: " << text;
        ++failures;
      } else if (w2.dump() != w3.dump()) {  // compared as sent: a NaN goes out as null
        ADD_FAILURE() << r.name << ": written records differ\n" << w2.dump() << "\n" << w3.dump();
        ++failures;
      }
    }
  }
  const double seconds = std::chrono::duration<double>(FuzzClock::now() - started).count();
  std::printf("reader fuzz: %zu readers, %ld documents in %.1f s\n", documentReaders, documents, seconds);
}

// The lenient readers never fail, whatever the value.
TEST(ReaderFuzz, LenientReadersNeverFail) {
  Generator g(seed() + 1);
  const long long n = FuzzRun::cap(24000, 4.0);
  const auto deadline = FuzzClock::now() + FuzzRun::budget(kLenientShare);
  for (long long i = 0; i < n && (i % 256 != 0 || FuzzClock::now() < deadline); ++i) {
    const Json v = g.value(2);
    EXPECT_NO_THROW({
      BaseModel::parseDouble(v);
      BaseModel::parseNumber(v);
      BaseModel::parseBigInt(v);
      BaseModel::parseDateTime(v);
      DateTime::parseIso8601(g.trickyText());
    }) << v.dump();
  }
}

// The fast text decoders agree with the ordered parser and reader on damaged
// text: the same outcome, and the same records when both read.
TEST(ReaderFuzz, FastListDecodersAgreeWithTheOrderedReader) {
  Generator g(seed() + 2);
  const auto comparable = [](Json j) {
    for (const char *k : {"createdAt", "updatedAt", "date"}) j.erase(k);
    return j;
  };
  const auto viaOrdered = [](const std::string &text, auto readList) { return readList(parseJsonText(text)); };
  int runs = 0;
  for (const FuzzReader &r : readers()) {
    if (!r.readText) continue;
    SCOPED_TRACE(r.name);
    const std::string seedText = r.seeds(g).front().get<std::string>();
    const bool isCandle = r.name.rfind("Candle", 0) == 0;
    const auto deadline = FuzzClock::now() + FuzzRun::budget(kFastDecoderShare);
    const long long n = FuzzRun::cap(1500, 0.25);
    for (long long i = 0; i < n && (i % 16 != 0 || FuzzClock::now() < deadline); ++i) {
      std::string text = seedText;
      if (i % 2 == 0) {
        Json list = Json::parse(seedText);
        const auto at = static_cast<std::size_t>(g.below(static_cast<int>(list.size())));
        list[at] = g.mutate(list[at]);
        text = list.dump();
      } else {
        text = g.mutateText(seedText);
      }
      std::vector<Json> fast, ordered;
      std::string fastError, orderedError;
      const auto run = [&](auto decode, std::vector<Json> &out, std::string &error) {
        try {
          out.clear();
          if (isCandle) {
            for (const auto &c : decode.candles(text)) out.push_back(comparable(c.toJson()));
          } else {
            for (const auto &c : decode.companies(text)) out.push_back(comparable(c.toJson()));
          }
        } catch (const JsonReadError &e) {
          error = typeid(e).name();
        } catch (const std::exception &e) {
          ADD_FAILURE() << "unexpected " << typeid(e).name() << ": " << e.what();
        }
      };
      struct Fast {
        std::vector<Candle> candles(const std::string &t) const { return Candle::listFromJsonText(t); }
        std::vector<Company> companies(const std::string &t) const { return Company::listFromJsonText(t); }
      };
      struct Ordered {
        std::function<std::vector<Candle>(const std::string &)> candles;
        std::function<std::vector<Company>(const std::string &)> companies;
      };
      const Ordered orderedDecoder{[&](const std::string &t) { return viaOrdered(t, [](const Json &j) { return Candle::listFromJson(j); }); },
                                   [&](const std::string &t) { return viaOrdered(t, [](const Json &j) { return Company::listFromJson(j); }); }};
      run(Fast{}, fast, fastError);
      run(orderedDecoder, ordered, orderedError);
      ASSERT_EQ(fastError, orderedError) << text.substr(0, 2000);
      // Compared as sent: a NaN read from text ("NaN") equals nothing, not even itself.
      const auto wire = [](const std::vector<Json> &records) {
        std::string out;
        for (const Json &j : records) out += j.dump() + '\n';
        return out;
      };
      ASSERT_EQ(wire(fast), wire(ordered)) << text.substr(0, 2000);
      ++runs;
    }
  }
  EXPECT_GT(runs, 0);
}

}  // namespace
}  // namespace tarvolo::fuzz
