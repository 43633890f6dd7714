/*
 * Rules behind the home page: they clean and rank rows, flatten sectors for the treemap, judge
 * market hours and staleness, and turn figures into card texts. No state is kept between calls,
 * and the current time comes in as an argument. Missing figures travel as empty optionals and end
 * as no result, as "N/A" or as a neutral default. nearMovingAverageRows builds on sanitizeRows and
 * cacheKey on normalizeScope, so a change in the inner rule reaches the outer one too.
 */
#include "features/home/models/home_rules.h"

#include "models/common/number_text.h"
#include "utils/finance/currency_format.h"
#include "utils/formatting/number_format.h"

#include <QSet>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace tarvolo::home {

MarketRows sanitizeRows(const std::vector<MarketRow> &raw) {
  MarketRows out;
  QSet<QString> seen;
  for (const MarketRow &row : raw) {
    const QString t = row.ticker.trimmed();
    if (t.isEmpty()) continue;
    const QString upper = t.toUpper();
    if (seen.contains(upper)) continue;
    seen.insert(upper);
    out.append(row);
  }
  return out;
}

std::optional<double> toNumber(const Json &value) { return parseMarketNumber(JsonView::of(value)); }

MarketRows nearMovingAverageRows(const std::vector<MarketRow> &raw, MaSide side, int period) {
  MarketRows out;
  for (MarketRow row : sanitizeRows(raw)) {
    const std::optional<double> average = row.movingAverage(period);
    if (!row.price || !average || *average == 0) continue;
    const double pct = (*row.price - *average) / *average * 100;
    // Written as negations so that a NaN percentage is dropped too. A price of 110 over an average
    // of 100 gives 10 and counts as above; a price equal to its average gives 0 and is on neither
    // side.
    if (side == MaSide::above ? !(pct > 0) : !(pct < 0)) continue;
    (period == 200 ? row.percentFromMA200 : row.percentFromMA50) = pct;
    row.percentFromMA = pct;
    out.append(std::move(row));
  }
  std::stable_sort(out.begin(), out.end(), [&](const MarketRow &a, const MarketRow &b) {
    const double x = a.percentFromMovingAverage(period).value_or(0), y = b.percentFromMovingAverage(period).value_or(0);
    return side == MaSide::above ? x > y : x < y;
  });
  return out;
}

QList<TreemapNode> flattenSectors(const QList<SectorPerformance> &sectors) {
  QList<TreemapNode> out;
  for (const SectorPerformance &sector : sectors) {
    const auto addCompany = [&](const MarketRow &company, const std::optional<QString> &industry) {
      const double v = company.value.value_or(0);
      // A missing, zero, negative or non-finite value gets 1,000,000, so the company still has an
      // area to draw.
      out.append(TreemapNode{company.name.value_or(QString()), v > 0 && std::isfinite(v) ? v : 1000000.0, sector.name, industry,
                             company.secondaryValue});
    };
    // Once a sector has industries, its own company list is passed over, so a company named in
    // both is not added a second time.
    if (!sector.industries.empty()) {
      for (const IndustryPerformance &industry : sector.industries)
        for (const MarketRow &c : industry.companies) addCompany(c, industry.name);
    } else {
      for (const MarketRow &c : sector.companies) addCompany(c, std::nullopt);
    }
  }
  return out;
}

QString normalizeScope(const QString &scope) {
  return scope.trimmed().toLower() == QLatin1String("global") ? QStringLiteral("global") : QStringLiteral("us");
}

QString cacheKey(const QString &scope) { return QStringLiteral("market-scope-v2:") + normalizeScope(scope); }

bool isMarketHours(const QDateTime &utc) {
  const QDateTime ny = utc.toTimeZone(QTimeZone(QByteArrayLiteral("America/New_York")));
  const int day = ny.date().dayOfWeek();
  if (day == Qt::Saturday || day == Qt::Sunday) return false;
  const QTime t = ny.time();
  return t >= QTime(9, 30) && t < QTime(16, 0);
}

bool isStale(const QDateTime &loaded, const QDateTime &now) {
  const qint64 seconds = loaded.secsTo(now);
  // The clock at `now` picks the limit, not the one at `loaded`. Integer division drops the rest:
  // in market hours 359 seconds give 5 and are not stale, 360 give 6 and are.
  return isMarketHours(now) ? seconds / 60 > 5 : seconds / 3600 > 1;
}

QString rsiText(const MarketRow &row) { return row.rsi ? formatFixed(*row.rsi, 1) : QStringLiteral("N/A"); }

