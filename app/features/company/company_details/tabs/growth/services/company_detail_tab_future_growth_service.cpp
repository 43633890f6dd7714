/*
 * Turns estimates, statements and balance sheets into future return on equity, growth percentages
 * and chart points for a company and the industry, sector and market it is compared with. Return
 * on equity has two routes, one from analyst estimates for all parties and one that projects
 * recent income when such estimates are not used. expectedGrowth prefers growth between estimates
 * ahead, then the company's own estimates and statements, then competitor averages. Statement
 * lists are read by position and must arrive newest first; only expectedGrowth sorts the
 * competitors' lists itself. The series methods collect named points from estimates and statements
 * and sort them by date last.
 */
#include "features/company/company_details/tabs/growth/services/company_detail_tab_future_growth_service.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tarvolo {

namespace {

// Microseconds in a day, the unit in which yearsBetween counts whole days. The LL suffix keeps the
// product in 64 bits, as it would overflow a 32-bit integer.
constexpr std::int64_t kDayUs = 86400LL * 1000000LL;

// The year and month are read after conversion to local time, so an instant close to midnight
// falls in the month the user sees. Moving dates to the first puts an estimate and a statement of
// the same month at one chart position.
DateTime firstOfMonth(const DateTime &date) {
  const DateTimeFields f = date.toLocal().fields();
  return DateTime::local(f.year, f.month, 1);
}

// Yearly counterpart of firstOfMonth, used for the analyst estimate series: a report dated in June
// and a statement dated in December of one year share 1 January.
DateTime firstOfYear(const DateTime &date) { return DateTime::local(date.toLocal().fields().year, 1, 1); }

// The sort is stable, so points with the same date keep the order in which they were added,
// estimates before statements. A point without a date is compared as a default DateTime.
void sortByDate(LinePoints &points) {
  std::stable_sort(points.begin(), points.end(), [](const LinePoint &a, const LinePoint &b) {
    return a.dateTime().value_or(DateTime()) < b.dateTime().value_or(DateTime());
  });
}

// A missing value adds no point at all, which keeps unknown figures from being plotted as 0. The
// name must be Latin-1 text.
void addPoint(LinePoints &points, const DateTime &date, const char *name, std::optional<double> value) {
  if (value) points.push_back(LinePoint{date, QString::fromLatin1(name), *value});
}

// Returns a reference, not a copy: either into the optional, which must outlive its use, or to one
// static empty list. That lets expectedGrowth keep pointers to the results.
const std::vector<AnalystEstimate> &orEmpty(const std::optional<std::vector<AnalystEstimate>> &list) {
  static const std::vector<AnalystEstimate> empty;
  return list ? *list : empty;
}

// The pointer leads into the optional and is null when that is empty, a case equityOf accepts.
const BalanceSheet *sheetOf(const std::optional<BalanceSheet> &sheet) { return sheet ? &*sheet : nullptr; }

// A base of 0 gives 0 instead of infinity or NaN. A part of 20 on a base of 80 gives 25; a
// negative base flips the sign.
double percentOf(double part, double base) { return base == 0 ? 0.0 : part * 100.0 / base; }

// Newest first and the fourth (or the last when there are fewer than four).
std::pair<const IncomeStatement *, const IncomeStatement *> newestAndOlder(const std::vector<IncomeStatement> &list) {
  // One statement cannot show growth, so both pointers are null together and callers need to test
  // only the first.
  if (list.size() < 2) return {nullptr, nullptr};
  // With six statements this picks indexes 0 and 3, with three it picks 0 and 2. The pointers lead
  // into the list and are valid only while it lives unchanged.
  return {&list.front(), list.size() >= 4 ? &list[3] : &list.back()};
}

// Growth of `field` from `older` to `newest` as a fraction, when both have it
// and the older one's is above 0.
std::optional<double> growthFraction(const IncomeStatement &newest, const IncomeStatement &older,
                                     std::optional<double> IncomeStatement::*field) {
  const std::optional<double> n = newest.*field;
  const std::optional<double> o = older.*field;
  // Written as a negated comparison so that a NaN is rejected too; `*o <= 0` would let it through.
  if (!n || !o || !(*o > 0)) return std::nullopt;
  // An older value of 100 and a newest of 120 give 0.2. Callers that need percent multiply by 100.
  return (*n - *o) / *o;
}

}  // namespace

