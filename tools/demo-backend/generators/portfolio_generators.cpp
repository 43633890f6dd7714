/*
 * Builds the portfolio page of the demo backend as one JSON document, made up from a seed and a
 * user id. A handful of holdings is drawn first, and the totals, purchases, value series, exposure
 * and valuation shares are derived from that one list, so the sections agree with each other. One
 * random generator runs through the whole build, so a draw that is added, dropped or moved changes
 * the results of the draws after it. Amounts stay unrounded while they are summed and are rounded
 * to cents when written. A second document with the same top-level keys covers a user without a
 * portfolio.
 */
#include "generators/portfolio_generators.h"

#include "generators/etf_generators.h"
#include "generators/known_companies.h"
#include "generators/generator_random.h"
#include "generators/market_generators.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace tarvolo::demo {

namespace {

// A stable number for a text (FNV-1a), so one user always gets one portfolio.
std::uint32_t portfolioTextHash(const QString &text) {
  // The two constants belong to the 32-bit form of the hash. Changing either would give users
  // other holdings and another portfolio id. An empty text returns the start value as it is.
  std::uint32_t hash = 2166136261u;
  for (const char c : text.toUtf8()) {
    // The cast matters where char is signed: a UTF-8 byte of 0x80 or more would otherwise widen to
    // a negative number and flip the upper bits of the hash too.
    hash ^= static_cast<unsigned char>(c);
    // Unsigned multiplication wraps at 32 bits, which the hash relies on, so the type must stay an
    // unsigned 32-bit one.
    hash *= 16777619u;
  }
  return hash;
}

// Converts to UTC before formatting, so the text ends in "Z" and names the same instant whatever
// time zone the given time carries.
std::string portfolioIso(const QDateTime &t) { return t.toUTC().toString(Qt::ISODateWithMs).toStdString(); }

// One position while the document is being built. Price and avgCost are per unit, and boughtAt
// stands for the whole position: it dates the single purchase and decides from which day the cost
// counts in the value series.
struct DemoHolding {
  QString ticker;
  QString name;
  bool isEtf = false;
  QString country;
  QString sector;
  QString industry;
  double units = 0;
  double price = 0;
  double avgCost = 0;
  QDateTime boughtAt;
  // In percent, not as a fraction. It feeds both the status written with the holding and the
  // valuation shares further down.
  double upsidePct = 0;
  double marketValue() const { return units * price; }
  double costBasis() const { return units * avgCost; }
};

// The limits are exclusive: 15 and -15 are both still FAIR, 15.01 is UNDERVALUED. The valuation
// tilt in portfolioDashboard repeats these limits, so change them together or a holding's status
// and the tilt will disagree.
Json valuationOf(double upside) {
  const char *status = upside > 15 ? "UNDERVALUED" : (upside < -15 ? "OVERVALUED" : "FAIR");
  return Json{{"status", status}, {"upsidePct", gen::cents(upside)}};
}

// The percentage is the item's part of `total`, for example 250 of 1000 gives 25. A total of zero
// gives 0 instead of a division by zero.
Json exposureItem(const QString &key, const QString &label, double value, double total) {
  return Json{{"key", key.toStdString()},
              {"label", label.toStdString()},
              {"value", gen::cents(value)},
              {"percentage", gen::cents(total > 0 ? value / total * 100 : 0)}};
}

// Items of a dimension, largest first.
Json exposureList(const std::map<QString, double> &values, double total) {
  std::vector<std::pair<QString, double>> sorted(values.begin(), values.end());
  // The map hands its entries over in key order and the stable sort keeps that order for equal
  // values, so ties come out the same way on each run.
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
  Json list = Json::array();
  // The key doubles as the label. For companies this means that the label is the ticker, not the
  // company's name.
  for (const auto &[key, value] : sorted) list.push_back(exposureItem(key, key, value, total));
  return list;
}

}  // namespace

// The first test matches a prefix and the second the whole id, both case-sensitive: "veteran-7"
// gets 2000 days, "demo-user" 800, and "demo-user2" falls through to 180.
int portfolioHistoryDays(const QString &userId) {
  if (userId.startsWith(QLatin1String("veteran-"))) return 2000;
  if (userId == QLatin1String("demo-user")) return 800;
  return 180;
}

