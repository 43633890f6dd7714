#pragma once

// Registry of record readers for the randomized reader test. A record family
// adds its readers from its own file:
//
//   static const RegisterReader kCandle{{
//       "Candle",
//       [](const Json &j) { Candle::fromJson(j); },            // the reader under test
//       [](Generator &g) { return g.seedsFrom(...); },          // well-formed documents to mutate
//       [](const Json &j) { return Candle::fromJson(j).toJson(); },  // optional: write(read(j))
//   }};
//
// The test feeds every reader random JSON and mutations of its seeds. A reader
// may only fail with JsonReadError; with a writer, a record read from a
// document it wrote writes the same document again.

#include "models/common/json.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace tarvolo::fuzz {

class Generator;

// How long a randomized run goes. TARVOLO_FUZZ_SECONDS is the wall-time
// budget of the whole area (30 s by default), shared out by the tests;
// TARVOLO_FUZZ_ITERATIONS caps the documents of each test's loop (a default
// cap keeps the ordinary run short; given only the seconds, there is no cap
// and the run takes that long); TARVOLO_FUZZ_SEED seeds it.
struct FuzzRun {
  static std::uint32_t seed();
  // `share` of the whole budget, for one test.
  static std::chrono::milliseconds budget(double share);
  // The most documents one loop may take: TARVOLO_FUZZ_ITERATIONS times
  // `scale`, `defaultCap` without either setting, unbounded with only the
  // seconds set.
  static long long cap(long long defaultCap, double scale = 1.0);
};

struct FuzzReader {
  std::string name;
  std::function<void(const Json &)> read;
  std::function<std::vector<Json>(Generator &)> seeds;
  // write(read(json)), for readers whose record has a writer; empty otherwise.
  std::function<Json(const Json &)> roundTrip;
  // Readers of JSON text (the fast list decoders): run on the mutated text.
  std::function<void(const std::string &)> readText;
};

std::vector<FuzzReader> &readers();

struct RegisterReader {
  explicit RegisterReader(FuzzReader r) { readers().push_back(std::move(r)); }
};

// The writer's output of each record, as seeds.
template <class R>
std::vector<Json> writtenSeeds(const std::vector<R> &records) {
  std::vector<Json> out;
  for (const R &r : records) out.push_back(r.toJson());
  return out;
}

// A record's reader, with or without the write-read-write check.
template <class R>
FuzzReader readerWithWriter(std::string name, std::function<std::vector<Json>(Generator &)> seeds) {
  return FuzzReader{std::move(name), [](const Json &j) { R::fromJson(j); }, std::move(seeds),
                    [](const Json &j) { return R::fromJson(j).toJson(); }, {}};
}
template <class R>
FuzzReader readerWithoutWriter(std::string name, std::function<std::vector<Json>(Generator &)> seeds) {
  return FuzzReader{std::move(name), [](const Json &j) { R::fromJson(j); }, std::move(seeds), {}, {}};
}

// Random JSON values and mutations, from one seeded engine.
class Generator {
 public:
  explicit Generator(std::uint32_t seed) : rng_(seed) {}

  std::uint32_t next() { return rng_(); }
  int below(int n) { return static_cast<int>(rng_() % static_cast<std::uint32_t>(n)); }
  bool chance(int percent) { return below(100) < percent; }

  // A random value of any kind, up to `depth` levels of lists and objects.
  Json value(int depth = 2);
  // Text that the lenient readers find interesting (numbers, dates, hex, words).
  std::string trickyText();
  // A copy with a few members changed, removed, added or retyped.
  Json mutate(const Json &seed);
  // Byte-level damage to JSON text.
  std::string mutateText(const std::string &text);

 private:
  Json mutateValue(const Json &v, int depth);
  std::mt19937 rng_;
};

}  // namespace tarvolo::fuzz
