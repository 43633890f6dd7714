/*
 * Turns the tab's data (income statements, candles, analyst coverage, earnings surprises and
 * rating trends) into numbers, labels and chart points, keeping nothing between calls. Compound
 * rates run from cagrRates through calculateGrowthRate, and their results are then merged by
 * cagrChartData into one point list with a legend. Yearly bars need latestYearlyStatements first,
 * because yoyEntries compares each statement with its neighbour and trusts the newest-first order.
 * A missing input mostly travels as an empty optional, so that a gap does not pass for a measured
 * zero; yoyEntries and priceAtDate fall back to 0 instead.
 */
#include "features/company/company_details/tabs/growth/growth_rules.h"


#include "utils/formatting/number_format.h"

#include <QLocale>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tarvolo::growth {

namespace {

// The choice is made per statement: basic EPS is used only where that statement has no diluted
// figure.
std::optional<double> epsOf(const IncomeStatement &s) { return s.epsDiluted ? s.epsDiluted : s.eps; }

// Growth in percent against the absolute previous value.
std::optional<double> yoyRate(std::optional<double> current, std::optional<double> previous) {
  // A previous value of 0 gives no rate, as the division below would have no meaning.
  if (!current || !previous || *previous == 0) return std::nullopt;
  // Dividing by the absolute value keeps the sign tied to the direction of change: from -50 to 25
  // is 75 / 50, so +150%, where a plain division would give -150%.
  return (*current - *previous) / std::fabs(*previous) * 100.0;
}

// A reported EBITDA wins; otherwise it is rebuilt from operating income plus depreciation and
// amortization, and both parts must be present.
std::optional<double> ebitdaOf(const IncomeStatement &s) {
  if (s.ebitda) return s.ebitda;
  if (s.operatingIncome && s.depreciationAndAmortization) return *s.operatingIncome + *s.depreciationAndAmortization;
  return std::nullopt;
}

}  // namespace

// Takes the newest and oldest values that remain and spreads their ratio over the steps between
// them. For 121, 110, 100 the ratio is 1.21 over two steps, its square root is 1.1, and the rate
// is 10%. Oldest-first input would invert the ratio.
std::optional<double> calculateGrowthRate(const std::vector<std::optional<double>> &values) {
  std::vector<double> kept;
  for (const auto &v : values) {
    // Dropped values also shorten the step count, since the exponent below uses the size of the
    // kept list.
    if (v && *v != 0) kept.push_back(*v);
  }
  if (kept.size() < 2) return std::nullopt;
  const double first = kept.front();
  const double last = kept.back();
  if (last <= 0) return std::nullopt;
  const double rate = (std::pow(first / last, 1.0 / double(kept.size() - 1)) - 1.0) * 100.0;
  // A negative newest value over two or more steps makes pow take a fractional power of a negative
  // number, which yields NaN; this check turns it into no rate.
  if (!std::isfinite(rate)) return std::nullopt;
  return rate;
}

// The statements must already be newest first, as nothing is sorted here. A count larger than the
// list simply uses the whole list.
CagrRates cagrRates(const std::vector<IncomeStatement> &statements, std::size_t count) {
  std::vector<std::optional<double>> revenue, eps, income;
  for (std::size_t i = 0; i < statements.size() && i < count; ++i) {
    revenue.push_back(statements[i].totalRevenue);
    eps.push_back(epsOf(statements[i]));
    income.push_back(statements[i].netIncome);
  }
  return {calculateGrowthRate(revenue), calculateGrowthRate(eps), calculateGrowthRate(income)};
}

std::vector<std::pair<QString, CagrRates>> competitorCagrs(const CompetitorStatements &competitors) {
  std::vector<std::pair<QString, CagrRates>> out;
  for (const auto &[ticker, list] : competitors) {
    // Three statements are the minimum, so a rate without gaps spans at least two steps; four
    // statements span three.
    if (list.size() > 2) out.emplace_back(ticker, cagrRates(list, 4));
  }
  return out;
}

