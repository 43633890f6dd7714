/*
 * Collects tickers and fetches their candles, valuations and congress trading summaries in
 * batches, merging the answers into one state. loadForTickers puts tickers not yet held into three
 * queues and restarts a shared timer; when it fires, flush starts one loader per queue. Each
 * loader takes one batch, awaits the service, merges into the state as it is by then, and
 * schedules another flush if its queue still has entries. Because the loaders overlap, each checks
 * after an await that the cubit is still alive and not disposed before it touches members.
 */
#include "widgets/companies/blocs/companies_list_data_cubit.h"

#include "models/company/ticker_search_option.h"
#include "services/company/company_service.h"
#include "services/company/response_readers.h"
#include "utils/async/async.h"

#include <QTimer>

#include <cmath>

namespace tarvolo {

namespace {

// The default FlushTimer, built on a single-shot QTimer: starting it again replaces both the delay
// and the callback.
class QtFlushTimer : public FlushTimer {
 public:
  QtFlushTimer() { timer_.setSingleShot(true); }
  void start(std::chrono::milliseconds delay, std::function<void()> fire) override {
    timer_.stop();
    // Without this, callbacks from earlier starts would stay connected and one timeout would run
    // them all.
    QObject::disconnect(&timer_, nullptr, nullptr, nullptr);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, std::move(fire));
    timer_.start(delay);
  }
  void cancel() override { timer_.stop(); }

 private:
  QTimer timer_;
};


}  // namespace

// An argument left as nullopt keeps the current map; a given map replaces the whole of it, so
// callers merge before they pass one in.
CompaniesListDataState CompaniesListDataState::copyWith(std::optional<std::map<QString, std::vector<Candle>>> candles,
                                                        std::optional<std::map<QString, CongressTradingSummary>> senators,
                                                        std::optional<std::map<QString, CompanyValuation>> valuations) const {
  CompaniesListDataState next = *this;
  if (candles) next.candles = std::move(*candles);
  if (senators) next.senators = std::move(*senators);
  if (valuations) next.valuations = std::move(*valuations);
  return next;
}

// order keeps the request sequence and members makes the duplicate check quick; both must always
// hold the same tickers.
void CompaniesListDataCubit::Pending::add(const QString &ticker) {
  if (members.contains(ticker)) return;
  members.insert(ticker);
  order.append(ticker);
}

// Takes from the front and may return fewer than count. With 25 queued and a count of 10,
// successive calls return 10, 10 and 5. Taken tickers also leave members, so a later add can queue
// them again.
QStringList CompaniesListDataCubit::Pending::take(int count) {
  const QStringList batch = order.mid(0, count);
  order.remove(0, batch.size());
  for (const QString &ticker : batch) members.remove(ticker);
  return batch;
}

void CompaniesListDataCubit::Pending::clear() {
  order.clear();
  members.clear();
}

CompaniesListDataCubit::CompaniesListDataCubit(std::optional<Services> services, std::unique_ptr<FlushTimer> timer,
                                               QObject *parent)
    : SafeCubit<CompaniesListDataState>(CompaniesListDataState{}, parent),
      services_(services ? std::move(*services) : Services{MarketDataService(), analysis::AnalysisService(), nullptr}),
      timer_(timer ? std::move(timer) : std::make_unique<QtFlushTimer>()) {
  // Given services may leave companies null; the shared instance then fills in, so loadValuations
  // can use the pointer unchecked.
  if (!services_.companies) services_.companies = &CompanyService::instance();
}

CompaniesListDataCubit::~CompaniesListDataCubit() {
  // Set before the timer stops and the cubit closes, so that scheduleFlush and the loaders do
  // nothing from here on.
  disposed_ = true;
  timer_->cancel();
  closeNow();
}

void CompaniesListDataCubit::loadForTickers(const QStringList &tickers) {
  if (tickers.isEmpty()) return;
  queueCandles(tickers);
  queueValuations(tickers);
  queueSenators(tickers);
}

template <class Map>
void CompaniesListDataCubit::queue(Pending &pending, const Map &held, const QStringList &tickers) {
  for (const QString &ticker : tickers) {
    // The batches join tickers with ",": text that is no ticker would change
    // what the batch asks for.
    if (!isPlausibleTicker(normalizeTicker(ticker))) continue;
    // The normalised form serves only the check above; the ticker is looked up and queued as
    // given.
    if (held.count(ticker) == 0) pending.add(ticker);
  }
  scheduleFlush();
}

void CompaniesListDataCubit::queueCandles(const QStringList &tickers) { queue(pendingCandles_, state().candles, tickers); }
void CompaniesListDataCubit::queueValuations(const QStringList &tickers) {
  queue(pendingValuations_, state().valuations, tickers);
}
void CompaniesListDataCubit::queueSenators(const QStringList &tickers) { queue(pendingSenators_, state().senators, tickers); }

void CompaniesListDataCubit::scheduleFlush() {
  if (disposed_) return;
  // Each call restarts the wait, so a burst of requests ends in one flush, kFlushDelay after the
  // last of them. The three queue calls of loadForTickers share a flush this way.
  timer_->cancel();
  QPointer<CompaniesListDataCubit> self(this);
  // The callback holds a QPointer because the timer may fire after the cubit is gone; self is then
  // null and nothing runs.
  timer_->start(kFlushDelay, [self]() {
    if (self) self->flush();
  });
}

void CompaniesListDataCubit::flush() {
  if (disposed_) return;
  // The three loads run independently: none waits for another, and a loader with an empty queue
  // returns at once.
  fireAndForget(loadCandles());
  fireAndForget(loadValuations());
  fireAndForget(loadSenators());
}

