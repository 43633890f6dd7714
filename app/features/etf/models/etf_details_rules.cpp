/*
 * Turns fund details, holdings and overlap data into the texts, orders and paths that a details
 * view shows. The functions keep no state and take all they need as arguments. Price and currency
 * are chosen in displayPrice() and displayCurrency(), on which the headline change and the quote
 * snapshot both build, so these agree. Missing values become kAbsent, an empty optional or a
 * fallback sentence, depending on the function.
 */
#include "features/etf/models/etf_details_rules.h"

#include "features/etf/models/etf_explorer_rules.h"
#include "navigation/ticker_details_path.h"
#include "utils/finance/currency_format.h"
#include "utils/formatting/number_format.h"

#include <algorithm>
#include <cmath>

namespace tarvolo::etf {

QString percentText(double value, int decimals) {
  return formatPercent(value, {.decimals = decimals, .empty = kAbsent});
}

std::optional<double> displayPrice(const EtfDetails &d) {
  if (d.company.price) return d.company.price;
  return d.profile.nav;
}

// The currency follows the source of the price: the company's own with a company price, the NAV's
// with a NAV. Each falls back to the other, so a company price without a currency is shown in
// navCurrency.
std::optional<QString> displayCurrency(const EtfDetails &d) {
  if (d.company.price) return d.company.currency ? d.company.currency : d.profile.navCurrency;
  return d.profile.navCurrency ? d.profile.navCurrency : d.company.currency;
}

// Works the amount back from the percentage: at a price of 110 and +10 %, base is 1.1, the earlier
// price 100 and the amount 10. No change counts as positive. Without a percentage or a price there
// is no headline at all.
std::optional<HeadlineChange> headlineChange(const EtfDetails &d) {
  const auto price = displayPrice(d);
  if (!d.company.changePercent || !price) return std::nullopt;
  const double p = *d.company.changePercent;
  HeadlineChange change;
  change.isPositive = p >= 0;
  const double base = 1 + p / 100;
  QString amount = kAbsent;
  // At -100 % base is 0 and the earlier price cannot be worked out; the amount is then kAbsent,
  // while the percentage is still shown.
  if (base != 0 && std::isfinite(base)) {
    const double c = *price - *price / base;
    amount = (c >= 0 ? QStringLiteral("+") : QString()) + formatCurrency(c, {.currencyCode = displayCurrency(d)});
  }
  change.text = amount + QStringLiteral(" (") + formatFixed(p, 2) + QStringLiteral("%)");
  return change;
}

QuoteSnapshot quoteSnapshot(const EtfDetails &d, const QList<Candle> &candles) {
  const Candle *latest = nullptr;
  std::optional<double> high, low;
  for (const Candle &c : candles) {
    // The candles may come in any order. Of two with the same date, the later in the list wins.
    if (!latest || !(c.date < latest->date)) latest = &c;
    high = high ? std::max(*high, c.high) : c.high;
    low = low ? std::min(*low, c.low) : c.low;
  }
  const auto money = [&](std::optional<double> v) {
    return v ? formatCurrency(*v, {.currencyCode = displayCurrency(d)}) : kAbsent;
  };
  std::optional<double> price = displayPrice(d);
  if (!price && latest) price = latest->close;
  // High and low are chosen separately, in this order: the 52 week value of the latest candle,
  // that of the company, then the extreme of the candles given. The last covers only the span of
  // those candles, which may be shorter than a year.
  std::optional<double> h = latest && latest->week52High ? latest->week52High : d.company.fiftyTwoWeekHigh ? d.company.fiftyTwoWeekHigh : high;
  std::optional<double> l = latest && latest->week52Low ? latest->week52Low : d.company.fiftyTwoWeekLow ? d.company.fiftyTwoWeekLow : low;
  return {money(price), money(h), money(l)};
}

QString profileDistribution(const std::optional<QString> &type) { return distributionLabel(type).value_or(kAbsent); }

namespace {

// Largest first, equal ones in their order; a list that arrives in that order
// (as funds list their holdings) is only copied, any other is sorted by index
// and copied once, so the heavy records are never moved about.
template <typename T, typename Weight>
std::vector<T> largestFirst(const std::vector<T> &items, Weight weight) {
  const auto larger = [&](const T &a, const T &b) { return weight(a) > weight(b); };
  // The comparison is strict, so equal neighbours count as sorted and do not force the slower way.
  if (std::is_sorted(items.begin(), items.end(), larger)) return items;
  std::vector<std::size_t> order(items.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Sorting indexes keeps ties in their order: weights 3, 5, 5 give the order 1, 2, 0.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return weight(items[a]) > weight(items[b]); });
  std::vector<T> out;
  out.reserve(items.size());
  for (std::size_t i : order) out.push_back(items[i]);
  return out;
}

}  // namespace

