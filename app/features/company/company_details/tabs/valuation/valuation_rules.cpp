/*
 * Turns the loaded valuation state into what the tab draws: chart entries, pages, explainer texts,
 * verdicts, tones and the sensitivity grid. No widgets are made and the state is only read, so the
 * same state gives the same result; the tab relies on that when it calls a function once for a
 * slot's tuple and again in the builder. Ratios are fetched through small helpers that take a key
 * or a pointer to a member, and the chart functions differ in what they do with missing, zero and
 * negative figures. Page functions sit on top: they decide by the company's own figure whether a
 * page exists and leave its bars to the chart functions.
 */
#include "features/company/company_details/tabs/valuation/valuation_rules.h"
#include "utils/formatting/number_format.h"

#include "utils/finance/currency_format.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace tarvolo::valuation {

// Keeps order and count as they are. Sorting, limits and the dropping of values have to be done by
// the function that made the entries.
std::vector<BarRow> toChartRows(const ChartEntries &entries) {
  std::vector<BarRow> rows;
  rows.reserve(entries.size());
  for (const ChartEntry &e : entries) rows.push_back(BarRow{e.name, e.value});
  return rows;
}

// These texts are lookup keys, not labels: they find the explainer, name its expanded flag and
// name the series in ratioHistory. A change here must be made in the explainer table too, or the
// lookup finds nothing. keyLabel gives the form meant for readers.
QString keyText(RatioKey key) {
  switch (key) {
    case RatioKey::pe: return QStringLiteral("PE");
    case RatioKey::pb: return QStringLiteral("PB");
    case RatioKey::ps: return QStringLiteral("PS");
  }
  return {};
}

QString keyLabel(RatioKey key) {
  switch (key) {
    case RatioKey::pe: return QStringLiteral("P/E");
    case RatioKey::pb: return QStringLiteral("P/B");
    case RatioKey::ps: return QStringLiteral("P/S");
  }
  return {};
}

// Takes a pointer so that "no record" and "record without this figure" end in the same nullopt,
// and callers need only one test.
std::optional<double> ratioOf(const FinancialRatios *ratios, RatioKey key) {
  if (!ratios) return std::nullopt;
  switch (key) {
    case RatioKey::pe: return ratios->priceToEarnings;
    case RatioKey::pb: return ratios->priceToBook;
    case RatioKey::ps: return ratios->priceToSales;
  }
  return std::nullopt;
}

// Compares the company's ratio c with the sector's s, in bands of 10 percent around s. With s =
// 20, the low band ends at 18 and the high one begins at 22: 15 reads as low, 20 as level and 25
// as higher. The bounds are tested in rising order, so the second test needs no lower limit.
std::optional<QString> ratioSummarySentence(RatioKey key, double c, double s) {
  const QString label = keyLabel(key);
  // A negative P/E is answered before the sector is looked at, so this sentence also appears when
  // no sector value is known.
  if (key == RatioKey::pe && c < 0) {
    return QStringLiteral(
        "P/E ratio is negative. This might be due to negative earnings, or company is losing money. Company might be "
        "in a growth phase as well.");
  }
  // Written as a negation so that a NaN is turned away together with 0 and negative values; s <= 0
  // would let a NaN through to the last sentence.
  if (!(s > 0)) return std::nullopt;
  if (c <= 0.9 * s) return label + QStringLiteral(" ratio is relatively low. If other values are healthy, company might be undervalued");
  if (c < 1.1 * s) {
    return label + QStringLiteral(
                       " ratio is more or less on the same level with the sector average. If other values are healthy, "
                       "company might be fairly valued.");
  }
  return label + QStringLiteral(" ratio is higher than the sector average. Company might be overvalued.");
}

