#pragma once

#include <QString>

#include <optional>

namespace tarvolo {

// Money of the portfolio, home and ETF screens: formatCurrency for the value
// in the currency (normalised; none is "USD"), plain or compact.
QString formatPortfolioMoney(const std::optional<QString> &currency, double value, bool compact = false);

// Units with grouping and 0 to 3 fraction digits, trailing zeros dropped:
// 1234.5 -> "1,234.5", 0.123456 -> "0.123", 2 -> "2". A value that is not a
// finite number reads "--".
QString formatPortfolioUnits(double units);

// A percentage of the portfolio endpoints (12.5 means 12.5 %) in the pattern
// "0.##%": at most two decimals, trailing zeros dropped ("12.5%", "3%");
// none or not finite reads "--".
QString formatPortfolioPercent(std::optional<double> percent);

}  // namespace tarvolo
