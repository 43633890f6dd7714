/*
 * Derives the Trades tab's figures from the lists and summaries held in its state, without
 * changing that state or caching a result. Range filtering for both sides goes through one
 * template that compares local calendar dates, and the totals and the sentiment verdict are built
 * on the trades it keeps. For totals, net values and range starts, a summary that was loaded takes
 * precedence over the sum of the listed trades. The institutional figures group holdings by
 * calendar quarter first, because holdings of different quarters must not be added together. The
 * present moment is passed down through the calls, so one calculation uses one clock reading.
 */
#include "features/company/company_details/tabs/trades/blocs/company_trades_state.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace tarvolo {

namespace {

// An exact span of seconds, so a cut-off made with it keeps the time of day, whereas the summary
// ranges begin at a local midnight.
constexpr std::int64_t kRecentSeconds = 90LL * 24 * 60 * 60;  // 7,776,000

// Serves both trade types, since it needs nothing from them but `transactionDate`. The first day
// counts and there is no upper bound. With `now` on 31 March at 15:00, `oneMonth` starts on 1
// March at 00:00: a trade of 1 March at 09:00 is cut to that same midnight and kept, one of 28
// February is dropped.
template <class Trade>
std::vector<Trade> tradesWithinRange(const std::vector<Trade> &trades, TradingSummaryRange range, const DateTime &now) {
  const std::optional<DateTime> start = tradingSummaryRangeStart(range, now);
  if (!start) return trades;
  std::vector<Trade> out;
  for (const Trade &trade : trades) {
    if (!localMidnightOf(trade.transactionDate).isBefore(*start)) out.push_back(trade);
  }
  return out;
}

// A figure that is no number (a NaN or an infinity in the answer) adds
// nothing to a total rather than spoiling it.
double countable(std::optional<double> value) { return value && std::isfinite(*value) ? *value : 0.0; }

// Trades with another code are skipped, not subtracted, so purchases and sales need a call each.
double insiderSum(const std::vector<InsiderTrading> &trades, TransactionCode code) {
  double sum = 0;
  for (const InsiderTrading &trade : trades) {
    if (trade.transactionCode == code) sum += countable(trade.value);
  }
  return sum;
}

// Adds up estimates rather than exact amounts. A trade that is neither a buy nor a sell is left
// out for both values of `buys`.
double congressionalSum(const std::vector<CongressionalTrading> &trades, bool buys) {
  double sum = 0;
  for (const CongressionalTrading &trade : trades) {
    if (buys ? isCongressionalBuy(trade) : isCongressionalSell(trade)) sum += estimatedCongressionalAmount(trade);
  }
  return sum;
}

// Summed percentage per quarter start, oldest quarter first.
std::map<DateTime, double> percentByQuarter(const std::vector<InstitutionalHoldingV2> &holdings) {
  std::map<DateTime, double> sums;
  // Indexing creates a missing quarter at 0, so a quarter whose holdings all lack a usable
  // percentage still has an entry and still counts as a reported quarter.
  for (const InstitutionalHoldingV2 &holding : holdings) sums[quarterStartOf(holding.reportDate)] += countable(holding.percentOfShares);
  return sums;
}

}  // namespace

DateTime localMidnightOf(const DateTime &moment) {
  // The conversion has to come before the fields are read, because the date itself can change: 4
  // May 23:30 UTC is 5 May 01:30 in a zone two hours ahead, which gives the midnight of 5 May.
  const DateTimeFields f = moment.toLocal().fields();
  return DateTime::local(f.year, f.month, f.day);
}

std::optional<DateTime> tradingSummaryRangeStart(TradingSummaryRange range, const DateTime &now) {
  const DateTimeFields today = now.toLocal().fields();
  switch (range) {
    case TradingSummaryRange::all: return std::nullopt;
    // Calendar arithmetic on the fields, so a change of daylight saving time in
    // between still lands on a midnight.
    case TradingSummaryRange::oneYear: return DateTime::local(today.year, today.month, today.day - 365);
    // The day may come out as zero or negative, and `DateTime::local` has to carry it into earlier
    // months: 10 March gives day -20, which is 8 February in a year without a leap day.
    case TradingSummaryRange::oneMonth: return DateTime::local(today.year, today.month, today.day - 30);
  }
  // Reached only by a value outside the enumerators, which is then treated like `all`.
  return std::nullopt;
}

std::vector<InsiderTrading> insiderTradesInRange(const std::vector<InsiderTrading> &trades, TradingSummaryRange range,
                                                 const DateTime &now) {
  return tradesWithinRange(trades, range, now);
}

std::vector<CongressionalTrading> congressionalTradesInRange(const std::vector<CongressionalTrading> &trades,
                                                             TradingSummaryRange range, const DateTime &now) {
  return tradesWithinRange(trades, range, now);
}

