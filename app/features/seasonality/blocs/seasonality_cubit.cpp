#include "features/seasonality/blocs/seasonality_cubit.h"

#include "features/seasonality/models/month_run.h"

#include "environment/environment.h"
#include "services/analytics/ticker_interest_tracker.h"
#include "utils/async/stop_scope.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace tarvolo {

QMap<QString, YearlyPaths> groupCandlesByYear(const QMap<QString, SeasonalityCandles> &candlesByTicker) {
  QMap<QString, YearlyPaths> out;
  for (auto it = candlesByTicker.begin(); it != candlesByTicker.end(); ++it) {
    if (it.value().isEmpty()) continue;
    // Each year's (date, close) pairs, in the candles' order: only what the
    // path needs is copied, and a year already in date order is not sorted.
    QMap<int, std::vector<std::pair<DateTime, double>>> byYear;
    MonthRun run;
    for (const Candle &c : it.value()) byYear[run.monthOf(c.date).first].emplace_back(c.date, c.close);
    YearlyPaths paths;
    for (auto year = byYear.begin(); year != byYear.end(); ++year) {
      std::vector<std::pair<DateTime, double>> &closes = year.value();
      const auto earlier = [](const auto &a, const auto &b) { return a.first < b.first; };
      if (!std::is_sorted(closes.begin(), closes.end(), earlier)) std::stable_sort(closes.begin(), closes.end(), earlier);
      if (closes.empty()) continue;
      const double base = closes.front().second;
      if (!(base > 0)) continue;
      QList<double> path;
      path.reserve(qsizetype(closes.size()));
      for (const auto &[date, close] : closes) path.push_back((close - base) / base * 100);
      paths.insert(year.key(), path);
    }
    out.insert(it.key(), paths);
  }
  return out;
}

const QStringList &SeasonalityCubit::benchmarkTickers() {
  static const QStringList tickers = {QStringLiteral("SPY"), QStringLiteral("IWM"), QStringLiteral("QQQ")};
  return tickers;
}

SeasonalityCubit::SeasonalityCubit(std::shared_ptr<SeasonalityService> service, QObject *parent)
    : SafeCubit(SeasonalityInitial{}, parent), service_(service ? std::move(service) : std::make_shared<SeasonalityService>()) {}

QCoro::Task<QList<Company>> SeasonalityCubit::findPeers(QString ticker, Company company) {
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
  if (candidates.size() < 2 && company.industry) {
    candidates.clear();
    for (const Company &c : all)
      if (c.ticker != ticker && c.industry && *c.industry == *company.industry) candidates.push_back(c);
  }
  if (candidates.size() < 2) {
    candidates.clear();
    for (const Company &c : all)
      if (c.ticker != ticker) candidates.push_back(c);
    std::stable_sort(candidates.begin(), candidates.end(), [](const Company &a, const Company &b) {
      return a.marketCap.value_or(BigInt(0)) > b.marketCap.value_or(BigInt(0));
    });
  }
  if (candidates.size() > 2) candidates.resize(2);
  co_return candidates;
}

QCoro::Task<> SeasonalityCubit::load(QString ticker, Company company) {
  RequestTicket ticket = startRequest(kLoadLane);
  const std::shared_ptr<SeasonalityService> service = service_;
  emit(SeasonalityLoading{});
  std::exception_ptr failure;
  try {
    const auto peersOf = [&] { return findPeers(ticker, company); };
    const QList<Company> peers = co_await startUnder(ticket.stopToken(), peersOf);
    if (!ticket.isCurrent()) co_return;
    QStringList tickers{ticker};
    for (const Company &p : peers) tickers.push_back(p.ticker);
    QMap<QString, SeasonalityCandles> candlesByTicker;
    for (const QString &t : tickers) {
      const auto fetch = [&] { return service->getDailyCandles(t); };
      candlesByTicker.insert(t, co_await startUnder(ticket.stopToken(), fetch));
      if (!ticket.isCurrent()) co_return;
    }
    const QMap<QString, YearlyPaths> yearly = groupCandlesByYear(candlesByTicker);
    if (candlesByTicker.isEmpty() || (candlesByTicker.contains(ticker) && candlesByTicker.value(ticker).isEmpty())) {
      emit(SeasonalityError{QStringLiteral("No historical data available for ") + ticker +
                            QStringLiteral(". Please try another company.")});
      co_return;
    }
    emit(SeasonalityLoaded{ticker, company, peers, candlesByTicker, yearly, QStringLiteral("3y"), tickers});
    TickerInterestTracker().track(ticker, TickerInterestSource::seasonality, QStringLiteral("seasonality_screen"));
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure || !ticket.isCurrent()) co_return;
  try {
    std::rethrow_exception(failure);
  } catch (const OperationCancelled &) {
    co_return;
  } catch (...) {
  }
  Environment::instance().logger().error(QStringLiteral("Failed to load seasonality data"));
  Environment::instance().captureException(failure);
  emit(SeasonalityError{QStringLiteral("Failed to load seasonality data: ") + QString::fromUtf8(kSomethingWentWrongText)});
}

void SeasonalityCubit::changePeriod(const QString &period) {
  const auto *loaded = std::get_if<SeasonalityLoaded>(&state());
  if (!loaded) return;
  SeasonalityLoaded next = *loaded;
  next.selectedPeriod = period;
  emit(std::move(next));
}

}  // namespace tarvolo