CompanyDetailTabFutureGrowthService &CompanyDetailTabFutureGrowthService::instance() {
  static CompanyDetailTabFutureGrowthService service;
  return service;
}

bool CompanyDetailTabFutureGrowthService::inTwoToThreeYears(const DateTime &date, const DateTime &now) {
  return date.isAfter(now.addDays(730)) && date.isBefore(now.addDays(1095));
}

bool CompanyDetailTabFutureGrowthService::inThreeYears(const DateTime &date, const DateTime &now) {
  return date.isAfter(now) && date.isBefore(now.addDays(1095));
}

double CompanyDetailTabFutureGrowthService::yearsBetween(const DateTime &from, const DateTime &to) {
  // Integer division drops the part day, so 36 hours count as one day. The result is negative when
  // `to` lies before `from`.
  const std::int64_t days = (to.microsecondsSinceEpoch() - from.microsecondsSinceEpoch()) / kDayUs;
  return double(days) / 365.0;
}

// A missing sheet gives 0, and a missing total counts as 0 in the subtraction. The result is
// negative when liabilities exceed assets.
double CompanyDetailTabFutureGrowthService::equityOf(const BalanceSheet *sheet) {
  if (!sheet) return 0;
  return sheet->totalAssets.value_or(0.0) - sheet->totalLiabilities.value_or(0.0);
}

// Looks first for an estimate inside the two to three year window and otherwise projects the
// latest future one to the middle of that window. A result of 0 tells futureRoe that no usable
// income was found.
double CompanyDetailTabFutureGrowthService::expectedFutureIncome(const std::vector<EarningsEstimate> &estimates,
                                                                 const DateTime &now) const {
  for (const EarningsEstimate &e : estimates) {
    if (inTwoToThreeYears(e.periodEndDate, now) && e.netIncomeEstimateAvg) {
      // The first estimate in list order that has an amount decides. If that amount is 0, the
      // search ends and the projection below takes over; later entries in the window are not
      // tried.
      if (*e.netIncomeEstimateAvg != 0) return *e.netIncomeEstimateAvg;
      break;
    }
  }
  const EarningsEstimate *latest = nullptr;
  for (const EarningsEstimate &e : estimates) {
    if (!e.periodEndDate.isAfter(now) || !e.netIncomeEstimateAvg) continue;
    // The strict comparison keeps the first listed of several estimates with the same date.
    if (!latest || e.periodEndDate > latest->periodEndDate) latest = &e;
  }
  if (!latest) return 0;
  const double base = *latest->netIncomeEstimateAvg;
  // 2.5 years is the midpoint of the window, and income is assumed to grow 5 % a year up to it. An
  // estimate of 100 dated 365 days ahead has an exponent of 1.5 and becomes about 107.6. One dated
  // 2.5 years ahead or later is returned unchanged.
  const double exponent = 2.5 - yearsBetween(now, latest->periodEndDate);
  return exponent > 0 ? base * std::pow(1.05, exponent) : base;
}

double CompanyDetailTabFutureGrowthService::analystIncomeTwoToThreeYears(const std::vector<AnalystEstimate> &estimates,
                                                                         const DateTime &now) const {
  double value = 0;
  for (const AnalystEstimate &e : estimates) {
    // There is no early exit, so the last matching entry in list order wins, while
    // expectedFutureIncome takes the first. A result of 0 can mean no match or an estimate of 0;
    // hasAnalystIncomeTwoToThreeYears tells the two apart.
    if (inTwoToThreeYears(e.reportDate, now) && e.netIncomeEstimated) value = *e.netIncomeEstimated;
  }
  return value;
}