std::vector<EtfHolding> sortedHoldingsByWeight(const std::vector<EtfHolding> &holdings) {
  return largestFirst(holdings, [](const EtfHolding &h) { return h.weightPercentage; });
}

std::vector<ExposureItem> sortedExposureItems(const std::vector<ExposureItem> &items) {
  return largestFirst(items, [](const ExposureItem &e) { return e.percentage; });
}

QString topHoldingsTitle(int rows) {
  if (rows == 0) return QStringLiteral("Top Holdings");
  if (rows == 1) return QStringLiteral("Top 1 Holding");
  return QStringLiteral("Top %1 Holdings").arg(rows);
}

// Trims each label, skips blank ones and drops repeats regardless of case; the first spelling
// stays. "Energy", " energy " and "US" give two labels, "Energy" and "US". With nothing left the
// result is absent, not an empty string.
std::optional<QString> joinDistinctLabels(const std::vector<std::optional<QString>> &labels) {
  QStringList taken;
  for (const auto &label : labels) {
    if (!label) continue;
    const QString t = label->trimmed();
    if (t.isEmpty()) continue;
    if (std::any_of(taken.begin(), taken.end(), [&](const QString &x) { return x.compare(t, Qt::CaseInsensitive) == 0; })) continue;
    taken << t;
  }
  if (taken.isEmpty()) return std::nullopt;
  return taken.join(QStringLiteral(" \u2022 "));
}

QString shortExposureLabel(const QString &label) {
  const QString t = label.trimmed();
  // The dots come on top of the 8 characters: "Technology" becomes "Technolo...".
  return t.size() > 8 ? t.left(8) + QStringLiteral("...") : t;
}

QString exposureItemTitle(const ExposureItem &item, ExposureDimension dimension) {
  if (dimension == ExposureDimension::companies) {
    // The key stands in only for an absent ticker. One that is present but blank leads to the
    // shortened label instead.
    const QString t = (item.ticker ? *item.ticker : item.key).trimmed();
    if (!t.isEmpty()) return t;
  }
  return shortExposureLabel(item.label);
}

std::optional<QString> exposureItemSubtitle(const ExposureItem &item) {
  return joinDistinctLabels({item.sector, item.industry, item.country});
}

// A guess from the name, used when the holding was not matched to a fund. The markers begin with a
// space, so the letters ETF inside a word do not count; " ARK " also needs a space after it, which
// keeps longer words out.
bool looksLikeEtfHolding(const EtfHolding &h) {
  if (h.matchedIsEtf) return true;
  const QString name = h.name.trimmed().toUpper();
  if (name.isEmpty()) return false;
  static const char *kMarkers[] = {" ETF", " ETN", " UCITS", " ISHARES", " SPDR", " VANGUARD", " INVESCO",
                                   " PROSHARES", " FIRST TRUST", " WISDOMTREE", " GLOBAL X", " XTRACKERS", " LYXOR",
                                   " AMUNDI", " VANECK", " DIREXION", " SCHWAB", " FRANKLIN", " ARK ", " FUND", " TRUST"};
  return std::any_of(std::begin(kMarkers), std::end(kMarkers), [&](const char *m) { return name.contains(QLatin1String(m)); });
}

// A matched ticker comes first, along with its own fund flag. Only the raw ticker needs the guess
// from the name. A holding with neither has no path.
std::optional<QString> holdingDetailsPath(const EtfHolding &h) {
  const QString matched = h.matchedTicker.value_or(QString()).trimmed();
  if (!matched.isEmpty()) return tickerDetailsPath(h.matchedIsEtf, matched);
  const QString ticker = h.ticker.value_or(QString()).trimmed();
  if (!ticker.isEmpty()) return tickerDetailsPath(looksLikeEtfHolding(h), ticker);
  return std::nullopt;
}

