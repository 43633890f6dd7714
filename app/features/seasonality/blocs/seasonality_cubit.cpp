/*
 * Loads daily candles for one company and up to two peers, then reduces them to date-and-close
 * series and to percentage paths per calendar year. A load emits Loading, lets findPeers choose
 * the peers, fetches through gatherSeasonality and ends by emitting Loaded or Error. Both derived
 * forms travel inside the Loaded state, so changePeriod only swaps the period key there and
 * fetches nothing.
 */
#include "features/seasonality/blocs/seasonality_cubit.h"

#include "services/analytics/ticker_interest_tracker.h"
#include "utils/async/stop_scope.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace tarvolo {

QMap<QString, DailyCloses> dailyClosesByTicker(const QMap<QString, SeasonalityCandles> &candlesByTicker) {
  QMap<QString, DailyCloses> out;
  for (auto it = candlesByTicker.begin(); it != candlesByTicker.end(); ++it) out.insert(it.key(), dailyClosesOf(it.value()));
  return out;
}

// Each path starts at 0 and is measured from its year's first close: closes of 100, 110 and 95
// become 0, 10 and -5. A ticker without closes gets no entry at all, so readers must expect a
// missing key.
QMap<QString, YearlyPaths> groupClosesByYear(const QMap<QString, DailyCloses> &closesByTicker) {
  QMap<QString, YearlyPaths> out;
  for (auto it = closesByTicker.begin(); it != closesByTicker.end(); ++it) {
    const DailyCloses &closes = it.value();
    if (closes.isEmpty()) continue;
    // The series is in date order, so each year is one run of it.
    YearlyPaths paths;
    // This relies on the date order from dailyClosesOf: if a year came up in two separate runs,
    // the later insert would replace the earlier path.
    for (qsizetype i = 0; i < closes.size();) {
      const int year = closes[i].year;
      qsizetype end = i;
      while (end < closes.size() && closes[end].year == year) ++end;
      const double base = closes[i].close;
      // The base is the divisor, so a year whose first close is zero or negative is left out.
      if (base > 0) {
        QList<double> path;
        path.reserve(end - i);
        for (qsizetype k = i; k < end; ++k) path.push_back((closes[k].close - base) / base * 100);
        paths.insert(year, std::move(path));
      }
      i = end;
    }
    out.insert(it.key(), paths);
  }
  return out;
}

QMap<QString, YearlyPaths> groupCandlesByYear(const QMap<QString, SeasonalityCandles> &candlesByTicker) {
  return groupClosesByYear(dailyClosesByTicker(candlesByTicker));
}

const QStringList &SeasonalityCubit::benchmarkTickers() {
  static const QStringList tickers = {QStringLiteral("SPY"), QStringLiteral("IWM"), QStringLiteral("QQQ")};
  return tickers;
}

SeasonalityCubit::SeasonalityCubit(std::shared_ptr<SeasonalityService> service, QObject *parent)
    : SafeCubit(SeasonalityInitial{}, parent), service_(service ? std::move(service) : std::make_shared<SeasonalityService>()) {}

// A benchmark is compared with the other two benchmarks. Another company is matched by sector,
// then by industry, then against all companies by market cap, moving on whenever a step finds
// fewer than two.
QCoro::Task<QList<Company>> SeasonalityCubit::findPeers(QString ticker, Company company) {
  // The local copy keeps the service alive while the coroutine is suspended, without reading the
  // member again afterwards.
  const std::shared_ptr<SeasonalityService> service = service_;
  if (benchmarkTickers().contains(ticker)) {
    QStringList others = benchmarkTickers();
    others.removeAll(ticker);
    co_return co_await service->getCompaniesByTickers(others);
  }
  const QList<Company> all = co_await service->getAllCompanies();
  QList<Company> candidates;
  if (company.sector) {
    for (const Company &c : all)
      if (c.ticker != ticker && c.sector && *c.sector == *company.sector) candidates.push_back(c);
  }
  // A single sector match is dropped here, not topped up, so both peers come from the same rule.
  if (candidates.size() < 2 && company.industry) {
    candidates.clear();
    for (const Company &c : all)
      if (c.ticker != ticker && c.industry && *c.industry == *company.industry) candidates.push_back(c);
  }
  if (candidates.size() < 2) {
    candidates.clear();
    for (const Company &c : all)
      if (c.ticker != ticker) candidates.push_back(c);
    // A missing market cap counts as 0 and sorts last; equal caps keep the service's order.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Company &a, const Company &b) {
      return a.marketCap.value_or(BigInt(0)) > b.marketCap.value_or(BigInt(0));
    });
  }
  if (candidates.size() > 2) candidates.resize(2);
  co_return candidates;
}