bool CompanyDetailTabFutureGrowthService::hasAnalystIncomeTwoToThreeYears(const std::vector<AnalystEstimate> &estimates,
                                                                          const DateTime &now) const {
  // Tests that an amount is present, not that it differs from 0.
  return std::any_of(estimates.begin(), estimates.end(),
                     [&](const AnalystEstimate &e) { return inTwoToThreeYears(e.reportDate, now) && e.netIncomeEstimated; });
}

// Uses the same calculation for all four parties: equity from the sheet, income from the estimates
// in the two to three year window. Nothing is substituted, so a party with no sheet or no estimate
// ends with a return of 0.
FutureRoe CompanyDetailTabFutureGrowthService::futureRoeFromAnalystEstimates(
    const BalanceSheet *latest, const std::vector<AnalystEstimate> &estimates, const std::optional<BalanceSheet> &industrySheet,
    const std::optional<std::vector<AnalystEstimate>> &industryEstimates, const std::optional<BalanceSheet> &marketSheet,
    const std::optional<std::vector<AnalystEstimate>> &marketEstimates, const std::optional<BalanceSheet> &sectorSheet,
    const std::optional<std::vector<AnalystEstimate>> &sectorEstimates, const DateTime &now) const {
  FutureRoe out;
  // The braces fill PartyValues by position: company, industry, sector, market. The parameters
  // arrive as industry, market, sector, so the order here must follow the struct and not the
  // signature.
  out.shareholdersEquity = {equityOf(latest), equityOf(sheetOf(industrySheet)), equityOf(sheetOf(sectorSheet)),
                            equityOf(sheetOf(marketSheet))};
  out.expectedIncome = {analystIncomeTwoToThreeYears(estimates, now), analystIncomeTwoToThreeYears(orEmpty(industryEstimates), now),
                        analystIncomeTwoToThreeYears(orEmpty(sectorEstimates), now),
                        analystIncomeTwoToThreeYears(orEmpty(marketEstimates), now)};
  // An expected income of 50 on an equity of 200 gives 25 percent.
  out.roe = {percentOf(out.expectedIncome.company, out.shareholdersEquity.company),
             percentOf(out.expectedIncome.industry, out.shareholdersEquity.industry),
             percentOf(out.expectedIncome.sector, out.shareholdersEquity.sector),
             percentOf(out.expectedIncome.market, out.shareholdersEquity.market)};
  return out;
}