namespace {

// The teaser is shown while the explainer is collapsed. The full text replaces it when expanded
// and is not added to it, so it has to repeat the opening words.
struct ExplainerText {
  QString teaser;
  std::vector<TextSpan> full;
};

// The number counts the line breaks after the span: 0 lets the next span run on in the same line,
// 1 starts a new line and 2 leaves a blank line between. The texts contain bullet signs, which is
// why they are read as UTF-8.
TextSpan plain(const char *text, int breaks) { return {QString::fromUtf8(text), false, breaks}; }
TextSpan bold(const char *text, int breaks) { return {QString::fromUtf8(text), true, breaks}; }

// The P/E, P/B and P/S texts share their shape: what it is, in short, how it
// is made, what high and low values say, and a closing word on context.
std::vector<TextSpan> ratioText(const char *intro, const char *label, const char *breakdownTitle,
                                std::vector<TextSpan> breakdown, const char *high, const char *low, const char *closing) {
  std::vector<TextSpan> spans;
  spans.push_back(plain(intro, 2));
  spans.push_back(bold("In short: ", 0));
  // One arg call replaces both %1 marks, as Qt fills every place with the same lowest number. For
  // the label "P/B" both mentions become "P/B".
  spans.push_back({QStringLiteral("The lower the %1 ratio, the more undervalued the company. The higher the ratio, the more "
                                  "overvalued it is. (Assuming company is healthy). Compare it to the industry average, or with "
                                  "ratios of similar companies to understand how low, or how hight the %1 ratio at the moment.")
                       .arg(QLatin1String(label)),
                   false, 2});
  spans.push_back(bold(breakdownTitle, 2));
  // The breakdown was passed by value, so its spans can be moved out without touching the caller's
  // list.
  for (TextSpan &s : breakdown) spans.push_back(std::move(s));
  spans.push_back({QStringLiteral("• A high %1 ratio ").arg(QLatin1String(label)), true, 0});
  spans.push_back(plain(high, 1));
  spans.push_back({QStringLiteral("• A low %1 ratio ").arg(QLatin1String(label)), true, 0});
  spans.push_back(plain(low, 2));
  spans.push_back(plain(closing, 0));
  return spans;
}

// The table is built on the first call and kept for the life of the program, so the reference
// stays valid. C++ guards the start of a local static, so two threads can't build it twice. Its
// keys are the three from keyText and the three that pagedSection passes.
const std::map<QString, ExplainerText> &explainers() {
  static const std::map<QString, ExplainerText> table = [] {
    std::map<QString, ExplainerText> t;
    t[QStringLiteral("PE")] = {
        QStringLiteral(" Price-to-Earnings ratio is a financial metric used to evaluate a company's current share price relative to ..."),
        ratioText(" Price-to-Earnings ratio is a financial metric used to evaluate a company's current share price relative to its "
                  "earnings per share (EPS). It's calculated by dividing the market price per share of a company's stock by its "
                  "earnings per share.",
                  "P/E", "Here's the breakdown:",
                  {bold("• Price per share: ", 0), plain("This is the current market price of one share of the company's stock.", 2),
                   bold("• Earnings per share (EPS): ", 0),
                   plain("This is the portion of a company's profit allocated to each outstanding share of common stock. It's "
                         "calculated by dividing the company's net income by the number of outstanding shares.",
                         2),
                   plain("The P/E ratio indicates how much investors are willing to pay per dollar of earnings. It's often used by "
                         "investors to gauge whether a stock is overvalued or undervalued compared to its peers or the market as a whole.",
                         2)},
                  "suggests that investors are willing to pay more for each dollar of earnings because they expect higher future "
                  "growth in earnings.",
                  "may indicate that the stock is undervalued relative to its earnings and could potentially be a good investment "
                  "opportunity.",
                  "However, it's important to note that P/E ratios should not be used in isolation. Other factors such as the "
                  "company's growth prospects, industry trends, and overall market conditions should also be weighed. Comparing a "
                  "company's P/E ratio with its own historical P/E and with the ratios of similar companies gives a clearer picture.")};
    t[QStringLiteral("PB")] = {
        QStringLiteral(" Price-to-Book ratio is a  financial metric used by investors to evaluate ..."),
        ratioText(" Price-to-Book ratio is a  financial metric used by investors to evaluate a company's valuation. It compares a "
                  "company's market price per share to its book value per share.",
                  "P/B", "Here's how it's calculated:",
                  {bold("• Price per share: ", 0), plain("This is the current market price of one share of the company's stock.", 2),
                   bold("• Book value per share: ", 0),
                   plain("This is the value of a company's assets minus its liabilities, divided by the number of outstanding "
                         "shares. It represents the theoretical liquidation value of a company's assets if all liabilities were to "
                         "be paid off.",
                         2),
                   plain("The P/B ratio is calculated by dividing the market price per share by the book value per share.", 2),
                   plain("Similar to the P/E ratio, the P/B ratio provides insight into how the market values a company relative "
                         "to its financial fundamentals. Here's what it indicates:",
                         2)},
                  "may suggest that the market values the company's assets more than their accounting value, which could indicate "
                  "overvaluation.",
                  "may indicate that the market values the company's assets less than their accounting value, which could suggest "
                  "undervaluation.",
                  "As with any financial ratio, it's crucial to consider the context. Industries rich in intangible assets, such as "
                  "technology or biotech, tend to have higher P/B ratios. Asset-heavy industries, such as manufacturing or "
                  "utilities, tend to have lower ones. Comparing a company's P/B ratio with its historical P/B and with similar "
                  "companies helps to judge it.")};
    t[QStringLiteral("PS")] = {
        QStringLiteral(" Price-to-Sales ratio is a financial metric used by investors to evaluate a company's valuation relative to "
                       "its revenue. ..."),
        ratioText(" Price-to-Sales ratio is a financial metric used by investors to evaluate a company's valuation relative to its "
                  "revenue. It compares a company's market capitalization (total market value) to its total revenue.",
                  "P/S", "Here's how it's calculated:",
                  {bold("• Market capitalization: ", 0),
                   plain("This is the total market value of a company's outstanding shares. It's calculated by multiplying the "
                         "company's current share price by the number of outstanding shares.",
                         2),
                   bold("• Total revenue: ", 0),
                   plain("This is the total amount of money generated by a company from its sales of goods or services.", 2),
                   plain("The P/S ratio is calculated by dividing the market capitalization by the total revenue.", 2),
                   plain("The P/S ratio provides insight into how much investors are willing to pay for each dollar of a company's "
                         "revenue. Here's what it indicates:",
                         2)},
                  "may suggest that investors are willing to pay a premium for the company's sales, possibly because they expect "
                  "strong future growth in revenue.",
                  "may indicate that the company's sales are undervalued relative to its market capitalization, potentially "
                  "representing a good investment opportunity.",
                  "Similar to other valuation ratios, it's important to consider the context. Companies with high margins or fast "
                  "growth tend to have higher P/S ratios, while mature or cyclical industries tend to have lower ones. Comparing a "
                  "company's P/S ratio with its historical P/S and with similar companies gives a better view.")};
    // The next three entries don't follow the shape that ratioText makes, so their spans are
    // listed by hand. The last span of an entry has 0 breaks, which keeps blank lines from hanging
    // below the text.
    t[QStringLiteral("EV_RATIOS")] = {
        QStringLiteral(" Enterprise Value ratios use EV instead of market cap, providing a more complete valuation picture..."),
        {plain(" Enterprise Value (EV) represents the total cost to acquire a company, including debt and minus cash. EV ratios "
               "are preferred by many investors as they provide a capital structure-neutral valuation.",
               2),
         plain("• EV/Revenue: Shows how much investors pay for each dollar of revenue", 1),
         plain("• EV/EBITDA: Most popular EV ratio, shows valuation relative to operating earnings", 1),
         plain("• EV/EBIT: Similar to EV/EBITDA but includes depreciation", 1),
         plain("• EV/FCF: Shows how much you pay for each dollar of free cash flow", 0)}};
    t[QStringLiteral("CASH_FLOW")] = {
        QStringLiteral(" Cash flow multiples show how the market values the company's cash generation..."),
        {plain(" Cash flow multiples are often considered more reliable than earnings multiples because cash flow is harder to "
               "manipulate through accounting practices.",
               2),
         plain("• Price/Operating Cash Flow: Shows how much you pay for each dollar of operating cash", 1),
         plain("• Price/Free Cash Flow: Most important - shows price per dollar of cash available for shareholders", 0)}};
    t[QStringLiteral("YIELD")] = {
        QStringLiteral(" Yield metrics show the return you get relative to the stock price..."),
        {plain(" Yield metrics are the inverse of valuation multiples and show what return you get for your investment.", 2),
         plain("• Earnings Yield: Inverse of P/E ratio - shows earnings return on investment", 1),
         plain("• FCF Yield: Shows free cash flow return - higher yields may indicate undervaluation", 1),
         plain("• Dividend Yield: Annual dividends as percentage of stock price", 1),
         plain("• Book Value Yield: Inverse of P/B ratio - shows book value return", 0)}};
    return t;
  }();
  return table;
}

// A figure that is no number (a NaN or an infinity in the answer) reads "N/A".
QString twoDecimals(double v) { return formatFixed(v, 2); }

// The competitors' values of a ratio that are above 0, each ticker once (its
// first place, its last value), sorted by value, at most `limit`.
ChartEntries competitorValues(const CompanyValuationState &state, RatioField field, bool highestFirst, double scale,
                              std::size_t limit) {
  ChartEntries pairs;
  for (const Company &competitor : state.competitors) {
    // The ratios are looked up by ticker, so a competitor without a loaded record is left out and
    // does not become a bar of 0.
    const FinancialRatios *ratios = state.competitorCurrentRatios(competitor.ticker);
    if (!ratios) continue;
    const std::optional<double> value = ratios->*field;
    // The negated comparison drops a NaN as well as 0 and negative ratios, which also keeps NaN
    // out of the sort below, where it would break the ordering rule.
    if (!value || !(*value > 0)) continue;
    // A ticker that occurs twice must not give two bars. The later value overwrites the earlier
    // one in place; the search is linear, which suits a short list of competitors.
    auto same = std::find_if(pairs.begin(), pairs.end(), [&](const ChartEntry &e) { return e.name == competitor.ticker; });
    if (same != pairs.end()) {
      same->value = *value * scale;
    } else {
      pairs.push_back({competitor.ticker, *value * scale});
    }
  }
  // The stable sort keeps competitors with equal values in the order of the state, so bars don't
  // swap places between two redraws.
  std::stable_sort(pairs.begin(), pairs.end(), [highestFirst](const ChartEntry &a, const ChartEntry &b) {
    return highestFirst ? a.value > b.value : a.value < b.value;
  });
  // The cut comes after the sort and so keeps the front of the ranking. Sorted lowest first with a
  // limit of 5, the values 12, 8, 30, 5, 9, 14 become 5, 8, 9, 12, 14 and 30 is dropped; cutting
  // first would have lost 14 instead.
  if (pairs.size() > limit) pairs.resize(limit);
  return pairs;
}

// The field is a pointer to a member, so one function serves all ratios of a record. A missing
// record and a missing figure both give nullopt.
std::optional<double> fieldOf(const std::optional<FinancialRatios> &ratios, RatioField field) {
  if (!ratios) return std::nullopt;
  return (*ratios).*field;
}

// After this call a missing figure can't be told from a real 0. averageChart builds on that and
// drops zeros.
double orZero(std::optional<double> v) { return v.value_or(0.0); }

}  // namespace

