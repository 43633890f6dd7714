/*
 * Turns a window of time and price into tile identities: positions on a fixed grid, and text keys
 * that also carry a hash of the data and the quantised colour maximum. Buckets are hashed in small
 * mixing steps, a few buckets of a column are sampled into one data hash, and key() joins the
 * parts, so a change in one of them leads to a new cache entry. fromKey() reads a key back when a
 * rendered tile returns. The functions keep no state between calls, so equal input gives equal
 * keys.
 */
#include "features/heatmap/painters/tile_config.h"

#include <QHash>
#include <QStringList>

#include <cmath>
#include <cstdio>
#include <limits>

namespace tarvolo {

namespace {
constexpr int kMask29 = (1 << 29) - 1;
constexpr double kLn10 = 2.302585092994046;

// The % operator keeps the sign of the dividend, so a negative remainder is lifted into the range
// 0 to 2^29 - 1: -1 becomes 536870911.
std::int64_t mod29(std::int64_t v) {
  const std::int64_t m = std::int64_t(1) << 29;
  std::int64_t r = v % m;
  return r < 0 ? r + m : r;
}

std::int64_t roundHalfAway(double v) { return static_cast<std::int64_t>(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5)); }

// Rounds toward minus infinity where integer division rounds toward zero, so negative times fall
// in the right column: -1500 over 1000 gives -2, not -1.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}
}  // namespace

QString toPrecision12(double value) {
  if (std::isnan(value)) return QStringLiteral("NaN");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
  // Negative zero compares equal too, so both zeros share one text in the keys.
  if (value == 0.0) return QStringLiteral("0.00000000000");
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.11e", value);
  // The exponent of the rounded value decides the notation.
  const char *e = std::strchr(buffer, 'e');
  const int exponent = e ? std::atoi(e + 1) : 0;
  if (exponent < -6 || exponent >= 12) {
    QString text = QString::fromLatin1(buffer);
    // ECMAScript writes "e+12" / "e-7" without leading zeros in the exponent.
    const qsizetype at = text.indexOf(QLatin1Char('e'));
    const QString mantissa = text.left(at);
    const QString sign = exponent < 0 ? QStringLiteral("-") : QStringLiteral("+");
    return mantissa + QLatin1Char('e') + sign + QString::number(std::abs(exponent));
  }
  // Twelve digits in total: 101.25 has exponent 2, so 9 decimals follow and the text is
  // 101.250000000.
  std::snprintf(buffer, sizeof buffer, "%.*f", 11 - exponent, value);
  return QString::fromLatin1(buffer);
}

QString TileConfig::key() const {
  return QString::number(startTimeMs) + QLatin1Char('|') + QString::number(endTimeMs) + QLatin1Char('|') +
         toPrecision12(minPrice) + QLatin1Char('|') + toPrecision12(maxPrice) + QLatin1Char('|') +
         QString::number(dataHash) + QLatin1Char('|') + QString::number(binFactor) + QLatin1Char('|') +
         QString::number(quantityKey);
}

QString TileConfig::positionKey() const {
  return QString::number(startTimeMs) + QLatin1Char('|') + QString::number(endTimeMs) + QLatin1Char('|') +
         toPrecision12(minPrice) + QLatin1Char('|') + toPrecision12(maxPrice) + QLatin1Char('|') +
         QString::number(binFactor);
}

// Width and height are not part of the key and keep their defaults. The prices come back rounded
// to 12 digits, so the result can differ from the original under ==, yet its key() gives the same
// text again.
std::optional<TileConfig> TileConfig::fromKey(const QString &key) {
  const QStringList parts = key.split(QLatin1Char('|'));
  if (parts.size() != 7) return std::nullopt;
  bool ok[7] = {};
  TileConfig config;
  config.startTimeMs = parts[0].toLongLong(&ok[0]);
  config.endTimeMs = parts[1].toLongLong(&ok[1]);
  config.minPrice = parts[2].toDouble(&ok[2]);
  config.maxPrice = parts[3].toDouble(&ok[3]);
  config.dataHash = parts[4].toInt(&ok[4]);
  config.binFactor = parts[5].toInt(&ok[5]);
  config.quantityKey = parts[6].toInt(&ok[6]);
  // NaN and the infinities are written as words, which toDouble does not read.
  auto special = [](const QString &text, double &out) {
    if (text == QLatin1String("NaN")) out = std::numeric_limits<double>::quiet_NaN();
    else if (text == QLatin1String("Infinity")) out = std::numeric_limits<double>::infinity();
    else if (text == QLatin1String("-Infinity")) out = -std::numeric_limits<double>::infinity();
    else return false;
    return true;
  };
  if (!ok[2]) ok[2] = special(parts[2], config.minPrice);
  if (!ok[3]) ok[3] = special(parts[3], config.maxPrice);
  for (bool b : ok)
    if (!b) return std::nullopt;
  return config;
}

