#pragma once

#include "features/options/trade_details/widgets/close_trade/close_options_trade_state.h"
#include "models/trade/trade_model.h"
#include "state/safe_cubit.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <optional>

namespace tarvolo {

class TradingCubit;

// The estimate of closing a trade at one exit price per contract.
struct CloseTradeEstimate {
  double entryCost = 0;  // Σ ±premium × quantity × 100: BUY legs add, SELL legs subtract
  double grossPnl = 0;
  double netPnl = 0;
  double netPnlPercent = 0;  // of |entry cost|; 0 when it is 0
};
// The position is closed by the opposite order at `exitPrice` per share for
// each of the position's contracts (the first leg's quantity): a debit
// position is sold (gross = exit value - entry cost), a credit position is
// bought back (gross = credit - exit value). The entry and exit commissions
// come off the gross.
CloseTradeEstimate estimateClose(const Trade &trade, double exitPrice, double exitCommission);

// The state holder of the close dialog of one option trade; the close goes
// through the app-wide trading holder.
class CloseOptionsTradeCubit : public SafeCubit<CloseOptionsTradeState> {
  Q_OBJECT
 public:
  static constexpr const char kInvalidExitPrice[] = "Please enter a valid exit price";

  CloseOptionsTradeCubit(Trade trade, TradingCubit *tradingCubit, QObject *parent = nullptr);
  ~CloseOptionsTradeCubit() override;

  const Trade &trade() const { return trade_; }
  // Out of line: QPointer<TradingCubit> converts only where the class is complete.
  TradingCubit *tradingCubit() const;

  // Each acts only while the form is being edited.
  void updateValues(std::optional<double> exitPrice = std::nullopt, std::optional<double> commission = std::nullopt);
  void updateNotes(const QString &notes);
  void updateCloseReason(TradeCloseReason reason);
  void updateExitDate(const DateTime &date);

  // Sends the close with the form's values. A refused exit price or a failed
  // close shows the error and returns to the form with its values; the close
  // succeeded only when the trading holder reports this trade closed.
  QCoro::Task<> closeTrade();

 private:
  Trade trade_;
  QPointer<TradingCubit> trading_;
};

}  // namespace tarvolo
