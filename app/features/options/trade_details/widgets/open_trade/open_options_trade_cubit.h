#pragma once

#include "models/trade/trade_model.h"
#include "state/safe_cubit.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <variant>

namespace tarvolo {

class TradingCubit;

// The form: what the opening order was filled at.
struct OpenOptionsTradeEditing {
  double entryPrice = 0;  // per share, as the contract is quoted
  std::int64_t quantity = 1;
  double commission = 0.65;
  QString notes;
  bool operator==(const OpenOptionsTradeEditing &) const = default;
};
struct OpenOptionsTradeLoading {
  bool operator==(const OpenOptionsTradeLoading &) const = default;
};
struct OpenOptionsTradeSuccess {
  bool operator==(const OpenOptionsTradeSuccess &) const = default;
};
struct OpenOptionsTradeError {
  QString message;
  bool operator==(const OpenOptionsTradeError &) const = default;
};
using OpenOptionsTradeState =
    std::variant<OpenOptionsTradeEditing, OpenOptionsTradeLoading, OpenOptionsTradeSuccess, OpenOptionsTradeError>;

// The state holder of the dialog that opens a found trade as one's own: the
// opening is written to the user's trade log (ticker, the first leg's action
// and quantity, the price per share, quantity x price x 100 as the total)
// through the given trading holder.
class OpenOptionsTradeCubit : public SafeCubit<OpenOptionsTradeState> {
  Q_OBJECT
 public:
  static constexpr const char kInvalidEntryPrice[] = "Please enter a valid entry price";

  OpenOptionsTradeCubit(Trade trade, TradingCubit *tradingCubit, QObject *parent = nullptr);
  ~OpenOptionsTradeCubit() override;

  const Trade &trade() const { return trade_; }
  TradingCubit *tradingCubit() const { return trading_; }

  // Each acts only while the form is shown.
  void updateEntryPrice(double price);
  void updateQuantity(std::int64_t quantity);
  void updateCommission(double commission);
  void updateNotes(const QString &notes);

  // A refused price or a failed request shows the error and returns to the form.
  QCoro::Task<> openTrade();

 private:
  Trade trade_;
  QPointer<TradingCubit> trading_;
};

}  // namespace tarvolo
