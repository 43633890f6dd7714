#pragma once

#include "models/etf/etf_details_model.h"
#include "models/market/candle_model.h"
#include "state/safe_cubit.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <array>
#include <memory>
#include <optional>

namespace tarvolo {

class EtfService;
class MarketService;

enum class EtfChartRange { oneMonth, oneYear, all };
// "1m", "1y", "100y".
QString etfCandlePeriod(EtfChartRange range);

struct EtfDetailsState {
  QString ticker;                     // as the route gave it
  std::optional<QString> portfolioId;  // as the route gave it
  bool loading = false;
  std::shared_ptr<const EtfDetails> details;  // shared: 10,000 holdings are not copied per emit
  std::optional<QString> error;       // the failure's text
  bool notFound = false;              // the failure was a 404
  // Per range: absent while not asked, a list once answered (empty after a failure).
  std::array<std::optional<QList<Candle>>, 3> candles{};
  std::array<bool, 3> candlesAsked{};

  bool operator==(const EtfDetailsState &) const = default;
};

// The details of one fund and its candles: one details load at a time (a
// newer one drops the older answer), at most one candle load per range and
// details load.
class EtfDetailsCubit : public SafeCubit<EtfDetailsState> {
  Q_OBJECT
 public:
  explicit EtfDetailsCubit(std::shared_ptr<EtfService> etfs = {}, std::shared_ptr<MarketService> market = {},
                           QObject *parent = nullptr);

  // A blank portfolio id is dropped before the request.
  QCoro::Task<> load(QString ticker, std::optional<QString> portfolioId);
  QCoro::Task<> reload();
  // Starts the range's load unless it was asked for this details load.
  QCoro::Task<> ensureCandles(EtfChartRange range);
  int candleRequests() const { return candleRequests_; }

 private:
  std::shared_ptr<EtfService> etfs_;
  std::shared_ptr<MarketService> market_;
  int candleRequests_ = 0;
};

}  // namespace tarvolo
