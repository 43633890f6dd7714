#pragma once

#include "models/actors/congressional_trading_model.h"
#include "models/actors/insider_trading_model.h"
#include "style/color.h"

#include <QString>

#include <cstdint>

namespace tarvolo {

// The texts of the insider and congressional trade rows.
enum class TradeKind { buy, sell, neutral };

struct TradeBadge {
  QString label;
  TradeKind kind = TradeKind::neutral;
  bool operator==(const TradeBadge &) const = default;
};

// "PURCHASE" (purchases, partial too), "SALE" (sales, partial too), "EXCHANGE".
TradeBadge congressionalBadge(CongressionalTransactionType type);
// The badge names the code: "BUY" (green), "SELL" (red), and "GRANT",
// "EXERCISE", "CONVERSION" and "OTHER" in the neutral colour: a grant or an
// exercise is no sale.
TradeBadge insiderBadge(TransactionCode code);
// "House" or "Senate", then the separator (" - " on rows, " • " on the
// public-trades cards) and the party when known ("Democrat").
QString congressionalSubtitle(const CongressionalTrading &trade, const QString &separator = QStringLiteral(" - "));
// The amount in dollars with cents, else the range as received, else "Unknown".
QString congressionalAmountText(const CongressionalTrading &trade);
// The public-trades card's amount: compact dollars (2 decimals from a
// million), else the range trimmed with " - " closed up ("$1,001-$15,000"),
// else "Unknown".
QString recentTradeAmountText(const CongressionalTrading &trade);
// "2.00M shares", "12.5K shares", "999 shares" (the sign dropped); the short
// units read "2.00M sh", "12.5K sh", "999 sh".
enum class ShareUnits { full, short_ };
QString formatShares(std::int64_t shares, ShareUnits units = ShareUnits::full);
// At least 1,000: compact amount (2 decimals from a million); below: whole
// units; in the company's currency ("$2.35M", "CHF 25K").
QString insiderMoneyText(double value, const QString &currency = QStringLiteral("USD"));
// "MMM dd, yyyy" of the default locale; the short form "MMM d".
enum class TradeDateForm { full, short_ };
QString tradeDateText(const DateTime &date, TradeDateForm form = TradeDateForm::full);
// A trade's ticker as candles are keyed: trimmed, upper-cased.
QString normalizedTradeTicker(const QString &ticker);
// The ticker as a card shows it: normalized, "--" when blank.
QString tradeTickerLabel(const QString &ticker);

}  // namespace tarvolo
