/*
 * Maps a bucket's age to the time resolution it is kept at, using an ordered table of tiers. Both
 * the lookup and the bucket estimate walk that table front to back, so they rely on maxAge rising
 * from one tier to the next.
 */
#include "features/heatmap/engine/retention_config.h"

namespace tarvolo {

using std::chrono::milliseconds;
using std::chrono::seconds;

namespace {
QString durationText(milliseconds d) {
  // Whole seconds lose their milliseconds: 5000 gives 5s, while 1500 stays 1500ms.
  if (d.count() % 1000 == 0) return QString::number(d.count() / 1000) + QLatin1Char('s');
  return QString::number(d.count()) + QStringLiteral("ms");
}
}  // namespace

QString RetentionTier::toString() const {
  return QStringLiteral("RetentionTier(maxAge: ") + durationText(maxAge) + QStringLiteral(", bucket: ") +
         durationText(bucketDuration) + QStringLiteral(", downsample: ") + QString::number(downsample) + QLatin1Char(')');
}

const RetentionConfig &RetentionConfig::standard() {
  static const RetentionConfig config{{
                                          {seconds(600), seconds(1), 1},
                                          {seconds(3600), seconds(5), 5},
                                          {seconds(14400), seconds(30), 6},
                                          {seconds(36000), seconds(60), 2},
                                      },
                                      50000};
  return config;
}

std::int64_t RetentionConfig::estimatedBuckets() const {
  std::int64_t total = 0;
  std::int64_t previous = 0;
  for (const RetentionTier &tier : tiers) {
    // A tier counts only the ages past the previous tier's limit. The standard table gives 600/1 +
    // 3000/5 + 10800/30 + 21600/60 = 600 + 600 + 360 + 360.
    if (tier.bucketDuration.count() > 0) total += (tier.maxAge.count() - previous) / tier.bucketDuration.count();
    previous = tier.maxAge.count();
  }
  return total;
}

const RetentionTier &RetentionConfig::tierFor(std::int64_t ageMs) const {
  for (const RetentionTier &tier : tiers)
    if (tier.maxAge.count() >= ageMs) return tier;
  // Ages past the last limit end here; back() needs at least one tier.
  return tiers.back();
}

QString RetentionConfig::toString() const {
  QString text = QStringLiteral("RetentionConfig(\n");
  for (std::size_t i = 0; i < tiers.size(); ++i)
    text += QStringLiteral("  Tier ") + QString::number(i) + QStringLiteral(": ") + tiers[i].toString() + QLatin1Char('\n');
  text += QStringLiteral("  Estimated buckets: ") + QString::number(estimatedBuckets()) + QStringLiteral("\n)");
  return text;
}

}  // namespace tarvolo