// Carries the same top-level keys as portfolioDashboard, with null for single objects and empty
// arrays for lists. A key added to one belongs in the other too. The arrays are spelled out
// because a default Json is null.
Json emptyPortfolioDashboard() {
  return Json{{"hasPortfolio", false},
              {"portfolioCount", 0},
              {"portfolio", nullptr},
              {"overview", nullptr},
              {"performance", Json{{"points", Json::array()}, {"startValue", 0}, {"endValue", 0}, {"changeAmount", 0}, {"changePct", 0}}},
              {"transactions", Json::array()},
              {"holdings", Json::array()},
              {"clarity", Json{{"actions", Json::array()},
                               {"hiddenPositions", Json::array()},
                               {"overlaps", Json::array()},
                               {"valuationTilt", Json{{"undervaluedPct", 0}, {"fairValuePct", 0}, {"overvaluedPct", 0}, {"unknownPct", 0}}},
                               {"concentration", Json{{"topCompany", nullptr}, {"topSector", nullptr}, {"topCountry", nullptr}}}}},
              {"exposure", Json{{"companies", Json::array()}, {"sectors", Json::array()}, {"countries", Json::array()},
                                {"industries", Json::array()}, {"insights", Json::array()}}}};
}

// Needs a historyDays of at least 1, since the series divides by it. The series then has
// historyDays + 1 points, 181 for 180 days, as both the first day and `now` are included.
Json portfolioDashboard(const MarketGenerator & /*market*/, std::uint64_t seed, const QString &userId, const QDateTime &now,
                        int historyDays) {
  // `now` is not part of the seed: with the same seed, user and history length a later call draws
  // the same holdings, and the dates move along with `now`.
  std::mt19937 rng = gen::seededRandom(seed, portfolioTextHash(QStringLiteral("portfolio:") + userId));
  const QDateTime start = now.addDays(-historyDays);

  // Four to six well-known US-dollar companies (not the two made-up edge cases) and two
  // ETFs of the explorer's universe.
  std::vector<const KnownCompany *> known;
  // Keeps pointers into the list, so the list has to outlive this function's use of them. Taking
  // only USD companies is what lets the holdings below repeat their amounts in the native fields
  // with an exchange rate of 1.
  for (const KnownCompany &k : knownCompanies())
    if (k.price > 0 && k.marketCapBillions >= 1 && QLatin1String(k.currency) == QLatin1String("USD")) known.push_back(&k);
  // Order matters: stocks go in first and the two ETFs last. The sale below takes the front entry
  // as a stock, and the overlap section takes the last two as the ETFs.
  std::vector<DemoHolding> holdings;
  const int stocks = gen::uniformInt(rng, 4, 6);
  int index = gen::uniformInt(rng, 0, 9);
  for (int i = 0; i < stocks; ++i) {
    const KnownCompany &k = *known[std::size_t(index) % known.size()];
    // Steps forward by at least one, so neighbouring picks differ: a start of 7 with steps 3 and 5
    // gives entries 7, 10 and 15. Six picks span at most 25 places, so a list of more than 25
    // companies cannot wrap round to one already taken.
    index += gen::uniformInt(rng, 1, 5);
    DemoHolding h;
    h.ticker = QString::fromLatin1(k.ticker);
    h.name = QString::fromUtf8(k.name);
    h.country = QString::fromLatin1(k.country);
    h.sector = QString::fromUtf8(k.sector);
    h.industry = QString::fromUtf8(k.industry);
    h.units = gen::uniformInt(rng, 5, 120);
    h.price = gen::cents(k.price);
    // A cost of 0.7 to 1.15 times the price puts the gain between about +43% (1 / 0.7) and -13% (1
    // / 1.15).
    h.avgCost = gen::cents(h.price * gen::uniform(rng, 0.7, 1.15));
    // Purchases fall in the first half of the history, so the whole cost is invested well before
    // the series ends.
    h.boughtAt = start.addDays(gen::uniformInt(rng, 0, historyDays / 2));
    h.upsidePct = gen::uniform(rng, -35, 55);
    holdings.push_back(h);
  }
  const std::vector<Json> etfs = etfUniverse(seed, 48);
  for (int i = 0; i < 2; ++i) {
    // The first pass draws from entries 0 to 9 and the second from 10 to 19, so the two picks
    // never share an entry. The universe must hold at least 20.
    const Json &etf = etfs[std::size_t(gen::uniformInt(rng, i * 10, i * 10 + 9))];
    DemoHolding h;
    h.ticker = QString::fromStdString(etf["ticker"].get<std::string>());
    h.name = QString::fromStdString(etf["name"].get<std::string>());
    h.isEtf = true;
    h.country = QString::fromStdString(etf["country"].get<std::string>());
    h.sector = QStringLiteral("Diversified");
    h.industry = QStringLiteral("Exchange Traded Fund");
    h.units = gen::uniformInt(rng, 10, 80);
    h.price = etf["price"].get<double>();
    h.avgCost = gen::cents(h.price * gen::uniform(rng, 0.8, 1.05));
    h.boughtAt = start.addDays(gen::uniformInt(rng, 0, historyDays / 3));
    // This range stays above -15, so an ETF is rated fair or undervalued but never overvalued.
    h.upsidePct = gen::uniform(rng, -10, 20);
    holdings.push_back(h);
  }

  // Summed before any holding is written, because each allocation percentage needs the full total.
  double totalValue = 0, totalCost = 0;
  for (const DemoHolding &h : holdings) {
    totalValue += h.marketValue();
    totalCost += h.costBasis();
  }

  Json holdingList = Json::array();
  for (const DemoHolding &h : holdings) {
    const double gain = h.marketValue() - h.costBasis();
    holdingList.push_back(Json{{"ticker", h.ticker.toStdString()},
                               {"name", h.name.toStdString()},
                               {"assetType", h.isEtf ? "ETF" : "STOCK"},
                               {"isEtf", h.isEtf},
                               {"units", h.units},
                               {"avgCostBasis", h.avgCost},
                               {"currentPrice", h.price},
                               {"marketValue", gen::cents(h.marketValue())},
                               {"costBasisValue", gen::cents(h.costBasis())},
                               {"unrealizedGainLoss", gen::cents(gain)},
                               {"unrealizedGainLossPct", gen::cents(h.costBasis() > 0 ? gain / h.costBasis() * 100 : 0)},
                               {"allocationPct", gen::cents(h.marketValue() / totalValue * 100)},
                               {"country", h.country.toStdString()},
                               {"sector", h.sector.toStdString()},
                               {"industry", h.industry.toStdString()},
                               {"image", nullptr},
                               {"currency", "USD"},
                               {"displayCurrency", "USD"},
                               {"nativeAvgCostBasis", h.avgCost},
                               {"nativeCurrentPrice", h.price},
                               {"nativeMarketValue", gen::cents(h.marketValue())},
                               {"nativeCostBasisValue", gen::cents(h.costBasis())},
                               {"nativeUnrealizedGainLoss", gen::cents(gain)},
                               {"fxRateToBase", 1.0},
                               {"valuation", valuationOf(h.upsidePct)}});
  }

  // One buy per holding, and a partial sale of the first stock.
  Json transactions = Json::array();
  int n = 0;
  for (const DemoHolding &h : holdings) {
    // The id raises n before the units read it, as braced lists are evaluated from left to right.
    // The first purchase therefore sees n == 1 and gets five extra units: a holding of 40 is
    // bought as 45, and the sale of 5 below brings it back to 40.
    transactions.push_back(Json{{"id", gen::indexedId("txn", seed, ++n).toStdString()},
                                {"ticker", h.ticker.toStdString()},
                                {"assetType", h.isEtf ? "ETF" : "STOCK"},
                                {"side", "BUY"},
                                {"units", h.units + (n == 1 ? 5 : 0)},
                                {"pricePerUnit", h.avgCost},
                                {"fees", gen::cents(gen::uniform(rng, 0, 4.95))},
                                {"notes", nullptr},
                                {"executedAt", portfolioIso(h.boughtAt)},
                                {"currency", "USD"}});
  }
  // Dated 5 to 30 days back. With a history of more than 60 days this falls after the purchase,
  // which lies in the first half.
  transactions.push_back(Json{{"id", gen::indexedId("txn", seed, ++n).toStdString()},
                              {"ticker", holdings.front().ticker.toStdString()},
                              {"assetType", "STOCK"},
                              {"side", "SELL"},
                              {"units", 5},
                              {"pricePerUnit", gen::cents(holdings.front().price * 0.95)},
                              {"fees", 0.0},
                              {"notes", "Trimmed after earnings"},
                              {"executedAt", portfolioIso(now.addDays(-gen::uniformInt(rng, 5, 30)))},
                              {"currency", "USD"}});

  // Daily value against the money put in so far.
  Json points = Json::array();
  double drift = 0;
  double startValue = 0, endValue = 0, lastInvested = 0;
  for (int day = 0; day <= historyDays; ++day) {
    const QDateTime date = start.addDays(day);
    double invested = 0;
    // Purchase dates and series dates are both whole days added to `start`, so a holding counts
    // from its purchase day on.
    for (const DemoHolding &h : holdings)
      if (h.boughtAt <= date) invested += h.costBasis();
    // The steps add up to a random walk that leans slightly upwards, by 0.001 a day on average.
    drift += gen::uniform(rng, -0.012, 0.014);
    const double progress = double(day) / historyDays;
    const double target = totalCost > 0 ? totalValue / totalCost - 1 : 0;
    // Fades from the random walk to the real return. With 10000 invested, a drift of 0.1 and a
    // target of 0.2, the halfway value is 10000 * (1 + 0.05 + 0.1) = 11500. On the last day the
    // drift has no weight and the full cost is invested, so the series ends at totalValue and
    // matches the overview.
    const double value = invested * (1 + drift * (1 - progress) + target * progress);
    points.push_back(Json{{"date", portfolioIso(date)}, {"value", gen::cents(value)}, {"investedCapital", gen::cents(invested)}});
    // Can be 0, when no holding was bought on the first day.
    if (day == 0) startValue = value;
    endValue = value;
    lastInvested = invested;
  }
  // Measured against the money put in, not against startValue: purchases made along the way would
  // otherwise count as gains.
  const double change = endValue - lastInvested;

  // Look-through exposure: direct holdings and the ETFs spread over sectors.
  std::map<QString, double> companies, sectors, countries, industries;
  for (const DemoHolding &h : holdings) {
    if (h.isEtf) {
      // The sector weights add up to 1, as do the two industry weights, so both lists still cover
      // the whole portfolio. An ETF worth 1000 adds 400, 250 and 350. Keep the sums at 1 when
      // changing a weight.
      sectors[QStringLiteral("Technology")] += h.marketValue() * 0.4;
      sectors[QStringLiteral("Healthcare")] += h.marketValue() * 0.25;
      sectors[QStringLiteral("Financial Services")] += h.marketValue() * 0.35;
      industries[QStringLiteral("Software")] += h.marketValue() * 0.5;
      industries[QStringLiteral("Banks")] += h.marketValue() * 0.5;
    } else {
      // ETFs add nothing here, so the company percentages add up to less than 100.
      companies[h.ticker] += h.marketValue();
      sectors[h.sector] += h.marketValue();
      industries[h.industry] += h.marketValue();
    }
    countries[h.country] += h.marketValue();
  }
  Json companyList = exposureList(companies, totalValue);
  for (Json &item : companyList) item["ticker"] = item["key"];
  Json sectorList = exposureList(sectors, totalValue);
  Json countryList = exposureList(countries, totalValue);
  for (Json &item : countryList) item["country"] = item["key"];
  Json industryList = exposureList(industries, totalValue);
  const double topCountryPct = countryList.empty() ? 0 : countryList[0]["percentage"].get<double>();

  // Companies inside the ETFs, some of which are also held directly.
  Json hidden = Json::array(), overlaps = Json::array();
  const QString etfA = holdings[holdings.size() - 2].ticker, etfB = holdings.back().ticker;
  for (int i = 0; i < 4; ++i) {
    // Takes the first four of the filtered list, not the companies drawn above, so whether one is
    // also held directly depends on the user's picks.
    const KnownCompany &k = *known[std::size_t(i) % known.size()];
    const QString ticker = QString::fromLatin1(k.ticker);
    const bool direct = std::any_of(holdings.begin(), holdings.end(), [&ticker](const DemoHolding &h) { return h.ticker == ticker; });
    const double pct = gen::cents(gen::uniform(rng, 0.4, 3.5));
    Json item{{"key", std::string(k.ticker)},
              {"label", std::string(k.name)},
              {"portfolioPercentage", pct},
              {"sourceCount", i % 2 == 0 ? 2 : 1},
              {"sourceTickers", i % 2 == 0 ? Json{etfA.toStdString(), etfB.toStdString()} : Json{etfA.toStdString()}},
              {"sourceLabels", i % 2 == 0 ? Json{etfA.toStdString(), etfB.toStdString()} : Json{etfA.toStdString()}}};
    // Even entries sit in both ETFs and count as overlaps, odd ones only in the first. The copy is
    // taken before the next line, so overlap items lack "isAlsoHeldDirectly".
    if (i % 2 == 0) overlaps.push_back(item);
    item["isAlsoHeldDirectly"] = direct;
    hidden.push_back(item);
  }

  double under = 0, fair = 0, over = 0;
  for (const DemoHolding &h : holdings) {
    const double share = h.marketValue() / totalValue * 100;
    if (h.upsidePct > 15) {
      under += share;
    } else if (h.upsidePct < -15) {
      over += share;
    } else {
      fair += share;
    }
  }
  // Each holding lands in one of the three groups, so what remains is floating-point error. The
  // lower bound keeps that from showing as a negative share.
  const double unknown = std::max(0.0, 100 - under - fair - over);

  Json actions = Json::array();
  // The list is sorted, so its first item is the largest company. Its percentage is of the whole
  // portfolio, ETFs included.
  if (!companyList.empty() && companyList[0]["percentage"].get<double>() > 20)
    actions.push_back(Json{{"id", "concentration-top-company"},
                           {"severity", "high"},
                           {"category", "concentration"},
                           {"title", "One company carries a large share"},
                           {"description", "Consider trimming " + companyList[0]["label"].get<std::string>() +
                                               " or adding positions to spread the risk."}});
  // The first entry of the loop above is an overlap, so this action is present for each generated
  // portfolio.
  if (!overlaps.empty())
    actions.push_back(Json{{"id", "etf-overlap"},
                           {"severity", "medium"},
                           {"category", "overlap"},
                           {"title", "Your ETFs overlap"},
                           {"description", etfA.toStdString() + " and " + etfB.toStdString() +
                                               " hold several of the same companies."}});
  if (over > 25)
    actions.push_back(Json{{"id", "valuation-tilt"},
                           {"severity", "low"},
                           {"category", "valuation"},
                           {"title", "A tilt towards overvalued holdings"},
                           {"description", "A quarter of the portfolio trades above its estimated fair value."}});

  // Relies on the lists being sorted largest first. An empty list gives null, as in the empty
  // dashboard.
  auto top = [](const Json &list) { return list.empty() ? Json(nullptr) : list[0]; };
  Json insights = Json::array();
  if (!countryList.empty())
    insights.push_back(countryList[0]["label"].get<std::string>() + " makes up " +
                       QString::number(topCountryPct, 'f', 1).toStdString() + "% of your look-through exposure.");
  insights.push_back("You are exposed to " + std::to_string(countryList.size()) + " countries through " +
                     std::to_string(holdings.size()) + " holdings.");

  // The portfolio id uses the hash of the bare user id, cut to below 100000 before the cast,
  // because a full 32-bit hash may not fit an int.
  return Json{
      {"hasPortfolio", true},
      {"portfolioCount", 1},
      {"portfolio", Json{{"id", gen::indexedId("portfolio", seed, int(portfolioTextHash(userId) % 100000)).toStdString()},
                         {"name", "My Portfolio"},
                         {"baseCurrency", "USD"},
                         {"isDefault", true}}},
      {"overview", Json{{"totalValue", gen::cents(totalValue)},
                        {"totalCostBasis", gen::cents(totalCost)},
                        {"unrealizedGainLoss", gen::cents(totalValue - totalCost)},
                        {"unrealizedGainLossPct", gen::cents(totalCost > 0 ? (totalValue - totalCost) / totalCost * 100 : 0)},
                        {"holdingsCount", int(holdings.size())}}},
      {"performance", Json{{"points", points},
                           {"startValue", gen::cents(startValue)},
                           {"endValue", gen::cents(endValue)},
                           {"changeAmount", gen::cents(change)},
                           {"changePct", gen::cents(lastInvested > 0 ? change / lastInvested * 100 : 0)}}},
      {"transactions", transactions},
      {"holdings", holdingList},
      {"clarity", Json{{"actions", actions},
                       {"hiddenPositions", hidden},
                       {"overlaps", overlaps},
                       {"valuationTilt", Json{{"undervaluedPct", gen::cents(under)},
                                              {"fairValuePct", gen::cents(fair)},
                                              {"overvaluedPct", gen::cents(over)},
                                              {"unknownPct", gen::cents(unknown)}}},
                       {"concentration", Json{{"topCompany", top(companyList)},
                                              {"topSector", top(sectorList)},
                                              {"topCountry", top(countryList)}}}}},
      {"exposure", Json{{"companies", companyList},
                        {"sectors", sectorList},
                        {"countries", countryList},
                        {"industries", industryList},
                        {"insights", insights}}},
  };
}

}  // namespace tarvolo::demo
