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

struct EtfIssuer {
  const char *name;
  const char *prefix;
};
const EtfIssuer kEtfIssuers[] = {{"Northwind Funds", "NW"},      {"Bluepeak Capital", "BP"}, {"Harbor Ridge", "HR"},
                                 {"Summit Index Partners", "SI"}, {"Alder Street", "AS"},     {"Crescent Lane", "CL"}};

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
  const char *ticker, *name, *issuer, *exchange, *assetClass, *strategy, *distribution;
  double price, expenseRatio;
  std::int64_t assets;
  int holdings;
  const char *sectors[3];
  const char *countries[2];
};
const EtfListedFund kEtfListedFunds[] = {
    {"SPY", "SPDR S&P 500 ETF Trust", "State Street Global Advisors", "NYSE ARCA", "Equity", "Broad market", "Distributing",
     575.46, 0.0945, 571000000000LL, 503, {"Technology", "Financial Services", "Healthcare"}, {"US", nullptr}},
    {"VT", "Vanguard Total World Stock ETF", "Vanguard", "NYSE ARCA", "Equity", "Broad market", "Distributing", 118.42, 0.06,
     45800000000LL, 9800, {"Technology", "Financial Services", "Industrials"}, {"US", "JP"}},
    {"QQQ", "Invesco QQQ Trust", "Invesco", "NASDAQ", "Equity", "Growth", "Distributing", 512.77, 0.20, 312000000000LL, 101,
     {"Technology", "Communication Services", "Consumer Cyclical"}, {"US", nullptr}},
    {"IWM", "iShares Russell 2000 ETF", "iShares", "NYSE ARCA", "Equity", "Broad market", "Distributing", 224.31, 0.19,
     66000000000LL, 1970, {"Industrials", "Financial Services", "Healthcare"}, {"US", nullptr}},
    {"VTI", "Vanguard Total Stock Market ETF", "Vanguard", "NYSE ARCA", "Equity", "Broad market", "Distributing", 290.55, 0.03,
     452000000000LL, 3600, {"Technology", "Financial Services", "Healthcare"}, {"US", nullptr}},
    {"AGG", "iShares Core U.S. Aggregate Bond ETF", "iShares", "NYSE ARCA", "Bond", "Core bonds", "Distributing", 98.12, 0.03,
     118000000000LL, 12500, {"Financial Services", "Utilities", "Industrials"}, {"US", nullptr}},
};

struct EtfDomicile {
  const char *country;
  const char *exchange;
  const char *currency;
};
const EtfDomicile kEtfDomiciles[] = {{"US", "NYSE ARCA", "USD"}, {"US", "NASDAQ", "USD"}, {"IE", "LSE", "USD"},
                                     {"LU", "XETRA", "EUR"},     {"DE", "XETRA", "EUR"}};

const char *const kEtfCountryExposures[] = {"US", "GB", "DE", "JP", "CN", "FR", "CA", "IN"};

double etfRound(double v, int decimals) {
  const double f = std::pow(10.0, decimals);
  return std::round(v * f) / f;
}

QStringList etfTextList(const Json &json, const char *key) {
  QStringList out;
  for (const Json &e : json[key]) out.append(QString::fromStdString(e.get<std::string>()));
  return out;
}

double etfNumberOr(const Json &json, std::initializer_list<const char *> path, double fallback) {
  const Json *node = &json;
  for (const char *key : path) {
    if (!node->is_object() || !node->contains(key)) return fallback;
    node = &(*node)[key];
  }
  return node->is_number() ? node->get<double>() : fallback;
}

}  // namespace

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
    const EtfIssuer &issuer = kEtfIssuers[(i / themes + i) % issuers];
    // Past the first listing of each fund come its share classes and variants.
    const int variant = i / combinations;
    QString ticker = QString::fromLatin1(issuer.prefix) + QString::fromLatin1(theme.code);
    if (variant > 0) ticker += QString::fromLatin1(kEtfSeries[variant - 1].suffix);
    if (tickers.contains(ticker)) ticker += QChar(u'A' + (i % 26));
    if (tickers.contains(ticker)) continue;
    tickers.insert(ticker);
    const EtfDomicile &domicile = kEtfDomiciles[std::size_t(gen::uniformInt(rng, 0, int(std::size(kEtfDomiciles)) - 1))];
    const bool equity = QLatin1String(theme.assetClass) == QLatin1String("Equity");
    const double under = gen::uniform(rng, 5, 45);
    const double over = gen::uniform(rng, 5, 100 - under - 10);
    const double unknown = equity ? gen::uniform(rng, 0, 10) : gen::uniform(rng, 40, 90);
    const double scale = (100 - unknown) / (under + over + 10);
    Json countries = Json::array();
    countries.push_back(domicile.country == std::string("US") ? "US" : kEtfCountryExposures[gen::uniformInt(rng, 1, 7)]);
    countries.push_back(kEtfCountryExposures[gen::uniformInt(rng, 0, 7)]);
    if (countries[0] == countries[1]) countries.erase(1);
    Json sectors = Json::array();
    for (const char *sector : theme.sectors)
      if (std::find(sectors.begin(), sectors.end(), Json(sector)) == sectors.end()) sectors.push_back(sector);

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

