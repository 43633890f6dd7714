#include "features/correlation/correlation_results/services/correlation_results_service.h"

#include "environment/environment.h"
#include "services/api/api_client.h"
#include "services/company/analysis_service.h"
#include "services/company/company_service.h"
#include "services/market/market_data_service.h"
#include "style/series_palette.h"
#include "state/load_fallback.h"
#include "utils/async/stop_scope.h"
#include "utils/formatting/number_format.h"
#include "utils/logging/logger.h"

#include <algorithm>
#include <cmath>

namespace tarvolo {

namespace {

// The amount is worked out from volume and close: 1000 shares closing at 50 give 50000. Change and
// ratio are set to zero, not to a day-to-day difference.
ChartCandles chartCandlesOf(const std::vector<Candle> &candles) {
  ChartCandles out;
  out.reserve(qsizetype(candles.size()));
  for (const Candle &c : candles) {
    ChartCandle chart = toChartCandle(c);
    chart.amount = chart.volume * chart.close;
    chart.change = 0;
    chart.ratio = 0;
    out.push_back(chart);
  }
  return out;
}

QString percentText(double value, int decimals) { return formatPercent(value, {.decimals = decimals}); }

}  // namespace

CorrelationResultsService::CorrelationResultsService()
    : analysis_(std::make_unique<AnalysisService>()),
      market_(std::make_unique<MarketDataService>()),
      companies_(CompanyService::instance()) {}

// Defined here because deleting through unique_ptr needs the complete service types, which this
// file includes.
CorrelationResultsService::~CorrelationResultsService() = default;

QStringList CorrelationResultsService::getDefaultTickers() {
  return {QStringLiteral("TLT"), QStringLiteral("SPY"), QStringLiteral("QQQ"), QStringLiteral("IWM"),
          QStringLiteral("DIA"), QStringLiteral("USO"), QStringLiteral("GLD"), QStringLiteral("VIX"),
          QStringLiteral("EEM"), QStringLiteral("EFA")};
}

void CorrelationResultsService::trackScreenOpen() const {
  Environment::instance().trackScreenOpen(QStringLiteral("Correlation Results"));
}

void CorrelationResultsService::trackAnalysis(int correlationsFound, const QString &strategy, const QString &ticker,
                                              int tickerCount) const {
  Json properties = Json::object();
  properties["ticker"] = ticker.toStdString();
  properties["strategy"] = strategy.toStdString();
  properties["tickerCount"] = tickerCount;
  properties["correlationsFound"] = correlationsFound;
  Environment::instance().trackEvent(QStringLiteral("Correlation Analysis V2"), properties);
}

// Both ends of the 180-day range come from a single reading of the clock. The caller can't tell a
// failed request from one without candles, as both give an empty list.
QCoro::Task<ChartCandles> CorrelationResultsService::getMainGraphData(QString ticker) {
  const DateTime now = DateTime::now();
  auto fetch = valueOrNone(market_->getCandles(ticker, now.addDays(-180), now), QStringLiteral("Failed to get main graph data: "));
  const std::optional<std::vector<Candle>> candles = co_await std::move(fetch);
  co_return candles ? chartCandlesOf(*candles) : ChartCandles{};
}

// Tries three sources in turn: the first search hit, then a direct fetch, then a company made from
// the ticker itself, so the caller gets a company even when requests fail. A failed search skips
// the direct fetch; just a successful but empty one leads to it.
QCoro::Task<Company> CorrelationResultsService::getCompanyData(QString ticker) {
  // Read before the first suspension and handed on by startUnder(), so the second request, started
  // after an await, still belongs to the same run.
  const std::stop_token stop = currentStopToken();
  const QString failed = QStringLiteral("Failed to update company data: ");
  auto search = valueOrNone(companies_.searchCompanies(ticker), failed);
  const std::optional<CompanyList> found = co_await std::move(search);
  if (found && !found->isEmpty()) co_return found->front();
  if (found) {  // none found: the company itself
    throwIfStopped(stop);
    const auto fetch = [&] { return companies_.fetchCompany(ticker); };
    auto one = valueOrNone(startUnder(stop, fetch), failed);
    const std::optional<std::optional<Company>> company = co_await std::move(one);
    if (company && *company) co_return **company;
  }
  const DateTime now = DateTime::now();
  co_return Company::create(ticker, ticker, ticker, now, now);
}

// An empty list stands for a failed request, an answer without a correlations field, and an answer
// with no matches alike.
QCoro::Task<QList<Correlation>> CorrelationResultsService::getCorrelationData(QString secondTicker, QString strategy,
                                                                              QString ticker) {
  debugConsole(QStringLiteral("Getting correlation data for %1 vs %2 with strategy %3").arg(ticker, secondTicker, strategy));
  auto ask = valueOrNone(analysis_->getCorrelations(secondTicker, strategy, ticker), QStringLiteral("Failed to get correlation data: "));
  const std::optional<CorrelationAnswer> answer = co_await std::move(ask);
  QList<Correlation> out;
  if (!answer) co_return out;
  if (answer->correlations) out = QList<Correlation>(answer->correlations->begin(), answer->correlations->end());
  debugConsole(QStringLiteral("Received %1 correlations for %2 vs %3").arg(out.size()).arg(ticker, secondTicker));
  if (!out.isEmpty()) debugConsole(QStringLiteral("First correlation: ") + QString::fromStdString(out.front().toJson().dump()));
  co_return out;
}

// The dates enter the key in the form used for queries, so two times with the same query text
// share one cache entry.
QString CorrelationResultsService::rangeKey(const QString &ticker, const DateTime &start, const DateTime &end) {
  return ticker + u'|' + MarketDataService::queryDate(start) + u'|' + MarketDataService::queryDate(end);
}

// Draws the predicted growth as one candle that opens at 100. Growth of 5 gives close and high
// 105, low 100 and ratio 0.05; growth of -4 gives close and low 96, high 100 and ratio -0.04.
// `change` holds the growth in percent, which calculateStatistics() averages.
ChartCandle CorrelationResultsService::predictionCandle(const Correlation &c) {
  const double g = c.prediction_growth_percent;
  ChartCandle out;
  out.time = c.target_date.millisecondsSinceEpoch();
  out.open = 100;
  out.close = 100 + g;
  out.high = 100 + std::max(g, 0.0);
  out.low = 100 + std::min(g, 0.0);
  out.volume = 0;
  out.amount = 0;
  out.change = g;
  out.ratio = g / 100;
  return out;
}

// Makes one candle request per comparison ticker, wide enough for all its matches, instead of one
// per match. A cache passed in by the caller carries the answers over to the next call; without
// one, they last for this call only.
QCoro::Task<FutureData> CorrelationResultsService::buildFutureData(QList<Correlation> correlations,
                                                                   std::shared_ptr<RunCandleCache> cache) {
  const std::stop_token stop = currentStopToken();
  if (!cache) cache = std::make_shared<RunCandleCache>();
  // Groups by comparison ticker, in order of first appearance.
  struct Group {
    QString ticker;
    DateTime earliestStart;
    DateTime latestTarget;
  };
  std::vector<Group> groups;
  for (const Correlation &c : correlations) {
    auto it = std::find_if(groups.begin(), groups.end(), [&](const Group &g) { return g.ticker == c.second_ticker; });
    if (it == groups.end()) {
      groups.push_back({c.second_ticker, c.start_date, c.target_date});
    } else {
      if (c.start_date < it->earliestStart) it->earliestStart = c.start_date;
      if (c.target_date > it->latestTarget) it->latestTarget = c.target_date;
    }
  }
  FutureData out;
  for (const Group &group : groups) {
    // Matches from 10 January to 20 March and from 5 February to 1 April merge into 10 January to
    // 1 April, and the padding makes that 11 December to 1 May. A later match that widens the
    // range changes the key and so causes a new request.
    const DateTime start = group.earliestStart.addDays(-30);
    const DateTime end = group.latestTarget.addDays(30);
    const QString key = rangeKey(group.ticker, start, end);
    std::optional<ChartCandles> candles;
    // A null pointer means the range was never asked for; a pointer to an empty optional means it
    // was asked for and failed. Failures are stored below as well, so they are not requested again
    // with the same cache.
    if (const std::optional<ChartCandles> *kept = cache->find(key)) {
      candles = *kept;
    } else {
      // Checked before each request, so a superseded run stops here instead of going through the
      // remaining tickers.
      throwIfStopped(stop);
      const auto fetch = [&] { return market_->getCandles(group.ticker, start, end); };
      auto got = valueOrNone(startUnder(stop, fetch), QStringLiteral("Failed to get candles for %1: ").arg(group.ticker));
      const std::optional<std::vector<Candle>> fetched = co_await std::move(got);
      if (fetched) {
        candles = chartCandlesOf(*fetched);
        debugConsole(QStringLiteral("Got %1 candles for %2 from %3 to %4")
                         .arg(candles->size())
                         .arg(group.ticker, start.toIso8601String(), end.toIso8601String()));
      }
      cache->put(key, candles);
    }
    if (candles) out.correlationCandles.insert(group.ticker, *candles);
  }
  // One candle and one move per correlation, in the same order, so an index fits all three lists.
  // A match with both flags counts as bullish, and one with neither is in no direction list, so
  // the two directions may add up to less than the total.
  for (const Correlation &c : correlations) {
    const ChartCandle candle = predictionCandle(c);
    out.futureCandles.push_back(candle);
    out.moves.push_back(c.prediction_growth_percent);
    if (c.prediction_bullish) {
      out.bullishFutureCandles.push_back(candle);
    } else if (c.prediction_bearish) {
      out.bearishFutureCandles.push_back(candle);
    }
  }
  co_return out;
}

// An empty side gives 0 rather than a division by zero. A candle without a change adds 0 to the
// sum but still counts in the divisor.
CorrelationStatistics CorrelationResultsService::calculateStatistics(const ChartCandles &bullish,
                                                                     const ChartCandles &bearish,
                                                                     const QList<Correlation> &correlations) {
  const auto mean = [](const ChartCandles &candles) {
    if (candles.isEmpty()) return 0.0;
    double sum = 0;
    for (const ChartCandle &c : candles) sum += c.change.value_or(0);
    return sum / double(candles.size());
  };
  return {int(bullish.size()), int(bearish.size()), int(correlations.size()), mean(bullish), mean(bearish)};
}

QList<QColor> CorrelationResultsService::generateColors(int n) {
  QList<QColor> out;
  if (n <= 0) return out;
  out.reserve(n);
  constexpr int ring = style::series_palette::kHueRingSize;
  // On a ring of 360 steps, 4 lines take steps 0, 90, 180 and 270. As long as n does not exceed
  // the ring, no step is used twice.
  for (int i = 0; i < n; ++i) {
    // Hue i x 360 / n, taken as the ring's nearest step at or below it; more
    // lines than steps go round the ring again.
    const int step = n <= ring ? int((long long)i * ring / n) : i % ring;
    out.push_back(style::series_palette::kHueRing[step].toQColor());
  }
  return out;
}

// Gives non-empty bins in rising order of move. Percentages are shares of `total`, which may
// differ from the number of moves.
QList<HistogramBin> CorrelationResultsService::calculateHistogramData(const QList<double> &moves, int total) {
  QList<HistogramBin> entries;
  if (moves.isEmpty()) return entries;
  const auto [minIt, maxIt] = std::minmax_element(moves.begin(), moves.end());
  const double min = *minIt, max = *maxIt;
  debugConsole(QStringLiteral("Calculating histogram data for %1 moves").arg(moves.size()));
  debugConsole(QStringLiteral("Move range: %1% to %2%").arg(min).arg(max));
  const double share = total > 0 ? 100.0 / total : 0.0;
  // Moves this close get a single bin with 100 percent, whatever `total` is: 2.00 and 2.04 give
  // 1.95 to 2.09, labelled "2.0%".
  if (std::abs(max - min) < 0.1) {
    entries.push_back({min - 0.05, max + 0.05, int(moves.size()), 100, min, formatFixed(min, 1) + u'%'});
    return entries;
  }
  const double spread = max - min;
  const double w = spread < 2 ? 0.2 : spread < 5 ? 0.5 : spread < 10 ? 1 : spread < 20 ? 2 : 5;
  // Bounds are multiples of the width: moves from -3.2 to 4.1 spread over 7.3, so the width is 1
  // and the bounds are -4 and 5. The loop runs one bin past the last bound because bins exclude
  // their upper end; a highest move of exactly 5 would otherwise be lost.
  const double firstStart = std::floor(min / w) * w;
  const double lastStart = std::ceil(max / w) * w;
  // Counting sorts the moves once instead of a pass per bin; a bin's count
  // is the moves in [s, e) with the same accumulated bounds.
  std::vector<double> sorted(moves.begin(), moves.end());
  std::sort(sorted.begin(), sorted.end());
  for (double s = firstStart; s < lastStart + w;) {
    const double e = s + w;
    const auto lo = std::lower_bound(sorted.begin(), sorted.end(), s);
    const auto hi = std::lower_bound(lo, sorted.end(), e);
    const int count = int(hi - lo);
    if (count > 0) {
      QString lbl;
      if (w < 1) {
        lbl = percentText(s, 2) + QStringLiteral(" to ") + percentText(e, 2);
      } else if (s == firstStart) {
        lbl = QStringLiteral("< ") + percentText(e, 0);
      } else if (e >= lastStart) {
        lbl = QStringLiteral("> ") + percentText(s, 0);
      } else {
        lbl = percentText(s, 0) + QStringLiteral(" to ") + percentText(e, 0);
      }
      entries.push_back({s, e, count, count * share, (s + e) / 2, lbl});
    }
    s = e;
  }
  // Keeps the ten fullest bins and merges the rest into at most two, so no more than twelve
  // remain. The stable sort puts later bins last among equal counts, so a tie favours the higher
  // move.
  if (entries.size() > 15) {
    std::vector<int> byCount(std::size_t(entries.size()));
    for (int i = 0; i < int(entries.size()); ++i) byCount[std::size_t(i)] = i;
    std::stable_sort(byCount.begin(), byCount.end(),
                     [&](int a, int b) { return entries[a].count < entries[b].count; });
    std::vector<bool> kept(std::size_t(entries.size()), false);
    for (std::size_t i = byCount.size() - 10; i < byCount.size(); ++i) kept[std::size_t(byCount[i])] = true;
    QList<HistogramBin> result;
    std::optional<HistogramBin> negative, positive;
    for (int i = 0; i < int(entries.size()); ++i) {
      const HistogramBin &entry = entries[i];
      if (kept[std::size_t(i)]) {
        result.push_back(entry);
        continue;
      }
      std::optional<HistogramBin> &group = entry.move < 0 ? negative : positive;
      if (!group) {
        // The group starts as a copy of its first bin, so count and share carry over and just the
        // label changes.
        group = entry;
        group->lbl = entry.move < 0 ? QStringLiteral("Other negative") : QStringLiteral("Other positive");
      } else {
        // Merging -40 to -35 with one move and -20 to -15 with two gives -40 to -15, three moves
        // and a midpoint of -27.5. The range may span kept bins, but the count covers merged ones
        // alone.
        group->binStart = std::min(group->binStart, entry.binStart);
        group->binEnd = std::max(group->binEnd, entry.binEnd);
        group->count += entry.count;
        group->percentage += entry.percentage;
        group->move = (group->binStart + group->binEnd) / 2;
      }
    }
    if (negative) result.push_back(*negative);
    if (positive) result.push_back(*positive);
    // The groups were appended at the end, so sorting by midpoint puts them back in their place
    // along the axis.
    std::stable_sort(result.begin(), result.end(), [](const HistogramBin &a, const HistogramBin &b) { return a.move < b.move; });
    entries = std::move(result);
  }
  debugConsole(QStringLiteral("Generated %1 histogram bins with distribution:").arg(entries.size()));
  return entries;
}

}  // namespace tarvolo
