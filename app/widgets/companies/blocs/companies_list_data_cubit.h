#pragma once

#include "models/company/company_list_enrichment_model.h"
#include "state/safe_cubit.h"
#include "models/common/json.h"
#include "models/market/candle_model.h"
#include "services/analysis/analysis_service.h"
#include "services/market/market_data_service.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

namespace tarvolo {

class CompanyService;

// What the list rows show beside the company's own fields, by ticker: 30 days
// of candles, the valuation and the senators' counts.
struct CompaniesListDataState {
  std::map<QString, std::vector<Candle>> candles;
  std::map<QString, CompanyValuation> valuations;
  std::map<QString, CongressTradingSummary> senators;

  CompaniesListDataState copyWith(std::optional<std::map<QString, std::vector<Candle>>> candles = std::nullopt,
                                  std::optional<std::map<QString, CongressTradingSummary>> senators = std::nullopt,
                                  std::optional<std::map<QString, CompanyValuation>> valuations = std::nullopt) const;
  bool operator==(const CompaniesListDataState &) const = default;
};

// The one-shot timer of the flush: a QTimer in the app, driven by hand in tests.
class FlushTimer {
 public:
  virtual ~FlushTimer() = default;
  virtual void start(std::chrono::milliseconds delay, std::function<void()> fire) = 0;
  virtual void cancel() = 0;
};

// Collects the tickers the visible rows ask for, waits 60 ms for more, then
// fetches each kind in batches of at most 30 and merges the answers into one
// state. Tickers already held are never asked for again; a failed batch is
// not retried (its tickers are asked again when a row asks for them). After
// close nothing is emitted.
class CompaniesListDataCubit : public SafeCubit<CompaniesListDataState> {
  Q_OBJECT
 public:
  static constexpr int kBatchSize = 30;
  static constexpr std::chrono::milliseconds kFlushDelay{60};

  struct Services {
    MarketDataService marketData;
    analysis::AnalysisService analysis;
    CompanyService *companies = nullptr;
  };

  // Empty services: the shared ones; no timer: a QTimer.
  explicit CompaniesListDataCubit(std::optional<Services> services = std::nullopt,
                                  std::unique_ptr<FlushTimer> timer = nullptr, QObject *parent = nullptr);
  ~CompaniesListDataCubit() override;

  void loadForTickers(const QStringList &tickers);
  void queueCandles(const QStringList &tickers);
  void queueValuations(const QStringList &tickers);
  void queueSenators(const QStringList &tickers);
  void scheduleFlush();

  QCoro::Task<> close() override;

 private:
  // Tickers waiting for a kind, in the order they were asked for.
  struct Pending {
    QStringList order;
    QSet<QString> members;
    void add(const QString &ticker);
    QStringList take(int count);
    bool isEmpty() const { return order.isEmpty(); }
    void clear();
  };
  template <class Map>
  void queue(Pending &pending, const Map &held, const QStringList &tickers);
  void flush();
  QCoro::Task<> loadCandles();
  QCoro::Task<> loadValuations();
  QCoro::Task<> loadSenators();
  void rescheduleIfPending(const Pending &pending);

  Services services_;
  std::unique_ptr<FlushTimer> timer_;
  Pending pendingCandles_;
  Pending pendingValuations_;
  Pending pendingSenators_;
  bool disposed_ = false;
};

}  // namespace tarvolo
