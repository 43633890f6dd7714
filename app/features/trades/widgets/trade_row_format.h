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
// "BUY" for a purchase, "SELL" for every other code.
TradeBadge insiderBadge(TransactionCode code);
// "House" or "Senate", then " - " and the party when known ("Democrat").
QString congressionalSubtitle(const CongressionalTrading &trade);
// The amount in dollars with cents, else the range as received, else "Unknown".
QString congressionalAmountText(const CongressionalTrading &trade);
// "2.00M shares", "12.5K shares", "999 shares" (the sign dropped).
QString formatShares(std::int64_t shares);
// At least 1,000: compact dollars (2 decimals from a million); below: whole dollars.
QString insiderMoneyText(double value);
// "MMM dd, yyyy" of the default locale.
QString tradeDateText(const DateTime &date);

}  // namespace tarvolo