// Takes the company's income from its earnings estimates and derives the other parties' incomes by
// growing the company's own recent average. These are therefore figures at the company's scale,
// which is why equity may be borrowed from the company as well.
FutureRoe CompanyDetailTabFutureGrowthService::futureRoe(const BalanceSheet *latest, const CompetitorStatements &competitors,
                                                         const std::vector<EarningsEstimate> &earningsEstimates,
                                                         const std::vector<IncomeStatement> &statements,
                                                         const std::optional<BalanceSheet> &industry,
                                                         const std::optional<BalanceSheet> &market,
                                                         const std::optional<BalanceSheet> &sector, const DateTime &now) const {
  const double companyEquity = equityOf(latest);
  double t = expectedFutureIncome(earningsEstimates, now);
  double sum = 0;
  int count = 0;
  for (const IncomeStatement &s : statements) {
    // Statements without a net income are passed over and not counted, so the four used may reach
    // further back. Incomes of 10, none, 20 and 30 average to 20.
    if (!s.netIncome) continue;
    sum += *s.netIncome;
    if (++count == 4) break;
  }
  // The average income that the projections below start from; it is 0 when no statement has an
  // income.
  const double u = count ? sum / count : 0.0;

  double industryIncome = 0, sectorIncome = 0, marketIncome = 0, growthFactor = 1.07;
  if (competitors.empty()) {
    // Without competitors, fixed yearly rates of 8, 6 and 5 percent are applied over 2.5 years. An
    // average of 100 gives the industry about 121.2.
    industryIncome = u * std::pow(1.08, 2.5);
    sectorIncome = u * std::pow(1.06, 2.5);
    marketIncome = u * std::pow(1.05, 2.5);
  } else {
    double growthSum = 0;
    int growthCount = 0;
    for (const auto &[ticker, list] : competitors) {
      const auto [newest, older] = newestAndOlder(list);
      // Competitors with fewer than two statements are left out of the average. The list is not
      // sorted here, so it has to arrive newest first.
      if (!newest) continue;
      if (const std::optional<double> g = growthFraction(*newest, *older, &IncomeStatement::netIncome)) {
        growthSum += *g;
        ++growthCount;
      }
    }
    // The mean growth becomes a factor: competitors at 0.2 and 0.1 give 1.15. With no usable
    // competitor it is 1, meaning no change.
    const double c = growthCount ? 1.0 + growthSum / growthCount : 1.0;
    // A factor of 0 or below has no real power: the income is taken as 0.
    const auto grown = [u](double factor) { return factor > 0 ? u * std::pow(factor, 2.5) : 0.0; };
    industryIncome = c == 1.0 ? u : grown(c);
    // The sector gets nine tenths of the factor, not of the growth. A factor of 1.2 becomes 1.08,
    // and a factor of 1 becomes 0.9, which lowers the income.
    sectorIncome = grown(0.9 * c);
    marketIncome = u * std::pow(1.07, 2.5);
    // The mean factor can be 0 or negative, since an income falling from 100 to -50 is a growth of
    // -1.5 and gives -0.5. The default 1.07 is used then.
    growthFactor = c > 0 ? c : 1.07;
  }
  // Runs only when the estimates gave nothing. It must follow the competitor block, which may have
  // replaced growthFactor.
  if (t == 0 && u != 0) t = u * std::pow(growthFactor, 2.5);

  // A party whose sheet is missing or whose equity is not above 0 is measured against the
  // company's equity.
  const auto equityUsed = [companyEquity](const std::optional<BalanceSheet> &sheet) {
    const double own = equityOf(sheetOf(sheet));
    return own > 0 ? own : companyEquity;
  };
  FutureRoe out;
  out.shareholdersEquity = {companyEquity, equityUsed(industry), equityUsed(sector), equityUsed(market)};
  out.expectedIncome = {t, industryIncome, sectorIncome, marketIncome};
  // Divides by the equities stored just above, after substitution, so the three figures shown for
  // a party agree with each other.
  out.roe = {percentOf(t, companyEquity), percentOf(industryIncome, out.shareholdersEquity.industry),
             percentOf(sectorIncome, out.shareholdersEquity.sector), percentOf(marketIncome, out.shareholdersEquity.market)};
  return out;
}

bool CompanyDetailTabFutureGrowthService::hasIncomeEstimatesAhead(const std::vector<AnalystEstimate> &estimates,
                                                                  const DateTime &now) const {
  // One estimate with an amount is enough here, while growthOfEstimatesAhead needs two. Callers
  // must still handle an empty growth after a true result.
  return std::any_of(estimates.begin(), estimates.end(),
                     [&](const AnalystEstimate &e) { return inThreeYears(e.reportDate, now) && e.netIncomeEstimated; });
}

bool CompanyDetailTabFutureGrowthService::hasRevenueEstimatesAhead(const std::vector<AnalystEstimate> &estimates,
                                                                   const DateTime &now) const {
  return std::any_of(estimates.begin(), estimates.end(),
                     [&](const AnalystEstimate &e) { return inThreeYears(e.reportDate, now) && e.revenueEstimated; });
}

