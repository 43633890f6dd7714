#pragma once

#include "models/common/date_time.h"

#include <QString>

#include <exception>
#include <optional>

namespace tarvolo {

// What the transaction dialog hands to its caller's submit action.
struct PortfolioTransactionDraft {
  QString ticker;     // the resolved symbol, trimmed and upper case
  QString assetType;  // "STOCK" or "ETF"
  QString side;       // "BUY" or "SELL"
  double units = 0;   // above 0
  double pricePerUnit = 0;  // 0 or more
  std::optional<double> fees;
  QString notes;  // as typed
  DateTime executedAt;
};

// The user's text of a failure in the portfolio dialogs and screen: the text
// form with "ApiException:", "Exception:"/"Error:" and a bracketed code taken
// off the front, trimmed; `fallback` when there is nothing to tell.
QString portfolioErrorText(const std::exception_ptr &error, const QString &fallback = QStringLiteral("Something went wrong"));

// The longest leading part of `text` of the form digits, an optional point and
// at most `decimals` digits ("12.1234567" with 6 -> "12.123456", "1.2.3" -> "1.2").
QString leadingDecimalText(const QString &text, int decimals);

// A prefilled number in the shortest form that reads back the same, a whole
// number with ".0" (2 -> "2.0", 0.5 -> "0.5"); none or not finite: empty.
QString prefillNumberText(std::optional<double> value);

// The number a form box holds (white space around ignored); none when empty
// or no number.
std::optional<double> readFormNumber(const QString &text);

}  // namespace tarvolo