// Returns an empty list for an unknown key, which spansToHtml turns into an empty text. The
// collapsed form is one plain span without breaks. The result is a copy, so callers can't change
// the shared table.
std::vector<TextSpan> explainerSpans(const QString &key, bool expanded) {
  const auto &table = explainers();
  auto it = table.find(key);
  if (it == table.end()) return {};
  if (!expanded) return {TextSpan{it->second.teaser, false, 0}};
  return it->second.full;
}

QString spansToHtml(const std::vector<TextSpan> &spans) {
  QString html;
  for (const TextSpan &s : spans) {
    // The text is escaped before the tags go round it; the other way round the tags themselves
    // would be shown as text. An ampersand or angle bracket in an explainer thus appears as
    // written.
    const QString text = s.text.toHtmlEscaped();
    html += s.bold ? QStringLiteral("<b>") + text + QStringLiteral("</b>") : text;
    for (int i = 0; i < s.breaksAfter; ++i) html += QStringLiteral("<br>");
  }
  return html;
}

// The order has to match the column heads in ratioComparisonSection: company, industry, sector,
// market.
QStringList RatioComparison::tableValues() const {
  return {twoDecimals(company), twoDecimals(industry), twoDecimals(sector), twoDecimals(market)};
}

// Gives four bars in any case, with 0 for what is missing, so the chart keeps its shape from
// company to company. This differs from averageChart, which leaves zeros out.
RatioComparison ratioComparison(const CompanyValuationState &state, const QString &ticker, RatioKey key) {
  RatioComparison out;
  out.company = orZero(ratioOf(state.currentRatios(), key));
  // The averages are optionals while ratioOf takes a pointer. &* points at the record inside the
  // state without copying it, and the test before it is needed because an empty optional must not
  // be dereferenced.
  out.market = orZero(ratioOf(state.marketAvgRatios ? &*state.marketAvgRatios : nullptr, key));
  out.industry = orZero(ratioOf(state.industryAvgRatios ? &*state.industryAvgRatios : nullptr, key));
  out.sector = orZero(ratioOf(state.sectorAvgRatios ? &*state.sectorAvgRatios : nullptr, key));
  out.bars = {{ticker, out.company}, {QStringLiteral("Market"), out.market}, {QStringLiteral("Industry"), out.industry},
              {QStringLiteral("Sector"), out.sector}};
  return out;
}