// Works in three passes: fix the order of competitor tickers, add points and legend labels in that
// order, then count the distinct categories and labels that really have points.
CagrChartData cagrChartData(const Company &company, const CagrRates &own, const std::vector<Company> &competitors,
                            const std::vector<std::pair<QString, CagrRates>> &competitorRates) {
  CagrChartData data;
  const auto add = [&](const QString &label, const CagrRates &r) {
    if (r.revenue) data.points.push_back({QStringLiteral("Revenue"), label, *r.revenue});
    if (r.eps) data.points.push_back({QStringLiteral("EPS"), label, *r.eps});
    if (r.netIncome) data.points.push_back({QStringLiteral("Net Income"), label, *r.netIncome});
  };
  add(company.ticker, own);
  data.legend.append(company.name.isEmpty() ? company.ticker : company.name);
  std::vector<QString> order;
  for (const Company &c : competitors) {
    // A competitor without an entry in the rates is left out, and the second check keeps a
    // repeated ticker from being drawn twice.
    const bool has = std::any_of(competitorRates.begin(), competitorRates.end(), [&](const auto &e) { return e.first == c.ticker; });
    if (has && std::find(order.begin(), order.end(), c.ticker) == order.end()) order.push_back(c.ticker);
  }
  for (const auto &[ticker, rates] : competitorRates) {
    if (std::find(order.begin(), order.end(), ticker) == order.end()) order.push_back(ticker);
  }
  for (const QString &ticker : order) {
    // The ticker stands in as the label when no record with a non-empty name matches it.
    QString label = ticker;
    for (const Company &c : competitors) {
      if (c.ticker == ticker && !c.name.isEmpty()) label = c.name;
    }
    for (const auto &[t, rates] : competitorRates) {
      if (t == ticker) add(label, rates);
    }
    // The label is added even if all three rates are absent, so the legend can be longer than the
    // company count below.
    data.legend.append(label);
  }
  // The counts come from the points, not the inputs, so a metric that nobody has a rate for takes
  // no room in cagrChartHeight.
  QSet<QString> categories, companies;
  for (const CagrPoint &p : data.points) {
    categories.insert(p.category);
    companies.insert(p.company);
  }
  data.categories = int(categories.size());
  data.companies = int(companies.size());
  return data;
}

double cagrChartHeight(int categories, bool wide, int companies) {
  if (wide) return 280;
  // Three categories with four companies give 3 x 48 + 200 = 344, and with five companies 380; one
  // category would give 248 and is raised to 300.
  return std::max(300.0, categories * (companies < 5 ? 48.0 : 60.0) + 200.0);
}

bool shouldShowAxisLabel(int index, int count) {
  if (count < 1 || index < 0) return false;
  // With 12 labels the step is 3, so indices 0, 3, 6 and 9 are shown, plus 11 as the last.
  const int step = count <= 6 ? 1 : count <= 10 ? 2 : count <= 14 ? 3 : 4;
  return index % step == 0 || index == count - 1;
}

bool showCagrBarLabels(int points, bool wide) { return points <= (wide ? 24 : 12); }

QString growthRateText(std::optional<double> rate) {
  if (!rate || !std::isfinite(*rate)) return QStringLiteral("N/A");
  return QString::number(*rate, 'f', 2) + QStringLiteral("%");
}

// The tone follows the unrounded rate, so 0.001 counts as up although its text reads "0.00%".
RateTone growthRateTone(std::optional<double> rate) {
  if (!rate || std::isnan(*rate) || *rate == 0) return RateTone::flat;
  return *rate > 0 ? RateTone::up : RateTone::down;
}