namespace {

// What one load gathers: the peers, then the candles of the company and of
// each peer, in that order.
struct SeasonalityGathered {
  QList<Company> peers;
  QStringList tickers;
  QMap<QString, SeasonalityCandles> candlesByTicker;
};

// Takes everything by value, so the running fetch holds no reference to the cubit. The stop token
// is checked before each ticker, which lets a stopped load skip the tickers still to come.
QCoro::Task<SeasonalityGathered> gatherSeasonality(std::shared_ptr<SeasonalityService> service, QString ticker,
                                                   QCoro::Task<QList<Company>> peers, std::stop_token stop) {
  SeasonalityGathered out;
  out.peers = co_await std::move(peers);
  out.tickers = QStringList{ticker};
  for (const Company &p : out.peers) out.tickers.push_back(p.ticker);
  for (const QString &t : out.tickers) {
    throwIfStopped(stop);
    const auto fetch = [&] { return service->getDailyCandles(t); };
    out.candlesByTicker.insert(t, co_await startUnder(stop, fetch));
  }
  co_return out;
}

}  // namespace

QCoro::Task<> SeasonalityCubit::load(QString ticker, Company company) {
  emit(SeasonalityLoading{});
  const std::shared_ptr<SeasonalityService> service = service_;
  const auto start = [this, service, ticker, company](std::stop_token stop) {
    return gatherSeasonality(service, ticker, findPeers(ticker, company), stop);
  };
  const auto apply = [this, ticker, company](SeasonalityGathered got) {
    // Only the company's own candles decide failure. A peer with an empty series still leads to
    // Loaded and merely lacks yearly paths.
    if (got.candlesByTicker.isEmpty() || (got.candlesByTicker.contains(ticker) && got.candlesByTicker.value(ticker).isEmpty())) {
      emit(SeasonalityError{QStringLiteral("No historical data available for ") + ticker +
                            QStringLiteral(". Please try another company.")});
      return;
    }
    // The close series is built once, used for the yearly paths and then stored in the state for
    // the charts.
    const QMap<QString, DailyCloses> closes = dailyClosesByTicker(got.candlesByTicker);
    const QMap<QString, YearlyPaths> yearly = groupClosesByYear(closes);
    emit(SeasonalityLoaded{ticker, company, got.peers, got.candlesByTicker, yearly, QStringLiteral("3y"), got.tickers, closes});
    TickerInterestTracker().track(ticker, TickerInterestSource::seasonality, QStringLiteral("seasonality_screen"));
  };
  const auto fail = [this](const LoadError &e) { emit(SeasonalityError{QStringLiteral("Failed to load seasonality data: ") + e.userText}); };
  LoadFailure how(QStringLiteral("Failed to load seasonality data: "));
  (void)co_await loadOn(kLoadLane, start, apply, fail, std::move(how));
}

// Does nothing unless data is loaded, since the other states have no period to change.
void SeasonalityCubit::changePeriod(const QString &period) {
  const auto *loaded = std::get_if<SeasonalityLoaded>(&state());
  if (!loaded) return;
  SeasonalityLoaded next = *loaded;
  next.selectedPeriod = period;
  emit(std::move(next));
}

}  // namespace tarvolo