// Walks the records from back to front, so a list held newest first comes out oldest first, as a
// time axis needs. Records without a date, without the figure, or with a figure that is not above
// 0 leave no point: for the P/E values 18, -4, 15 the points are 15, 18.
LinePoints ratioHistory(const CompanyValuationState &state, RatioKey key) {
  LinePoints points;
  for (auto it = state.financialRatios.rbegin(); it != state.financialRatios.rend(); ++it) {
    const std::optional<double> value = ratioOf(&*it, key);
    if (!it->date || !value || !(*value > 0)) continue;
    points.push_back(LinePoint{*it->date, keyText(key), *value});
  }
  return points;
}

// Puts the company first, if its ratio is above 0, and then the competitors in the order of the
// state. There is no sort, no limit and no merging here, unlike competitorValues: ten competitors
// with usable figures give ten bars.
ChartEntries competitorComparison(const CompanyValuationState &state, const QString &ticker, RatioKey key) {
  ChartEntries bars;
  const std::optional<double> own = ratioOf(state.currentRatios(), key);
  if (own && *own > 0) bars.push_back({ticker, *own});
  for (const Company &competitor : state.competitors) {
    const std::optional<double> value = ratioOf(state.competitorCurrentRatios(competitor.ticker), key);
    if (value && *value > 0) bars.push_back({competitor.ticker, *value});
  }
  return bars;
}