bool TileConfig::operator==(const TileConfig &other) const {
  return startTimeMs == other.startTimeMs && endTimeMs == other.endTimeMs && minPrice == other.minPrice &&
         maxPrice == other.maxPrice && dataHash == other.dataHash && binFactor == other.binFactor &&
         quantityKey == other.quantityKey;
}

std::size_t qHash(const TileConfig &c, std::size_t seed) {
  return qHashMulti(seed, c.width, c.height, c.startTimeMs, c.endTimeMs, c.minPrice, c.maxPrice, c.dataHash, c.binFactor,
                    c.quantityKey);
}

// Quantising lets tiles survive small moves of the maximum: 12345 and 12349 both give 4123, as
// 123.45 and 123.49 round to 123 and the exponent adds 4000.
int quantityKey(double q) {
  if (!std::isfinite(q) || q <= 0.0) return 0;
  const int e = static_cast<int>(std::floor(std::log(q) / kLn10));
  double power = 1.0;
  if (e >= 0) {
    std::int64_t p = 1;
    // The stop at 18 factors keeps p in range, since 10^19 does not fit a signed 64-bit integer.
    for (int i = 0; i < e && i < 18; ++i) p *= 10;
    power = static_cast<double>(p);
  } else {
    power = std::pow(10.0, e);
  }
  const double m = q / power;
  return e * 1000 + static_cast<int>(roundHalfAway(m * 100.0));
}

int hashCombine(int h, std::int64_t v) {
  std::int64_t x = mod29(std::int64_t(h) + mod29(v));
  // The low 19 bits times 1024 stay below 2^29, so nothing overflows. After mod29 the value is
  // non-negative and under 2^29, and the xor with its own shift keeps it there, so it fits an int.
  x = mod29(x + (x % (std::int64_t(1) << 19)) * 1024);
  return static_cast<int>(x ^ (x >> 6));
}

int hashFinish(int h) {
  std::int64_t x = mod29(std::int64_t(h) + (std::int64_t(h) % (std::int64_t(1) << 26)) * 8);
  x = x ^ (x >> 11);
  return static_cast<int>(mod29(x + (x % (std::int64_t(1) << 14)) * 32768)) & kMask29;
}

// Both overloads must take the same steps in the same order, or a bucket's hash would depend on
// where it is stored. Quantities count to a thousandth: 1.2341 and 1.2344 both enter as 1234.
int bucketHash(const HeatmapBucket &bucket) {
  int h = static_cast<int>(mod29(bucket.timestampMs));
  h = hashCombine(h, bucket.durationMs);
  h = hashCombine(h, static_cast<std::int64_t>(bucket.priceBins.size()));
  const std::size_t n = std::min<std::size_t>(12, bucket.priceBins.size());
  for (std::size_t i = 0; i < n; ++i) {
    h = hashCombine(h, bucket.priceBins[i].bin);
    h = hashCombine(h, roundHalfAway(bucket.priceBins[i].quantity * 1000.0));
  }
  return h;
}

int bucketHash(const TypedBucketBuffer &buffer, int index) {
  int h = static_cast<int>(mod29(buffer.timestampMsAt(index)));
  h = hashCombine(h, buffer.durationMsAt(index));
  const TypedBucketBuffer::BinsView bins = buffer.binsView(index);
  h = hashCombine(h, static_cast<std::int64_t>(bins.size()));
  const std::size_t n = std::min<std::size_t>(12, bins.size());
  for (std::size_t i = 0; i < n; ++i) {
    h = hashCombine(h, bins.bins[i]);
    h = hashCombine(h, roundHalfAway(static_cast<double>(bins.quantities[i]) * 1000.0));
  }
  return h;
}

