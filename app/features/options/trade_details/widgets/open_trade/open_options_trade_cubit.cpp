#include "features/options/trade_details/widgets/open_trade/open_options_trade_cubit.h"

#include "features/trading/blocs/trading_cubit.h"

#include <cmath>
#include <utility>

namespace tarvolo {

OpenOptionsTradeCubit::OpenOptionsTradeCubit(Trade trade, TradingCubit *tradingCubit, QObject *parent)
    : SafeCubit<OpenOptionsTradeState>(OpenOptionsTradeEditing{}, parent), trade_(std::move(trade)), trading_(tradingCubit) {
  OpenOptionsTradeEditing first;
  first.entryPrice = trade_.entryPrice != 0 ? std::abs(trade_.entryPrice)
                                            : (trade_.legs.empty() ? 0.0 : trade_.legs.front().premium.value_or(0.0));
  first.quantity = trade_.legs.empty() || trade_.legs.front().quantity <= 0 ? 1 : trade_.legs.front().quantity;
  first.commission = trade_.entryCommission.value_or(0.65);
  emit(std::move(first));
}

OpenOptionsTradeCubit::~OpenOptionsTradeCubit() = default;

void OpenOptionsTradeCubit::updateEntryPrice(double price) {
  if (const auto *form = std::get_if<OpenOptionsTradeEditing>(&state())) {
    OpenOptionsTradeEditing next = *form;
    next.entryPrice = price;
    emit(std::move(next));
  }
}

void OpenOptionsTradeCubit::updateQuantity(std::int64_t quantity) {
  if (const auto *form = std::get_if<OpenOptionsTradeEditing>(&state())) {
    OpenOptionsTradeEditing next = *form;
    next.quantity = quantity;
    emit(std::move(next));
  }
}

void OpenOptionsTradeCubit::updateCommission(double commission) {
  if (const auto *form = std::get_if<OpenOptionsTradeEditing>(&state())) {
    OpenOptionsTradeEditing next = *form;
    next.commission = commission;
    emit(std::move(next));
  }
}

void OpenOptionsTradeCubit::updateNotes(const QString &notes) {
  if (const auto *form = std::get_if<OpenOptionsTradeEditing>(&state())) {
    OpenOptionsTradeEditing next = *form;
    next.notes = notes;
    emit(std::move(next));
  }
}

QCoro::Task<> OpenOptionsTradeCubit::openTrade() {
  const auto *current = std::get_if<OpenOptionsTradeEditing>(&state());
  if (!current) co_return;
  const OpenOptionsTradeEditing form = *current;
  if (!(form.entryPrice > 0) || form.quantity <= 0) {
    emit(OpenOptionsTradeError{QString::fromUtf8(kInvalidEntryPrice)});
    emit(form);
    co_return;
  }
  QPointer<TradingCubit> trading = trading_;
  if (!trading) {
    emit(OpenOptionsTradeError{QStringLiteral("Trading is not available")});
    emit(form);
    co_return;
  }
  CubitGuard<OpenOptionsTradeCubit> guard(this);
  emit(OpenOptionsTradeLoading{});
  const QString action = trade_.legs.empty() ? QStringLiteral("BUY") : enumName(trade_.legs.front().action);
  std::optional<QString> notes;
  if (!form.notes.isEmpty()) notes = form.notes;
  const double total = form.entryPrice * double(form.quantity) * 100.0;
  co_await trading->addTradeLogEntry(trade_.ticker, action, form.quantity, form.entryPrice, total, form.commission, notes,
                                     DateTime::now());
  if (!guard.alive()) co_return;
  if (trading && std::holds_alternative<TradeLogEntryCreatedV2>(trading->state())) {
    emit(OpenOptionsTradeSuccess{});
  } else {
    const auto *error = trading ? std::get_if<TradingErrorV2>(&trading->state()) : nullptr;
    emit(OpenOptionsTradeError{error ? error->message : QStringLiteral("Failed to open trade")});
    emit(form);
  }
}

}  // namespace tarvolo