double estimatedCongressionalAmount(const CongressionalTrading &trade) {
  // Bounds of 1,001 and 15,000 give 8,000.5. With only one bound known the trade falls through to
  // `amount`; a midpoint that is not finite gives 0 and does not fall through.
  if (trade.amountMin && trade.amountMax) return countable((*trade.amountMin + *trade.amountMax) / 2);
  return countable(trade.amount);
}

// Partial purchases count in full. A type listed neither here nor in `isCongressionalSell` stays
// out of the totals and of the sentiment counts.
bool isCongressionalBuy(const CongressionalTrading &trade) {
  return trade.transactionType == CongressionalTransactionType::purchase ||
         trade.transactionType == CongressionalTransactionType::purchasePartial;
}

bool isCongressionalSell(const CongressionalTrading &trade) {
  return trade.transactionType == CongressionalTransactionType::sale ||
         trade.transactionType == CongressionalTransactionType::salePartial;
}

QString congressionalSentimentOf(const std::vector<CongressionalTrading> &trades, TradingSummaryRange range,
                                 const DateTime &now) {
  const std::vector<CongressionalTrading> kept = tradesWithinRange(trades, range, now);
  // "No Data" means that no trade lies in the range. Trades that are neither buys nor sells do
  // count as data and, when alone, end at "Neutral" with all sums at 0.
  if (kept.empty()) return QStringLiteral("No Data");
  int buyCount = 0, sellCount = 0;
  double buyTotal = 0, sellTotal = 0;
  for (const CongressionalTrading &trade : kept) {
    if (isCongressionalBuy(trade)) {
      ++buyCount;
      buyTotal += estimatedCongressionalAmount(trade);
    } else if (isCongressionalSell(trade)) {
      ++sellCount;
      sellTotal += estimatedCongressionalAmount(trade);
    }
  }
  // Money decides before counts, and the factor is strict. Four buys worth 30,000 against two
  // sales worth 20,000 fail both money tests (30,000 is not above 40,000), then pass the count
  // test (4 is above 3) with the larger total, giving "Slightly Bullish". Three buys against two
  // sales would give "Neutral", as 3 is not above 3.
  if (buyTotal > 2 * sellTotal) return QStringLiteral("Bullish");
  if (sellTotal > 2 * buyTotal) return QStringLiteral("Bearish");
  // The counts lean a verdict only where the money does not point the other
  // way: many small purchases against a larger sale are no bullish sign, and
  // the verdict stands over the net position of the same trades.
  if (buyCount > 1.5 * sellCount && buyTotal >= sellTotal) return QStringLiteral("Slightly Bullish");
  if (sellCount > 1.5 * buyCount && sellTotal >= buyTotal) return QStringLiteral("Slightly Bearish");
  return QStringLiteral("Neutral");
}

DateTime quarterStartOf(const DateTime &date) {
  const DateTimeFields f = date.fields();
  // Integer division drops the remainder: August gives 7 / 3 = 2, then 2 * 3 + 1 = 7, so July.
  const int month = (f.month - 1) / 3 * 3 + 1;
  // The zone of the input is kept. Read as local time west of Greenwich, a UTC date of 1 April
  // would become 31 March and slip into the quarter before.
  return date.isUtc() ? DateTime::utc(f.year, month, 1) : DateTime::local(f.year, month, 1);
}

std::vector<InstitutionalHoldingV2> latestQuarterHoldings(const std::vector<InstitutionalHoldingV2> &holdings) {
  if (holdings.empty()) return {};
  // Seeding from the first holding is why the empty list has to return earlier.
  DateTime latest = quarterStartOf(holdings.front().reportDate);
  for (const InstitutionalHoldingV2 &holding : holdings) latest = std::max(latest, quarterStartOf(holding.reportDate));
  std::vector<InstitutionalHoldingV2> out;
  for (const InstitutionalHoldingV2 &holding : holdings) {
    if (quarterStartOf(holding.reportDate).isAtSameMomentAs(latest)) out.push_back(holding);
  }
  return out;
}

std::optional<double> institutionalOwnershipChangeOf(const std::vector<InstitutionalHoldingV2> &holdings) {
  // A shortcut before the grouping: fewer than two holdings cannot span two quarters.
  if (holdings.size() < 2) return std::nullopt;
  const std::map<DateTime, double> sums = percentByQuarter(holdings);
  if (sums.size() < 2) return std::nullopt;
  // The map is sorted by quarter start, so the reverse iterator begins at the latest quarter and
  // its successor is the one before. Sums of 40 and then 43.5 give 3.5; a falling share gives a
  // negative number.
  auto last = sums.rbegin();
  auto previous = std::next(last);
  return last->second - previous->second;
}

