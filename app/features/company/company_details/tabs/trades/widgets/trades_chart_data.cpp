/*
 * Sums trades into monthly bars and turns ratios, percentages and share counts into text. Both bar
 * builders collect their totals in a map keyed by a zero-padded month, so walking the map yields
 * the months in order without a separate sort.
 */
#include "features/company/company_details/tabs/trades/widgets/trades_chart_data.h"
#include "utils/formatting/number_format.h"

#include "features/company/company_details/tabs/trades/blocs/company_trades_state.h"
#include "widgets/charts/core/compact_number_format.h"

#include <QLocale>

#include <cmath>
#include <map>

namespace tarvolo {

namespace {

// The month is taken in local time, so a trade near midnight can fall in a different month than in
// UTC. The padding matters for sorting: as text, "2024-10" would come before "2024-3" but comes
// after "2024-03".
QString monthKey(const DateTime &date) {
  const DateTimeFields f = date.toLocal().fields();
  return QStringLiteral("%1-%2").arg(f.year, 4, 10, QLatin1Char('0')).arg(f.month, 2, 10, QLatin1Char('0'));
}

}  // namespace

std::vector<MonthlyTradeBar> insiderMonthlyBars(const std::vector<InsiderTrading> &trades) {
  struct Totals {
    std::optional<double> buy, sell;
  };
  std::map<QString, Totals> months;
  for (const InsiderTrading &trade : trades) {
    // A trade without a value counts as 0, and a month whose total stays at 0 gets no bar.
    const double value = trade.value.value_or(0.0);
    if (trade.transactionCode == TransactionCode::purchase) {
      Totals &t = months[monthKey(trade.reportedDate)];
      t.buy = t.buy.value_or(0.0) + value;
    } else if (trade.transactionCode == TransactionCode::sale) {
      Totals &t = months[monthKey(trade.reportedDate)];
      t.sell = t.sell.value_or(0.0) + value;
    }
  }
  std::vector<MonthlyTradeBar> bars;
  for (const auto &[month, totals] : months) {
    if (totals.buy && *totals.buy > 0) bars.push_back({month, *totals.buy, MonthlyTradeBar::Type::buy});
    // Sales are negated so that they hang below the axis: buys of 300 and sales of 200 in one
    // month become bars of 300 and -200.
    if (totals.sell && *totals.sell > 0) bars.push_back({month, -*totals.sell, MonthlyTradeBar::Type::sell});
  }
  return bars;
}

std::vector<MonthlyTradeBar> congressionalMonthlyBars(const std::vector<CongressionalTrading> &trades) {
  std::map<QString, double> months;
  for (const CongressionalTrading &trade : trades) months[monthKey(trade.disclosureDate)] += estimatedCongressionalAmount(trade);
  std::vector<MonthlyTradeBar> bars;
  for (const auto &[month, total] : months) bars.push_back({month, total, MonthlyTradeBar::Type::total});
  return bars;
}

QString buySellRatioText(std::optional<double> ratio) {
  return QStringLiteral("Buy/Sell Ratio: ") + formatFixed(ratio, 2);
}

QString holdingPercentText(double percent) {
  if (!isShowable(percent)) return QStringLiteral("N/A");
  QString number = formatFixed(percent, 2);
  // "12.50" becomes "12.5" and "100.00" becomes "100". The check for a point keeps the zeros of a
  // whole number such as "100" from being cut.
  if (number.contains(QLatin1Char('.'))) {
    while (number.endsWith(QLatin1Char('0'))) number.chop(1);
    if (number.endsWith(QLatin1Char('.'))) number.chop(1);
  }
  // A tiny negative value written as "-0.00" is trimmed to "-0" above, and the sign is dropped
  // here.
  if (number == QLatin1String("-0")) number = QStringLiteral("0");
  return number + QLatin1Char('%');
}

QString compactShares(double shares) { return std::isfinite(shares) ? formatCompact(shares) : QStringLiteral("N/A"); }

}  // namespace tarvolo
