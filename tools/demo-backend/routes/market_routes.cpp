/*
 * Answers the market requests: prices and candles by ticker, earnings and risk figures, and lists
 * drawn from the whole company universe. Ticker routes turn a period or start date into a number
 * of trading days and let marketCandles generate that many days up to today. List routes walk the
 * universe's companies, filter them and shape each one with marketRow, which gives the rows a
 * common set of fields. Every handler checks the user first, and the handlers store nothing
 * between requests.
 */
#include "route_registry.h"
#include "routes/company_universe_state.h"

#include <QDate>
#include <QTimeZone>

#include <cmath>
#include <string_view>

namespace tarvolo::demo {

namespace {

// Days of candles for a period text ("1m", "6m", "1y", "2y", "5y", "100y",
// "30d"); a year when unknown.
int marketPeriodDays(const QString &period) {
  // Reads a number followed by a one-letter unit: "6m" is 6 * 31 = 186 days, "5y" is 1825, and
  // "100y" is cut from 36500 to the ten-year cap of 3650.
  const QString p = period.trimmed().toLower();
  bool ok = false;
  // Everything but the last character has to be a number. An empty text or a bare "y" fails here
  // and yields a year.
  const int n = p.left(p.size() - 1).toInt(&ok);
  if (!ok || n <= 0) return 365;
  // back() needs a non-empty text, which the check above has ensured. A number without a unit,
  // such as "30", ends in a digit and so takes the default of a year.
  switch (p.back().unicode()) {
    case 'd': return std::min(n, 3650);
    case 'w': return std::min(n * 7, 3650);
    case 'm': return std::min(n * 31, 3650);
    case 'y': return std::min(n * 365, 3650);
    default: return 365;
  }
}

// Trading days (about 252 a year) in a span of calendar days.
int marketTradingDays(int calendarDays) { return std::max(1, calendarDays * 252 / 365); }

// The most candles one answer holds: eleven years of trading days.
constexpr int kMarketMaxCandles = 2900;

// Weekdays from `start` to today, both included.
int marketWeekdaysSince(const QDate &start) {
  // Counts in UTC, like marketToday, so the number of days and the last candle refer to the same
  // date.
  const QDate today = QDateTime::currentDateTimeUtc().date();
  const qint64 span = start.daysTo(today) + 1;
  // A start date in the future still yields one day, since callers need a positive count; the date
  // filter of the candles route then removes that candle.
  if (span <= 0) return 1;
  // Any seven days in a row contain five weekdays, so only the days left over need checking,
  // counted back from today. From a Monday to the Wednesday of the next week the span is 10: 5 for
  // the full week plus Wednesday, Tuesday and Monday make 8.
  qint64 weekdays = span / 7 * 5;
  for (qint64 i = 0; i < span % 7; ++i)
    if (today.addDays(-i).dayOfWeek() < Qt::Saturday) ++weekdays;
  // The cap is applied in 64 bits, before the conversion to int, so a very early start date cannot
  // overflow.
  return int(std::min<qint64>(weekdays, kMarketMaxCandles));
}

// The start of today, UTC: candles end there, so a day's answers agree.
DateTime marketToday() {
  // Midnight and not the current time, so that requests made at different hours of the same day
  // generate the same series.
  const QDate today = QDateTime::currentDateTimeUtc().date();
  return DateTime::utc(today.year(), today.month(), today.day());
}

// A ticker's price as every route draws it: the universe's company, else the
// generator's company of that ticker; 100 when it has none.
double marketPrice(const CompanyUniverse &universe, const QString &ticker) { return tickerMarketPrice(universe, ticker); }

// A listed company without any price has no price history either.
std::vector<Candle> marketCandles(const CompanyUniverse &universe, const QString &ticker, int count) {
  // Without this return, a listed company lacking a price would get a chart built around the
  // fallback price. Unlisted tickers pass through and are generated.
  if (const Company *listed = universe.find(ticker); listed && !listed->currentPrice) return {};
  // The price is handed over as well, so the series is tied to the same figure that other routes
  // obtain from tickerMarketPrice.
  return universe.market().dailyCandles(ticker, count, marketToday(), marketPrice(universe, ticker));
}

// An absent parameter gives nullopt, meaning no bound, while an unreadable one is refused with a
// message naming the parameter.
std::optional<QDate> marketQueryDate(const QHttpServerRequest &request, const QString &key) {
  const QString text = routeQuery(request, key);
  if (text.isEmpty()) return std::nullopt;
  // Only the first ten characters count, so a full timestamp such as "2024-03-15T10:00:00Z" is
  // accepted as its date.
  const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
  if (!date.isValid()) throw DemoError(StatusCode::BadRequest, QStringLiteral("VALIDATION_ERROR"), key + QStringLiteral(" is no date"));
  return date;
}

// The companies of the request's "marketScope": the US ones for "us" (and
// when absent), those of the other countries for "global", so the two
// switches never show the same rows.
std::vector<Company> scopedCompanies(const CompanyUniverse &universe, const QHttpServerRequest &request) {
  // Any text other than "global", whatever its case, selects the US companies.
  const bool global = routeQuery(request, QStringLiteral("marketScope")).trimmed().toLower() == QLatin1String("global");
  std::vector<Company> out;
  // The comparison is true when exactly one of "is US" and "global" holds, so the two scopes split
  // the universe without overlap and keep its order.
  for (const Company &c : universe.companies())
    if ((c.country == u"US") != global) out.push_back(c);
  return out;
}

// Values a company lacks are sent as null and not left out, so each row has the same keys. The
// market cap is sent as text, the other figures as numbers.
Json marketRow(const Company &c) {
  return Json{{"ticker", c.ticker.toStdString()}, {"name", c.name.toStdString()},
              {"price", c.currentPrice ? Json(*c.currentPrice) : Json(nullptr)},
              {"changePercent", c.changePercent ? Json(*c.changePercent) : Json(nullptr)},
              {"volume", c.volume ? Json(*c.volume) : Json(nullptr)},
              {"marketCap", c.marketCap ? Json(c.marketCap->toString()) : Json(nullptr)},
              {"logoUrl", c.logoUrl ? Json(c.logoUrl->toStdString()) : Json(nullptr)}};
}

// A row of indicator list KEY at position N, carrying the list's own figure:
// the RSI, the 52-week return, the volume ratio or the moving average with
// the percentage from it, stepping away from the extreme as N grows.
Json indicatorRow(const Company &c, std::string_view key, int n) {
  Json row = marketRow(c);
  // Read without a check, so callers must skip companies that have no price.
  const double price = *c.currentPrice;
  const double step = n;
  // Works backwards from the percentage to the average, so the two fields agree with the row's
  // price: a price of 106 that is 6 percent above gives an average of 106 / 1.06 = 100.
  const auto average = [&](const char *name, const char *percentKey, double pct) {
    row[name] = price / (1 + pct / 100);
    row[percentKey] = pct;
  };
  // Position 0 holds the most extreme value. At position 5 "overbought" gives 88 - 4 = 84 and
  // "oversold" 12 + 4 = 16. A key that matches no branch leaves the row without an extra figure.
  if (key == "overbought") row["rsi"] = 88 - step * 0.8;
  else if (key == "oversold") row["rsi"] = 12 + step * 0.8;
  else if (key == "newHighs") row["return52Week"] = 64 - step * 2.5;
  else if (key == "newLows") row["return52Week"] = -42 + step * 1.5;
  else if (key == "volumeSpikes") row["volumeRatio"] = 5.2 - step * 0.15;
  else if (key == "lowVolume") row["volumeRatio"] = 0.18 + step * 0.012;
  else if (key == "nearSMA50Above") average("sma50", "percentFromMA50", 6 - step * 0.25);
  else if (key == "nearSMA50Below") average("sma50", "percentFromMA50", -6 + step * 0.25);
  else if (key == "nearSMA200Above") average("sma200", "percentFromMA200", 12 - step * 0.5);
  else if (key == "nearSMA200Below") average("sma200", "percentFromMA200", -12 + step * 0.5);
  return row;
}

}  // namespace

// Quotes, candles (single and in batches), earnings, surprises, risk metrics
// and the market-wide lists, generated from the universe.
TARVOLO_DEMO_ROUTES(market) {
  backend.route(QStringLiteral("/market/:ticker/candles"), Method::Get, [&backend](const QHttpServerRequest &request,
                                                                                  const RouteArgs &args) {
    backend.requireUser(request);
    const QString ticker = marketTicker(args);
    const CompanyUniverse &universe = companyUniverse(backend);
    const std::optional<QDate> start = marketQueryDate(request, QStringLiteral("startDate"));
    const std::optional<QDate> end = marketQueryDate(request, QStringLiteral("endDate"));
    // The period sets the length only when there is no start date; with one, the count of weekdays
    // replaces it.
    int days = marketTradingDays(marketPeriodDays(routeQuery(request, QStringLiteral("period"))));
    // From a start date: every weekday since it (ten years and more reach back that far).
    if (start) days = marketWeekdaysSince(*start);
    // The series always ends today, so an end date does not shorten the request; it only removes
    // candles in the loop below.
    std::vector<Candle> candles = marketCandles(universe, ticker, std::clamp(days, 1, kMarketMaxCandles));
    std::vector<Candle> kept;
    for (Candle &c : candles) {
      // Compared as UTC dates, so a candle's time of day does not affect whether it is kept.
      const QDate day = c.date.toUtc().toQDateTime().date();
      // Both bounds are inclusive.
      if ((start && day < *start) || (end && day > *end)) continue;
      kept.push_back(std::move(c));
    }
    // Applied only when the parameter is present, and after the date filter. Entries are removed
    // from the front, which keeps the newest: with 252 candles and a limit of 30, the first 222
    // go.
    if (routeHasQuery(request, QStringLiteral("limit"))) {
      const int limit = routeQueryInt(request, QStringLiteral("limit"), 30, 1, 2600);
      if (static_cast<int>(kept.size()) > limit) kept.erase(kept.begin(), kept.end() - limit);
    }
    return DemoBackend::ok(MarketGenerator::toJsonList(kept));
  });

  backend.route(QStringLiteral("/market/candles/batch"), Method::Get, [&backend](const QHttpServerRequest &request) {
    backend.requireUser(request);
    const QStringList tickers = routeQuery(request, QStringLiteral("tickers")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    // Counts the entries as sent, including duplicates and texts that are later skipped as
    // implausible. Empty parts, as in "AAPL,,MSFT", are already gone.
    if (tickers.size() > 30) {
      throw DemoError(StatusCode::BadRequest, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("At most 30 tickers"));
    }
    const int limit = routeQueryInt(request, QStringLiteral("limit"), 30, 1, 400);
    // The shorter of the two wins. "1m" is 31 days or 21 trading days, so the default limit of 30
    // yields 21 candles; without a period the year's 252 days leave the limit in charge.
    const int days = std::min(limit, marketTradingDays(marketPeriodDays(routeQuery(request, QStringLiteral("period")))));
    Json rows = Json::array();
    for (const QString &raw : tickers) {
      const QString ticker = normalizeTicker(raw);
      // Implausible tickers are dropped without an error, so the answer can have fewer rows than
      // the request has tickers. Rows have to be matched by their "ticker", not by position.
      if (!isPlausibleTicker(ticker)) continue;
      rows.push_back(Json{{"ticker", ticker.toStdString()},
                          {"candles", MarketGenerator::toJsonList(marketCandles(companyUniverse(backend), ticker, days))}});
    }
    return DemoBackend::ok(rows);
  });

  backend.route(QStringLiteral("/market/:ticker/quote"), Method::Get, [&backend](const QHttpServerRequest &request,
                                                                                const RouteArgs &args) {
    backend.requireUser(request);
    const QString ticker = marketTicker(args);
    // A ticker outside the universe is still answered, with a generated company. The result is
    // held by value because that company is a temporary.
    const Company *listed = companyUniverse(backend).find(ticker);
    const Company company = listed ? *listed : companyUniverse(backend).market().companyFor(ticker);
    return DemoBackend::ok(marketRow(company));
  });

  backend.route(QStringLiteral("/market/:ticker/earnings"), Method::Get, [&backend](const QHttpServerRequest &request,
                                                                                   const RouteArgs &args) {
    backend.requireUser(request);
    const Company &company = listedCompany(backend, args);
    // Answered before the calendar is generated; the trend route does the same with an object,
    // matching the shape of its own answer.
    if (CompanyUniverse::hasNoStatements(company.ticker)) return DemoBackend::ok(Json::array());
    return DemoBackend::ok(MarketGenerator::toJsonList(companyUniverse(backend).market().earningsCalendar(company.ticker, 12, 2, DateTime::nowUtc())));
  });

  backend.route(QStringLiteral("/market/:ticker/earnings-surprise-trend"), Method::Get,
                [&backend](const QHttpServerRequest &request, const RouteArgs &args) {
                  backend.requireUser(request);
                  const Company &company = listedCompany(backend, args);
                  if (CompanyUniverse::hasNoStatements(company.ticker)) return DemoBackend::ok(Json::object());
                  const int limit = routeQueryInt(request, QStringLiteral("limit"), 12, 1, 40);
                  const auto earnings = companyUniverse(backend).market().earningsCalendar(company.ticker, limit, 0, DateTime::nowUtc());
                  // The trend is computed from the calendar generated just above, so "limit"
                  // controls how much of it goes in.
                  return DemoBackend::ok(MarketGenerator::earningsSurpriseTrend(company.ticker, earnings));
                });

  backend.route(QStringLiteral("/market/:ticker/risk-metrics"), Method::Get, [&backend](const QHttpServerRequest &request,
                                                                                       const RouteArgs &args) {
    backend.requireUser(request);
    const QString ticker = marketTicker(args);
    const int window = routeQueryInt(request, QStringLiteral("window"), 30, 5, 120);
    const int days = marketTradingDays(marketPeriodDays(routeQuery(request, QStringLiteral("period"))));
    // Requests extra candles in front of the period so that a rolling window can fill before it
    // begins: a year with a window of 30 takes 252 + 30 = 282. The list is empty for a listed
    // company without a price.
    return DemoBackend::ok(MarketGenerator::riskMetrics(ticker, marketCandles(companyUniverse(backend), ticker, days + window), window));
  });

  // Whether the US cash session is open (14:30 to 21:00 UTC on weekdays).
  backend.route(QStringLiteral("/market"), Method::Get, [&backend](const QHttpServerRequest &request) {
    backend.requireUser(request);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Minutes since midnight UTC, which reduces the session check to a comparison of integers.
    const int minutes = now.time().hour() * 60 + now.time().minute();
    // Open from minute 870 up to but not including 1260, so 14:30 counts as open and 21:00 as
    // closed. Days run from 1 for Monday to 7 for Sunday.
    const bool open = now.date().dayOfWeek() <= 5 && minutes >= 14 * 60 + 30 && minutes < 21 * 60;
    return DemoBackend::ok(Json{{"is_open", open}, {"session", open ? "regular" : "closed"}});
  });

  backend.route(QStringLiteral("/market/movers"), Method::Get, [&backend](const QHttpServerRequest &request) {
    backend.requireUser(request);
    const int limit = routeQueryInt(request, QStringLiteral("limit"), 20, 1, 50);
    // Holds only companies with both a price and a change, which is what allows the comparators
    // below to read the change without a check.
    std::vector<Company> priced;
    for (const Company &c : scopedCompanies(companyUniverse(backend), request))
      if (c.changePercent && c.currentPrice) priced.push_back(c);
    // Sorts a copy, so each of the three lists starts from the same order. The stable sort leaves
    // ties in universe order, which keeps repeated answers identical.
    const auto take = [&](auto less) {
      std::vector<Company> sorted = priced;
      std::stable_sort(sorted.begin(), sorted.end(), less);
      Json rows = Json::array();
      for (std::size_t i = 0; i < sorted.size() && static_cast<int>(i) < limit; ++i) rows.push_back(marketRow(sorted[i]));
      return rows;
    };
    // A missing volume counts as 0 and sinks to the end of "mostActive"; it does not exclude the
    // company.
    return DemoBackend::ok(Json{
        {"gainers", take([](const Company &a, const Company &b) { return *a.changePercent > *b.changePercent; })},
        {"losers", take([](const Company &a, const Company &b) { return *a.changePercent < *b.changePercent; })},
        {"mostActive", take([](const Company &a, const Company &b) { return a.volume.value_or(0) > b.volume.value_or(0); })}});
  });

  backend.route(QStringLiteral("/market/breadth"), Method::Get, [&backend](const QHttpServerRequest &request) {
    backend.requireUser(request);
    int advances = 0, declines = 0, unchanged = 0;
    // Covers the whole universe; "marketScope" is not read here.
    for (const Company &c : companyUniverse(backend).companies()) {
      // A company without a change counts as unchanged, as does one at exactly 0.05 or -0.05, so
      // the three counts add up to the size of the universe.
      const double change = c.changePercent.value_or(0);
      if (change > 0.05) ++advances;
      else if (change < -0.05) ++declines;
      else ++unchanged;
    }
    // Rounded to two decimals: 7 advances to 3 declines give 2.33. Without declines the number of
    // advances is used, which avoids a division by zero.
    return DemoBackend::ok(Json{{"advances", advances}, {"declines", declines}, {"unchanged", unchanged},
                                {"ratio", declines ? std::round(100.0 * advances / declines) / 100 : double(advances)}});
  });

  backend.route(QStringLiteral("/market/sectors"), Method::Get, [&backend](const QHttpServerRequest &request) {
    backend.requireUser(request);
    // Ordered maps, so sectors and industries come out sorted by name whatever the order of the
    // universe.
    std::map<QString, std::map<QString, Json>> sectors;  // sector -> industry -> companies
    for (const Company &c : companyUniverse(backend).companies()) {
      // Funds, and companies lacking a sector or an industry, have no place in the tree.
      if (!c.sector || !c.industry || c.isEtf) continue;
      Json row = marketRow(c);
      // Unlike "marketCap", which can be null and is text, this is always a number; a company
      // without a market cap gets 1e6.
      row["value"] = c.marketCap ? c.marketCap->toDouble() : 1e6;
      // A fraction where "changePercent" is a percentage: 2.5 becomes 0.025.
      row["secondary_value"] = c.changePercent ? *c.changePercent / 100 : 0.0;
      Json &list = sectors[*c.sector][*c.industry];
      // The map creates a null value on first access; it is made an array so that the entry has
      // its type before rows are added.
      if (list.is_null()) list = Json::array();
      list.push_back(std::move(row));
    }
    Json out = Json::array();
    for (const auto &[sector, industries] : sectors) {
      Json industryRows = Json::array();
      // Each company appears twice in a sector: under its industry and in this flat list, which
      // follows the order of the industries.
      Json all = Json::array();
      for (const auto &[industry, companies] : industries) {
        industryRows.push_back(Json{{"name", industry.toStdString()}, {"companies", companies}});
        for (const Json &c : companies) all.push_back(c);
      }
      out.push_back(Json{{"name", sector.toStdString()}, {"industries", industryRows}, {"companies", all}});
    }
    return DemoBackend::ok(out);
  });

  backend.route(QStringLiteral("/market/indices"), Method::Get, [&backend](const QHttpServerRequest &request) {
    backend.requireUser(request);
    Json out = Json::object();
    for (const char *index : {"SPY", "QQQ", "DIA", "IWM"}) {
      // Taken from the generator directly, without looking in the universe first as the quote
      // route does.
      const Company c = companyUniverse(backend).market().companyFor(QString::fromLatin1(index));
      out[index] = marketRow(c);
    }
    return DemoBackend::ok(out);
  });

  // The ten indicator lists, each of up to "limit" rows.
  backend.route(QStringLiteral("/market/indicators"), Method::Get, [&backend](const QHttpServerRequest &request) {
    backend.requireUser(request);
    const int limit = routeQueryInt(request, QStringLiteral("limit"), 20, 1, 50);
    const std::vector<Company> companies = scopedCompanies(companyUniverse(backend), request);
    Json out = Json::object();
    // Position of the current list, used as the offset at which it starts picking companies.
    int list = 0;
    for (const char *key : {"overbought", "oversold", "nearSMA50Above", "nearSMA50Below", "nearSMA200Above", "nearSMA200Below",
                            "newHighs", "newLows", "volumeSpikes", "lowVolume"}) {
      Json rows = Json::array();
      // The lists deal the companies out in turn: the first takes indexes 0, 10, 20, the fourth 3,
      // 13, 23, so no company appears in two lists. The step of 10 is the number of keys; with an
      // eleventh key it has to grow too, or lists would share companies.
      for (std::size_t i = static_cast<std::size_t>(list); i < companies.size() && static_cast<int>(rows.size()) < limit; i += 10) {
        // Meets the precondition of indicatorRow. A skipped company does not use up a position,
        // because the position passed on is the number of rows so far and the figures step evenly.
        if (!companies[i].currentPrice) continue;
        rows.push_back(indicatorRow(companies[i], key, static_cast<int>(rows.size())));
      }
      // Set even when no company qualified, so all ten keys are present, some perhaps with an
      // empty array.
      out[key] = rows;
      ++list;
    }
    return DemoBackend::ok(out);
  });
}

}  // namespace tarvolo::demo