void CompaniesListDataCubit::rescheduleIfPending(const Pending &pending) {
  if (!disposed_ && !isClosed() && !pending.isEmpty()) scheduleFlush();
}

QCoro::Task<> CompaniesListDataCubit::close() {
  // A loader suspended in a request cannot be stopped here; it sees disposed_ when it resumes and
  // returns without emitting.
  disposed_ = true;
  timer_->cancel();
  pendingCandles_.clear();
  pendingValuations_.clear();
  pendingSenators_.clear();
  co_await SafeCubit<CompaniesListDataState>::close();
}

QCoro::Task<> CompaniesListDataCubit::loadCandles() {
  if (disposed_ || pendingCandles_.isEmpty()) co_return;
  const QStringList batch = pendingCandles_.take(kBatchSize);
  CubitGuard<CompaniesListDataCubit> guard(this);
  // A copy in the coroutine's own frame, so the request does not rely on the services_ member
  // while it is suspended.
  MarketDataService service = services_.marketData;
  std::exception_ptr failure;
  std::map<QString, std::vector<Candle>> answer;
  try {
    answer = co_await service.getCandlesBatch(batch);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) responses::report(failure);
  // The guard is asked first, since disposed_ is itself a member and may be read only while the
  // cubit exists.
  if (!guard.alive() || disposed_) co_return;
  if (!failure) {
    // Read after the await, not before, so that what was emitted in the meantime is kept. After a
    // failure the held candles stay as they were and the batch is not queued again, but the rest
    // of the queue still goes on.
    std::map<QString, std::vector<Candle>> candles = state().candles;
    for (auto &[ticker, list] : answer) candles.insert_or_assign(ticker, std::move(list));
    emit(state().copyWith(std::move(candles)));
  }
  rescheduleIfPending(pendingCandles_);
}

QCoro::Task<> CompaniesListDataCubit::loadValuations() {
  if (disposed_ || pendingValuations_.isEmpty()) co_return;
  const QStringList batch = pendingValuations_.take(kBatchSize);
  CubitGuard<CompaniesListDataCubit> guard(this);
  CompanyService *companies = services_.companies;
  std::vector<CompanyValuation> rows;
  std::exception_ptr failure;
  try {
    rows = co_await companies->getValuations(batch);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) responses::report(failure);
  if (!guard.alive() || disposed_) co_return;

  std::map<QString, CompanyValuation> result;
  for (CompanyValuation &row : rows) result.insert_or_assign(row.ticker, std::move(row));
  // Tickers with no row or a row without figures are looked up one by one. After a failed batch
  // request rows is empty, so this covers the whole batch.
  for (const QString &ticker : batch) {
    const auto held = result.find(ticker);
    if (held != result.end() && held->second.hasFigures()) continue;
    std::optional<Company> company;
    try {
      company = co_await companies->getCompanyForOptions(ticker);
    } catch (...) {
      company.reset();
    }
    // Each lookup suspends again, so the check is repeated before the loop goes on.
    if (!guard.alive() || disposed_) co_return;
    // A failed or empty lookup leaves things as they are: a row without figures is still stored,
    // and a ticker with no row stays unheld, so it can be queued again later.
    if (!company) continue;
    // The price as the backend knows it; none stays none (never made up).
    const std::optional<double> price = company->price ? company->price : company->currentPrice;
    result.insert_or_assign(company->ticker, CompanyValuation{company->ticker, company->dcf, company->dcfDiff, price});
  }

  std::map<QString, CompanyValuation> valuations = state().valuations;
  for (auto &[ticker, row] : result) valuations.insert_or_assign(ticker, std::move(row));
  emit(state().copyWith(std::nullopt, std::nullopt, std::move(valuations)));
  rescheduleIfPending(pendingValuations_);
}

QCoro::Task<> CompaniesListDataCubit::loadSenators() {
  if (disposed_ || pendingSenators_.isEmpty()) co_return;
  const QStringList batch = pendingSenators_.take(kBatchSize);
  CubitGuard<CompaniesListDataCubit> guard(this);
  analysis::AnalysisService service = services_.analysis;
  std::vector<CongressTradingSummary> rows;
  std::exception_ptr failure;
  try {
    rows = co_await service.getCongressionalTradingSummary(batch);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) responses::report(failure);
  if (!guard.alive() || disposed_) co_return;

  std::map<QString, CongressTradingSummary> result;
  // Starts each asked ticker with an empty summary, so one the answer leaves out still counts as
  // held and queue does not ask for it again.
  for (const QString &ticker : batch) result.insert_or_assign(ticker, CongressTradingSummary{ticker});
  for (CongressTradingSummary &row : rows) {
    QString key = row.ticker;
    // Maps the answer back to the spelling that was asked for, which queue looks up exactly: asked
    // as "abc" and answered as "ABC", the row is stored under "abc" and replaces the empty summary
    // there. A row that matches no asked ticker keeps its own key.
    for (const QString &asked : batch) {
      if (asked.compare(row.ticker, Qt::CaseInsensitive) == 0) {
        key = asked;
        break;
      }
    }
    row.ticker = key;
    result.insert_or_assign(key, std::move(row));
  }

  std::map<QString, CongressTradingSummary> senators = state().senators;
  for (auto &[ticker, row] : result) senators.insert_or_assign(ticker, std::move(row));
  emit(state().copyWith(std::nullopt, std::move(senators)));
  rescheduleIfPending(pendingSenators_);
}

}  // namespace tarvolo
