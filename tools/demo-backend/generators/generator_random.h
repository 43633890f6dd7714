#pragma once

// Small helpers the demo generators share: seeded engines, draws, rounding,
// identifiers and UTC midnights.

#include "models/common/date_time.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <random>

namespace tarvolo::demo::gen {

// An engine for one purpose of one seed: the same pair always gives the same sequence.
inline std::mt19937 seededRandom(std::uint64_t seed, std::uint32_t purpose) {
  std::seed_seq seq{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32), purpose};
  return std::mt19937(seq);
}
// The same for one key as well (a ticker): each key its own sequence; an
// empty key gives the sequence of the seed and purpose alone.
inline std::mt19937 seededRandom(std::uint64_t seed, std::uint32_t purpose, const QString &key) {
  if (key.isEmpty()) return seededRandom(seed, purpose);
  std::uint32_t hash = 2166136261u;  // FNV-1a over the UTF-16 units: the same on every run and platform
  for (const QChar ch : key) {
    hash ^= ch.unicode();
    hash *= 16777619u;
  }
  std::seed_seq seq{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32), purpose, hash};
  return std::mt19937(seq);
}

inline double uniform(std::mt19937 &random, double low, double high) {
  return std::uniform_real_distribution<double>(low, high)(random);
}
inline int uniformInt(std::mt19937 &random, int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
inline bool chance(std::mt19937 &random, double p) { return std::bernoulli_distribution(p)(random); }

inline double cents(double v) { return std::round(v * 100.0) / 100.0; }
inline double round4(double v) { return std::round(v * 10000.0) / 10000.0; }

// "<prefix>-<seed>-<n>".
inline QString indexedId(const char *prefix, std::uint64_t seed, int n) {
  return QStringLiteral("%1-%2-%3").arg(QLatin1String(prefix)).arg(seed).arg(n);
}

// UTC midnight `days` before `now`, the time the backend stamps filings with.
inline DateTime utcMidnightBefore(const DateTime &now, int days) {
  DateTimeFields f = now.toUtc().fields();
  f.hour = f.minute = f.second = f.microsecond = 0;
  return DateTime::fromUtcFields(f).addDays(-days);
}

}  // namespace tarvolo::demo::gen