QString changeText(std::optional<double> change) {
  if (!change) return QStringLiteral("N/A");
  return formatPercent(change, {.decimals = 2, .sign = Sign::exceptZero});
}

QString volumeText(std::optional<double> volume) { return formatCompactNumber(volume); }

QString ratioText(std::optional<double> ratio) { return formatRatio(ratio, 1); }


std::optional<double> periodReturn(const QList<DatedValue> &items, int days, const QDateTime &now) {
  if (items.isEmpty()) return std::nullopt;
  const double latest = items.last().value;
  if (latest == 0) return std::nullopt;
  const QDateTime cutoff = now.addSecs(-qint64(days) * 24 * 3600);
  // Walks from the newest back, so the first item at or before the cutoff is the closest one. With
  // 100 eight days ago, 104 five days ago and 110 now, 7 days skip 104 and give (110 - 100) / 100
  // * 100 = 10. If the latest item is itself older than the cutoff, it is its own reference and
  // the result is 0.
  for (auto it = items.crbegin(); it != items.crend(); ++it) {
    if (it->date <= cutoff) {
      if (it->value == 0) return std::nullopt;
      return (latest - it->value) / it->value * 100;
    }
  }
  return std::nullopt;
}

namespace {
QString signedPercent(double v) { return formatPercent(v, {.decimals = 2, .sign = Sign::exceptZero}); }
}  // namespace

RowMetric rowMetric(const MarketRow &row, const QString &key, int tab) {
  RowMetric m;
  if (key == QLatin1String("overboughtOversold")) {
    m.label = QStringLiteral("RSI:");
    const std::optional<double> rsi = row.rsi;
    m.value = rsi ? formatFixed(*rsi, 2) : QStringLiteral("N/A");
    // A missing RSI counts as 50, which falls in neither band and leaves the default tone and
    // alpha.
    const double r = rsi.value_or(50);
    // Above 70 the alpha grows in steps of 5 points: 72 gives 0.4, 75 gives 0.6 and 85 gives 1.0.
    // Below 30 mirrors it, with 25 giving 0.6; exactly 70 or 30 stays neutral.
    if (r > 70) m.tone = -1, m.alpha = r < 75 ? 0.4 : r < 80 ? 0.6 : r < 85 ? 0.8 : 1.0;
    else if (r < 30) m.tone = 1, m.alpha = r > 25 ? 0.4 : r > 20 ? 0.6 : r > 15 ? 0.8 : 1.0;
  } else if (key == QLatin1String("gainersLosers")) {
    m.label = QStringLiteral("Change:");
    const double v = row.changePercent ? *row.changePercent : row.change.value_or(0);
    m.value = signedPercent(v);
    m.tone = v > 0 ? 1 : v < 0 ? -1 : 0;
  } else if (key == QLatin1String("52week")) {
    m.label = QStringLiteral("52W Return:");
    const double v = row.return52Week.value_or(0);
    m.value = signedPercent(v);
    m.tone = v > 0 ? 1 : v < 0 ? -1 : 0;
  } else if (key == QLatin1String("volumes")) {
    m.label = QStringLiteral("Volume:");
    if (row.volumeRatio) {
      m.value = ratioText(*row.volumeRatio);
    } else {
      m.value = volumeText(row.volume.value_or(0));
    }
    const double ratio = row.volumeRatio.value_or(1.0);
    m.tone = ratio > 2 ? 1 : ratio < 0.5 ? -1 : 0;
  } else if (key == QLatin1String("movingAverages50") || key == QLatin1String("movingAverages200")) {
    m.label = tab == 0 ? QStringLiteral("Above MA:") : QStringLiteral("Below MA:");
    const int period = key == QLatin1String("movingAverages50") ? 50 : 200;
    // The sign is dropped because the label already tells the side: -3.2 reads "3.20%" after
    // "Below MA:".
    m.value = formatPercent(std::abs(row.percentFromMovingAverage(period).value_or(0)), {.decimals = 2});
    m.tone = tab == 0 ? 1 : -1;
  }
  return m;
}

QString rowPriceText(const MarketRow &row) {
  if (!row.price) return QStringLiteral("N/A");
  const double price = *row.price;
  // Below 1, three decimals keep small prices apart, such as 0.412 and 0.414; from 1 on the
  // currency formatter decides.
  return formatCurrency(price, {.currencyCode = row.currency, .decimalDigits = price < 1 ? std::optional<int>(3) : std::nullopt});
}

}  // namespace tarvolo::home
