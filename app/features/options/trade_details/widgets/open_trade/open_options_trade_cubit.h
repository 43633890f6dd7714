#pragma once

#include "models/common/json.h"
#include "models/trade/trade_model.h"
#include "state/safe_cubit.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <optional>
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

// What opening a trade writes to the user's trade log: the position's action
// (SELL for a net credit, BUY for a net debit; a single leg's own action),
// the contracts, the price per share and the total (contracts x price x 100)
// in whole cents, and every leg with its own action, option type, strike,
// expiration (UTC) and premium, its quantity times the contracts.
struct OpenTradeOrder {
  QString action;
  std::int64_t quantity = 1;
  double price = 0;
  double totalValue = 0;
  double commission = 0;
  std::optional<QString> notes;
  DateTime executedAt;
  Json legs;  // an array
};
OpenTradeOrder openTradeOrder(const Trade &trade, const OpenOptionsTradeEditing &form, const DateTime &executedAt);

// The state holder of the dialog that opens a found trade as one's own: the
// order above goes to the user's trade log through the given trading holder,
// stamped with the time in UTC.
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
