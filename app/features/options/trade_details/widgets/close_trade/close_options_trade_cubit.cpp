/*
 * Estimates the profit or loss of closing an option trade and holds the form state behind the
 * close dialog. The constructor puts the form in its editable state, the update methods replace it
 * with an edited copy, and closeTrade() sends its values through the TradingCubit it was given.
 * While the close runs the state is Loading, which makes the update methods and a second
 * closeTrade() return at once. Afterwards comes Success or the same form again.
 */
#include "features/options/trade_details/widgets/close_trade/close_options_trade_cubit.h"

#include "environment/environment.h"

#include "app_services/trading/trading_cubit.h"
#include "utils/diagnostics/stack_trace.h"

#include <cmath>
#include <exception>
#include <utility>

namespace tarvolo {

// Without a default case, a compiler that warns about unhandled enumerators points here when a
// reason is added. A value outside the enum gives an empty label.
QString closeReasonLabel(TradeCloseReason reason) {
  switch (reason) {
    case TradeCloseReason::MANUAL: return QStringLiteral("Manual Close");
    case TradeCloseReason::STOP_LOSS: return QStringLiteral("Stop Loss");
    case TradeCloseReason::PROFIT_TARGET: return QStringLiteral("Profit Target");
    case TradeCloseReason::EXPIRATION: return QStringLiteral("Expiration");
    case TradeCloseReason::ASSIGNMENT: return QStringLiteral("Assignment");
    case TradeCloseReason::ROLLED: return QStringLiteral("Rolled");
    case TradeCloseReason::OTHER: return QStringLiteral("Other");
  }
  return QString();
}

// Debit example: one BUY leg at 2.00 costs 200; an exit at 3.00 is worth 300, so gross is 100, and
// commissions of 0.65 each way leave 98.70 net, or 49.35%. Credit example: a SELL leg at 3.00 and
// a BUY leg at 1.00 give an entry cost of -200; an exit at 0.50 costs 50, so gross is 150.
CloseTradeEstimate estimateClose(const Trade &trade, double exitPrice, double exitCommission) {
  CloseTradeEstimate e;
  for (const TradeLegV2 &leg : trade.legs) {
    const double amount = leg.premium.value_or(0.0) * double(leg.quantity) * 100.0;
    e.entryCost += leg.action == LegAction::BUY ? amount : -amount;
  }
  // No legs or a zero quantity counts as one contract, so the exit price still has an effect.
  const double contracts = trade.legs.empty() || trade.legs.front().quantity == 0 ? 1.0 : double(std::llabs(trade.legs.front().quantity));
  const double exitValue = exitPrice * contracts * 100.0;
  // A zero entry cost has no sign to read, so the first leg's action decides the direction.
  const bool credit = e.entryCost < 0 || (e.entryCost == 0 && !trade.legs.empty() && trade.legs.front().action == LegAction::SELL);
  e.grossPnl = credit ? -e.entryCost - exitValue : exitValue - e.entryCost;
  e.netPnl = e.grossPnl - (trade.entryCommission.value_or(0.0) + exitCommission);
  e.netPnlPercent = e.entryCost == 0 ? 0.0 : e.netPnl / std::abs(e.entryCost) * 100.0;
  return e;
}

CloseOptionsTradeCubit::CloseOptionsTradeCubit(Trade trade, TradingCubit *tradingCubit, QObject *parent)
    : SafeCubit<CloseOptionsTradeState>(CloseOptionsTradeV2Initial{.exitDate = DateTime::now()}, parent),
      trade_(std::move(trade)),
      trading_(tradingCubit) {
  CloseOptionsTradeV2Updated first;
  first.exitPrice = trade_.legs.empty() ? 0.0 : trade_.legs.front().premium.value_or(0.0);
  // A missing entry commission prefills 0.65 here, whereas estimateClose() counts it as 0.
  first.commission = trade_.entryCommission.value_or(0.65);
  first.exitDate = DateTime::now();
  emit(std::move(first));
}

CloseOptionsTradeCubit::~CloseOptionsTradeCubit() = default;

TradingCubit *CloseOptionsTradeCubit::tradingCubit() const { return trading_; }

void CloseOptionsTradeCubit::updateValues(std::optional<double> exitPrice, std::optional<double> commission) {
  const auto *form = std::get_if<CloseOptionsTradeV2Updated>(&state());
  if (!form) return;
  CloseOptionsTradeV2Updated next = *form;
  next.exitPrice = exitPrice.value_or(form->exitPrice);
  next.commission = commission.value_or(form->commission);
  // Cleared first, so a price of 0 leaves no figures from the price before it.
  next.grossPnl.reset();
  next.netPnl.reset();
  next.netPnlPercent.reset();
  if (next.exitPrice > 0) {
    const CloseTradeEstimate e = estimateClose(trade_, next.exitPrice, next.commission);
    next.grossPnl = e.grossPnl;
    next.netPnl = e.netPnl;
    next.netPnlPercent = e.netPnlPercent;
  }
  emit(std::move(next));
}

void CloseOptionsTradeCubit::updateNotes(const QString &notes) {
  const auto *form = std::get_if<CloseOptionsTradeV2Updated>(&state());
  if (!form) return;
  CloseOptionsTradeV2Updated next = *form;
  next.notes = notes;
  emit(std::move(next));
}

void CloseOptionsTradeCubit::updateCloseReason(TradeCloseReason reason) {
  const auto *form = std::get_if<CloseOptionsTradeV2Updated>(&state());
  if (!form) return;
  CloseOptionsTradeV2Updated next = *form;
  next.closeReason = reason;
  emit(std::move(next));
}

void CloseOptionsTradeCubit::updateExitDate(const DateTime &date) {
  const auto *form = std::get_if<CloseOptionsTradeV2Updated>(&state());
  if (!form) return;
  CloseOptionsTradeV2Updated next = *form;
  next.exitDate = date;
  emit(std::move(next));
}

QCoro::Task<> CloseOptionsTradeCubit::closeTrade() {
  const auto *current = std::get_if<CloseOptionsTradeV2Updated>(&state());
  if (!current) co_return;
  // Copied because an emit replaces the state that `current` points into, and the values are
  // needed after several of them.
  const CloseOptionsTradeV2Updated form = *current;
  // The negated form refuses NaN as well as zero and negative prices.
  if (!(form.exitPrice > 0)) {
    emit(CloseOptionsTradeV2Error{QString::fromUtf8(kInvalidExitPrice)});
    emit(form);  // back to the form, values kept, so a valid price can be entered
    co_return;
  }
  // Turns null if the holder is destroyed during the await, which is why it is tested again
  // afterwards.
  QPointer<TradingCubit> trading = trading_;
  if (!trading) {
    emit(CloseOptionsTradeV2Error{QStringLiteral("Trading is not available")});
    emit(form);
    co_return;
  }
  CubitGuard<CloseOptionsTradeCubit> guard(this);
  emit(CloseOptionsTradeV2Loading{});
  std::optional<QString> notes;
  if (!form.notes.isEmpty()) notes = form.notes;
  std::exception_ptr failure;
  try {
    co_await trading->closeTrade(trade_.id, form.closeReason, notes, form.commission, form.exitPrice, form.exitDate);
  } catch (...) {
    // Held back until the guard is checked, since this cubit may be gone when the await ends.
    failure = std::current_exception();
  }
  if (!guard.alive()) co_return;
  if (failure) {
    // The details go to the log; the dialog names no exception text.
    Environment::instance().logger().error(QStringLiteral("Error closing trade: "), exceptionMessage(failure));
    emit(CloseOptionsTradeV2Error{QString::fromUtf8(kSomethingWentWrongText)});
    emit(form);
    co_return;
  }
  // The trading holder never throws: its state tells the outcome.
  const auto *closed = trading ? std::get_if<TradeClosedV2>(&trading->state()) : nullptr;
  // The holder's state may concern another trade, so only a matching id counts as success.
  if (closed && closed->trade.id == trade_.id) {
    emit(CloseOptionsTradeV2Success{});
  } else {
    emit(form);  // the trading holder's error is shown by the dialog
  }
}

}  // namespace tarvolo
