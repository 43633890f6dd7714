#pragma once

#include "features/seasonality/blocs/seasonality_state.h"
#include "state/safe_cubit.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace tarvolo {

// The seasonality of one company and two peers: the peer choice, the
// candles of each ticker one after another, the paths per year and the
// selected period ("3y", "5y", "10y", "all"; "3y" after every load).
class SeasonalityCubit : public SafeCubit<SeasonalityState> {
  Q_OBJECT
 public:
  static const QStringList &benchmarkTickers();  // "SPY", "IWM", "QQQ"

  explicit SeasonalityCubit(std::shared_ptr<SeasonalityService> service = {}, QObject *parent = nullptr);

  QCoro::Task<> load(QString ticker, Company company);
  void changePeriod(const QString &period);
  QCoro::Task<QList<Company>> findPeers(QString ticker, Company company);

 private:
  static constexpr int kLoadLane = 1;
  std::shared_ptr<SeasonalityService> service_;
};

}  // namespace tarvolo
