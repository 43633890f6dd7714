/*
 * Turns the fields of insider and congressional trades into the badges and short texts their rows
 * show. Each function works from its arguments alone and keeps no state, so they can be called in
 * any order.
 */
#include "features/trades/widgets/trade_row_format.h"

#include "utils/finance/currency_format.h"

#include <QLocale>

#include <cstdlib>

namespace tarvolo {

namespace {

// Raises the first character and leaves the rest as it is, so "house" becomes "House".
QString capitalised(const QString &name) {
  if (name.isEmpty()) return name;
  return name.left(1).toUpper() + name.mid(1);
}

}  // namespace

TradeBadge congressionalBadge(CongressionalTransactionType type) {
  switch (type) {
    case CongressionalTransactionType::purchase:
    case CongressionalTransactionType::purchasePartial: return {QStringLiteral("PURCHASE"), TradeKind::buy};
    case CongressionalTransactionType::sale:
    case CongressionalTransactionType::salePartial: return {QStringLiteral("SALE"), TradeKind::sell};
    case CongressionalTransactionType::exchange: break;
  }
  // Reached by an exchange and by a value outside the enumerators.
  return {QStringLiteral("EXCHANGE"), TradeKind::neutral};
}

TradeBadge insiderBadge(TransactionCode code) {
  if (code == TransactionCode::purchase) return {QStringLiteral("BUY"), TradeKind::buy};
  return {QStringLiteral("SELL"), TradeKind::sell};
}

QString congressionalSubtitle(const CongressionalTrading &trade) {
  QString out = capitalised(congressionalChamberName(trade.chamber));
  if (trade.party) out += QStringLiteral(" - ") + capitalised(politicalPartyName(*trade.party));
  return out;
}

QString congressionalAmountText(const CongressionalTrading &trade) {
  // The optional is tested, not the number, so an amount of 0 is still shown as an amount.
  if (trade.amount) return currencyNumberFormat(QStringLiteral("USD")).format(*trade.amount);
  if (trade.amountRange) return *trade.amountRange;
  return QStringLiteral("Unknown");
}

QString formatShares(std::int64_t shares) {
  // Widening to double before taking the absolute value keeps the lowest 64-bit integer from
  // overflowing.
  const double a = std::abs(static_cast<double>(shares));
  if (a > 999999) return QString::number(a / 1000000, 'f', 2) + QStringLiteral("M shares");
  if (a < 1000) return QString::number(static_cast<qint64>(a)) + QStringLiteral(" shares");
  return QString::number(a / 1000, 'f', 1) + QStringLiteral("K shares");
}

QString insiderMoneyText(double value) {
  if (value >= 1000) {
    return formatCurrency(value, {.compact = true, .currencyCode = QStringLiteral("USD"), .decimalDigits = value >= 1000000 ? 2 : 0});
  }
  return formatCurrency(value, {.compact = false, .currencyCode = QStringLiteral("USD"), .decimalDigits = 0});
}

QString tradeDateText(const DateTime &date) {
  // The day is taken after the change to local time, so a UTC time near midnight can show the
  // neighbouring day.
  return QLocale().toString(date.toLocal().toQDateTime().date(), QStringLiteral("MMM dd, yyyy"));
}

}  // namespace tarvolo