// Undated statements are dropped first, which is what lets the sort dereference both dates.
std::vector<IncomeStatement> latestYearlyStatements(const std::vector<IncomeStatement> &statements) {
  std::vector<IncomeStatement> dated;
  for (const IncomeStatement &s : statements) {
    if (s.date) dated.push_back(s);
  }
  std::stable_sort(dated.begin(), dated.end(), [](const IncomeStatement &a, const IncomeStatement &b) { return *a.date > *b.date; });
  std::vector<IncomeStatement> out;
  QSet<std::int64_t> years;
  for (const IncomeStatement &s : dated) {
    const std::int64_t year = s.date->toLocal().fields().year;
    // The list is newest first, so the first statement met for a year is that year's newest and
    // later ones are skipped.
    if (years.contains(year)) continue;
    years.insert(year);
    out.push_back(s);
    if (out.size() == 5) break;
  }
  return out;
}

// Each statement is compared with the one after it, so five statements give at most four entries
// and the oldest serves only as a base.
std::vector<YoyEntry> yoyEntries(const std::vector<IncomeStatement> &yearly) {
  std::vector<YoyEntry> entries;
  for (std::size_t i = 0; i + 1 < yearly.size(); ++i) {
    const IncomeStatement &cur = yearly[i];
    const IncomeStatement &prev = yearly[i + 1];
    const auto revenue = yoyRate(cur.totalRevenue, prev.totalRevenue);
    const auto income = yoyRate(cur.netIncome, prev.netIncome);
    const auto ebitda = yoyRate(ebitdaOf(cur), ebitdaOf(prev));
    const auto eps = yoyRate(epsOf(cur), epsOf(prev));
    // A pair is left out only when all four rates are absent; otherwise a missing rate is stored
    // as 0, for which yoyBarLabel returns no text.
    if (!revenue && !income && !ebitda && !eps) continue;
    entries.push_back({QString::number(cur.date ? cur.date->toLocal().fields().year : 0), revenue.value_or(0), income.value_or(0),
                       ebitda.value_or(0), eps.value_or(0)});
  }
  // Years are compared as text, which matches numeric order while they all have four digits.
  std::stable_sort(entries.begin(), entries.end(), [](const YoyEntry &a, const YoyEntry &b) { return a.year < b.year; });
  return entries;
}

// A metric name outside the four below gets the bare percentage without a prefix.
QString yoyBarLabel(const QString &metric, double value, bool wide) {
  if (value == 0 || !std::isfinite(value)) return {};
  QString prefix;
  if (metric == QLatin1String("Revenue")) prefix = wide ? QStringLiteral("Rev: ") : QStringLiteral("R: ");
  else if (metric == QLatin1String("Net Income")) prefix = wide ? QStringLiteral("Net Inc: ") : QStringLiteral("NI: ");
  else if (metric == QLatin1String("EBITDA")) prefix = wide ? QStringLiteral("EBITDA: ") : QStringLiteral("E: ");
  else if (metric == QLatin1String("EPS")) prefix = QStringLiteral("EPS: ");
  return prefix + QString::number(value, 'f', 1) + QStringLiteral("%");
}

std::optional<TargetDispersion> targetDispersion(const std::vector<AnalystCoverage> &coverage) {
  TargetDispersion d;
  double sum = 0;
  for (const AnalystCoverage &c : coverage) {
    if (!c.priceTarget) continue;
    const double t = *c.priceTarget;
    // The first target seeds both ends; starting from the default 0 would leave the low stuck at 0
    // for positive targets.
    if (d.count == 0) {
      d.low = d.high = t;
    } else {
      d.low = std::min(d.low, t);
      d.high = std::max(d.high, t);
    }
    sum += t;
    ++d.count;
  }
  if (d.count == 0) return std::nullopt;
  d.average = sum / d.count;
  return d;
}

double priceAtDate(const std::vector<Candle> &candles, const Company &company, const DateTime &date) {
  if (candles.empty()) return company.currentMid.value_or(0.0);
  const Candle *best = nullptr;
  std::int64_t bestGap = std::numeric_limits<std::int64_t>::max();
  for (const Candle &c : candles) {
    const std::int64_t gap = std::llabs(c.date.microsecondsSinceEpoch() - date.microsecondsSinceEpoch());
    // The strict comparison keeps the earlier candle in the list when two are equally near.
    if (gap < bestGap) {
      bestGap = gap;
      best = &c;
    }
  }
  return best->close;
}