std::vector<InsiderTrading> CompanyTradesState::insiderTradesInRange(const DateTime &now) const {
  // Calls the template directly because, inside this member, its own name hides the free function
  // of the same name.
  return tradesWithinRange(insiderTrading, insiderSummaryRange, now);
}

// A loaded summary wins even while a reload is running. Without one, a running load shows 0 rather
// than a figure from the list that the answer might soon replace; the list is summed only once no
// load is running, for instance after a failure.
double CompanyTradesState::insiderTotalBuying(const DateTime &now) const {
  if (insiderSummary) return insiderSummary->totalBuying;
  if (isLoadingInsiderSummary) return 0;
  return insiderSum(insiderTradesInRange(now), TransactionCode::purchase);
}

double CompanyTradesState::insiderTotalSelling(const DateTime &now) const {
  if (insiderSummary) return insiderSummary->totalSelling;
  if (isLoadingInsiderSummary) return 0;
  return insiderSum(insiderTradesInRange(now), TransactionCode::sale);
}

double CompanyTradesState::insiderNetActivity(const DateTime &now) const {
  if (insiderSummary) return insiderSummary->netValue;
  if (isLoadingInsiderSummary) return 0;
  // Both calls take the list path here, since the summary and loading cases have already returned,
  // so the difference covers the same trades.
  return insiderTotalBuying(now) - insiderTotalSelling(now);
}

std::vector<CongressionalTrading> CompanyTradesState::congressionalTradesInRange(const DateTime &now) const {
  return tradesWithinRange(congressionalTrading, congressionalSummaryRange, now);
}

// Follows the same order as the insider side, but with its own range, summary and loading flag, so
// the two sides can show different ranges.
double CompanyTradesState::congressionalTotalBuying(const DateTime &now) const {
  if (congressionalSummary) return congressionalSummary->totalBuying;
  if (isLoadingCongressionalSummary) return 0;
  return congressionalSum(congressionalTradesInRange(now), true);
}

double CompanyTradesState::congressionalTotalSelling(const DateTime &now) const {
  if (congressionalSummary) return congressionalSummary->totalSelling;
  if (isLoadingCongressionalSummary) return 0;
  return congressionalSum(congressionalTradesInRange(now), false);
}

double CompanyTradesState::congressionalNetPosition(const DateTime &now) const {
  // The summary's own net value is passed on, not recomputed from its two totals.
  if (congressionalSummary) return congressionalSummary->netValue;
  if (isLoadingCongressionalSummary) return 0;
  return congressionalTotalBuying(now) - congressionalTotalSelling(now);
}

std::vector<CongressionalTrading> CompanyTradesState::recentCongressionalTrades(const DateTime &now) const {
  const DateTime cutOff = now.addSeconds(-kRecentSeconds);
  std::vector<CongressionalTrading> out;
  for (const CongressionalTrading &trade : congressionalTrading) {
    // A trade exactly at the cut-off is left out. Trades of the same moment keep their list order
    // through the stable sort below.
    if (trade.transactionDate.isAfter(cutOff)) out.push_back(trade);
  }
  std::stable_sort(out.begin(), out.end(), [](const CongressionalTrading &a, const CongressionalTrading &b) {
    return a.transactionDate.isAfter(b.transactionDate);
  });
  return out;
}

std::vector<InstitutionalHoldingV2> CompanyTradesState::topInstitutionalHoldings() const {
  std::vector<InstitutionalHoldingV2> out = institutionalHoldings;
  std::stable_sort(out.begin(), out.end(),
                   [](const InstitutionalHoldingV2 &a, const InstitutionalHoldingV2 &b) { return a.shares > b.shares; });
  // The guard matters because `resize` would otherwise pad a shorter list with empty holdings.
  if (out.size() > 10) out.resize(10);
  return out;
}

// No value means no holdings at all; holdings without usable percentages give 0.
std::optional<double> CompanyTradesState::totalInstitutionalOwnership() const {
  if (institutionalHoldings.empty()) return std::nullopt;
  // Each quarter's filings list the whole holding again: only the latest
  // quarter adds up to the share of the company that institutions own.
  double sum = 0;
  for (const InstitutionalHoldingV2 &holding : latestQuarterHoldings(institutionalHoldings)) sum += countable(holding.percentOfShares);
  return sum;
}

// These two sums cover the whole list, whatever range is selected, and ignore the loaded summary.
double CompanyTradesState::totalInsiderBuying() const { return insiderSum(insiderTrading, TransactionCode::purchase); }
double CompanyTradesState::totalInsiderSelling() const { return insiderSum(insiderTrading, TransactionCode::sale); }

}  // namespace tarvolo
