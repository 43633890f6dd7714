/*
 * Turns the fields of trade records into the short texts and badge kinds that rows and cards show.
 * The functions keep no state and do no drawing; a badge carries a kind rather than a colour, and
 * the painting code picks the colour from it. Optional fields fall back in a fixed order, ending
 * in a placeholder word where an amount is required.
 */
#include "widgets/trading/trade_rows/trade_row_format.h"

#include "utils/formatting/date_format.h"

#include "utils/finance/currency_format.h"

#include <QLocale>

#include <cstdlib>

namespace tarvolo {

namespace {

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
  // Reached by exchanges, and by a value outside the listed cases, so the function returns a badge
  // for whatever it is given.
  return {QStringLiteral("EXCHANGE"), TradeKind::neutral};
}

TradeBadge insiderBadge(TransactionCode code) {
  switch (code) {
    case TransactionCode::purchase: return {QStringLiteral("BUY"), TradeKind::buy};
    case TransactionCode::sale: return {QStringLiteral("SELL"), TradeKind::sell};
    case TransactionCode::grant: return {QStringLiteral("GRANT"), TradeKind::neutral};
    case TransactionCode::exercise: return {QStringLiteral("EXERCISE"), TradeKind::neutral};
    case TransactionCode::conversion: return {QStringLiteral("CONVERSION"), TradeKind::neutral};
    case TransactionCode::other: break;
  }
  return {QStringLiteral("OTHER"), TradeKind::neutral};
}

QString congressionalSubtitle(const CongressionalTrading &trade, const QString &separator) {
  QString out = capitalised(congressionalChamberName(trade.chamber));
  // The separator is added together with the party, so a trade without one shows the bare chamber
  // name.
  if (trade.party) out += separator + capitalised(politicalPartyName(*trade.party));
  return out;
}

QString recentTradeAmountText(const CongressionalTrading &trade) {
  if (trade.amount) {
    const double a = *trade.amount;
    // 250,000 is formatted without decimals, 2,500,000 with two, so that rounding to millions does
    // not hide too much.
    return formatCurrency(a, {.compact = true, .currencyCode = QStringLiteral("USD"), .decimalDigits = a >= 1000000 ? 2 : 0});
  }
  if (trade.amountRange) {
    QString range = trade.amountRange->trimmed();
    range.replace(QStringLiteral(" - "), QStringLiteral("-"));
    // A range that is blank after trimming counts as absent and falls through to "Unknown".
    if (!range.isEmpty()) return range;
  }
  return QStringLiteral("Unknown");
}

QString congressionalAmountText(const CongressionalTrading &trade) {
  // An exact amount wins over a range when the record has both.
  if (trade.amount) return currencyNumberFormat(QStringLiteral("USD")).format(*trade.amount);
  if (trade.amountRange) return *trade.amountRange;
  return QStringLiteral("Unknown");
}

QString formatShares(std::int64_t shares, ShareUnits units) {
  // Converting to double before taking the absolute value avoids the overflow that the smallest
  // 64-bit integer would cause.
  const double a = std::abs(static_cast<double>(shares));
  const QString unit = units == ShareUnits::full ? QStringLiteral("shares") : QStringLiteral("sh");
  // The count is whole, so this means one million and up: 2,000,000 gives "2.00M". Counts below
  // 1000 are printed as they are, and 12,500 reaches the last line as "12.5K".
  if (a > 999999) return QString::number(a / 1000000, 'f', 2) + QStringLiteral("M ") + unit;
  if (a < 1000) return QString::number(static_cast<qint64>(a)) + QLatin1Char(' ') + unit;
  return QString::number(a / 1000, 'f', 1) + QStringLiteral("K ") + unit;
}

QString insiderMoneyText(double value, const QString &currency) {
  // 25,000 is shown compact without decimals and 2,350,000 compact with two, while 950 skips this
  // branch and is written out in whole units.
  if (value >= 1000) {
    return formatCurrency(value, {.compact = true, .currencyCode = currency, .decimalDigits = value >= 1000000 ? 2 : 0});
  }
  return formatCurrency(value, {.compact = false, .currencyCode = currency, .decimalDigits = 0});
}

QString tradeDateText(const DateTime &date, TradeDateForm form) {
  // The conversion to local time comes first, so a moment near midnight can show a different day
  // in another time zone.
  return formatDate(date.toLocal().toQDateTime(), form == TradeDateForm::full ? DateStyle::mediumPadded : DateStyle::monthDay);
}

QString normalizedTradeTicker(const QString &ticker) { return ticker.trimmed().toUpper(); }

QString tradeTickerLabel(const QString &ticker) {
  const QString label = normalizedTradeTicker(ticker);
  // The emptiness test runs after trimming, so a ticker of spaces also becomes "--", while " abc "
  // becomes "ABC".
  return label.isEmpty() ? QStringLiteral("--") : label;
}

}  // namespace tarvolo
