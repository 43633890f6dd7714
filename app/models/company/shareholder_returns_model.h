#pragma once

#include "models/common/json.h"

#include <QString>

#include <map>

namespace tarvolo {

// A company's total returns over the periods the backend reports ("1 Month",
// "3 Months", "6 Months", "1 Year", "3 Years", "5 Years"), in percent, beside
// the market index's over the same periods.
struct ShareholderReturns {
  std::map<QString, double> companyReturns;  // period -> total return
  std::map<QString, double> spyReturns;      // the market index's
  QString companyTicker;                     // the ticker loaded; empty when nothing could be read

  bool isEmpty() const { return companyReturns.empty() && spyReturns.empty(); }
  bool operator==(const ShareholderReturns &) const = default;

  // The backend's answer: "returns" and "marketReturns", lists of items with
  // "period" (text) and "totalReturn" (number). An item without a total
  // return is skipped and a later item of a period replaces an earlier one; a
  // missing or null list is none. An answer of another shape (not an object,
  // a list that is no list, an item without a period, a total that is no
  // number) reads as no returns at all.
  static ShareholderReturns fromAnswer(const Json &answer, const QString &ticker);
};

}  // namespace tarvolo