namespace {
template <class HashAt>
int sampledHash(int count, HashAt hashAt) {
  if (count <= 0) return 0;
  const int n = std::min(5, count);
  int h = count;
  for (int i = 0; i < n; ++i) {
    // Spreads the samples evenly, with the first and the last bucket among them: 20 buckets give
    // 0, 4, 9, 14 and 19. A single bucket is handled apart because n - 1 would be a zero divisor.
    const int index = n == 1 ? 0 : (i * (count - 1)) / (n - 1);
    h = hashCombine(h, hashAt(index));
  }
  return hashFinish(h);
}
}  // namespace

int columnDataHash(const TypedBucketBuffer &buffer, int first, int last) {
  if (last < first) return 0;
  return sampledHash(last - first + 1, [&](int i) { return bucketHash(buffer, first + i); });
}

int columnDataHash(const std::vector<HeatmapBucket> &buckets) {
  return sampledHash(static_cast<int>(buckets.size()), [&](int i) { return bucketHash(buckets[std::size_t(i)]); });
}

// On refusal the counts stay 0 although the spans may already be set, so callers must test
// isEmpty() before using the other fields.
TileGrid tileGridFor(std::int64_t startTimeMs, std::int64_t endTimeMs, double minPrice, double maxPrice, int widthPx,
                     int heightPx, double tickSize, int binFactor, int maxTiles) {
  TileGrid grid;
  const double priceSpan = maxPrice - minPrice;
  // The negated comparison turns away a NaN span as well as zero and negative ones.
  if (widthPx <= 0 || heightPx <= 0 || endTimeMs <= startTimeMs || !(priceSpan > 0.0) || !std::isfinite(priceSpan))
    return grid;
  if (!(tickSize > 0.0) || !std::isfinite(tickSize)) tickSize = 0.01;
  binFactor = std::max(1, binFactor);
  const double msPerPx = static_cast<double>(endTimeMs - startTimeMs) / widthPx;
  std::int64_t columnSpan = 1000;
  // Ten minutes over 1000 pixels is 600 ms per pixel, so a tile needs 153600 ms; doubling from
  // 1000 passes 128000 and stops at 256000, about 427 pixels.
  while (static_cast<double>(columnSpan) < kHeatmapTileSide * msPerPx && columnSpan < (std::int64_t(1) << 50))
    columnSpan *= 2;
  const double pricePerPx = priceSpan / heightPx;
  double rowSpan = tickSize * binFactor;
  for (int i = 0; i < 200 && rowSpan < kHeatmapTileSide * pricePerPx; ++i) rowSpan *= 2;
  if (!(rowSpan > 0.0) || !std::isfinite(rowSpan)) return grid;
  grid.columnSpanMs = columnSpan;
  grid.rowSpan = rowSpan;
  grid.firstColumn = floorDiv(startTimeMs, columnSpan);
  // The window's end is exclusive: with columns of 256000 ms, an end of 512000 still belongs to
  // column 1 and opens no column 2. The ceil and minus 1 below do the same for the prices.
  const std::int64_t lastColumn = floorDiv(endTimeMs - 1, columnSpan);
  const double firstRow = std::floor(minPrice / rowSpan);
  const double lastRow = std::ceil(maxPrice / rowSpan) - 1;
  // Tested while the indexes are still doubles, before their conversion to integers; the limit
  // also lies within the range where a double holds whole numbers exactly.
  if (!std::isfinite(firstRow) || !std::isfinite(lastRow) || std::abs(firstRow) > 1e15) return grid;
  const std::int64_t columns = lastColumn - grid.firstColumn + 1;
  const std::int64_t rows = static_cast<std::int64_t>(lastRow - firstRow) + 1;
  if (columns <= 0 || rows <= 0 || columns * rows > maxTiles) return grid;
  grid.firstRow = static_cast<std::int64_t>(firstRow);
  grid.columns = static_cast<int>(columns);
  grid.rows = static_cast<int>(rows);
  return grid;
}

}  // namespace tarvolo