// Drops bars of exactly 0, the value callers pass for a missing average, but keeps negative ones.
// Company 12, market 0, industry 10 and sector 11 leave three bars. The company's own bar goes too
// when it is 0, so the result can be empty.
ChartEntries averageChart(const QString &ticker, double company, double market, double industry, double sector) {
  ChartEntries all = {{ticker, company}, {QStringLiteral("Market"), market}, {QStringLiteral("Industry"), industry},
                      {QStringLiteral("Sector"), sector}};
  ChartEntries kept;
  for (const ChartEntry &e : all) {
    if (e.value != 0) kept.push_back(e);
  }
  return kept;
}

// The company's bar comes first and stays whatever its value, followed by the sector average and
// up to five competitors with the lowest ratios, so there are seven bars at most.
ChartEntries competitorChart(const CompanyValuationState &state, const QString &ticker, double company, RatioField field) {
  ChartEntries entries = {{ticker, company}};
  if (const std::optional<double> sector = fieldOf(state.sectorAvgRatios, field)) entries.push_back({QStringLiteral("Sector Avg"), *sector});
  for (const ChartEntry &e : competitorValues(state, field, false, 1.0, 5)) entries.push_back(e);
  // A size of 1 means that neither the sector nor a competitor had a figure. Only then does the
  // market average step in, so that the company has something to stand beside.
  if (entries.size() == 1) {
    if (const std::optional<double> market = fieldOf(state.marketAvgRatios, field)) entries.push_back({QStringLiteral("Market Avg"), *market});
  }
  return entries;
}

// Here the three averages are shown side by side and not as a fallback, each only if it is known.
// With the company and five competitors that makes up to nine bars.
ChartEntries priceToOcfChart(const CompanyValuationState &state, const QString &ticker, double company) {
  const RatioField field = &FinancialRatios::priceToCashFlow;
  ChartEntries entries = {{ticker, company}};
  if (const auto v = fieldOf(state.marketAvgRatios, field)) entries.push_back({QStringLiteral("Market Avg"), *v});
  if (const auto v = fieldOf(state.sectorAvgRatios, field)) entries.push_back({QStringLiteral("Sector Avg"), *v});
  if (const auto v = fieldOf(state.industryAvgRatios, field)) entries.push_back({QStringLiteral("Industry Avg"), *v});
  for (const ChartEntry &e : competitorValues(state, field, false, 1.0, 5)) entries.push_back(e);
  return entries;
}

// Takes 48 off a known height and never goes below 0: 250 gives 202 and 30 gives 0. A missing,
// infinite or NaN height falls back to 250.
double priceToOcfChartHeight(std::optional<double> available) {
  if (available && std::isfinite(*available)) return std::max(0.0, *available - 48.0);
  return 250.0;
}

namespace {

RatioField yieldField(YieldMetric metric) {
  switch (metric) {
    case YieldMetric::earnings: return &FinancialRatios::earningsYield;
    case YieldMetric::freeCashFlow: return &FinancialRatios::fcfYield;
    case YieldMetric::dividend: return &FinancialRatios::dividendYield;
    // The book value has no yield field of its own, so this names the ratio it is made from.
    // yieldOf handles that metric before it gets here; used directly, the field would give a P/B
    // and not a yield.
    case YieldMetric::bookValue: return &FinancialRatios::priceToBook;
  }
  return &FinancialRatios::earningsYield;
}

// A record's yield as a fraction (the book value yield is 1 / P/B when P/B > 0).
std::optional<double> yieldOf(const FinancialRatios &ratios, YieldMetric metric) {
  if (metric == YieldMetric::bookValue) {
    // The test for a value above 0 also prevents a division by 0. A P/B of 4 gives 0.25, which the
    // chart shows as 25 percent.
    if (ratios.priceToBook && *ratios.priceToBook > 0) return 1.0 / *ratios.priceToBook;
    return std::nullopt;
  }
  return ratios.*yieldField(metric);
}

}  // namespace

