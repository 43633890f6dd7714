/*
 * Supplies the randomized reader tests with their limits, their list of readers and their input.
 * The limits come from environment variables, read again on each call. The reader list is filled
 * during static initialization and walked by the tests afterwards. Input comes from the one engine
 * inside a Generator: mutate edits a document with the help of mutateValue, value and trickyText,
 * while mutateText damages serialized text. Each draw advances that engine, so adding, removing or
 * reordering draws changes the later input for the same seed.
 */
#include "reader_registry.h"

#include <cstdlib>
#include <limits>
#include <optional>

namespace tarvolo::fuzz {

namespace {
// An unset and an empty variable both count as absent. Text that does not begin with a number is
// present and reads as 0, because atoll reports no error.
std::optional<long long> envNumber(const char *name) {
  const char *v = std::getenv(name);
  if (!v || !*v) return std::nullopt;
  return std::atoll(v);
}
}  // namespace

std::uint32_t FuzzRun::seed() { return static_cast<std::uint32_t>(envNumber("TARVOLO_FUZZ_SEED").value_or(20240301)); }

std::chrono::milliseconds FuzzRun::budget(double share) {
  const long long seconds = envNumber("TARVOLO_FUZZ_SECONDS").value_or(30);
  return std::chrono::milliseconds(static_cast<long long>(static_cast<double>(seconds) * 1000.0 * share));
}

// The iteration setting wins over the seconds. The floor of 1 keeps a small setting from skipping
// the loop: 2 iterations at scale 0.25 give 0.5, which truncates to 0 and becomes 1.
long long FuzzRun::cap(long long defaultCap, double scale) {
  if (auto iterations = envNumber("TARVOLO_FUZZ_ITERATIONS"))
    return std::max(1LL, static_cast<long long>(static_cast<double>(*iterations) * scale));
  if (envNumber("TARVOLO_FUZZ_SECONDS")) return std::numeric_limits<long long>::max();
  return defaultCap;
}

// A function-local static exists from the first call on, so registrars in other files can append
// during static initialization, whichever file is initialized first.
std::vector<FuzzReader> &readers() {
  static std::vector<FuzzReader> all;
  return all;
}

std::string Generator::trickyText() {
  static const char *const kTexts[] = {
      "", " ", "0", "-0", "12", " 42 ", "12.5", "1e3", "-1e400", "1e400", ".5", "5.", "0x1F", "-0x1f", "0x",
      "Infinity", "-Infinity", "NaN", "nan", "1,234", "true", "null", "2024-03-01", "20240301", "2024-03-01T10:00:00Z",
      "2024-03-01T10:00:00.1234567+02:00", "+123456-01-01", "-000001-12-31T23:59:59.999999Z", "2024-13-45T25:61:61",
      "99999999999999999999999999999999999999", "-9223372036854775808", "9223372036854775808", "0xFFFFFFFFFFFFFFFFFFFF",
      "DAILY", "minute", "REALTIME", "GBp", "UNDERVALUED", "\u00A07" /* a no-break space, then 7 */, "\xE2\x80\xA8", "é", "\xF0\x9F\x87\xAC",
  };
  if (chance(70)) return kTexts[below(static_cast<int>(std::size(kTexts)))];
  std::string s;
  const int n = below(24);
  static const char kAlphabet[] = "0123456789+-.eExXabcdefTZ:, ";
  for (int i = 0; i < n; ++i) s.push_back(kAlphabet[below(static_cast<int>(sizeof kAlphabet - 1))]);
  return s;
}

Json Generator::value(int depth) {
  // At depth 0 the draw stops at 8, which leaves out the list (9) and object (10) cases and so
  // ends the recursion.
  switch (below(depth > 0 ? 11 : 9)) {
    case 0:
      return nullptr;
    case 1:
      return chance(50);
    case 2:
      return static_cast<std::int64_t>(static_cast<std::int64_t>(next()) - (1LL << 31));
    case 3: {
      static const std::int64_t kInts[] = {0, 1, -1, 50, 99, 1200, std::numeric_limits<std::int64_t>::max(),
                                           std::numeric_limits<std::int64_t>::min()};
      return kInts[below(8)];
    }
    case 4:
      // Lands in the top 2^32 values of the unsigned range, beyond what a signed 64-bit integer
      // holds.
      return std::numeric_limits<std::uint64_t>::max() - next();
    case 5: {
      static const double kReals[] = {0.0, -0.0, 0.5, 1200.0, 12.9, -12.9, 1e21, 1e-7, 1e308, -1e308, 6.5, 2.45e12};
      return kReals[below(12)];
    }
    case 6:
      return static_cast<double>(static_cast<std::int32_t>(next())) / 1000.0;
    case 7:
    case 8:
      return trickyText();
    case 9: {
      Json list = Json::array();
      const int n = below(4);
      for (int i = 0; i < n; ++i) list.push_back(value(depth - 1));
      return list;
    }
    default: {
      Json obj = Json::object();
      const int n = below(4);
      static const char *const kKeys[] = {"key", "label", "upper", "average", "median", "x", "value", "percentage"};
      for (int i = 0; i < n; ++i) obj[kKeys[below(8)]] = value(depth - 1);
      return obj;
    }
  }
}

// Follows one random path down and changes a single place, leaving the siblings as they were.
// Null, booleans, empty containers and containers reached at depth 0 fall through to a fresh
// value.
Json Generator::mutateValue(const Json &v, int depth) {
  if (chance(40)) return value(depth);
  if (v.is_object() && depth > 0 && !v.empty()) {
    Json out = v;
    auto it = out.begin();
    std::advance(it, below(static_cast<int>(out.size())));
    *it = mutateValue(*it, depth - 1);
    return out;
  }
  if (v.is_array() && depth > 0 && !v.empty()) {
    Json out = v;
    const auto i = static_cast<std::size_t>(below(static_cast<int>(out.size())));
    out[i] = mutateValue(out[i], depth - 1);
    return out;
  }
  if (v.is_number()) return v.dump();      // the same number as text
  if (v.is_string()) return trickyText();  // other text
  return value(depth);
}

Json Generator::mutate(const Json &seed) {
  if (!seed.is_object() || chance(3)) return value(3);
  Json out = seed;
  const int edits = 1 + below(4);
  for (int e = 0; e < edits; ++e) {
    // Earlier edits can erase the last member. Adding one then is required, since below(0) would
    // divide by zero.
    if (out.empty() || chance(15)) {
      out[trickyText()] = value(2);
      continue;
    }
    auto it = out.begin();
    std::advance(it, below(static_cast<int>(out.size())));
    switch (below(4)) {
      case 0:
        out.erase(it);
        break;
      case 1:
        *it = nullptr;
        break;
      default:
        *it = mutateValue(*it, 3);
        break;
    }
  }
  return out;
}

std::string Generator::mutateText(const std::string &text) {
  std::string s = text;
  const int edits = 1 + below(3);
  static const char kBytes[] = "{}[]\",:0123456789-+.eE \\ntrufalse\xC3\xFF";
  // The empty check also protects below from 0: a cut at position 0 leaves no text and ends the
  // edits.
  for (int e = 0; e < edits && !s.empty(); ++e) {
    const auto pos = static_cast<std::size_t>(below(static_cast<int>(s.size())));
    switch (below(4)) {
      case 0:
        s.erase(pos, 1 + static_cast<std::size_t>(below(8)));
        break;
      case 1:
        s.insert(pos, 1, kBytes[below(static_cast<int>(sizeof kBytes - 1))]);
        break;
      case 2:
        s[pos] = kBytes[below(static_cast<int>(sizeof kBytes - 1))];
        break;
      default:
        s.resize(pos);
        break;
    }
  }
  return s;
}

}  // namespace tarvolo::fuzz
