#pragma once

#include "models/common/date_time.h"
#include "models/trade/trade_enums.h"

#include <QString>

#include <optional>
#include <variant>

namespace tarvolo {

struct CloseOptionsTradeV2Initial {
  double exitPrice = 0;
  double commission = 0.65;
  TradeCloseReason closeReason = TradeCloseReason::MANUAL;
  DateTime exitDate{};
  QString notes{};
  bool operator==(const CloseOptionsTradeV2Initial &) const = default;
};

// The form being edited, with the estimated P&L once an exit price above
// zero has been entered.
struct CloseOptionsTradeV2Updated {
  double exitPrice = 0;
  double commission = 0.65;
  TradeCloseReason closeReason = TradeCloseReason::MANUAL;
  DateTime exitDate{};
  QString notes{};
  std::optional<double> grossPnl;
  std::optional<double> netPnl;
  std::optional<double> netPnlPercent;
  bool operator==(const CloseOptionsTradeV2Updated &) const = default;
};

struct CloseOptionsTradeV2Loading {
  bool operator==(const CloseOptionsTradeV2Loading &) const = default;
};
struct CloseOptionsTradeV2Success {
  bool operator==(const CloseOptionsTradeV2Success &) const = default;
};
struct CloseOptionsTradeV2Error {
  QString message;
  bool operator==(const CloseOptionsTradeV2Error &) const = default;
};

using CloseOptionsTradeState = std::variant<CloseOptionsTradeV2Initial, CloseOptionsTradeV2Updated, CloseOptionsTradeV2Loading,
                                            CloseOptionsTradeV2Success, CloseOptionsTradeV2Error>;

// The labels of the close reasons, in the order the dialog lists them.
QString closeReasonLabel(TradeCloseReason reason);

}  // namespace tarvolo
