/*
 * Fills the state of the home with market, portfolio and user data and applies the user's choices
 * to it. loadData() starts the loads in stages; each load hands loadOn a lane number, a start that
 * asks the service, an apply that puts the answer into the state and a fail. State is changed by
 * copying state(), editing the copy and emitting it, so a copy must not be held across a wait or
 * another emit, or it would undo what was emitted between. Movers and indicators depend on the
 * selected scope and pass through a cache for each scope.
 */
#include "features/home/blocs/home_cubit.h"

#include "environment/environment.h"
#include "models/portfolio/portfolio_dashboard_model.h"
#include "services/market/market_data_service.h"
#include "services/market/market_service.h"
#include "services/portfolio/portfolio_service.h"
#include "services/user/user_service.h"

#include "utils/async/async.h"

#include <QCoro/QCoroTimer>
#include <QPointer>

#include <algorithm>

namespace tarvolo {

namespace {
// Lane numbers for loadOn. The first three are bases to which an index is added: candles take 10
// to 12, movers 20 and 21, indicators 30 and 31. A new lane must stay clear of these ranges.
constexpr int kCandleLane = 10;   // + the fund
constexpr int kMoversLane = 20;   // + the scope
constexpr int kIndicatorLane = 30;
constexpr int kIndicesLane = 40;
constexpr int kUserLane = 41;
constexpr int kPortfolioLane = 42;
constexpr int kSectorLane = 43;
constexpr int kBreadthLane = 44;

// Gives each fund a lane of its own: SPY 10, QQQ 11, IWM 12. Any other ticker would share the lane
// of IWM.
int fundIndex(const QString &ticker) {
  return ticker == QLatin1String("SPY") ? 0 : ticker == QLatin1String("QQQ") ? 1 : 2;
}
int scopeIndex(const QString &scope) { return scope == QLatin1String("global") ? 1 : 0; }

// The loads whose fail stores e.userText pass a second text; the others leave it empty.
LoadFailure reported(const QString &line, const QString &text = {}) { return LoadFailure(line, text); }
}  // namespace

// Any fund other than QQQ and IWM gets the SPY candles. The result is a reference into this state,
// so it must not outlive it.
const QList<Candle> &HomeStateV2::candlesOf(const QString &fund) const {
  if (fund == QLatin1String("QQQ")) return candlesQQQ;
  if (fund == QLatin1String("IWM")) return candlesIWM;
  return candlesSPY;
}

// Whatever the caller leaves empty is filled with the real service, the system clock or a real
// sleep, so the loads can use these members without checking them.
HomeCubit::HomeCubit(Services services, Clock clock, Delay delay, QObject *parent)
    : SafeCubit(HomeStateV2{}, parent), services_(std::move(services)), clock_(std::move(clock)), delay_(std::move(delay)) {
  if (!services_.market) services_.market = std::make_shared<MarketService>();
  if (!services_.marketData) services_.marketData = std::make_shared<MarketDataService>();
  if (!services_.portfolio) services_.portfolio = std::make_shared<PortfolioService>();
  if (!clock_) clock_ = [] { return std::chrono::system_clock::now(); };
  if (!delay_) delay_ = [](std::chrono::milliseconds wait) -> QCoro::Task<> { co_await QCoro::sleepFor(wait); };
}

HomeCubit::~HomeCubit() { closeNow(); }

// An entry exactly kCacheFreshness old is already stale.
bool HomeCubit::isFresh(std::chrono::system_clock::time_point fetchedAt) const { return clock_() - fetchedAt < kCacheFreshness; }

// Counted from the call, the indices and SPY start at 0 ms, the user, QQQ, IWM and the portfolio
// after about 50 ms, movers and sectors after 250 ms, indicators and breadth after 550 ms. The
// loads are not awaited, so a slow one does not hold up the next stage.
QCoro::Task<> HomeCubit::loadData() {
  // The cubit can be destroyed during a wait. After each one self is checked first, before
  // isClosed() or any member is touched.
  QPointer<HomeCubit> self(this);
  Environment::instance().trackScreenOpen(QStringLiteral("Home"));
  HomeStateV2 next = state();
  next.isLoading = true;
  emit(std::move(next));
  const QString scope = state().selectedMarketScope;
  fireAndForget(loadMarketIndices());
  fireAndForget(loadCandles(QStringLiteral("SPY")));
  co_await delay_(std::chrono::milliseconds(50));
  if (!self || isClosed()) co_return;
  fireAndForget(loadUserData());
  fireAndForget(loadCandles(QStringLiteral("QQQ")));
  fireAndForget(loadCandles(QStringLiteral("IWM")));
  fireAndForget(loadPortfolioPerformance());
  co_await delay_(std::chrono::milliseconds(200));
  if (!self || isClosed()) co_return;
  // The staged requests ask for the scope selected when they start.
  fireAndForget(loadMarketMovers(state().selectedMarketScope));
  fireAndForget(loadSectorPerformance());
  co_await delay_(std::chrono::milliseconds(300));
  if (!self || isClosed()) co_return;
  fireAndForget(loadTechnicalIndicators(state().selectedMarketScope));
  fireAndForget(loadMarketBreadth());
  // Read anew because the loads may have emitted since the start; the earlier copy would wipe
  // their data. isLoading goes false once the last loads have started, not when their answers are
  // in.
  HomeStateV2 done = state();
  done.isLoading = false;
  emit(std::move(done));
  Q_UNUSED(scope);
}

QCoro::Task<> HomeCubit::loadMarketIndices() {
  // The start function holds its own shared pointer to the service and does not need the cubit to
  // reach it.
  auto market = services_.market;
  const auto start = [market] { return market->getMarketIndices(); };
  const auto apply = [this](QMap<QString, MarketIndexQuote> indices) {
    HomeStateV2 next = state();
    next.marketIndices = std::move(indices);
    emit(std::move(next));
  };
  // A failed read keeps the earlier quotes and records no failure, so there is nothing for retry()
  // to find.
  const auto fail = [](const LoadError &) {};
  co_await loadOn(kIndicesLane, start, apply, fail, reported(QStringLiteral("HomeCubitV2: Error loading market indices: ")));
}

QCoro::Task<> HomeCubit::loadCandles(QString ticker) {
  Environment::instance().logger().debug(QStringLiteral("HomeCubitV2: Loading candles for ") + ticker);
  auto data = services_.marketData;
  const DateTime end = DateTime::now();
  // Calendar days, so weekends and holidays count among the 400.
  const DateTime begin = end.addDays(-400);
  // Failures of candles are kept under the ticker itself, the same key retry() receives. The old
  // one goes before the new read starts.
  setFailure(ticker, std::nullopt);
  const auto start = [data, ticker, begin, end] { return data->getCandles(ticker, begin, end); };
  const auto apply = [this, ticker](std::vector<Candle> candles) {
    auto &log = Environment::instance().logger();
    log.debug(QStringLiteral("HomeCubitV2: Received %1 candles for %2").arg(candles.size()).arg(ticker));
    // An empty answer is logged but is no failure: the candles already in the state stay.
    if (candles.empty()) {
      log.warning(QStringLiteral("HomeCubitV2: No candles received for ") + ticker);
      return;
    }
    // The lists in the state run from the oldest candle to the newest, whatever order the service
    // sends; candles of the same date keep their order.
    std::stable_sort(candles.begin(), candles.end(), [](const Candle &a, const Candle &b) { return a.date < b.date; });
    HomeStateV2 next = state();
    QList<Candle> list(candles.begin(), candles.end());
    if (ticker == QLatin1String("SPY")) next.candlesSPY = std::move(list);
    else if (ticker == QLatin1String("QQQ")) next.candlesQQQ = std::move(list);
    else if (ticker == QLatin1String("IWM")) next.candlesIWM = std::move(list);
    else return;
    emit(std::move(next));
  };
  const auto fail = [this, ticker](const LoadError &e) { setFailure(ticker, e.userText); };
  co_await loadOn(kCandleLane + fundIndex(ticker), start, apply, fail,
                  reported(QStringLiteral("HomeCubitV2: Error loading candles for ") + ticker + QStringLiteral(": "),
                           QStringLiteral("Could not load the chart of ") + ticker + QStringLiteral(". Please try again.")));
}

QCoro::Task<> HomeCubit::loadUserData() {
  const auto start = [] { return UserService::instance().getProfile(); };
  const auto apply = [this](User user) {
    HomeStateV2 next = state();
    next.userData = std::move(user);
    emit(std::move(next));
  };
  const auto fail = [](const LoadError &) {};
  LoadFailure how(QStringLiteral("Error loading user data: "));
  // The only load here that turns report off; a failed profile read leaves userData as it was.
  how.report = false;
  co_await loadOn(kUserLane, start, apply, fail, how);
}

QCoro::Task<> HomeCubit::loadPortfolioPerformance() {
  auto portfolio = services_.portfolio;
  const auto start = [portfolio] { return portfolio->getDashboard(false); };
  const auto apply = [this](PortfolioDashboard dashboard) {
    home::Rows points;
    const Json &d = dashboard.data;
    // True only for a key that is there and holds an array with at least one entry.
    const auto nonEmpty = [&](const char *key) {
      auto it = d.find(key);
      return it != d.end() && it->is_array() && !it->empty();
    };
    // The points count only for a portfolio with holdings or transactions. Without them, or
    // without a performance object holding a points array, the list stays empty.
    if (dashboard.hasPortfolio && (nonEmpty("holdings") || nonEmpty("transactions"))) {
      if (auto perf = d.find("performance"); perf != d.end() && perf->is_object())
        if (auto p = perf->find("points"); p != perf->end() && p->is_array())
          for (const Json &point : *p) points.append(point);
    }
    HomeStateV2 next = state();
    // Set even when empty, so points of a portfolio that has since been emptied do not linger.
    next.portfolioPerformancePoints = std::move(points);
    emit(std::move(next));
  };
  const auto fail = [](const LoadError &) {};
  co_await loadOn(kPortfolioLane, start, apply, fail, reported(QStringLiteral("HomeCubitV2: Error loading the portfolio: ")));
}

// Used for cached and new answers alike. The three lists change in one emit, so listeners never
// see gainers of one answer beside losers of another.
void HomeCubit::applyMovers(const MarketMovers &data) {
  HomeStateV2 next = state();
  next.dataGainers = home::sanitizeRows(data.gainers);
  next.dataLosers = home::sanitizeRows(data.losers);
  next.dataMostActive = home::sanitizeRows(data.mostActive);
  emit(std::move(next));
}

// The ten lists change in one emit, as in applyMovers(). The moving-average lists are also told
// their side and period, which must match the field they are stored in.
void HomeCubit::applyIndicators(const MarketIndicators &data) {
  using home::MaSide;
  HomeStateV2 next = state();
  next.dataOverbought = home::sanitizeRows(data.overbought);
  next.dataOversold = home::sanitizeRows(data.oversold);
  next.dataNewHighs = home::sanitizeRows(data.newHighs);
  next.dataNewLows = home::sanitizeRows(data.newLows);
  next.dataVolumeHigh = home::sanitizeRows(data.volumeSpikes);
  next.dataVolumeLow = home::sanitizeRows(data.lowVolume);
  next.dataNearSMA50Above = home::nearMovingAverageRows(data.nearSMA50Above, MaSide::above, 50);
  next.dataNearSMA50Below = home::nearMovingAverageRows(data.nearSMA50Below, MaSide::below, 50);
  next.dataNearSMA200Above = home::nearMovingAverageRows(data.nearSMA200Above, MaSide::above, 200);
  next.dataNearSMA200Below = home::nearMovingAverageRows(data.nearSMA200Below, MaSide::below, 200);
  emit(std::move(next));
}

// Answers from the cache when the scope has a fresh entry, else asks the service. The cached
// branch does not check the selected scope: the callers here pass the one selected at that moment.
QCoro::Task<> HomeCubit::loadMarketMovers(QString scope) {
  const QString s = home::normalizeScope(scope);
  const QString key = home::cacheKey(s);
  if (auto it = moversCache_.constFind(key); it != moversCache_.constEnd() && isFresh(it->fetchedAt)) {
    applyMovers(it->data);
    co_return;
  }
  // Counts only the reads that go past the cache.
  ++moversRequests_;
  if (state().selectedMarketScope == s) setFailure(QStringLiteral("movers"), std::nullopt);
  auto market = services_.market;
  const auto start = [market, s] { return market->fetchMarketMovers(s); };
  // Only an answer is kept: a failed read leaves no entry, so the next
  // switch (or Retry) asks again.
  const auto apply = [this, s, key](MarketMovers data) {
    // Stored even when the user has left the scope, so switching back within the freshness time
    // needs no request. The age counts from the arrival of the answer, not from the request.
    moversCache_.insert(key, CacheEntry<MarketMovers>{data, clock_()});
    if (state().selectedMarketScope == s) applyMovers(data);  // an answer for a scope left is dropped
  };
  const auto fail = [this, s](const LoadError &e) {
    // A failure that arrives after a switch would otherwise appear beside the lists of the other
    // scope.
    if (state().selectedMarketScope == s) setFailure(QStringLiteral("movers"), e.userText);
  };
  // Each scope has its own lane: "global" uses 21 and any other 20.
  co_await loadOn(kMoversLane + scopeIndex(s), start, apply, fail, reported(QStringLiteral("Error getting market movers: "),
                           QStringLiteral("Could not load the market movers. Please try again.")));
}

// Works like loadMarketMovers() with its own cache, lanes and failure key, so one of the two can
// fail or be retried without the other.
QCoro::Task<> HomeCubit::loadTechnicalIndicators(QString scope) {
  const QString s = home::normalizeScope(scope);
  const QString key = home::cacheKey(s);
  if (auto it = indicatorsCache_.constFind(key); it != indicatorsCache_.constEnd() && isFresh(it->fetchedAt)) {
    applyIndicators(it->data);
    co_return;
  }
  ++indicatorRequests_;
  if (state().selectedMarketScope == s) setFailure(QStringLiteral("indicators"), std::nullopt);
  auto market = services_.market;
  const auto start = [market, s] { return market->fetchTechnicalIndicators(s); };
  const auto apply = [this, s, key](MarketIndicators data) {
    indicatorsCache_.insert(key, CacheEntry<MarketIndicators>{data, clock_()});
    if (state().selectedMarketScope == s) applyIndicators(data);
  };
  const auto fail = [this, s](const LoadError &e) {
    if (state().selectedMarketScope == s) setFailure(QStringLiteral("indicators"), e.userText);
  };
  co_await loadOn(kIndicatorLane + scopeIndex(s), start, apply, fail,
                  reported(QStringLiteral("Error getting technical indicators: "),
                           QStringLiteral("Could not load the market lists. Please try again.")));
}

QCoro::Task<> HomeCubit::loadSectorPerformance() {
  setFailure(QStringLiteral("sectors"), std::nullopt);
  auto market = services_.market;
  const auto start = [market] { return market->fetchSectorPerformance(); };
  const auto apply = [this](std::vector<SectorPerformance> sectors) {
    HomeStateV2 next = state();
    next.sectorPerformance = QList<SectorPerformance>(sectors.begin(), sectors.end());
    emit(std::move(next));
    // Must follow the emit, because the aggregates are computed from the sectors in state().
    // Listeners get two emits: first the new sectors, then the aggregates.
    rebuildSectorAggregates();
  };
  const auto fail = [this](const LoadError &e) { setFailure(QStringLiteral("sectors"), e.userText); };
  co_await loadOn(kSectorLane, start, apply, fail, reported(QStringLiteral("Error getting sector performance: "),
                           QStringLiteral("Could not load the sectors. Please try again.")));
}

QCoro::Task<> HomeCubit::loadMarketBreadth() {
  auto market = services_.market;
  const auto start = [market] { return market->getMarketBreadth(); };
  const auto apply = [this](MarketBreadth breadth) {
    HomeStateV2 next = state();
    next.marketBreadth = breadth;
    emit(std::move(next));
  };
  // A failed read leaves the last known breadth in place.
  const auto fail = [](const LoadError &) {};
  co_await loadOn(kBreadthLane, start, apply, fail, reported(QStringLiteral("Error getting market breadth: ")));
}

void HomeCubit::rebuildSectorAggregates() {
  // With no sectors there is nothing to flatten, and aggregateData is left as it is.
  if (state().sectorPerformance.isEmpty()) return;
  HomeStateV2 next = state();
  next.aggregateData = home::flattenSectors(next.sectorPerformance);
  emit(std::move(next));
}

// A text records the failure of a read, std::nullopt clears it. When nothing would change there is
// no emit, so the loads can clear before every read without waking the listeners.
void HomeCubit::setFailure(const QString &read, std::optional<QString> text) {
  if (state().failureOf(read) == text) return;
  HomeStateV2 next = state();
  if (text) next.failures.insert(read, *text);
  else next.failures.remove(read);
  emit(std::move(next));
}

// Acts only on a read with a recorded failure. A load that goes to its service clears that failure
// before it waits, so a second tap finds no entry and starts no second read.
void HomeCubit::retry(const QString &read) {
  if (!state().failures.contains(read)) return;
  if (read == QLatin1String("movers")) fireAndForget(loadMarketMovers(state().selectedMarketScope));
  else if (read == QLatin1String("indicators")) fireAndForget(loadTechnicalIndicators(state().selectedMarketScope));
  else if (read == QLatin1String("sectors")) fireAndForget(loadSectorPerformance());
  else if (read == QLatin1String("SPY") || read == QLatin1String("QQQ") || read == QLatin1String("IWM")) fireAndForget(loadCandles(read));
}

// Most events change one field of the copy, which is emitted at the end. A change of scope emits
// by itself and returns, because it also starts loads.
void HomeCubit::handleEvent(const HomeEvent &event) {
  HomeStateV2 next = state();
  // Index 0 gives the first label, any other index the second.
  const auto pick = [](int index, const char *first, const char *second) {
    return QString::fromLatin1(index == 0 ? first : second);
  };
  if (const auto *e = std::get_if<ToggleShowMoreEvent>(&event)) {
    // A section showing 5 rows goes to 15; at any other count it goes back to 5.
    next.maxToShowMap.insert(e->sectionKey, next.maxToShow(e->sectionKey) == 5 ? 15 : 5);
  } else if (const auto *e = std::get_if<UpdateSelectedSectorChangeEvent>(&event)) {
    next.selectedSectorChange = e->value;
  } else if (const auto *e = std::get_if<UpdateSelectedMAHigherLowerEvent>(&event)) {
    next.selectedMAHigherLower = pick(e->index, "Higher", "Lower");
  } else if (const auto *e = std::get_if<UpdateSelectedMADaysEvent>(&event)) {
    next.selectedDaysMA = QString::number(e->days);
  } else if (const auto *e = std::get_if<UpdateSelectedMAEvent>(&event)) {
    next.selectedMA = e->value;
  } else if (const auto *e = std::get_if<UpdateSelectedNewHighLowsEvent>(&event)) {
    next.selectedNewHighLows = pick(e->index, "New Highs", "New Lows");
  } else if (const auto *e = std::get_if<UpdateSelectedGainersEvent>(&event)) {
    next.selectedGainers = pick(e->index, "Gainers", "Losers");
  } else if (const auto *e = std::get_if<UpdateSelectedPriceExtremeEvent>(&event)) {
    next.selectedPriceExtreme = pick(e->index, "Oversold", "Overbought");
  } else if (const auto *e = std::get_if<UpdateSelectedVolumeEvent>(&event)) {
    next.selectedVolume = pick(e->index, "High", "Low");
  } else if (const auto *e = std::get_if<UpdateSelectedGraphEvent>(&event)) {
    next.selectedGraph = e->value;
  } else if (const auto *e = std::get_if<UpdateSelectedMarketScopeEvent>(&event)) {
    // Normalized before the comparison, so another spelling of the selected scope does not clear
    // the lists and load again.
    const QString s = home::normalizeScope(e->value);
    if (s == state().selectedMarketScope) return;
    next.selectedMarketScope = s;
    // The lists of the scope left go at once: they are never shown under
    // the other scope's switch, nor is the other scope's failure.
    next.failures.remove(QStringLiteral("movers"));
    next.failures.remove(QStringLiteral("indicators"));
    // With a fresh entry the old rows are left in, because loadMarketMovers() below replaces them
    // from the cache within this same call; clearing them would only show an empty list in
    // between.
    if (!moversCache_.contains(home::cacheKey(s)) || !isFresh(moversCache_.value(home::cacheKey(s)).fetchedAt)) {
      next.dataGainers.clear();
      next.dataLosers.clear();
      next.dataMostActive.clear();
    }
    if (!indicatorsCache_.contains(home::cacheKey(s)) || !isFresh(indicatorsCache_.value(home::cacheKey(s)).fetchedAt)) {
      for (home::MarketRows *rows : {&next.dataOverbought, &next.dataOversold, &next.dataNewHighs, &next.dataNewLows, &next.dataVolumeHigh,
                         &next.dataVolumeLow, &next.dataNearSMA50Above, &next.dataNearSMA50Below, &next.dataNearSMA200Above,
                         &next.dataNearSMA200Below})
        rows->clear();
    }
    // Has to come before the loads. They compare their scope with the one in state(), and a cached
    // answer is applied at once; emitting this older copy afterwards would overwrite those rows.
    emit(std::move(next));
    fireAndForget(loadMarketMovers(s));
    fireAndForget(loadTechnicalIndicators(s));
    return;
  }
  emit(std::move(next));
}

}  // namespace tarvolo