const std::vector<Json> &etfSearchUniverse(std::uint64_t seed) {
  static std::mutex lock;
  static std::map<std::uint64_t, std::vector<Json>> universes;
  const std::lock_guard<std::mutex> hold(lock);
  auto it = universes.find(seed);
  if (it == universes.end()) {
    std::vector<Json> all = etfListedFunds();
    const std::vector<Json> generated = etfUniverse(seed, kEtfSearchUniverseSize - int(all.size()));
    all.insert(all.end(), generated.begin(), generated.end());
    it = universes.emplace(seed, std::move(all)).first;
  }
  return it->second;
}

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
  auto param = [&query](const char *key) -> std::optional<QString> {
    for (const auto &[k, v] : query)
      if (k == QLatin1String(key)) return v;
    return std::nullopt;
  };
  auto positive = [&param](const char *key, int fallback) {
    const auto text = param(key);
    if (!text) return fallback;
    bool ok = false;
    const int value = text->toInt(&ok);
    if (!ok || value < 1) throw std::invalid_argument(std::string("\"") + key + "\" must be a positive whole number");
    return value;
  };
  auto real = [&param](const char *key) -> std::optional<double> {
    const auto text = param(key);
    if (!text) return std::nullopt;
    bool ok = false;
    const double value = text->toDouble(&ok);
    if (!ok) throw std::invalid_argument(std::string("\"") + key + "\" must be a number");
    return value;
  };
  const int limit = std::min(positive("limit", 12), 100);
  const int page = positive("page", 1);
  const QString text = param("query").value_or(QString()).trimmed().toLower();
  const auto issuer = param("issuer"), assetClass = param("assetClass"), country = param("country");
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
    if (!std::all_of(sectors.begin(), sectors.end(), [&](const QString &s) { return etfSectors.contains(s); })) continue;
    if (!std::all_of(countries.begin(), countries.end(), [&](const QString &c) { return etfCountries.contains(c); })) continue;
    if (maxExpense && etf["expenseRatio"].get<double>() > *maxExpense) continue;
    if (minAum && double(etf["assetsUnderManagement"].get<std::int64_t>()) < *minAum) continue;
    if (maxOverlap && etfNumberOr(etf, {"screening", "portfolioOverlapPct"}, 0) > *maxOverlap) continue;
    if (maxOvervalued && etfNumberOr(etf, {"screening", "valuationTilt", "overvaluedPct"}, 0) > *maxOvervalued) continue;
    hits.push_back(etf);
  }
  auto key = [&sortBy](const Json &etf) {
    if (sortBy == QLatin1String("expenseRatio")) return etf["expenseRatio"].get<double>();
    if (sortBy == QLatin1String("overlapPct")) return etfNumberOr(etf, {"screening", "portfolioOverlapPct"}, 0);
    if (sortBy == QLatin1String("overvaluedPct")) return etfNumberOr(etf, {"screening", "valuationTilt", "overvaluedPct"}, 0);
    return -double(etf["assetsUnderManagement"].get<std::int64_t>());  // largest assets first
  };
  std::stable_sort(hits.begin(), hits.end(), [&key](const Json &a, const Json &b) { return key(a) < key(b); });

  const int total = int(hits.size());
  const int totalPages = std::max(1, (total + limit - 1) / limit);
  Json data = Json::array();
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

Json etfPortfolioOverlap(const Json &holdings, const QString &ticker, const QString &portfolioId) {
  Json companies = Json::array();
  std::map<std::string, std::pair<double, double>> sectors, countries;
  double shared = 0;
  for (std::size_t i = 0; i < holdings.size() && i < 9; ++i) {
    const Json &h = holdings[i];
    const double etf = h.value("weightPercentage", 0.0);
    const double portfolio = std::round(etf * 150) / 100;
    const double both = std::min(etf, portfolio) / 2;
    shared += both;
    companies.push_back(Json{{"key", h.value("ticker", std::string())},
                             {"label", h.value("name", std::string())},
                             {"ticker", h["ticker"]},
                             {"sector", h["sector"]},
                             {"industry", h["industry"]},
                             {"country", h["country"]},
                             {"etfPercentage", etf},
                             {"portfolioPercentage", portfolio},
                             {"sharedPercentage", std::round(both * 100) / 100}});
    if (h["sector"].is_string()) sectors[h["sector"].get<std::string>()].first += etf, sectors[h["sector"].get<std::string>()].second += both;
    if (h["country"].is_string()) countries[h["country"].get<std::string>()].first += etf, countries[h["country"].get<std::string>()].second += both;
  }
  const auto grouped = [](const std::map<std::string, std::pair<double, double>> &groups) {
    Json out = Json::array();
    for (const auto &[label, weights] : groups)
      out.push_back(Json{{"key", label}, {"label", label}, {"etfPercentage", std::round(weights.first * 100) / 100},
                         {"portfolioPercentage", std::round(weights.first * 120) / 100},
                         {"sharedPercentage", std::round(weights.second * 100) / 100}});
    return out;
  };
  const double score = ticker == QLatin1String(kEtfWorldFundTicker) ? 130.0 : std::round(shared * 100) / 100;
  return Json{{"available", true},
              {"portfolioId", portfolioId.toStdString()},
              {"portfolioName", "Demo Portfolio"},
              {"scorePercentage", score},
              {"coverage", Json{{"companies", std::round(shared * 100) / 100}, {"sectors", 34.5}, {"countries", 61.2}, {"industries", 22.8}}},
              {"companies", companies},
              {"sectors", grouped(sectors)},
              {"countries", grouped(countries)},
              {"industries", Json::array()}};
}

}  // namespace tarvolo::demo