// The limit of 5 is repeated in showsPriceTargetToggle, and the two must change together or rows
// could be hidden with no control to reveal them.
int visiblePriceTargetRows(int total, bool showAll) { return showAll ? total : std::min(total, 5); }
bool showsPriceTargetToggle(int total) { return total > 5; }

SurpriseSummary surpriseSummary(const EarningsSurpriseTrend &trend) {
  SurpriseSummary out;
  // Records without any date sort as 1900, ahead of later dated ones, so they don't displace a
  // recent record as the latest.
  const DateTime undated = DateTime::local(1900, 1, 1);
  const auto dateOf = [](const EarningsSurpriseRecord &r) -> std::optional<DateTime> {
    return r.date ? r.date : r.fiscalDateEnding;
  };
  std::vector<EarningsSurpriseRecord> records = trend.records;
  std::stable_sort(records.begin(), records.end(), [&dateOf, &undated](const auto &a, const auto &b) {
    return dateOf(a).value_or(undated) < dateOf(b).value_or(undated);
  });
  double sum = 0;
  int count = 0;
  for (const EarningsSurpriseRecord &r : records) {
    // The average is taken before the date check, so an undated record counts towards it but adds
    // no chart points.
    if (r.epsSurprisePercent) {
      sum += *r.epsSurprisePercent;
      ++count;
    }
    const std::optional<DateTime> date = dateOf(r);
    if (!date) continue;
    if (r.epsActual) out.points.push_back(LinePoint{*date, QStringLiteral("EPS Actual"), *r.epsActual});
    if (r.epsEstimate) out.points.push_back(LinePoint{*date, QStringLiteral("EPS Estimate"), *r.epsEstimate});
  }
  if (count) out.average = sum / count;
  // The latest value is that of the last record even when it is absent; no earlier record is
  // searched for one.
  if (!records.empty()) out.latest = records.back().epsSurprisePercent;
  // A streak is a count of quarters: none below one or beyond reason.
  if (trend.streak && trend.streak->type && trend.streak->length && *trend.streak->length > 0 && *trend.streak->length < 1000) {
    out.streak = trend.streak->type->toUpper() + QStringLiteral(" x") + formatCount(double(*trend.streak->length));
  } else {
    out.streak = QStringLiteral("N/A");
  }
  return out;
}

QString signedPercent(double value) {
  return formatPercent(value, {.decimals = 1, .sign = Sign::always});
}

RatingCounts ratingTrendCounts(const AnalystRatingTrend &trend) {
  constexpr std::int64_t kMostChanges = 10000;
  // Holds pointers into the caller's series to sort without copying entries; they are used only
  // within this call.
  std::vector<const AnalystRatingTrendEntry *> dated;
  for (const AnalystRatingTrendEntry &e : trend.series)
    if (e.period) dated.push_back(&e);
  std::stable_sort(dated.begin(), dated.end(), [](const auto *a, const auto *b) { return *a->period < *b->period; });
  // A count of -3 becomes 0, while 10001 becomes an empty value, so an implausible number is not
  // drawn as a bar.
  const auto count = [](std::int64_t n) -> std::optional<double> {
    if (n > kMostChanges) return std::nullopt;
    return double(std::max<std::int64_t>(0, n));
  };
  RatingCounts out;
  for (const AnalystRatingTrendEntry *e : dated) {
    // The fixed English locale keeps month names independent of the system language. Labels and
    // counts are appended together, so both lists share one index.
    out.periods << QLocale(QLocale::English).toString(e->period->toQDateTime().date(), QStringLiteral("MMM yy"));
    out.counts.push_back({count(e->upgrades), count(e->downgrades)});
  }
  return out;
}

}  // namespace tarvolo::growth
