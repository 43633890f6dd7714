#pragma once

#include <QString>

#include <optional>

namespace tarvolo::trade_log_amounts {

// Whether an action buys ("buy", "buy_to_open", "buy_to_close", any case).
inline bool isBuySide(const QString &action) { return action.trimmed().toLower().startsWith(QStringLiteral("buy")); }

// What the trade cost or brought in after its commission: a buy costs the
// total plus the commission, a sell brings in the total less it. The dialog's
// summary and the log's card read the same figure.
inline double netValue(const QString &action, double total, std::optional<double> commission) {
  const double c = commission.value_or(0.0);
  return isBuySide(action) ? total + c : total - c;
}

}  // namespace tarvolo::trade_log_amounts
