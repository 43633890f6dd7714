/*
 * Holds the entry form of an opening order as the current state and turns it into a trade log
 * write. The update methods replace the form with an edited copy. openTrade() checks price and
 * quantity, builds the order with openTradeOrder() and hands it to the trading holder, whose state
 * after the wait tells how the write went. A refusal or a failed write emits the error and then
 * the same form, in that order.
 */
#include "features/options/trade_details/widgets/open_trade/open_options_trade_cubit.h"

#include "app_services/trading/trading_cubit.h"

#include <cmath>
#include <utility>

namespace tarvolo {

namespace {

// Money as the backend books it: whole cents.
double cents(double amount) { return std::round(amount * 100.0) / 100.0; }

}  // namespace

// The total is taken from the rounded price so that the two agree in the log: 1.234 for 3
// contracts gives a price of 1.23 and a total of 369.00, not 370.20.
OpenTradeOrder openTradeOrder(const Trade &trade, const OpenOptionsTradeEditing &form, const DateTime &executedAt) {
  OpenTradeOrder order;
  order.quantity = form.quantity;
  order.price = cents(form.entryPrice);
  order.totalValue = cents(order.price * double(form.quantity) * 100.0);
  order.commission = cents(form.commission);
  if (!form.notes.isEmpty()) order.notes = form.notes;
  order.executedAt = executedAt;
  // A position of several legs is opened for a credit (SELL) or a debit
  // (BUY) as a whole; each leg keeps its own action.
  double credit = 0;
  bool priced = false;
  order.legs = Json::array();
  for (const TradeLegV2 &leg : trade.legs) {
    const double premium = leg.premium.value_or(0.0);
    if (leg.premium) priced = true;
    // Selling at 2.50 and buying at 1.00, one each, leaves 1.50 and so SELL; a sum of exactly zero
    // ends as BUY. A leg without a premium adds nothing.
    credit += (leg.action == LegAction::SELL ? premium : -premium) * double(leg.quantity);
    Json item = Json::object();
    item["action"] = enumName(leg.action).toStdString();
    item["quantity"] = leg.quantity * form.quantity;
    // What the leg lacks is left out of the object, not written as null.
    if (leg.optionType) item["optionType"] = leg.optionType->toStdString();
    if (leg.strike) item["strike"] = *leg.strike;
    if (leg.expiration) item["expiration"] = leg.expiration->toUtc().toIso8601();
    if (leg.premium) item["premium"] = cents(*leg.premium);
    order.legs.push_back(std::move(item));
  }
  if (trade.legs.empty()) {
    order.action = QStringLiteral("BUY");
  } else if (trade.legs.size() == 1 || !priced) {
    // With no premium on any leg the sum means nothing, so the first leg decides.
    order.action = enumName(trade.legs.front().action);
  } else {
    order.action = credit > 0 ? QStringLiteral("SELL") : QStringLiteral("BUY");
  }
  return order;
}

OpenOptionsTradeCubit::OpenOptionsTradeCubit(Trade trade, TradingCubit *tradingCubit, QObject *parent)
    : SafeCubit<OpenOptionsTradeState>(OpenOptionsTradeEditing{}, parent), trade_(std::move(trade)), trading_(tradingCubit) {
  // A price of -1.25 is filled in as 1.25. A zero price falls back to the first leg's premium, and
  // without one stays 0, which openTrade() refuses until it is edited.
  OpenOptionsTradeEditing first;
  // In cents, as the field shows it and the order sends it.
  first.entryPrice = cents(trade_.entryPrice != 0 ? std::abs(trade_.entryPrice)
                                                  : (trade_.legs.empty() ? 0.0 : trade_.legs.front().premium.value_or(0.0)));
  first.quantity = trade_.legs.empty() || trade_.legs.front().quantity <= 0 ? 1 : trade_.legs.front().quantity;
  first.commission = trade_.entryCommission.value_or(0.65);
  emit(std::move(first));
}

OpenOptionsTradeCubit::~OpenOptionsTradeCubit() = default;

// Takes the price unchecked; openTrade() judges it.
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
  // A copy, because the next emit replaces the state that current points into.
  const OpenOptionsTradeEditing form = *current;
  // Compared after rounding, so 0.004 is refused as 0.00. The negated test also refuses NaN.
  if (!(cents(form.entryPrice) > 0) || form.quantity <= 0) {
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
  // This holder and the trading holder can both go away during the wait, so the guard and the
  // local pointer are tested before either is used again.
  CubitGuard<OpenOptionsTradeCubit> guard(this);
  emit(OpenOptionsTradeLoading{});
  const OpenTradeOrder order = openTradeOrder(trade_, form, DateTime::nowUtc());
  Json legs = order.legs;
  co_await trading->addTradeLogEntry(trade_.ticker, order.action, order.quantity, order.price, order.totalValue, order.commission,
                                     order.notes, order.executedAt, std::move(legs));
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