// The results are amounts and not percentages, although they travel in an ExpectedGrowth. The
// sector list comes last, after now, so take care with the argument order.
ExpectedGrowth CompanyDetailTabFutureGrowthService::estimateTotalsAhead(const std::vector<AnalystEstimate> &company,
                                                                        const std::vector<AnalystEstimate> &industry,
                                                                        const std::vector<AnalystEstimate> &market, const DateTime &now,
                                                                        const std::vector<AnalystEstimate> &sector) const {
  const auto sum = [&](const std::vector<AnalystEstimate> &list, bool revenue) {
    double total = 0;
    for (const AnalystEstimate &e : list) {
      if (!inThreeYears(e.reportDate, now)) continue;
      // A missing amount adds 0 to the total.
      total += (revenue ? e.revenueEstimated : e.netIncomeEstimated).value_or(0.0);
    }
    return total;
  };
  ExpectedGrowth out;
  out.earnings = {sum(company, false), sum(industry, false), sum(sector, false), sum(market, false)};
  out.revenue = {sum(company, true), sum(industry, true), sum(sector, true), sum(market, true)};
  return out;
}

std::optional<double> CompanyDetailTabFutureGrowthService::growthOfEstimatesAhead(const std::vector<AnalystEstimate> &estimates,
                                                                                  bool revenue, const DateTime &now) const {
  std::vector<std::pair<DateTime, double>> ahead;
  for (const AnalystEstimate &e : estimates) {
    const std::optional<double> v = revenue ? e.revenueEstimated : e.netIncomeEstimated;
    if (v && inThreeYears(e.reportDate, now)) ahead.emplace_back(e.reportDate, *v);
  }
  if (ahead.size() < 2) return std::nullopt;
  // The estimates may come in any order, so they are sorted before the ends are read. Among equal
  // dates, list order decides which one is first or last.
  std::stable_sort(ahead.begin(), ahead.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
  const double first = ahead.front().second;
  if (first == 0) return std::nullopt;
  // Dividing by the absolute value keeps the sign meaningful when the first amount is a loss: from
  // -50 to 25 is +150 percent, not -150. This is the change over the whole span, not per year.
  const double growth = (ahead.back().second - first) / std::fabs(first) * 100.0;
  // Catches NaN amounts and quotients that overflow for a tiny first amount.
  if (!std::isfinite(growth)) return std::nullopt;
  return growth;
}

// Fills revenue growth `a` and earnings growth `b` in stages: latest statement to nearest
// estimate, then nearest to farther estimate, then statements alone. 0 marks a figure as not found
// yet, so a computed growth of exactly 0 also moves on to the next stage.
ExpectedGrowth CompanyDetailTabFutureGrowthService::companyGrowthFromEstimates(const std::vector<EarningsEstimate> &estimates,
                                                                               const std::vector<IncomeStatement> &statements,
                                                                               const DateTime &now) const {
  double a = 0, b = 0;
  const IncomeStatement *latest = statements.empty() ? nullptr : &statements.front();
  // Holds pointers into the caller's list, so sorting moves no estimates and leaves the input
  // order untouched.
  std::vector<const EarningsEstimate *> future;
  for (const EarningsEstimate &e : estimates) {
    if (e.periodEndDate.isAfter(now)) future.push_back(&e);
  }
  std::stable_sort(future.begin(), future.end(),
                   [](const EarningsEstimate *x, const EarningsEstimate *y) { return x->periodEndDate < y->periodEndDate; });
  if (!future.empty()) {
    const EarningsEstimate &near = *future.front();
    // The fifth future estimate, or the last when there are fewer. With a single one, near and far
    // are the same and the span below is 0.
    const EarningsEstimate &far = future.size() >= 5 ? *future[4] : *future.back();
    if (latest && near.revenueEstimateAvg && latest->totalRevenue && *latest->totalRevenue > 0) {
      a = (*near.revenueEstimateAvg - *latest->totalRevenue) / *latest->totalRevenue * 100.0;
    }
    if (latest && near.netIncomeEstimateAvg && latest->netIncome && *latest->netIncome > 0) {
      b = (*near.netIncomeEstimateAvg - *latest->netIncome) / *latest->netIncome * 100.0;
    } else if (latest && latest->eps && near.epsEstimateAvg > 0 && *latest->eps > 0) {
      // Earnings per share stand in when net income is missing on either side or the reported
      // income is not above 0.
      b = (near.epsEstimateAvg - *latest->eps) / *latest->eps * 100.0;
    }
    const double span = yearsBetween(near.periodEndDate, far.periodEndDate);
    // Guards the divisions below against a span of 0, which also arises when the two dates are
    // less than a day apart.
    if (span > 0) {
      if (a == 0 && near.revenueEstimateAvg && far.revenueEstimateAvg && *near.revenueEstimateAvg > 0) {
        // Simple growth per year, without compounding: from 100 to 130 over two years gives 15.
        a = (*far.revenueEstimateAvg - *near.revenueEstimateAvg) / *near.revenueEstimateAvg * 100.0 / span;
      }
      if (b == 0) {
        if (near.netIncomeEstimateAvg && far.netIncomeEstimateAvg && *near.netIncomeEstimateAvg > 0) {
          b = (*far.netIncomeEstimateAvg - *near.netIncomeEstimateAvg) / *near.netIncomeEstimateAvg * 100.0 / span;
        } else if (near.epsEstimateAvg > 0 && far.epsEstimateAvg > 0) {
          b = (far.epsEstimateAvg - near.epsEstimateAvg) / near.epsEstimateAvg * 100.0 / span;
        }
      }
    }
  }
  // The size check matches the one in newestAndOlder, so both pointers below are set and can be
  // dereferenced.
  if ((a == 0 || b == 0) && statements.size() > 1) {
    const auto [newest, older] = newestAndOlder(statements);
    if (a == 0) {
      // Growth across the statements compared, not scaled to a year.
      if (const auto g = growthFraction(*newest, *older, &IncomeStatement::totalRevenue)) a = *g * 100.0;
    }
    if (b == 0) {
      if (const auto g = growthFraction(*newest, *older, &IncomeStatement::netIncome)) b = *g * 100.0;
    }
  }
  ExpectedGrowth out;
  // Only the company's figures are set; the other parties stay at 0.
  out.earnings.company = b;
  out.revenue.company = a;
  return out;
}

ExpectedGrowth CompanyDetailTabFutureGrowthService::expectedGrowth(
    const std::vector<AnalystEstimate> &estimates, const CompetitorStatements &competitors,
    const std::vector<EarningsEstimate> &earningsEstimates, const std::vector<IncomeStatement> &statements,
    const std::optional<std::vector<AnalystEstimate>> &industry, const std::optional<std::vector<AnalystEstimate>> &market,
    const std::optional<std::vector<AnalystEstimate>> &sector, const DateTime &now) const {
  // The index order is company, industry, sector, market, and it must match the pointer arrays and
  // flags below.
  const std::vector<AnalystEstimate> *lists[4] = {&estimates, &orEmpty(industry), &orEmpty(sector), &orEmpty(market)};
  double *earnings[4];
  double *revenue[4];
  ExpectedGrowth out;
  earnings[0] = &out.earnings.company, earnings[1] = &out.earnings.industry, earnings[2] = &out.earnings.sector,
  earnings[3] = &out.earnings.market;
  revenue[0] = &out.revenue.company, revenue[1] = &out.revenue.industry, revenue[2] = &out.revenue.sector,
  revenue[3] = &out.revenue.market;

  // These flags separate a computed growth of 0, which must stand, from a figure that still needs
  // a fallback.
  bool earningsAhead[4] = {}, revenueAhead[4] = {};
  for (int p = 0; p < 4; ++p) {
    if (hasIncomeEstimatesAhead(*lists[p], now)) {
      // A single estimate ahead, or a first amount of 0, yields no growth and leaves the flag
      // unset.
      if (const auto g = growthOfEstimatesAhead(*lists[p], false, now)) {
        *earnings[p] = *g;
        earningsAhead[p] = true;
      }
    }
    if (hasRevenueEstimatesAhead(*lists[p], now)) {
      if (const auto g = growthOfEstimatesAhead(*lists[p], true, now)) {
        *revenue[p] = *g;
        revenueAhead[p] = true;
      }
    }
  }

  // Comes before the competitor averages because the company's figure is their fallback further
  // down.
  const ExpectedGrowth own = companyGrowthFromEstimates(earningsEstimates, statements, now);
  if (!earningsAhead[0] && own.earnings.company != 0) out.earnings.company = own.earnings.company;
  if (!revenueAhead[0] && own.revenue.company != 0) out.revenue.company = own.revenue.company;

  double earningsSum = 0, revenueSum = 0;
  int earningsCount = 0, revenueCount = 0;
  for (const auto &[ticker, list] : competitors) {
    // Sorts a copy, as the input is const and newestAndOlder depends on newest first order.
    std::vector<IncomeStatement> sorted = list;
    // Statements without a date are treated as dated 1900, which puts them behind those of recent
    // years.
    static const DateTime undated = DateTime::local(1900, 1, 1);
    std::stable_sort(sorted.begin(), sorted.end(), [](const IncomeStatement &x, const IncomeStatement &y) {
      return x.date.value_or(undated) > y.date.value_or(undated);
    });
    const auto [newest, older] = newestAndOlder(sorted);
    if (!newest) continue;
    if (const auto g = growthFraction(*newest, *older, &IncomeStatement::netIncome)) {
      earningsSum += *g * 100.0;
      ++earningsCount;
    }
    if (const auto g = growthFraction(*newest, *older, &IncomeStatement::totalRevenue)) {
      revenueSum += *g * 100.0;
      ++revenueCount;
    }
  }
  // The mean of the competitors' growth in percent, or the company's own figure when no competitor
  // has one.
  const double m = earningsCount ? earningsSum / earningsCount : out.earnings.company;
  const double o = revenueCount ? revenueSum / revenueCount : out.revenue.company;
  if (!earningsAhead[1]) out.earnings.industry = m;
  if (!revenueAhead[1]) out.revenue.industry = o;
  if (!earningsAhead[2]) out.earnings.sector = 0.9 * m;
  if (!revenueAhead[2]) out.revenue.sector = 0.9 * o;
  // With a mean of 10 the sector gets 9 and the market 8; with -10 they get -9 and -8. A mean of 0
  // leaves the sector at 0 but gives the market 5, or 7 for revenue.
  if (!earningsAhead[3]) out.earnings.market = 0.8 * m == 0 ? 5.0 : 0.8 * m;
  if (!revenueAhead[3]) out.revenue.market = 0.8 * o == 0 ? 7.0 : 0.8 * o;
  return out;
}

std::vector<GrowthBar> CompanyDetailTabFutureGrowthService::comparisonBars(const PartyValues &v) const {
  return {{QStringLiteral("Company"), v.company},
          {QStringLiteral("Industry"), v.industry},
          {QStringLiteral("Sector"), v.sector},
          {QStringLiteral("Market"), v.market}};
}

LinePoints CompanyDetailTabFutureGrowthService::epsSeries(const std::vector<EarningsEstimate> &estimates,
                                                          const std::vector<IncomeStatement> &statements, const DateTime &now) const {
  LinePoints points;
  for (const EarningsEstimate &e : estimates) {
    // Estimates whose period has ended are dropped, so reported months come from the statements
    // alone.
    if (!e.periodEndDate.isAfter(now)) continue;
    const DateTime date = firstOfMonth(e.periodEndDate);
    addPoint(points, date, "estimatedEps", e.epsEstimateAvg);
    addPoint(points, date, "estimatedEpsHigh", e.epsEstimateHigh);
    addPoint(points, date, "estimatedEpsLow", e.epsEstimateLow);
  }
  for (const IncomeStatement &s : statements) {
    // The date is checked first because it is dereferenced to place the point.
    if (s.eps && s.date) addPoint(points, firstOfMonth(*s.date), "eps", s.eps);
  }
  sortByDate(points);
  return points;
}

LinePoints CompanyDetailTabFutureGrowthService::epsSeriesFromAnalystEstimates(const std::vector<AnalystEstimate> &estimates,
                                                                              const std::vector<IncomeStatement> &statements,
                                                                              const DateTime &now) const {
  LinePoints points;
  for (const AnalystEstimate &e : estimates) {
    const DateTime date = firstOfYear(e.reportDate);
    // A report date equal to now is not past, so it is drawn as an estimate.
    const bool past = e.reportDate.isBefore(now);
    // Past estimates go under the same name as reported figures, which lets that line reach back
    // over years for which no statement is given.
    addPoint(points, date, past ? "eps" : "estimatedEps", e.epsEstimated);
    // The high and low estimates are added only for reports that are not past.
    if (!past) {
      addPoint(points, date, "estimatedEpsHigh", e.epsHigh);
      addPoint(points, date, "estimatedEpsLow", e.epsLow);
    }
  }
  for (const IncomeStatement &s : statements) {
    if (s.eps && s.date) addPoint(points, firstOfYear(*s.date), "eps", s.eps);
  }
  sortByDate(points);
  return points;
}

LinePoints CompanyDetailTabFutureGrowthService::revenueEarningsSeries(const std::vector<EarningsEstimate> &estimates,
                                                                      const std::vector<IncomeStatement> &statements,
                                                                      const DateTime &now) const {
  LinePoints points;
  for (const EarningsEstimate &e : estimates) {
    if (!e.periodEndDate.isAfter(now)) continue;
    const DateTime date = firstOfMonth(e.periodEndDate);
    addPoint(points, date, "estimatedRevenue", e.revenueEstimateAvg);
    addPoint(points, date, "estimatedEarnings", e.netIncomeEstimateAvg);
  }
  for (const IncomeStatement &s : statements) {
    // A statement without a date has no place on the time axis. The two amounts are optional
    // separately, so one may give a point without the other.
    if (!s.date) continue;
    const DateTime date = firstOfMonth(*s.date);
    addPoint(points, date, "revenue", s.totalRevenue);
    addPoint(points, date, "earnings", s.netIncome);
  }
  sortByDate(points);
  return points;
}

LinePoints CompanyDetailTabFutureGrowthService::revenueEarningsSeriesFromAnalystEstimates(
    const std::vector<AnalystEstimate> &estimates, const std::vector<IncomeStatement> &statements, const DateTime &now) const {
  LinePoints points;
  for (const AnalystEstimate &e : estimates) {
    const DateTime date = firstOfYear(e.reportDate);
    const bool past = e.reportDate.isBefore(now);
    // Past estimates join the reported revenue and earnings names, as in
    // epsSeriesFromAnalystEstimates, and the others get the estimated names.
    addPoint(points, date, past ? "revenue" : "estimatedRevenue", e.revenueEstimated);
    addPoint(points, date, past ? "earnings" : "estimatedEarnings", e.netIncomeEstimated);
  }
  for (const IncomeStatement &s : statements) {
    if (!s.date) continue;
    const DateTime date = firstOfYear(*s.date);
    addPoint(points, date, "revenue", s.totalRevenue);
    addPoint(points, date, "earnings", s.netIncome);
  }
  sortByDate(points);
  return points;
}

std::vector<AnalystCoverage> CompanyDetailTabFutureGrowthService::coverageNewestFirst(const std::vector<AnalystCoverage> &coverage) const {
  // Sorts a copy and leaves the caller's list as it was; entries with equal dates keep their
  // order.
  std::vector<AnalystCoverage> sorted = coverage;
  std::stable_sort(sorted.begin(), sorted.end(), [](const AnalystCoverage &a, const AnalystCoverage &b) { return a.date > b.date; });
  return sorted;
}

}  // namespace tarvolo
