#pragma once

#include <QString>

#include <chrono>
#include <cstdint>
#include <vector>

namespace tarvolo {

// One tier of the heatmap's history: buckets up to `maxAge` old are kept at
// `bucketDuration`.
struct RetentionTier {
  std::chrono::milliseconds maxAge{0};
  std::chrono::milliseconds bucketDuration{0};
  int downsample = 1;  // this tier's bucket over the previous tier's (for the text form)

  QString toString() const;
};

// How old buckets lose time resolution: 1 s buckets for the last ten
// minutes, then 5 s up to an hour, 30 s up to four hours, 60 s up to ten.
struct RetentionConfig {
  std::vector<RetentionTier> tiers;
  int maxBuckets = 50000;

  static const RetentionConfig &standard();

  std::chrono::milliseconds maxAge() const { return tiers.empty() ? std::chrono::milliseconds(0) : tiers.back().maxAge; }
  std::chrono::milliseconds baseBucketDuration() const {
    return tiers.empty() ? std::chrono::milliseconds(1000) : tiers.front().bucketDuration;
  }
  // The buckets the tiers hold at one bucket per second (1920).
  std::int64_t estimatedBuckets() const;
  // The tier of a bucket `ageMs` old: the first whose maximum age is at or
  // above it, else the last.
  const RetentionTier &tierFor(std::int64_t ageMs) const;
  QString toString() const;
};

}  // namespace tarvolo
