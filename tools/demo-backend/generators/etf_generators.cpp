/*
 * Produces fund records as JSON and answers the explorer's questions about them. etfSearchUniverse
 * joins the fixed listed funds with the ones etfUniverse draws from a seeded random generator and
 * keeps the result per seed; etfFilterOptions and etfSearch then work on such a list without
 * changing it. The two exposure functions don't use the universe: they group a fund's holdings by
 * sector, country and industry, and etfPortfolioOverlap also compares them with a portfolio.
 * Records share their keys by convention only, so a key added to or dropped from one builder has
 * to be checked against the readers.
 */
#include "generators/etf_generators.h"

#include "generators/generator_random.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <stdexcept>

namespace tarvolo::demo {

namespace {

// The prefix starts the ticker and the theme's code follows it: "NW" and "TM" give NWTM.
struct EtfIssuer {
  const char *name;
  const char *prefix;
};
const EtfIssuer kEtfIssuers[] = {{"Northwind Funds", "NW"},      {"Bluepeak Capital", "BP"}, {"Harbor Ridge", "HR"},
                                 {"Summit Index Partners", "SI"}, {"Alder Street", "AS"},     {"Crescent Lane", "CL"}};

// A theme with fewer than three sectors repeats one to fill the array; the repeats are dropped
// when the record is built.
struct EtfTheme {
  const char *label;
  const char *code;
  const char *assetClass;
  const char *strategy;
  const char *sectors[3];
};
const EtfTheme kEtfThemes[] = {
    {"Total Market", "TM", "Equity", "Broad market", {"Technology", "Financial Services", "Healthcare"}},
    {"Large Cap Growth", "LG", "Equity", "Growth", {"Technology", "Communication Services", "Consumer Cyclical"}},
    {"Dividend Leaders", "DV", "Equity", "Dividend", {"Financial Services", "Utilities", "Energy"}},
    {"Clean Energy Technology", "CE", "Equity", "Thematic", {"Utilities", "Industrials", "Technology"}},
    {"Semiconductor Technology", "SM", "Equity", "Sector", {"Technology", "Industrials", "Technology"}},
    {"Healthcare Technology Innovators", "HI", "Equity", "Sector", {"Healthcare", "Technology", "Healthcare"}},
    {"Emerging Markets", "EM", "Equity", "Regional", {"Financial Services", "Technology", "Energy"}},
    {"Europe Value", "EV", "Equity", "Value", {"Financial Services", "Industrials", "Healthcare"}},
    {"Global Aggregate Bond", "AB", "Bond", "Core bonds", {"Financial Services", "Utilities", "Industrials"}},
    {"Short Treasury", "ST", "Bond", "Treasuries", {"Financial Services", "Financial Services", "Financial Services"}},
    {"Gold Trust", "GT", "Commodity", "Precious metals", {"Energy", "Industrials", "Energy"}},
    {"Balanced Growth", "BG", "Allocation", "Multi-asset", {"Technology", "Financial Services", "Healthcare"}},
};

// The share classes and variants a fund family lists beside its first fund.
struct EtfSeries {
  const char *label;
  const char *suffix;
};
// The suffix goes after the theme's code and the label before the closing "ETF" of the name. The
// number of entries also limits how many funds can be generated: 12 themes times 6 issuers times
// (18 + 1) is 1368, which has to stay above what etfSearchUniverse asks for.
const EtfSeries kEtfSeries[] = {
    {"UCITS Acc", "A"},      {"UCITS Dist", "D"},    {"EUR Hedged", "E"},    {"GBP Hedged", "G"},
    {"Equal Weight", "W"},   {"ESG Screened", "S"},  {"Small Cap", "SC"},    {"Mid Cap", "MC"},
    {"Quality", "Q"},        {"Momentum", "MO"},     {"Low Volatility", "LV"}, {"High Dividend", "HD"},
    {"Enhanced Yield", "EY"}, {"Covered Call", "CC"}, {"Buffer", "BF"},       {"Select", "X"},
    {"Core", "C"},           {"Plus", "P"},
};

// Funds every investor knows, listed before the generated ones (the
// portfolio's benchmarks among them), with their published fees and sizes.
struct EtfListedFund {
  // Fees are in percent, as in the generated records, so 0.0945 means 0.0945 % and one
  // maxExpenseRatio filter fits both. An unused second country is nullptr.
  const char *ticker, *name, *issuer, *exchange, *assetClass, *strategy, *distribution;
  double price, expenseRatio;
  std::int64_t assets;
  int holdings;
  const char *sectors[3];
  const char *countries[2];
};
const EtfListedFund kEtfListedFunds[] = {
    {"SPY", "SPDR S&P 500 ETF Trust", "State Street Global Advisors", "NYSE ARCA", "Equity", "Broad market", "Distributing",
     684.12, 0.0945, 571000000000LL, 503, {"Technology", "Financial Services", "Healthcare"}, {"US", nullptr}},
    {"VT", "Vanguard Total World Stock ETF", "Vanguard", "NYSE ARCA", "Equity", "Broad market", "Distributing", 140.80, 0.06,
     45800000000LL, 9800, {"Technology", "Financial Services", "Industrials"}, {"US", "JP"}},
    {"QQQ", "Invesco QQQ Trust", "Invesco", "NASDAQ", "Equity", "Growth", "Distributing", 618.35, 0.20, 312000000000LL, 101,
     {"Technology", "Communication Services", "Consumer Cyclical"}, {"US", nullptr}},
    {"IWM", "iShares Russell 2000 ETF", "iShares", "NYSE ARCA", "Equity", "Broad market", "Distributing", 248.90, 0.19,
     66000000000LL, 1970, {"Industrials", "Financial Services", "Healthcare"}, {"US", nullptr}},
    {"VTI", "Vanguard Total Stock Market ETF", "Vanguard", "NYSE ARCA", "Equity", "Broad market", "Distributing", 345.40, 0.03,
     452000000000LL, 3600, {"Technology", "Financial Services", "Healthcare"}, {"US", nullptr}},
    {"AGG", "iShares Core U.S. Aggregate Bond ETF", "iShares", "NYSE ARCA", "Bond", "Core bonds", "Distributing", 98.12, 0.03,
     118000000000LL, 12500, {"Financial Services", "Utilities", "Industrials"}, {"US", nullptr}},
};

struct EtfDomicile {
  const char *country;
  const char *exchange;
  const char *currency;
};
// An entry is drawn with equal chance, so the two US rows make about two in five generated funds
// US ones.
const EtfDomicile kEtfDomiciles[] = {{"US", "NYSE ARCA", "USD"}, {"US", "NASDAQ", "USD"}, {"IE", "LSE", "USD"},
                                     {"LU", "XETRA", "EUR"},     {"DE", "XETRA", "EUR"}};

// "US" has to stay first: etfUniverse draws from index 1 up when it wants a country other than the
// US. Its bounds of 7 are written out and must follow the length of this list.
const char *const kEtfCountryExposures[] = {"US", "GB", "DE", "JP", "CN", "FR", "CA", "IN"};

double etfRound(double v, int decimals) {
  const double f = std::pow(10.0, decimals);
  return std::round(v * f) / f;
}

// The key must be present and hold an array of strings; there is no fallback. The record of
// etfWorldFund has neither exposure list, so it can't be passed through the search or the filter
// options.
QStringList etfTextList(const Json &json, const char *key) {
  QStringList out;
  for (const Json &e : json[key]) out.append(QString::fromStdString(e.get<std::string>()));
  return out;
}

// Follows the path one key at a time and gives the fallback as soon as a step is missing, or when
// the value at its end is not a number. A record without "valuationTilt" thus yields the fallback
// for "overvaluedPct" instead of failing.
double etfNumberOr(const Json &json, std::initializer_list<const char *> path, double fallback) {
  const Json *node = &json;
  for (const char *key : path) {
    if (!node->is_object() || !node->contains(key)) return fallback;
    node = &(*node)[key];
  }
  return node->is_number() ? node->get<double>() : fallback;
}

}  // namespace

// All values come from one generator in a fixed order, so an added, removed or moved draw changes
// the funds that follow it. count only decides where the loop stops: a larger one extends the same
// list. Fewer than count funds come back once the theme, issuer and series combinations run out.
std::vector<Json> etfUniverse(std::uint64_t seed, int count) {
  std::mt19937 rng = gen::seededRandom(seed, 0xE7F0u);
  std::vector<Json> out;
  QSet<QString> tickers;
  const int themes = int(std::size(kEtfThemes));
  const int issuers = int(std::size(kEtfIssuers));
  const int combinations = themes * issuers;
  const int series = int(std::size(kEtfSeries));
  for (int i = 0; int(out.size()) < count && i < combinations * (series + 1); ++i) {
    const EtfTheme &theme = kEtfThemes[i % themes];
    // Adding i / themes shifts the issuer by one after each round of themes, so 72 steps pair
    // every theme with every issuer once. With i alone, theme 0 would get issuer 0 each time,
    // since 12 is a multiple of 6; now i = 12 gives issuer 1.
    const EtfIssuer &issuer = kEtfIssuers[(i / themes + i) % issuers];
    // Past the first listing of each fund come its share classes and variants.
    const int variant = i / combinations;
    QString ticker = QString::fromLatin1(issuer.prefix) + QString::fromLatin1(theme.code);
    if (variant > 0) ticker += QString::fromLatin1(kEtfSeries[variant - 1].suffix);
    // A taken ticker gets one more letter, and if that is taken too the entry is skipped before
    // any random draw, so it leaves the values of later funds untouched.
    if (tickers.contains(ticker)) ticker += QChar(u'A' + (i % 26));
    if (tickers.contains(ticker)) continue;
    tickers.insert(ticker);
    const EtfDomicile &domicile = kEtfDomiciles[std::size_t(gen::uniformInt(rng, 0, int(std::size(kEtfDomiciles)) - 1))];
    const bool equity = QLatin1String(theme.assetClass) == QLatin1String("Equity");
    const double under = gen::uniform(rng, 5, 45);
    // The upper bound leaves room for the fixed 10 of fair value. With under at most 45 it is
    // never below 45, so the range can't turn around.
    const double over = gen::uniform(rng, 5, 100 - under - 10);
    const double unknown = equity ? gen::uniform(rng, 0, 10) : gen::uniform(rng, 40, 90);
    // Stretches the three known parts to fill what unknown leaves of 100. With under 20, over 30
    // and unknown 10 the scale is 90 / 60 = 1.5, giving 30 undervalued, 15 fair, 45 overvalued and
    // 10 unknown.
    const double scale = (100 - unknown) / (under + over + 10);
    Json countries = Json::array();
    // A US fund starts with the US, another one with a country that is not the US. The second draw
    // may hit the same country, and the repeat is then erased.
    countries.push_back(domicile.country == std::string("US") ? "US" : kEtfCountryExposures[gen::uniformInt(rng, 1, 7)]);
    countries.push_back(kEtfCountryExposures[gen::uniformInt(rng, 0, 7)]);
    if (countries[0] == countries[1]) countries.erase(1);
    Json sectors = Json::array();
    for (const char *sector : theme.sectors)
      if (std::find(sectors.begin(), sectors.end(), Json(sector)) == sectors.end()) sectors.push_back(sector);

    // The braces evaluate their entries from left to right, so the draws in here follow the order
    // of the keys, and moving a key moves its draw. The assets are drawn as an exponent, from
    // about 32 million to 200 billion, which makes small funds as frequent as large ones on a
    // logarithmic scale. They are stored as a 64-bit integer because the search reads them as one.
    out.push_back(Json{
        {"ticker", ticker.toStdString()},
        {"name", std::string(issuer.name) + " " + theme.label + (variant > 0 ? std::string(" ") + kEtfSeries[variant - 1].label : std::string()) + " ETF"},
        {"image", nullptr},
        {"exchange", domicile.exchange},
        {"country", domicile.country},
        {"currency", domicile.currency},
        {"price", gen::cents(gen::uniform(rng, 18, 480))},
        {"issuer", issuer.name},
        {"expenseRatio", etfRound(gen::uniform(rng, 0.03, 0.85), 2)},
        {"assetsUnderManagement", static_cast<std::int64_t>(std::pow(10.0, gen::uniform(rng, 7.5, 11.3)))},
        {"assetClass", theme.assetClass},
        {"strategyLabel", theme.strategy},
        {"distributionType", gen::chance(rng, 0.5) ? "Distributing" : "Accumulating"},
        {"holdingsCount", equity ? gen::uniformInt(rng, 30, 3800) : gen::uniformInt(rng, 1, 900)},
        {"screening", Json{{"ready", true},
                           {"portfolioOverlapPct", gen::cents(gen::uniform(rng, 0, 42))},
                           {"portfolioOverlapAvailable", true},
                           {"valuationTilt", Json{{"undervaluedPct", gen::cents(under * scale)},
                                                  {"fairValuePct", gen::cents(10 * scale)},
                                                  {"overvaluedPct", gen::cents(over * scale)},
                                                  {"unknownPct", gen::cents(unknown)}}}}},
        {"sectorExposures", sectors},
        {"countryExposures", countries},
    });
  }
  return out;
}

std::vector<Json> etfListedFunds() {
  std::vector<Json> out;
  for (const EtfListedFund &f : kEtfListedFunds) {
    Json sectors = Json::array();
    for (const char *sector : f.sectors)
      if (std::find(sectors.begin(), sectors.end(), Json(sector)) == sectors.end()) sectors.push_back(sector);
    Json countries = Json::array();
    // The null check is needed because a JSON string can't be made from a null pointer.
    for (const char *country : f.countries)
      if (country) countries.push_back(country);
    out.push_back(Json{
        {"ticker", f.ticker},
        {"name", f.name},
        {"image", nullptr},
        {"exchange", f.exchange},
        {"country", "US"},
        {"currency", "USD"},
        {"price", f.price},
        {"issuer", f.issuer},
        {"expenseRatio", f.expenseRatio},
        {"assetsUnderManagement", f.assets},
        {"assetClass", f.assetClass},
        {"strategyLabel", f.strategy},
        {"distributionType", f.distribution},
        {"holdingsCount", f.holdings},
        {"screening", Json{{"ready", true},
                           {"portfolioOverlapPct", 0.0},
                           {"portfolioOverlapAvailable", true},
                           {"valuationTilt", Json{{"undervaluedPct", 24.0}, {"fairValuePct", 31.0}, {"overvaluedPct", 41.0},
                                                  {"unknownPct", 4.0}}}}},
        {"sectorExposures", sectors},
        {"countryExposures", countries},
    });
  }
  return out;
}

// The lock is held while a universe is built, so two first requests for one seed don't build it
// twice. The returned reference outlives the lock: a std::map doesn't move its entries when others
// are added, and nothing here erases or changes one.
const std::vector<Json> &etfSearchUniverse(std::uint64_t seed) {
  static std::mutex lock;
  static std::map<std::uint64_t, std::vector<Json>> universes;
  const std::lock_guard<std::mutex> hold(lock);
  auto it = universes.find(seed);
  if (it == universes.end()) {
    std::vector<Json> all = etfListedFunds();
    // The listed funds count towards the size, so with 6 of them 1194 are generated.
    const std::vector<Json> generated = etfUniverse(seed, kEtfSearchUniverseSize - int(all.size()));
    all.insert(all.end(), generated.begin(), generated.end());
    it = universes.emplace(seed, std::move(all)).first;
  }
  return it->second;
}

// Values are collected in order of first appearance and sorted at the end, so the options don't
// depend on the order of the universe and hold no duplicates.
Json etfFilterOptions(const std::vector<Json> &universe) {
  QStringList issuers, domiciles, sectors, countries;
  for (const Json &etf : universe) {
    const QString issuer = QString::fromStdString(etf["issuer"].get<std::string>());
    const QString domicile = QString::fromStdString(etf["country"].get<std::string>());
    if (!issuers.contains(issuer)) issuers.append(issuer);
    if (!domiciles.contains(domicile)) domiciles.append(domicile);
    for (const QString &s : etfTextList(etf, "sectorExposures"))
      if (!sectors.contains(s)) sectors.append(s);
    for (const QString &c : etfTextList(etf, "countryExposures"))
      if (!countries.contains(c)) countries.append(c);
  }
  for (QStringList *list : {&issuers, &domiciles, &sectors, &countries}) list->sort();
  auto json = [](const QStringList &list) {
    Json out = Json::array();
    for (const QString &s : list) out.push_back(s.toStdString());
    return out;
  };
  return Json{{"issuers", json(issuers)},
              {"domiciles", json(domiciles)},
              {"sectorExposures", json(sectors)},
              {"countryExposures", json(countries)}};
}

Json etfSearch(const std::vector<Json> &universe, const QList<QPair<QString, QString>> &query) {
  // The first pair with the key wins if the query repeats it.
  auto param = [&query](const char *key) -> std::optional<QString> {
    for (const auto &[k, v] : query)
      if (k == QLatin1String(key)) return v;
    return std::nullopt;
  };
  // A missing parameter takes the fallback, but one that is present has to parse: an empty text,
  // "abc" and "0" all throw.
  auto positive = [&param](const char *key, int fallback) {
    const auto text = param(key);
    if (!text) return fallback;
    bool ok = false;
    const int value = text->toInt(&ok);
    if (!ok || value < 1) throw std::invalid_argument(std::string("\"") + key + "\" must be a positive whole number");
    return value;
  };
  // A missing parameter means no filter. Text that is not a number throws here as well, so the
  // four numeric filters can reject a query just like limit and page.
  auto real = [&param](const char *key) -> std::optional<double> {
    const auto text = param(key);
    if (!text) return std::nullopt;
    bool ok = false;
    const double value = text->toDouble(&ok);
    if (!ok) throw std::invalid_argument(std::string("\"") + key + "\" must be a number");
    return value;
  };
  // A larger limit is cut to 100 without an error.
  const int limit = std::min(positive("limit", 12), 100);
  const int page = positive("page", 1);
  const QString text = param("query").value_or(QString()).trimmed().toLower();
  const auto issuer = param("issuer"), assetClass = param("assetClass"), country = param("country");
  // A comma-separated list; a missing or empty one becomes an empty list, which every fund passes
  // below.
  const QStringList sectors = param("sectorExposure").value_or(QString()).split(QLatin1Char(','), Qt::SkipEmptyParts);
  const QStringList countries = param("countryExposure").value_or(QString()).split(QLatin1Char(','), Qt::SkipEmptyParts);
  const auto maxExpense = real("maxExpenseRatio"), minAum = real("minAum"), maxOverlap = real("maxOverlapPct"),
             maxOvervalued = real("maxOvervaluedPct");
  const QString sortBy = param("sortBy").value_or(QStringLiteral("marketCap"));

  auto same = [](const Json &etf, const char *key, const std::optional<QString> &want) {
    return !want || QString::fromStdString(etf[key].get<std::string>()).compare(*want, Qt::CaseInsensitive) == 0;
  };
  std::vector<Json> hits;
  for (const Json &etf : universe) {
    const QString ticker = QString::fromStdString(etf["ticker"].get<std::string>()).toLower();
    const QString name = QString::fromStdString(etf["name"].get<std::string>()).toLower();
    if (!text.isEmpty() && !ticker.contains(text) && !name.contains(text)) continue;
    if (!same(etf, "issuer", issuer) || !same(etf, "assetClass", assetClass) || !same(etf, "country", country)) continue;
    const QStringList etfSectors = etfTextList(etf, "sectorExposures");
    const QStringList etfCountries = etfTextList(etf, "countryExposures");
    // A fund must have all requested sectors, not just one: "Technology,Energy" keeps Emerging
    // Markets and drops Total Market. Unlike the issuer, the names are compared with their case.
    if (!std::all_of(sectors.begin(), sectors.end(), [&](const QString &s) { return etfSectors.contains(s); })) continue;
    if (!std::all_of(countries.begin(), countries.end(), [&](const QString &c) { return etfCountries.contains(c); })) continue;
    // The bounds are inclusive: a fund exactly at the maximum or minimum stays. A fund without a
    // screening figure counts as 0 and passes the two limits below.
    if (maxExpense && etf["expenseRatio"].get<double>() > *maxExpense) continue;
    if (minAum && double(etf["assetsUnderManagement"].get<std::int64_t>()) < *minAum) continue;
    if (maxOverlap && etfNumberOr(etf, {"screening", "portfolioOverlapPct"}, 0) > *maxOverlap) continue;
    if (maxOvervalued && etfNumberOr(etf, {"screening", "valuationTilt", "overvaluedPct"}, 0) > *maxOvervalued) continue;
    hits.push_back(etf);
  }
  // Sorting is ascending, so the assets are negated to put the largest first: -571 billion comes
  // before -312 billion. Any sortBy not named here, the default "marketCap" included, sorts by
  // assets.
  auto key = [&sortBy](const Json &etf) {
    if (sortBy == QLatin1String("expenseRatio")) return etf["expenseRatio"].get<double>();
    if (sortBy == QLatin1String("overlapPct")) return etfNumberOr(etf, {"screening", "portfolioOverlapPct"}, 0);
    if (sortBy == QLatin1String("overvaluedPct")) return etfNumberOr(etf, {"screening", "valuationTilt", "overvaluedPct"}, 0);
    return -double(etf["assetsUnderManagement"].get<std::int64_t>());  // largest assets first
  };
  // Every page request sorts anew, and the stable sort keeps ties in universe order, so a fund
  // doesn't appear on two pages or fall between them.
  std::stable_sort(hits.begin(), hits.end(), [&key](const Json &a, const Json &b) { return key(a) < key(b); });

  const int total = int(hits.size());
  // Rounds up: 25 hits at 12 per page give 36 / 12 = 3 pages. No hits still count as one page.
  const int totalPages = std::max(1, (total + limit - 1) / limit);
  Json data = Json::array();
  // With 25 hits and a limit of 12, page 3 holds only index 24; page 4 would start at 36, so its
  // data is an empty array and hasMore is false.
  for (int i = (page - 1) * limit; i < std::min(total, page * limit); ++i) data.push_back(hits[std::size_t(i)]);
  return Json{{"data", data},
              {"pagination", Json{{"page", page},
                                  {"limit", limit},
                                  {"hasMore", page * limit < total},
                                  {"total", total},
                                  {"totalPages", totalPages}}}};
}

Json etfWorldFund() {
  return Json{{"ticker", kEtfWorldFundTicker},
              {"name", "Kestrel All-World Index ETF"},
              {"image", nullptr},
              {"exchange", "NYSE ARCA"},
              {"country", "US"},
              {"currency", "USD"},
              {"price", 101.25},
              {"issuer", "Kestrel"},
              {"expenseRatio", 0.07},
              {"assetsUnderManagement", std::int64_t(52000000000)},
              {"assetClass", "Equity"},
              {"distributionType", "Accumulating"},
              {"holdingsCount", kEtfWorldFundHoldings},
              {"screening", Json{{"ready", true}, {"portfolioOverlapPct", 18.5}, {"portfolioOverlapAvailable", true}}}};
}

Json etfExposureOfHoldings(const Json &holdings) {
  std::map<std::string, double> sectors, countries, industries;
  double total = 0;
  for (const Json &h : holdings) {
    const double weight = h.value("weightPercentage", 0.0);
    // Holdings without a sector, country or industry still count in the total, so a group list can
    // add up to less than 100. Weights of 6 in Technology, 3 in Energy and 1 without a sector give
    // 60 and 30.
    total += weight;
    for (auto [group, key] : {std::pair{&sectors, "sector"}, std::pair{&countries, "country"}, std::pair{&industries, "industry"}})
      if (h.contains(key) && h[key].is_string()) (*group)[h[key].get<std::string>()] += weight;
  }
  const auto list = [total](const std::map<std::string, double> &group, bool country) {
    std::vector<std::pair<std::string, double>> rows(group.begin(), group.end());
    // The map delivers its labels alphabetically and the sort is stable, so equal weights stay in
    // alphabetical order.
    std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    Json out = Json::array();
    for (const auto &[label, weight] : rows) {
      // Rounds to two decimals, so a third becomes 33.33. A total of zero gives 0 instead of a
      // division by zero.
      const double percentage = total > 0 ? std::round(weight / total * 10000) / 100 : 0;
      Json item{{"key", label}, {"label", label}, {"value", percentage}, {"percentage", percentage}};
      if (country) item["country"] = label;
      out.push_back(std::move(item));
    }
    return out;
  };
  return Json{{"companies", Json::array()},
              {"sectors", list(sectors, false)},
              {"countries", list(countries, true)},
              {"industries", list(industries, false)}};
}

Json etfPortfolioOverlap(const Json &holdings, const QString &ticker, const Json &portfolio) {
  const auto percentages = [](const Json &items, const char *key) {
    std::map<std::string, double> out;
    if (items.is_array())
      for (const Json &item : items)
        if (item.contains(key) && item[key].is_string()) out[item[key].get<std::string>()] += item.value("percentage", 0.0);
    return out;
  };
  // One branch is an existing object and the other a temporary, so the expression makes a copy,
  // which the reference keeps alive to the end of the function.
  const Json &exposure = portfolio.contains("exposure") ? portfolio["exposure"] : Json::object();
  // Needs a name of its own because dimension returns a reference, which would dangle if it
  // pointed to a temporary.
  const Json none = Json::array();
  const auto dimension = [&](const char *name) -> const Json & { return exposure.contains(name) ? exposure[name] : none; };
  // The portfolio's direct positions by ticker; its look-through by group.
  std::map<std::string, double> held;
  // Positions in other ETFs are left out, so they add nothing to the company score. Several
  // positions in one ticker are added up.
  if (portfolio.contains("holdings"))
    for (const Json &h : portfolio["holdings"])
      if (!h.value("isEtf", false)) held[h.value("ticker", std::string())] += h.value("allocationPct", 0.0);
  const std::map<std::string, double> portfolioSectors = percentages(dimension("sectors"), "key");
  const std::map<std::string, double> portfolioCountries = percentages(dimension("countries"), "key");
  const std::map<std::string, double> portfolioIndustries = percentages(dimension("industries"), "key");

  const auto cents = [](double v) { return std::round(v * 100) / 100; };
  const auto item = [&](const std::string &key, const std::string &label, double etf, double mine) {
    return Json{{"key", key}, {"label", label}, {"etfPercentage", cents(etf)}, {"portfolioPercentage", cents(mine)},
                {"sharedPercentage", cents(std::min(etf, mine))}};
  };
  std::vector<Json> both, others;
  std::map<std::string, double> sectors, countries, industries;
  double score = 0;
  for (const Json &h : holdings) {
    const std::string t = h.value("ticker", std::string());
    const double etf = h.value("weightPercentage", 0.0);
    const auto mine = held.find(t);
    const double portion = mine == held.end() ? 0 : mine->second;
    // A fund weight of 7 against an allocation of 4 shares 4. The sum runs over unrounded values
    // and is rounded only for output.
    score += std::min(etf, portion);
    for (auto [group, key] : {std::pair{&sectors, "sector"}, std::pair{&countries, "country"}, std::pair{&industries, "industry"}})
      if (h.contains(key) && h[key].is_string()) (*group)[h[key].get<std::string>()] += etf;
    // Has to come after the score and the group sums, which cover every holding and not just the
    // listed ones. The nine others are simply the first met, so they are the largest only if the
    // holdings arrive sorted by weight.
    if (portion <= 0 && others.size() >= 9) continue;
    Json row = item(t, h.value("name", t), etf, portion);
    for (const char *key : {"ticker", "sector", "industry", "country"}) row[key] = h.contains(key) ? h[key] : Json(nullptr);
    (portion > 0 ? both : others).push_back(std::move(row));
  }
  Json companies = Json::array();
  for (Json &row : both) companies.push_back(std::move(row));
  // Moving the rows out leaves the size of both unchanged, so it still serves as the count of
  // shared rows.
  for (Json &row : others)
    if (companies.size() < 9 + both.size()) companies.push_back(std::move(row));
  // Lists only the fund's own groups; one that only the portfolio has would share 0 anyway. The
  // unrounded shared sum goes out through the last parameter, while the rows carry rounded figures
  // and are sorted by them, ties alphabetically.
  const auto grouped = [&](const std::map<std::string, double> &fund, const std::map<std::string, double> &mine, double &shared) {
    std::vector<Json> rows;
    shared = 0;
    for (const auto &[label, etf] : fund) {
      const auto it = mine.find(label);
      const double portion = it == mine.end() ? 0 : it->second;
      shared += std::min(etf, portion);
      rows.push_back(item(label, label, etf, portion));
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Json &a, const Json &b) {
      return a["sharedPercentage"].get<double>() > b["sharedPercentage"].get<double>();
    });
    return Json(rows);
  };
  double sectorShare = 0, countryShare = 0, industryShare = 0;
  // The fund's side uses the holdings' weights as they are, not scaled to 100 as in
  // etfExposureOfHoldings, so holdings that add up to 95 can share at most 95.
  const Json sectorRows = grouped(sectors, portfolioSectors, sectorShare);
  const Json countryRows = grouped(countries, portfolioCountries, countryShare);
  const Json industryRows = grouped(industries, portfolioIndustries, industryShare);
  const Json &info = portfolio.contains("portfolio") && portfolio["portfolio"].is_object() ? portfolio["portfolio"] : Json::object();
  // Only scorePercentage is replaced for the world fund; the companies figure under coverage keeps
  // the computed sum.
  return Json{{"available", true},
              {"portfolioId", info.value("id", std::string())},
              {"portfolioName", info.value("name", std::string("My Portfolio"))},
              {"scorePercentage", ticker == QLatin1String(kEtfWorldFundTicker) ? 130.0 : cents(score)},
              {"coverage", Json{{"companies", cents(score)},
                                {"sectors", cents(sectorShare)},
                                {"countries", cents(countryShare)},
                                {"industries", cents(industryShare)}}},
              {"companies", companies},
              {"sectors", sectorRows},
              {"countries", countryRows},
              {"industries", industryRows}};
}

}  // namespace tarvolo::demo