// companyPercent is already in percent, while the records hold fractions and are multiplied by 100
// here: 0.045 becomes 4.5. Passing a fraction for the company would make its bar a hundred times
// too short beside the others.
ChartEntries yieldChart(const CompanyValuationState &state, const QString &ticker, YieldMetric metric, double companyPercent) {
  ChartEntries entries = {{ticker, companyPercent}};
  if (state.sectorAvgRatios) {
    if (const std::optional<double> v = yieldOf(*state.sectorAvgRatios, metric)) entries.push_back({QStringLiteral("Sector Avg"), *v * 100});
  }
  ChartEntries competitors;
  for (const Company &competitor : state.competitors) {
    const FinancialRatios *ratios = state.competitorCurrentRatios(competitor.ticker);
    if (!ratios) continue;
    const std::optional<double> v = yieldOf(*ratios, metric);
    // Competitors need a yield above 0, so one that pays no dividend is left out of the dividend
    // chart. The sector average above has no such test and may be 0 or negative.
    if (!v || !(*v > 0)) continue;
    // As in competitorValues, a repeated ticker keeps its first place and takes its last value.
    auto same = std::find_if(competitors.begin(), competitors.end(), [&](const ChartEntry &e) { return e.name == competitor.ticker; });
    if (same != competitors.end()) {
      same->value = *v * 100;
    } else {
      competitors.push_back({competitor.ticker, *v * 100});
    }
  }
  // Highest yield first, the reverse of the ratio charts, where the lowest comes first. The cut to
  // five after it therefore keeps the highest yields.
  std::stable_sort(competitors.begin(), competitors.end(), [](const ChartEntry &a, const ChartEntry &b) { return a.value > b.value; });
  if (competitors.size() > 5) competitors.resize(5);
  for (const ChartEntry &e : competitors) entries.push_back(e);
  // The market average is only a fallback for a company that stands alone in its chart. For the
  // book value yield there is none, and the company's bar then stays alone.
  if (entries.size() == 1 && metric != YieldMetric::bookValue && state.marketAvgRatios) {
    if (const std::optional<double> v = yieldOf(*state.marketAvgRatios, metric)) entries.push_back({QStringLiteral("Market Avg"), *v * 100});
  }
  return entries;
}

std::vector<ChartPage> evRatioPages(const CompanyValuationState &state, const QString &ticker) {
  std::vector<ChartPage> pages;
  const FinancialRatios *r = state.currentRatios();
  if (!r) return pages;
  // Unary * binds tighter than .*, so *r.*f reads field f of the current record. The lambda uses r
  // without a test, which the early return above makes possible. Averages that are missing become
  // 0 and are then dropped by averageChart.
  const auto avg = [&](RatioField f) {
    return averageChart(ticker, orZero(*r.*f), orZero(fieldOf(state.marketAvgRatios, f)), orZero(fieldOf(state.industryAvgRatios, f)),
                        orZero(fieldOf(state.sectorAvgRatios, f)));
  };
  // A page exists only if the company itself has the figure, whatever the averages and competitors
  // hold. Revenue and EBITDA are set against the averages, EBIT and FCF against competitors.
  if (r->evToRevenue) pages.push_back({ChartPage::Kind::average, QStringLiteral("EV/Revenue"), avg(&FinancialRatios::evToRevenue)});
  if (r->evToEBITDA) pages.push_back({ChartPage::Kind::average, QStringLiteral("EV/EBITDA"), avg(&FinancialRatios::evToEBITDA)});
  if (r->evToEBIT) {
    pages.push_back({ChartPage::Kind::competitor, QStringLiteral("EV/EBIT"),
                     competitorChart(state, ticker, *r->evToEBIT, &FinancialRatios::evToEBIT)});
  }
  if (r->evToFCF) {
    pages.push_back({ChartPage::Kind::competitor, QStringLiteral("EV/FCF"),
                     competitorChart(state, ticker, *r->evToFCF, &FinancialRatios::evToFCF)});
  }
  return pages;
}

