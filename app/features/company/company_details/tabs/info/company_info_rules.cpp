/*
 * Turns company, candle, share, pay and head count data into the rows, tiles, chart points, tones
 * and short texts of a company info view. The functions keep no state between calls: they build a
 * new value or reorder the vector they are handed, and a missing input ends as a dropped row, an
 * empty optional or a placeholder such as "N/A" or "-". Whatever depends on candles goes through
 * latestCandle, so the input need not be in date order. Order does matter for leadershipRows,
 * which keeps the order it is given and cuts the tail, so sortExecutives and sortCompensation
 * belong before it.
 */
#include "features/company/company_details/tabs/info/company_info_rules.h"

#include "utils/finance/currency_format.h"
#include "utils/formatting/country_format.h"
#include "utils/formatting/date_format.h"
#include "utils/formatting/number_format.h"
#include "widgets/charts/core/compact_number_format.h"

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <map>

namespace tarvolo::info_rules {

namespace {

// A NaN already fails the comparison with zero; the isfinite test is there for positive infinity.
bool positive(const std::optional<double> &v) { return v && *v > 0 && std::isfinite(*v); }

// An optional that holds an empty string counts as missing, which keeps blank rows out of the
// facts.
bool filled(const std::optional<QString> &text) { return text && !text->isEmpty(); }

// A figure that is no number (a NaN or an infinity in the answer) reads "N/A".
QString fixed(double value, int decimals) {
  return formatFixed(value, decimals);
}

// `value` with `unit` after it; "N/A" alone when it is no number.
QString withUnit(double value, int decimals, QChar unit) {
  return std::isfinite(value) ? fixed(value, decimals) + unit : QStringLiteral("N/A");
}

QString symbolOf(const std::optional<QString> &currency) { return currencySymbol(normalizeCurrencyCode(currency)); }

// The finite test comes first so that no currency symbol is ever put beside a value that is no
// number.
QString money(double value, const std::optional<QString> &currency) {
  if (!std::isfinite(value)) return QStringLiteral("N/A");
  CurrencyFormatOptions options;
  options.currencyCode = currency;
  return formatCurrency(value, options);
}

// "Dec 12, 1980".
QString shortDate(const DateTime &date) {
  // Only year, month and day are carried over, so the time of day plays no part in the text.
  const DateTimeFields f = date.fields();
  return formatDate(QDate(int(f.year), f.month, f.day), DateStyle::medium);
}

QString volumeText(double v) {
  // A share count: never money, never below zero.
  return formatCompactCount(v);
}

}  // namespace

QString formatScore(std::optional<double> score) { return score ? fixed(*score, 2) : QStringLiteral("N/A"); }

// Both limits are exclusive: exactly 3 is still "Grey Area" and exactly 1.8 is already "Distress
// Zone". A NaN has to be caught first, because it would fail both comparisons and fall through to
// the red zone.
ScoreStatus altmanZone(std::optional<double> z) {
  if (!z || !std::isfinite(*z)) return {QStringLiteral("Unknown"), ValueTone::grey};
  if (*z > 3) return {QStringLiteral("Safe"), ValueTone::green};
  if (*z > 1.8) return {QStringLiteral("Grey Area"), ValueTone::orange};
  return {QStringLiteral("Distress Zone"), ValueTone::red};
}

// The limits are inclusive and tested from the top down, so 7 is "Good" and 3 is "Weak".
ScoreStatus piotroskiBand(std::optional<std::int64_t> f) {
  if (!f) return {QStringLiteral("Unknown"), ValueTone::grey};
  if (*f >= 8) return {QStringLiteral("Strong"), ValueTone::green};
  if (*f >= 6) return {QStringLiteral("Good"), ValueTone::lightGreen};
  if (*f >= 4) return {QStringLiteral("Fair"), ValueTone::orange};
  return {QStringLiteral("Weak"), ValueTone::red};
}

// The F-score counts nine tests: anything outside 0 to 9 is no score.
QString formatPiotroski(std::optional<std::int64_t> f) {
  return f && *f >= 0 && *f <= 9 ? formatCount(double(*f)) : QStringLiteral("N/A");
}

// Returns a pointer into the caller's vector, or null when it is empty. It is valid only as long
// as that vector is neither changed nor destroyed. Of several candles with the same latest date
// the first one wins, since a later one must be strictly newer.
const Candle *latestCandle(const std::vector<Candle> &candles) {
  const Candle *latest = nullptr;
  for (const Candle &c : candles)
    if (!latest || c.date.isAfter(latest->date)) latest = &c;
  return latest;
}

// Takes the first usable figure in a fixed order, with the latest candle's close as the last
// resort. A zero, negative or non-finite quote counts as missing and passes the turn on. With only
// a bid of 10 and an ask of 11 the result is their middle, 10.5; with just one side, that side is
// used as it is.
std::optional<double> currentPrice(const Company &c, const std::vector<Candle> &candles) {
  if (positive(c.price)) return c.price;
  if (positive(c.currentPrice)) return c.currentPrice;
  if (positive(c.currentMid)) return c.currentMid;
  if (positive(c.currentBid) && positive(c.currentAsk)) return (*c.currentBid + *c.currentAsk) / 2;
  if (positive(c.currentBid)) return c.currentBid;
  if (positive(c.currentAsk)) return c.currentAsk;
  if (const Candle *latest = latestCandle(candles); latest && latest->close > 0) return latest->close;
  return std::nullopt;
}

// The latest candle's own figure wins over the company's, which is used when there is no candle or
// the candle lacks the value. The result can still be empty.
std::optional<double> fiftyTwoWeekLow(const Company &company, const std::vector<Candle> &candles) {
  const Candle *latest = latestCandle(candles);
  return latest && latest->week52Low ? latest->week52Low : company.fiftyTwoWeekLow;
}

std::optional<double> fiftyTwoWeekHigh(const Company &company, const std::vector<Candle> &candles) {
  const Candle *latest = latestCandle(candles);
  return latest && latest->week52High ? latest->week52High : company.fiftyTwoWeekHigh;
}

// Where the price lies between low and high, as a share from 0 to 1. With a low of 100 and a high
// of 200, a price of 150 gives 0.5, and a price of 250 gives 1.5, which is clamped to 1.
std::optional<double> fiftyTwoWeekPosition(std::optional<double> current, std::optional<double> low, std::optional<double> high) {
  // Demanding low below high rules out an equal pair, which would divide by zero, as well as a
  // reversed one.
  if (!current || !low || !high || !(*low < *high)) return std::nullopt;
  if (!std::isfinite(*current) || !std::isfinite(*low) || !std::isfinite(*high)) return std::nullopt;
  return std::clamp((*current - *low) / (*high - *low), 0.0, 1.0);
}

// Left edge of the marker, held back so that its right edge stays inside the bar: at position 1,
// width 300 and marker size 12 it is 288, not 300. The inner max keeps the upper bound at zero or
// more when the bar is narrower than the marker, as std::clamp needs its bounds in order.
double fiftyTwoWeekMarkerLeft(double position, double width, double markerSize) {
  return std::clamp(position * width, 0.0, std::max(0.0, width - markerSize));
}

std::vector<LabelValueRow> overviewRows(const Company &c, std::optional<std::int64_t> employees) {
  std::vector<LabelValueRow> rows;
  if (const std::optional<CountryDisplay> country = formatCountry(c.country)) {
    const std::optional<QString> flag = country->flag();
    rows.push_back({flag ? *flag + QStringLiteral(" Country:") : QStringLiteral("Country:"), country->name, true});
  }
  if (c.sector) rows.push_back({QString::fromUtf8("\U0001F4BB Sector:"), *c.sector, true});
  if (c.industry) rows.push_back({QString::fromUtf8("\U0001F48E Industry:"), *c.industry, true});
  // Only the website row can follow this one, so the separator is drawn just when there is a
  // website. The U+200D in the label joins the two emoji around it into one.
  if (employees)
    rows.push_back({QString::fromUtf8("\U0001F468\u200D\U0001F4BC Employees:"), employeeCountText(*employees), c.website.has_value()});
  if (c.website) rows.push_back({QString::fromUtf8("\U0001F310 Website:"), *c.website, false});
  return rows;
}

// Looks at the same fields as companyFacts, so a fact added there has to be added here too.
bool hasCompanyFacts(const Company &c) {
  return filled(c.exchange) || filled(c.currency) || c.ipoDate || c.foundedDate || filled(c.fiscalYearEnd) ||
         filled(c.address) || filled(c.city) || filled(c.state) || filled(c.zip) || filled(c.country);
}

std::vector<LabelValueRow> companyFacts(const Company &c) {
  std::vector<LabelValueRow> rows;
  if (filled(c.exchange)) rows.push_back({QStringLiteral("Exchange"), *c.exchange, true});
  if (filled(c.currency)) rows.push_back({QStringLiteral("Currency"), currencyCodeOrFallback(c.currency), true});
  if (c.ipoDate) rows.push_back({QStringLiteral("IPO Date"), shortDate(*c.ipoDate), true});
  if (c.foundedDate) rows.push_back({QStringLiteral("Founded"), shortDate(*c.foundedDate), true});
  if (filled(c.fiscalYearEnd)) rows.push_back({QStringLiteral("Fiscal Year End"), *c.fiscalYearEnd, true});
  // The address parts are joined in this order and blank ones are skipped, so no stray commas
  // appear: with only city "Austin" and state "TX" this part reads "Austin, TX".
  QStringList hq;
  for (const std::optional<QString> *part : {&c.address, &c.city, &c.state, &c.zip})
    if (filled(*part)) hq << **part;
  if (const std::optional<CountryDisplay> country = formatCountry(c.country)) hq << country->name;
  if (!hq.isEmpty()) rows.push_back({QStringLiteral("HQ"), hq.join(QStringLiteral(", ")), true});
  // Which row comes last depends on the data, so its separator is removed after the list is
  // complete.
  if (!rows.empty()) rows.back().separator = false;
  return rows;
}

// Passes on an empty result from the formatter; marketDataTiles then shows "-".
std::optional<QString> formattedMarketCap(const Company &company) {
  // Written as the enterprise value is, with the same currency.
  Company figure;
  figure.currency = company.currency;
  figure.enterpriseValue = company.marketCap;
  return figure.formattedEnterpriseValue();
}

// Tiles keep a fixed order and those without data are left out. A zero counts as no data for the
// price, the 52-week figures, beta and volume, while market cap and enterprise value only have to
// be set.
std::vector<MarketDataTile> marketDataTiles(const Company &c, const std::vector<Candle> &candles) {
  std::vector<MarketDataTile> tiles;
  if (const double last = c.displayPrice(&candles); last > 0)
    tiles.push_back({QStringLiteral("Last Price"), money(last, c.currency), ValueTone::onSurface});
  if (const auto low = fiftyTwoWeekLow(c, candles); low && *low != 0)
    tiles.push_back({QStringLiteral("52w Low"), money(*low, c.currency), ValueTone::red});
  if (const auto high = fiftyTwoWeekHigh(c, candles); high && *high != 0)
    tiles.push_back({QStringLiteral("52w High"), money(*high, c.currency), ValueTone::green});
  if (c.beta && *c.beta != 0) tiles.push_back({QStringLiteral("Beta"), fixed(*c.beta, 2), ValueTone::none});
  if (c.marketCap) tiles.push_back({QStringLiteral("Market Cap"), formattedMarketCap(c).value_or(QStringLiteral("-")), ValueTone::onSurface});
  if (c.enterpriseValue)
    tiles.push_back({QStringLiteral("Enterprise Value"), c.formattedEnterpriseValue().value_or(QStringLiteral("-")), ValueTone::onSurface});
  const Candle *latest = latestCandle(candles);
  // The latest candle's average volume comes first. Otherwise the company's volume is shown in
  // millions with two decimals, so 2,500,000 is divided down to 2.5 and gets an "M".
  if (latest && latest->avgVolume && latest->avgVolume->toDouble() != 0) {
    tiles.push_back({QStringLiteral("Avg Volume"), volumeText(latest->avgVolume->toDouble()), ValueTone::onSurface});
  } else if (c.volume && *c.volume != 0) {
    tiles.push_back({QStringLiteral("Avg Volume"), withUnit(*c.volume / 1e6, 2, u'M'), ValueTone::onSurface});
  }
  return tiles;
}

// One column fewer than the number of whole 120-wide steps, but at least one: a width of 1000
// gives 8 - 1 = 7, and 200 gives 1 - 1 = 0, raised to 1.
int marketGridColumns(double windowWidth) { return std::max(1, int(std::floor(windowWidth / 120)) - 1); }

// The first three rows are present whatever the data, with "-" for a missing figure, so there is a
// last row to take the separator from. The short interest row is added only when it is known.
std::vector<LabelValueRow> shareStructureRows(const ShareMetrics &m) {
  const auto orDash = [](const QString &text) { return text.isEmpty() ? QStringLiteral("-") : text; };
  std::vector<LabelValueRow> rows = {
      {QStringLiteral("Shares Outstanding"), orDash(m.formattedOutstanding()), true},
      {QStringLiteral("Float Shares"), orDash(m.formattedFloat()), true},
      {QStringLiteral("Float %"), m.floatPercent ? withUnit(*m.floatPercent, 1, u'%') : QStringLiteral("-"), true},
  };
  if (m.shortPercentOfFloat) rows.push_back({QStringLiteral("Short % of Float"), withUnit(*m.shortPercentOfFloat, 1, u'%'), true});
  rows.back().separator = false;
  return rows;
}

QString productivityValue(std::optional<double> value, const std::optional<QString> &currency) {
  if (!value) return QStringLiteral("-");
  return formatCompactMoneyIn(value, currency, {.smallDecimals = 0, .largest = 1e9});
}

// The match is exact, including case, and a period not in the table is returned unchanged.
QString periodShortForm(const QString &period) {
  static const std::map<QString, QString> forms = {
      {QStringLiteral("1 Month"), QStringLiteral("1m")}, {QStringLiteral("3 Months"), QStringLiteral("3m")},
      {QStringLiteral("6 Months"), QStringLiteral("6m")}, {QStringLiteral("1 Year"), QStringLiteral("1y")},
      {QStringLiteral("3 Years"), QStringLiteral("3y")},  {QStringLiteral("5 Years"), QStringLiteral("5y")}};
  const auto it = forms.find(period);
  return it == forms.end() ? period : it->second;
}

QString returnText(double value) { return withUnit(value, 2, u'%'); }

// Zero takes the red tone, since green needs a gain above zero.
ValueTone returnTone(double value) { return value > 0 ? ValueTone::green : ValueTone::red; }

// A lower rank sorts first. The order of the tests matters: "Chief Financial Officer" also
// contains "chief" and would get 2 if the general test came earlier. A title naming both CEO and
// CFO gets 0.
int executiveRank(const QString &title) {
  const QString t = title.toLower();
  if (t.contains(QLatin1String("ceo")) || t.contains(QLatin1String("chief executive"))) return 0;
  if (t.contains(QLatin1String("cfo")) || t.contains(QLatin1String("chief financial"))) return 1;
  if (t.contains(QLatin1String("chief"))) return 2;
  return 3;
}

// The stable sort leaves people of equal rank in the order they came in.
void sortExecutives(std::vector<Executive> &executives) {
  std::stable_sort(executives.begin(), executives.end(),
                   [](const Executive &a, const Executive &b) { return executiveRank(a.title) < executiveRank(b.title); });
}

// Newest fiscal year first; records of the same year keep their order.
void sortCompensation(std::vector<ExecutiveCompensation> &records) {
  std::stable_sort(records.begin(), records.end(),
                   [](const ExecutiveCompensation &a, const ExecutiveCompensation &b) { return a.fiscalYear > b.fiscalYear; });
}

// Lists the executives first, each with their newest pay if there is any, then people who appear
// only in the pay records, and cuts the result to seven. Names are matched whole, ignoring case.
// With 5 executives and 4 others who have pay records, 9 rows are built and the last two dropped.
std::vector<LeadershipRow> leadershipRows(const std::vector<Executive> &executives,
                                          const std::vector<ExecutiveCompensation> &compensation) {
  constexpr std::size_t kExecutiveLimit = 10;
  constexpr std::size_t kRowLimit = 7;
  // Each person's newest record (the first of the newest year).
  std::map<QString, const ExecutiveCompensation *> newest;
  for (const ExecutiveCompensation &record : compensation) {
    const QString key = record.executiveName.toLower();
    const auto it = newest.find(key);
    // The strict comparison keeps the first record of a year. The map stores pointers into
    // `compensation`, which stays unchanged throughout the call.
    if (it == newest.end() || record.fiscalYear > it->second->fiscalYear) newest[key] = &record;
  }
  std::vector<LeadershipRow> rows;
  for (std::size_t i = 0; i < executives.size() && i < kExecutiveLimit; ++i) {
    const Executive &e = executives[i];
    const auto it = newest.find(e.name.toLower());
    if (it == newest.end()) {
      rows.push_back({e.name, e.title, std::nullopt, std::nullopt});
    } else {
      rows.push_back({e.name, e.title, it->second->totalCompensation, it->second->fiscalYear});
    }
  }
  for (const ExecutiveCompensation &record : compensation) {
    const QString key = record.executiveName.toLower();
    // Checks the rows built so far, including those added by this loop, so someone with records
    // for several years gets one row.
    const bool listed = std::any_of(rows.begin(), rows.end(), [&](const LeadershipRow &r) { return r.name.toLower() == key; });
    if (listed) continue;
    // The first loop entered every record's key, so `at` finds it. The row uses the newest record,
    // even if the loop met an older one first.
    const ExecutiveCompensation &latest = *newest.at(key);
    rows.push_back({latest.executiveName, latest.executiveTitle, latest.totalCompensation, latest.fiscalYear});
  }
  if (rows.size() > kRowLimit) rows.resize(kRowLimit);
  return rows;
}

// 1,250,000 is written as 1.25 with "M" and 45,600 as 46 with "K", each after the currency symbol.
// Smaller and negative amounts are written in full without decimals.
QString compensationText(const std::optional<BigInt> &amount, std::optional<std::int64_t> year, const std::optional<QString> &currency) {
  if (!amount) return QStringLiteral("N/A");
  const QString s = symbolOf(currency);
  const double x = amount->toDouble();
  if (!std::isfinite(x)) return QStringLiteral("N/A");
  QString text;
  if (x >= 1e6) {
    text = s + fixed(x / 1e6, 2) + u'M';
  } else if (x >= 1e3) {
    text = s + fixed(x / 1e3, 0) + u'K';
  } else {
    text = s + fixed(x, 0);
  }
  // A year nobody was paid in is left out rather than written as garbage.
  if (year && *year >= 1800 && *year <= 2500) text += QStringLiteral(" (%1)").arg(*year);
  return text;
}

// Sorts a copy by period end, oldest first, so the caller's order is untouched.
LinePoints employeeChartPoints(const std::vector<EmployeeCount> &counts) {
  std::vector<EmployeeCount> sorted = counts;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const EmployeeCount &a, const EmployeeCount &b) { return a.periodEnd.isBefore(b.periodEnd); });
  LinePoints points;
  for (const EmployeeCount &record : sorted) {
    // A count of zero or less gets no point, so the line runs on to the next valid record instead
    // of dropping to zero.
    if (record.employeeCount < 1) continue;
    points.push_back(LinePoint{record.periodEnd, QStringLiteral("Employees"), double(record.employeeCount)});
  }
  return points;
}

// A head count is never negative, and none reaches the shown range's end.
QString employeeCountText(std::int64_t count) { return formatCompactNumber(double(count), {.range = Range::nonNegative}); }

}  // namespace tarvolo::info_rules
