/*
 * Derives the figures of the Dividends tab from the loaded statements and company record,
 * computing them anew on each call. The single-year figures read the first element of each list as
 * the latest year, while the growth rate and the two histories walk the lists.
 * dividendSustainabilityOf gathers growth, coverage and yield and scores them; dividendRatingOf
 * and dividendRatingText turn a score into a word. A missing input gives an empty optional or no
 * points, but a 0 in the payments history.
 */
#include "features/company/company_details/tabs/dividends/blocs/company_dividends_alternative_state.h"

#include <algorithm>
#include <cmath>

namespace tarvolo {

namespace {

// The LL suffix makes the product 64-bit; 86,400,000,000 does not fit in a 32-bit int.
constexpr std::int64_t kUsPerDay = 24LL * 60 * 60 * 1000000;

bool hasPositive(const std::optional<double> &v) { return v && *v > 0; }

}  // namespace

// Uses find because operator[] would insert the key and is not available on a const map. An
// unknown key counts as collapsed.
bool CompanyDividendsAlternativeState::isShown(const QString &key) const {
  const auto it = showMore.find(key);
  return it != showMore.end() && it->second;
}

std::vector<DividendHistoryPoint> CompanyDividendsAlternativeState::dividendHistory() const {
  std::vector<DividendHistoryPoint> out;
  for (const IncomeStatement &s : incomeStatements) {
    if (s.date && hasPositive(s.dividendPerShare)) out.push_back({*s.date, *s.dividendPerShare});
  }
  // The lists arrive latest first and the history runs oldest first. The stable sort keeps points
  // of equal date in list order.
  std::stable_sort(out.begin(), out.end(), [](const DividendHistoryPoint &a, const DividendHistoryPoint &b) { return a.date < b.date; });
  return out;
}

std::optional<double> CompanyDividendsAlternativeState::dividendGrowthRate(const DateTime &now) const {
  if (incomeStatements.size() < 2) return std::nullopt;
  const std::int64_t thisYearCutOff = now.toLocal().fields().year - 5;
  // The first statement is only the fallback; the loop moves on to the latest one with a positive
  // dividend, so a year without payment at the front is passed over.
  const IncomeStatement *newer = &incomeStatements.front();
  for (const IncomeStatement &s : incomeStatements) {
    if (hasPositive(s.dividendPerShare)) {
      newer = &s;
      break;
    }
  }
  // Five years before the newer point: the newest payment dated at least
  // five years before it (the oldest one would make a rate over up to ten
  // years, or over the years since the last statement, not over five).
  const std::int64_t cutOffYear = newer->date ? newer->date->toLocal().fields().year - 5 : thisYearCutOff;
  // Years are compared as calendar years: a newer payment in 2024 gives a cut-off of 2019, and a
  // payment on any day of 2019 qualifies. As the list is latest first, the first match is the
  // nearest one.
  const IncomeStatement *older = nullptr;
  for (const IncomeStatement &s : incomeStatements) {
    if (s.date && s.date->toLocal().fields().year <= cutOffYear && hasPositive(s.dividendPerShare)) {
      older = &s;
      break;
    }
  }
  // No payment is old enough, so the oldest positive one is taken. The loop has no break on
  // purpose: its last match wins, and the rate then covers a shorter span.
  if (!older) {
    for (const IncomeStatement &s : incomeStatements) {
      if (hasPositive(s.dividendPerShare)) older = &s;
    }
  }
  if (!older) older = &incomeStatements.back();
  if (!newer->dividendPerShare || !older->dividendPerShare) return std::nullopt;
  if (*newer->dividendPerShare == 0 || *older->dividendPerShare == 0) return std::nullopt;
  if (!newer->date || !older->date) return std::nullopt;
  // Whole days only; the integer division drops a part of a day.
  const std::int64_t days = (newer->date->microsecondsSinceEpoch() - older->date->microsecondsSinceEpoch()) / kUsPerDay;
  const double years = static_cast<double>(days) / 365.0;
  // Also catches the case where both pointers name the same statement, and keeps 1.0 / years from
  // dividing by zero.
  if (years <= 0) return std::nullopt;
  return (std::pow(*newer->dividendPerShare / *older->dividendPerShare, 1.0 / years) - 1) * 100;
}

bool CompanyDividendsAlternativeState::paysDividends() const {
  if (!incomeStatements.empty() && hasPositive(incomeStatements.front().dividendPerShare)) return true;
  // The cash flow statement is the second source, for when the income statement has no dividend
  // per share. Payments are outflows, so a negative amount means that dividends were paid.
  if (!cashFlowStatements.empty()) {
    const std::optional<double> &paid = cashFlowStatements.front().dividendsPaid;
    if (paid && *paid < 0) return true;
  }
  return false;
}

std::optional<double> CompanyDividendsAlternativeState::payoutRatio() const {
  if (incomeStatements.empty() || cashFlowStatements.empty()) return std::nullopt;
  const std::optional<double> &netIncome = incomeStatements.front().netIncome;
  const std::optional<double> &paid = cashFlowStatements.front().dividendsPaid;
  // Only a zero net income is refused, so a loss gives a negative ratio. With -50 paid and a net
  // income of 200 the result is 25.
  if (!netIncome || !paid || *netIncome == 0) return std::nullopt;
  return std::abs(*paid) / *netIncome * 100;
}

std::optional<double> CompanyDividendsAlternativeState::currentDividendYield() const {
  if (incomeStatements.empty() || !companyDetails || !companyDetails->currentPrice) return std::nullopt;
  const std::optional<double> &dps = incomeStatements.front().dividendPerShare;
  // A zero price would be the divisor. A dividend of 2 at a price of 50 gives 4.
  if (!dps || *companyDetails->currentPrice == 0) return std::nullopt;
  return *dps / *companyDetails->currentPrice * 100;
}

// Adds up to 3 + 3 + 2 points; a missing figure adds none. The limits are strict, so a coverage of
// exactly 1.2 earns 2 points, not 3. For example, 1.3, 1.6 and 4 give 3 + 2 + 1 = 6.
int dividendSustainabilityScore(std::optional<double> fcfCoverage, std::optional<double> earningsCoverage,
                                std::optional<double> fcfYield) {
  int score = 0;
  if (fcfCoverage) score += *fcfCoverage > 1.2 ? 3 : *fcfCoverage > 1.0 ? 2 : *fcfCoverage > 0.8 ? 1 : 0;
  if (earningsCoverage) score += *earningsCoverage > 2.0 ? 3 : *earningsCoverage > 1.5 ? 2 : *earningsCoverage > 1.0 ? 1 : 0;
  if (fcfYield) score += *fcfYield > 5 ? 2 : *fcfYield > 3 ? 1 : 0;
  return score;
}

DividendSustainability dividendSustainabilityOf(const CompanyDividendsAlternativeState &state, const DateTime &now) {
  DividendSustainability out;
  // Set before the early return, so growth is available even without a cash flow statement.
  out.growth = state.dividendGrowthRate(now);
  if (state.cashFlowStatements.empty()) return out;
  const CashFlowStatement &cash = state.cashFlowStatements.front();
  // paid is zero only when paidOut is false, so each division by paid below is guarded by paidOut.
  const bool paidOut = cash.dividendsPaid.has_value() && cash.dividendsPaid.value() < 0;
  const double paid = paidOut ? std::abs(cash.dividendsPaid.value()) : 0.0;
  if (cash.freeCashFlow.has_value()) {
    const double fcf = cash.freeCashFlow.value();
    if (paidOut) out.fcfCoverage = fcf / paid;
    // The conditional yields a temporary copy, and binding it to a const reference keeps it alive
    // to the end of the block.
    const std::optional<BigInt> &cap = state.companyDetails ? state.companyDetails->marketCap : std::optional<BigInt>();
    if (cap.has_value() && cap->sign() > 0) out.fcfYield = fcf / static_cast<double>(cap->toInt64Saturating()) * 100;
  }
  // A loss or a zero net income leaves the coverage empty, which scores no points.
  if (paidOut && !state.incomeStatements.empty() && hasPositive(state.incomeStatements.front().netIncome)) {
    out.earningsCoverage = state.incomeStatements.front().netIncome.value() / paid;
  }
  out.score = dividendSustainabilityScore(out.fcfCoverage, out.earningsCoverage, out.fcfYield);
  return out;
}

// The tests run from the top down, so each one needs only its lower limit: 7 and 8 are excellent,
// 5 and 6 good, 3 and 4 fair, 1 and 2 poor.
DividendRating dividendRatingOf(int score) {
  if (score >= 7) return DividendRating::excellent;
  if (score >= 5) return DividendRating::good;
  if (score >= 3) return DividendRating::fair;
  if (score >= 1) return DividendRating::poor;
  return DividendRating::none;
}

QString dividendRatingText(DividendRating rating) {
  switch (rating) {
    case DividendRating::excellent: return QStringLiteral("Excellent");
    case DividendRating::good: return QStringLiteral("Good");
    case DividendRating::fair: return QStringLiteral("Fair");
    case DividendRating::poor: return QStringLiteral("Poor");
    case DividendRating::none: break;
  }
  return QStringLiteral("N/A");
}

// The wording of the title selects the limits, so a renamed row may lose its band. The limits are
// inclusive here: a coverage of exactly 1.5 is good.
MetricBand sustainabilityBand(const QString &title, std::optional<double> value) {
  if (!value) return MetricBand::none;
  const double v = *value;
  if (title.contains(QLatin1String("Coverage"))) return v >= 1.5 ? MetricBand::good : v >= 1.0 ? MetricBand::fair : MetricBand::bad;
  if (title.contains(QLatin1String("Yield"))) return v >= 5 ? MetricBand::good : v >= 3 ? MetricBand::fair : MetricBand::bad;
  if (title.contains(QLatin1String("Growth"))) return v >= 5 ? MetricBand::good : v >= 0 ? MetricBand::fair : MetricBand::bad;
  return MetricBand::none;
}

std::vector<PaymentsHistoryPoint> paymentsHistory(const CompanyDividendsAlternativeState &state) {
  std::vector<PaymentsHistoryPoint> out;
  const double price = state.companyDetails ? state.companyDetails->currentPrice.value_or(0.0) : 0.0;
  // Rows are paired by position and the longer list is cut off: ten income rows and eight cash
  // flow rows give at most eight pairs. The date comes from the income statement.
  const std::size_t n = std::min(state.incomeStatements.size(), state.cashFlowStatements.size());
  for (std::size_t i = 0; i < n; ++i) {
    const IncomeStatement &income = state.incomeStatements[i];
    const CashFlowStatement &cash = state.cashFlowStatements[i];
    if (!income.date) continue;
    // Every year is measured against the one current price. Without a price or a dividend the
    // point is still added, with the value 0.
    const double yield = income.dividendPerShare.has_value() && price > 0 ? income.dividendPerShare.value() / price * 100 : 0;
    const double payout =
        hasPositive(income.netIncome) && cash.dividendsPaid ? std::abs(*cash.dividendsPaid) / *income.netIncome * 100 : 0;
    // What the ratio's explanation gives: operating cash flow over what the
    // dividends and the capital expenditures took together.
    double cover = 0;
    // Both outflows count by size, whatever their sign. Operating cash of 300 with -50 in
    // dividends and -100 in capital expenditures gives 300 / 150 = 2.
    if (cash.netCashFromOperating) {
      const double outflow = std::abs(cash.dividendsPaid.value_or(0.0)) + std::abs(cash.capitalExpenditures.value_or(0.0));
      if (outflow > 0) cover = *cash.netCashFromOperating / outflow;
    }
    out.push_back({*income.date, QStringLiteral("Dividend Yield"), yield});
    out.push_back({*income.date, QStringLiteral("Payout Ratio"), payout});
    out.push_back({*income.date, QStringLiteral("Divi Paid & Capex Ratio"), cover});
  }
  // Stability keeps the three points of one date in the order they were added: yield, payout,
  // coverage.
  std::stable_sort(out.begin(), out.end(), [](const PaymentsHistoryPoint &a, const PaymentsHistoryPoint &b) { return a.date < b.date; });
  return out;
}

std::optional<PeerVerdict> dividendYieldVerdict(double yield, double sectorAverage) {
  // Written as a negation so that NaN is refused as well. With a sector average of 5, a yield of 4
  // is lower, 5 is in line and 6 is higher.
  if (!(sectorAverage > 0)) return std::nullopt;
  if (yield < 0.9 * sectorAverage) return PeerVerdict::lower;
  if (yield < 1.1 * sectorAverage) return PeerVerdict::inLine;
  return PeerVerdict::higher;
}

}  // namespace tarvolo