// The kind given to a page matters beyond this function: pagedSection picks the chart height by
// it, with a special height for priceToOcf.
std::vector<ChartPage> cashFlowPages(const CompanyValuationState &state, const QString &ticker) {
  std::vector<ChartPage> pages;
  const FinancialRatios *r = state.currentRatios();
  if (!r) return pages;
  if (r->priceToCashFlow) {
    pages.push_back({ChartPage::Kind::priceToOcf, QStringLiteral("Price to Operating Cash Flow (P/OCF)"),
                     priceToOcfChart(state, ticker, *r->priceToCashFlow)});
  }
  if (r->priceToFreeCashFlow) {
    const RatioField f = &FinancialRatios::priceToFreeCashFlow;
    pages.push_back({ChartPage::Kind::average, QStringLiteral("Price to Free Cash Flow (P/FCF)"),
                     averageChart(ticker, *r->priceToFreeCashFlow, orZero(fieldOf(state.marketAvgRatios, f)),
                                  orZero(fieldOf(state.industryAvgRatios, f)), orZero(fieldOf(state.sectorAvgRatios, f)))});
  }
  return pages;
}

std::vector<ChartPage> yieldPages(const CompanyValuationState &state, const QString &ticker) {
  std::vector<ChartPage> pages;
  const FinancialRatios *r = state.currentRatios();
  if (!r) return pages;
  const auto page = [&](const char *title, YieldMetric metric, double percent) {
    pages.push_back({ChartPage::Kind::yield, QString::fromLatin1(title), yieldChart(state, ticker, metric, percent)});
  };
  // The factor 100 turns the record's fraction into the percent that yieldChart expects, so 0.06
  // is passed as 6.
  if (r->earningsYield) page("Earnings Yield", YieldMetric::earnings, *r->earningsYield * 100);
  if (r->fcfYield) page("Free Cash Flow Yield", YieldMetric::freeCashFlow, *r->fcfYield * 100);
  if (r->dividendYield) page("Dividend Yield", YieldMetric::dividend, *r->dividendYield * 100);
  // The same rule as in yieldOf, directly in percent: a P/B of 2.5 gives 40. A P/B of 0 or below
  // gives no page.
  if (r->priceToBook && *r->priceToBook > 0) page("Book Value Yield", YieldMetric::bookValue, 100.0 / *r->priceToBook);
  return pages;
}

// The growth rate is passed on as a percent figure, without the fraction flag that ratePercent
// sets; setting it here would change the scale of the card.
ForwardCards forwardCards(const ForwardValuation &f) {
  const auto two = [](std::optional<double> v) { return v ? twoDecimals(*v) : QStringLiteral("N/A"); };
  return {two(f.forwardPe), two(f.forwardPeg), two(f.forwardEps),
          formatPercent(f.growthRatePercent, {.decimals = 1})};
}

// Skips only missing figures. Zero and negative ones stay, without sort or limit, so
// forwardSection sees them when it counts for its minimum of two. The company comes first if it
// has the figure.
ChartEntries forwardCompetitorList(const CompanyValuationState &state, const QString &ticker, ForwardField field) {
  ChartEntries entries;
  if (state.forwardValuation) {
    if (const std::optional<double> own = (*state.forwardValuation).*field) entries.push_back({ticker, *own});
  }
  for (const auto &[competitor, forward] : state.competitorForwardValuations) {
    if (const std::optional<double> v = forward.*field) entries.push_back({competitor, *v});
  }
  return entries;
}

QString grahamCurrency(std::optional<double> value, const std::optional<QString> &currency) {
  return formatCompactMoneyIn(value, currency, {.largest = 1e9});
}

QString twoDecimalsOrNa(std::optional<double> value) { return value ? twoDecimals(*value) : QStringLiteral("N/A"); }

// Missing values are still optionals here, so a real 0 keeps its bar. Passing them through orZero
// first would lose that difference.
ChartEntries grahamComparisonData(const QString &ticker, std::optional<double> company, std::optional<double> industry,
                                  std::optional<double> sector, std::optional<double> market) {
  ChartEntries entries;
  if (company) entries.push_back({ticker, *company});
  if (industry) entries.push_back({QStringLiteral("Industry"), *industry});
  if (sector) entries.push_back({QStringLiteral("Sector"), *sector});
  if (market) entries.push_back({QStringLiteral("Market"), *market});
  return entries;
}

