#pragma once

#include "features/options/trade_details/blocs/trade_details_state.h"
#include "state/safe_cubit.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tarvolo {

class TradeDetailsService;
namespace platform {
class ShareSheet;
}

// Loads one trade (given, or the one of a shared-trade link) with its
// surroundings through TradeDetailsService, and shares it.
class TradeDetailsCubit : public SafeCubit<TradeDetailsState> {
  Q_OBJECT
 public:
  using Delay = std::function<QCoro::Task<>(std::chrono::milliseconds)>;

  struct Dependencies {
    std::shared_ptr<TradeDetailsService> service;     // empty: a new one
    std::shared_ptr<platform::ShareSheet> shareSheet;  // empty: the registered one
    Delay delay;                                       // empty: a timer of the event loop
  };

  TradeDetailsCubit();
  explicit TradeDetailsCubit(Dependencies dependencies);
  ~TradeDetailsCubit() override;

  // The trade, else the shared record of the id; completes when loading has finished.
  QCoro::Task<> initialize(std::optional<QString> sharedTradeId = std::nullopt, std::optional<Trade> trade = std::nullopt);
  // Shares the shown trade. A share already running is not started again.
  QCoro::Task<> shareTrade();

 Q_SIGNALS:
  // A share went through: the share sheet's outcome ("copied" when the text
  // went to the clipboard) and whether the text carries the trade's link.
  void shareFinished(const QString &outcome, bool withLink);

 private:
  static constexpr int kDetailsLane = 0;
  static QCoro::Task<std::optional<TradeDetailsLoadedV2>> fetchDetails(std::shared_ptr<TradeDetailsService> service,
                                                                       std::optional<QString> sharedTradeId,
                                                                       std::optional<Trade> trade, std::stop_token stop);
  QCoro::Task<> pause(std::chrono::milliseconds wait);

  std::shared_ptr<TradeDetailsService> service_;
  std::shared_ptr<platform::ShareSheet> shareSheet_;
  Delay delay_;
};

}  // namespace tarvolo