std::vector<BarPoint> topBarChartData(std::vector<BarPoint> points) {
  // Written as a negation so that NaN goes too, along with zero and negative values; NaN would
  // break the ordering that the sort relies on.
  points.erase(std::remove_if(points.begin(), points.end(), [](const BarPoint &p) { return !(p.value > 0); }), points.end());
  std::stable_sort(points.begin(), points.end(), [](const BarPoint &a, const BarPoint &b) { return a.value > b.value; });
  // The result runs from smallest to largest, with ties in reverse of their input order: A 2, B 5,
  // C 5 becomes A, C, B. A plain ascending stable sort would give A, B, C.
  std::reverse(points.begin(), points.end());
  return points;
}

QString holdingBarLabel(const EtfHolding &h) {
  if (h.ticker && !h.ticker->isEmpty()) return *h.ticker;
  return shortExposureLabel(h.name);
}

// The finite test comes first, so infinity gives 0 and not 100, as does NaN. A finite 104 becomes
// 100.
double clampedScore(double score) { return std::isfinite(score) ? std::clamp(score, 0.0, 100.0) : 0.0; }

namespace {
// Treats a blank name as absent, so the sentences below take their general wording. A name with
// text is returned as given, untrimmed.
std::optional<QString> nameOf(const std::optional<QString> &name) {
  if (name && !name->trimmed().isEmpty()) return name;
  return std::nullopt;
}
}  // namespace

QString overlapSentence(const EtfPortfolioOverlap &o) {
  const QString s = formatFixed(clampedScore(o.scorePercentage), 1);
  if (const auto name = nameOf(o.portfolioName)) return s + QStringLiteral("% of this ETF overlaps with ") + *name + QLatin1Char('.');
  return s + QStringLiteral("% of this ETF overlaps with holdings already present in your portfolio.");
}

QString overlapEmptyText(const EtfPortfolioOverlap &o) {
  if (const auto name = nameOf(o.portfolioName))
    return QStringLiteral("We could not find any open positions in ") + *name +
           QStringLiteral(" yet. Add a holding to start seeing overlap insights.");
  return QStringLiteral("Add positions to your portfolio to unlock overlap insights for countries, companies, sectors and industries.");
}

// The phrase lands in the middle of the sentence unchanged, so its case and wording have to fit
// there.
QString overlapDimensionEmptyText(const QString &phrase, const std::optional<QString> &portfolioName) {
  if (const auto name = nameOf(portfolioName))
    return QStringLiteral("No meaningful ") + phrase + QStringLiteral(" found between this ETF and ") + *name + QStringLiteral(" yet.");
  return QStringLiteral("No meaningful ") + phrase + QStringLiteral(" found yet.");
}

std::vector<EtfPortfolioOverlapItem> overlapItemsSorted(const std::vector<EtfPortfolioOverlapItem> &items) {
  std::vector<EtfPortfolioOverlapItem> out = items;
  std::stable_sort(out.begin(), out.end(),
                   [](const EtfPortfolioOverlapItem &a, const EtfPortfolioOverlapItem &b) { return a.etfPercentage > b.etfPercentage; });
  return out;
}

// Cuts at 10 characters, not at the 8 of shortExposureLabel(): "Industrials" becomes
// "Industrial...". A ticker is used for companies only, and is never cut; a blank one falls back
// to the label.
QString overlapBarLabel(const EtfPortfolioOverlapItem &item, bool companies) {
  if (companies && item.ticker && !item.ticker->trimmed().isEmpty()) return item.ticker->trimmed();
  const QString t = item.label.trimmed();
  return t.size() > 10 ? t.left(10) + QStringLiteral("...") : t;
}

// Same labels as exposureItemSubtitle(), but an empty string stands for none.
QString overlapContextLine(const EtfPortfolioOverlapItem &item) {
  return joinDistinctLabels({item.sector, item.industry, item.country}).value_or(QString());
}

}  // namespace tarvolo::etf