std::vector<TitledEntries> grahamCharts(const CompanyValuationState &state, const QString &ticker) {
  std::vector<TitledEntries> charts;
  const FinancialMetrics *g = state.currentMetrics();
  if (!g) return charts;
  using MetricField = std::optional<double> FinancialMetrics::*;
  const auto of = [](const std::optional<FinancialMetrics> &m, MetricField f) -> std::optional<double> {
    if (!m) return std::nullopt;
    return (*m).*f;
  };
  const auto add = [&](const char *title, MetricField f) {
    ChartEntries entries = grahamComparisonData(ticker, (*g).*f, of(state.industryAvgMetrics, f), of(state.sectorAvgMetrics, f),
                                                of(state.marketAvgMetrics, f));
    // A chart with one bar compares nothing and is left out. The company's own figure is not
    // required: industry and sector alone are enough. The size is read before the entries are
    // moved away.
    if (entries.size() >= 2) charts.push_back({QString::fromLatin1(title), std::move(entries)});
  };
  add("Graham Number vs Market", &FinancialMetrics::grahamNumber);
  add("NCAV / Share vs Market", &FinancialMetrics::netCurrentAssetValuePerShare);
  add("Net-Net vs Market", &FinancialMetrics::grahamNetNet);
  return charts;
}

UpsideTone upsideTone(std::optional<double> u) {
  // NaN has to be caught first: it fails every comparison below and would end up as negative.
  if (!u || !std::isfinite(*u)) return UpsideTone::missing;
  // The limits are percent figures and belong to the better tone: 10 is strong, 9.9 and 0 are
  // positive, -0.1 and -10 are mild, -10.1 is negative. The tests run from high to low, so their
  // order can't be changed.
  if (*u >= 10) return UpsideTone::strong;
  if (*u >= 0) return UpsideTone::positive;
  if (*u >= -10) return UpsideTone::mild;
  return UpsideTone::negative;
}

// Rates come as fractions, so 0.085 stands for 8.5 percent. The implied upside in upsideText is in
// percent already and is formatted without the flag; mixing up the two is an error by a factor of
// 100.
QString ratePercent(double fraction) {
  return formatPercent(fraction, {.decimals = 1, .fraction = true});
}

QString upsideText(std::optional<double> upside) {
  return formatPercent(upside, {.decimals = 1, .empty = QStringLiteral("—")});
}

// Discount rates make the rows and growth rates the columns, so cell (i, j) belongs to row label i
// and column header j. Three discount rates and five growth rates give three rows of five cells.
DcfGrid dcfGrid(const DcfSensitivity &s) {
  DcfGrid grid;
  for (double g : s.growthRates) grid.growthHeaders.append(ratePercent(g));
  for (std::size_t i = 0; i < s.discountRates.size(); ++i) {
    DcfGrid::Row row;
    row.label = ratePercent(s.discountRates[i]);
    for (std::size_t j = 0; j < s.growthRates.size(); ++j) {
      const DcfSensitivityCell *cell = s.cellAt(i, j);
      // A cell that is absent still takes its place, as nullopt. Skipping it would move the later
      // cells of the row under the wrong growth rate. It ends up as a dash on the surface colour.
      row.cells.push_back(cell ? cell->impliedUpside : std::nullopt);
    }
    grid.rows.push_back(std::move(row));
  }
  return grid;
}

// A value counts as known only above 0, which also rules out NaN. Each known value gets its bar
// even if the other is missing, but the verdict stays unset unless both are there, and
// fairValueSection chooses its branch by the two flags.
FairValueView fairValueView(double fair, double price) {
  FairValueView view;
  view.priceKnown = price > 0;
  view.fairValueKnown = fair > 0;
  if (view.fairValueKnown) view.bars.push_back({QStringLiteral("Fair Price (DCF)"), fair});
  if (view.priceKnown) view.bars.push_back({QStringLiteral("Stock Price"), price});
  if (!view.priceKnown || !view.fairValueKnown) return view;
  // Within 5 percent of the fair value the price counts as fair, limits included. With a fair
  // value of 100, a price of 110 is overvalued, 97 is fair and 90 is undervalued. The second test
  // needs no upper limit because the first has already taken the higher prices.
  if (price > fair + 0.05 * fair) {
    view.verdict = QStringLiteral(
        "The stock might be overvalued. The current price is higher than the fair price (According to DCF model).");
  } else if (price >= fair - 0.05 * fair) {
    view.verdict = QStringLiteral(
        "The stock is more or less fairly valued. The current price is close to the fair price (According to DCF model).");
  } else {
    view.verdict = QStringLiteral(
        "The stock might be undervalued. The current price is lower than the fair price (According to DCF model).");
  }
  return view;
}

}  // namespace tarvolo::valuation
