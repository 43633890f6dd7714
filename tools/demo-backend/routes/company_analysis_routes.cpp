/*
 * Answers company and trade questions from generated data. Every handler first requires a
 * signed-in user, then calls a generator with the backend's seed and turns the result into JSON.
 * Trades come from two sources: the lambdas congress and insiders draw those of one ticker, while
 * the market-wide feeds and the actor pages filter publicTrades, which is given all listed
 * companies. The recent feeds pass through filedBy and then analysisFeedPage, in that order; the
 * range summaries cut their trades by transaction date with analysisWithin.
 */
#include "generators/activity_generators.h"
#include "generators/public_trades_generator.h"
#include "generators/trade_generators.h"
#include "route_registry.h"
#include "routes/company_universe_state.h"

#include <algorithm>

namespace tarvolo::demo {

namespace {

// Serves as both the default and the upper bound of "limit", so a client can ask for smaller pages
// but not larger ones.
constexpr int kAnalysisFeedPage = 50;

// A page of a feed after the record whose id is "cursor".
template <class R>
Json analysisFeedPage(const std::vector<R> &records, const QHttpServerRequest &request) {
  const int limit = routeQueryInt(request, QStringLiteral("limit"), kAnalysisFeedPage, 1, kAnalysisFeedPage);
  const QString cursor = routeQuery(request, QStringLiteral("cursor"));
  auto from = records.begin();
  if (!cursor.isEmpty()) {
    // The cursor is the id of the last record the client has, so the page starts one past it. With
    // records a, b, c, d and a limit of 2, no cursor gives a, b; cursor b gives c, d; cursor d
    // gives an empty page. An id that is not found also gives an empty page, not the first one, so
    // a client that pages until nothing comes back will stop.
    from = std::find_if(records.begin(), records.end(), [&](const R &r) { return r.id == cursor; });
    if (from != records.end()) ++from;
  }
  Json page = Json::array();
  for (auto it = from; it != records.end() && static_cast<int>(page.size()) < limit; ++it) page.push_back(it->toJson());
  return page;
}

// The days a summary range reaches back; "all" (or none) every trade.
int analysisDays(const QString &range) {
  // Any text other than "1m" and "1y" falls through to 36500 days, so an unknown range widens the
  // window and raises no error.
  if (range == QLatin1String("1m")) return 30;
  if (range == QLatin1String("1y")) return 365;
  return 100 * 365;
}

// Takes the records by value and erases from that copy, so the caller's list is untouched and the
// order of the remaining records is kept. The caller passes the time, which lets several calls
// share one cut-off.
template <class R>
std::vector<R> analysisWithin(std::vector<R> records, int days, const DateTime &now) {
  const DateTime since = now.addDays(-days);
  // Only trades strictly before the cut-off go; one made exactly at that moment stays.
  records.erase(std::remove_if(records.begin(), records.end(), [&](const R &r) { return r.transactionDate.isBefore(since); }),
                records.end());
  return records;
}

// A listed company's current price, for the generators that stay near it.
std::optional<double> analysisPrice(DemoBackend &backend, const QString &ticker) {
  // An unlisted ticker and a listed company without a price both give nullopt, so the generators
  // see no difference between them.
  const Company *listed = companyUniverse(backend).find(ticker);
  return listed ? listed->currentPrice : std::nullopt;
}

// The disclosures of the member named in the "name" query (and, when given,
// of the "chamber", "party" and "state" asked for).
std::vector<CongressionalTrading> congressTradesNamed(DemoBackend &backend, const QHttpServerRequest &request) {
  // The name is always compared, while the other three filters apply only when they are not empty.
  // A request without a name therefore matches only records whose full name is empty. All
  // comparisons ignore case but need the whole text, so part of a name finds nothing.
  const QString name = routeQuery(request, QStringLiteral("name"));
  const QString chamber = routeQuery(request, QStringLiteral("chamber"));
  const QString party = routeQuery(request, QStringLiteral("party"));
  const QString state = routeQuery(request, QStringLiteral("state"));
  std::vector<CongressionalTrading> trades;
  for (const CongressionalTrading &t : publicTrades(backend.seed(), companyUniverse(backend).companies(), DateTime::nowUtc()).congress) {
    if (t.fullName().compare(name, Qt::CaseInsensitive) != 0) continue;
    if (!chamber.isEmpty() && congressionalChamberName(t.chamber).compare(chamber, Qt::CaseInsensitive) != 0) continue;
    // Once a party is asked for, a record without one is left out. A missing state counts as empty
    // text and so fails a state filter in the same way.
    if (!party.isEmpty() && (!t.party || politicalPartyName(*t.party).compare(party, Qt::CaseInsensitive) != 0)) continue;
    if (!state.isEmpty() && t.state.value_or(QString()).compare(state, Qt::CaseInsensitive) != 0) continue;
    trades.push_back(t);
  }
  return trades;
}

// The disclosures of the insider named in the "name" query.
std::vector<InsiderTrading> insiderTradesNamed(DemoBackend &backend, const QHttpServerRequest &request) {
  const QString name = routeQuery(request, QStringLiteral("name"));
  std::vector<InsiderTrading> trades;
  // Keeps the order of publicTrades, which the paging of the result depends on.
  for (const InsiderTrading &t : publicTrades(backend.seed(), companyUniverse(backend).companies(), DateTime::nowUtc()).insiders)
    if (t.insiderName.compare(name, Qt::CaseInsensitive) == 0) trades.push_back(t);
  return trades;
}

// The feed's records filed by "endDate" (now when absent), newest first.
template <class R, class Filed>
std::vector<R> filedBy(const std::vector<R> &records, const QHttpServerRequest &request, Filed filed) {
  // When "endDate" gives no date, the current time takes its place, which holds back only records
  // dated in the future.
  const std::optional<DateTime> end = DateTime::parseIso8601(routeQuery(request, QStringLiteral("endDate")).toStdString());
  const DateTime until = end.value_or(DateTime::nowUtc());
  std::vector<R> out;
  // Nothing is sorted here: the result is newest first only if the input is. A record filed
  // exactly at the end date is kept. The caller's function picks which date counts as the filing,
  // because the record types name it differently.
  for (const R &r : records)
    if (!filed(r).isAfter(until)) out.push_back(r);
  return out;
}

}  // namespace

// A company's congressional and insider trading, DCF analyses, analyst
// coverage and estimates, shareholders and activity trends, the market-wide
// trade feeds and actor profiles, and the congressional summary of a batch.
TARVOLO_DEMO_ROUTES(company_analysis) {
  // Trades of one ticker, drawn once per request from the seed and the ticker.
  const auto congress = [&backend](const QString &ticker) {
    return generateCongressionalTrades(backend.seed(), ticker, 60, DateTime::nowUtc());
  };
  const auto insiders = [&backend](const QString &ticker) {
    return generateInsiderTrades(backend.seed(), ticker, 60, DateTime::nowUtc(), analysisPrice(backend, ticker));
  };

  // The handler runs long after this function has returned, so it holds its own copy of the
  // congress lambda; a reference to that local would dangle.
  backend.route(QStringLiteral("/analysis/:ticker/congressional-trading"), Method::Get,
                [&backend, congress](const QHttpServerRequest &request, const RouteArgs &args) {
                  backend.requireUser(request);
                  auto trades = congress(listedCompany(backend, args).ticker);
                  // resize would add empty records if it were given more than the list holds,
                  // hence the min: 40 trades with a limit of 100 stay 40, and with a limit of 10
                  // become 10.
                  trades.resize(std::min<std::size_t>(trades.size(), routeQueryInt(request, QStringLiteral("limit"), 100, 1, 500)));
                  return DemoBackend::ok(toJsonList(trades));
                });
  backend.route(QStringLiteral("/analysis/:ticker/insider-trading"), Method::Get,
                [&backend, insiders](const QHttpServerRequest &request, const RouteArgs &args) {
                  backend.requireUser(request);
                  auto trades = insiders(listedCompany(backend, args).ticker);
                  // Limited in the same way as the congressional list, by shortening only.
                  trades.resize(std::min<std::size_t>(trades.size(), routeQueryInt(request, QStringLiteral("limit"), 100, 1, 500)));
                  return DemoBackend::ok(toJsonList(trades));
                });
  backend.route(QStringLiteral("/analysis/:ticker/dcf"), Method::Get, [&backend](const QHttpServerRequest &request,
                                                                                const RouteArgs &args) {
    backend.requireUser(request);
    const Company &company = listedCompany(backend, args);
    // Companies without statements get the empty form of each route's own answer: an empty list
    // here, null for the latest analysis and an empty object for the sensitivity table.
    if (CompanyUniverse::hasNoStatements(company.ticker)) return DemoBackend::ok(Json::array());
    // The list holds a single analysis, generated with the same seed, ticker and price as the one
    // "dcf/latest" sends without a list around it.
    return DemoBackend::ok(Json::array({generateDcfAnalysis(backend.seed(), company.ticker, DateTime::nowUtc(), company.currentPrice).toJson()}));
  });
  backend.route(QStringLiteral("/analysis/:ticker/dcf/latest"), Method::Get, [&backend](const QHttpServerRequest &request,
                                                                                       const RouteArgs &args) {
    backend.requireUser(request);
    const Company &company = listedCompany(backend, args);
    if (CompanyUniverse::hasNoStatements(company.ticker)) return DemoBackend::ok(nullptr);
    return DemoBackend::ok(generateDcfAnalysis(backend.seed(), company.ticker, DateTime::nowUtc(), company.currentPrice).toJson());
  });
  backend.route(QStringLiteral("/analysis/:ticker/dcf/sensitivity"), Method::Get,
                [&backend](const QHttpServerRequest &request, const RouteArgs &args) {
                  backend.requireUser(request);
                  const Company &company = listedCompany(backend, args);
                  if (CompanyUniverse::hasNoStatements(company.ticker)) return DemoBackend::ok(Json::object());
                  const int steps = routeQueryInt(request, QStringLiteral("steps"), 3, 1, 5);
                  // The table is built on an analysis generated from the same inputs as the two
                  // routes above. Changing the arguments in one place would let the table drift
                  // from the analysis shown beside it.
                  return DemoBackend::ok(generateDcfSensitivity(generateDcfAnalysis(backend.seed(), company.ticker, DateTime::nowUtc(), company.currentPrice), steps));
                });
  backend.route(QStringLiteral("/analysis/:ticker/analyst-coverage"), Method::Get,
                [&backend](const QHttpServerRequest &request, const RouteArgs &args) {
                  backend.requireUser(request);
                  const int limit = routeQueryInt(request, QStringLiteral("limit"), 20, 1, 100);
                  const Company &company = listedCompany(backend, args);
                  // The limit goes to the generator itself, so unlike the trade lists nothing is
                  // cut afterwards.
                  return DemoBackend::ok(
                      toJsonList(generateAnalystCoverage(backend.seed(), company.ticker, limit, DateTime::nowUtc(), company.currentPrice)));
                });
  backend.route(QStringLiteral("/analysis/:ticker/analyst-rating-trend"), Method::Get,
                [&backend](const QHttpServerRequest &request, const RouteArgs &args) {
                  backend.requireUser(request);
                  const int days = routeQueryInt(request, QStringLiteral("days"), 365, 30, 1825);
                  // The integer division turns days into steps of 30: the default 365 gives 12,
                  // and the bounds 30 and 1825 give 1 and 60. A lower bound under 30 would let it
                  // reach 0.
                  return DemoBackend::ok(generateAnalystRatingTrend(backend.seed(), listedCompany(backend, args).ticker, days / 30, DateTime::nowUtc()));
                });
  backend.route(QStringLiteral("/analysis/:ticker/major-shareholders"), Method::Get,
                [&backend](const QHttpServerRequest &request, const RouteArgs &args) {
                  backend.requireUser(request);
                  const Company &company = listedCompany(backend, args);
                  // The holdings route at the end searches lists made with these same arguments,
                  // the 12 included, so a change here has to be made there too.
                  return DemoBackend::ok(
                      toJsonList(generateMajorShareholders(backend.seed(), company.ticker, 12, DateTime::nowUtc(), company.currentPrice)));
                });
  backend.route(QStringLiteral("/analysis/:ticker/institutional-holdings"), Method::Get,
                [&backend](const QHttpServerRequest &request, const RouteArgs &args) {
                  backend.requireUser(request);
                  const Company &company = listedCompany(backend, args);
                  return DemoBackend::ok(toJsonList(
                      generateInstitutionalHoldings(backend.seed(), company.ticker, 15, DateTime::nowUtc(), company.currentPrice)));
                });
  // Registers two routes that differ only in the word in their path. The handler keeps its own
  // QString of that word, since the loop variable is gone when a request arrives.
  for (const char *kind : {"congressional", "insider"}) {
    const QString side = QString::fromLatin1(kind);
    backend.route(QStringLiteral("/analysis/:ticker/") + side + QStringLiteral("-ratio-series"), Method::Get,
                  [&backend, side](const QHttpServerRequest &request, const RouteArgs &args) {
                    backend.requireUser(request);
                    const int days = analysisDays(routeQuery(request, QStringLiteral("range")));
                    // The insider side adds 1 to the seed, so the two series of a ticker are not
                    // drawn from the same one. The span is capped at 365 days, so "1y" and "all"
                    // ask for the same series, while "1m" asks for 30 days.
                    return DemoBackend::ok(tradingRatioSeries(backend.seed() + (side == QLatin1String("insider") ? 1 : 0),
                                                              listedCompany(backend, args).ticker, std::min(days, 365), DateTime::nowUtc()));
                  });
  }
  backend.route(QStringLiteral("/analysis/:ticker/congressional-summary-range"), Method::Get,
                [&backend, congress](const QHttpServerRequest &request, const RouteArgs &args) {
                  backend.requireUser(request);
                  const DateTime now = DateTime::nowUtc();
                  const auto trades = analysisWithin(congress(listedCompany(backend, args).ticker),
                                                     analysisDays(routeQuery(request, QStringLiteral("range"))), now);
                  // A disclosure's amount is its band's midpoint (its own
                  // amount without a band); exchanges neither buy nor sell.
                  double buying = 0, selling = 0;
                  for (const CongressionalTrading &t : trades) {
                    // Both ends are needed to form a band. A record with only one of them uses its
                    // own amount, and one with neither a band nor an amount adds 0.
                    const double amount = t.amountMin && t.amountMax ? (*t.amountMin + *t.amountMax) / 2 : t.amount.value_or(0);
                    using Type = CongressionalTransactionType;
                    // Partial purchases and sales count with their full amount. A purchase banded
                    // 10000 to 20000 and a sale of 5000 give buying 15000, selling 5000 and a net
                    // of 10000.
                    if (t.transactionType == Type::purchase || t.transactionType == Type::purchasePartial) buying += amount;
                    if (t.transactionType == Type::sale || t.transactionType == Type::salePartial) selling += amount;
                  }
                  // The net is negative when more was sold than bought, and all three are 0 when
                  // no trade falls in the range.
                  return DemoBackend::ok(Json{{"totalBuying", buying}, {"totalSelling", selling}, {"netValue", buying - selling}});
                });
  backend.route(QStringLiteral("/analysis/:ticker/insider-summary-range"), Method::Get,
                [&backend, insiders](const QHttpServerRequest &request, const RouteArgs &args) {
                  backend.requireUser(request);
                  // The trades are cut to the range first, so tradingSummary sees only those
                  // inside it.
                  const auto trades = analysisWithin(insiders(listedCompany(backend, args).ticker),
                                                     analysisDays(routeQuery(request, QStringLiteral("range"))), DateTime::nowUtc());
                  return DemoBackend::ok(tradingSummary(trades));
                });
  backend.route(QStringLiteral("/analysis/:ticker/congressional-trend"), Method::Get,
                [&backend, congress](const QHttpServerRequest &request, const RouteArgs &args) {
                  backend.requireUser(request);
                  const QString ticker = listedCompany(backend, args).ticker;
                  const int days = routeQueryInt(request, QStringLiteral("days"), 90, 7, 730);
                  // The whole generated list goes in uncut, along with the number of days. The
                  // division drops the remainder: 90 days give 15, 7 give 1 and 730 give 121, so
                  // within the bounds it does not reach 0.
                  return DemoBackend::ok(congressionalTrend(ticker, congress(ticker), days / 6, DateTime::nowUtc(), days));
                });
  backend.route(QStringLiteral("/analysis/:ticker/insider-trend"), Method::Get,
                [&backend, insiders](const QHttpServerRequest &request, const RouteArgs &args) {
                  backend.requireUser(request);
                  const QString ticker = listedCompany(backend, args).ticker;
                  const int days = routeQueryInt(request, QStringLiteral("days"), 90, 7, 730);
                  // Built with the same division and the same uncut list as the congressional
                  // trend, so equal "days" give both charts the same layout arguments.
                  return DemoBackend::ok(insiderTrend(ticker, insiders(ticker), days / 6, DateTime::nowUtc(), days));
                });

  // Purchases and sales disclosed in the last "days" for each asked ticker
  // (at most 30); tickers without trades are left out.
  backend.route(QStringLiteral("/analysis/congressional-trading/summary"), Method::Get,
                [&backend, congress](const QHttpServerRequest &request) {
                  backend.requireUser(request);
                  // Empty parts are skipped, so "A,,B," is two tickers, and a request without any
                  // gets an empty list.
                  const QStringList tickers = routeQuery(request, QStringLiteral("tickers")).split(QLatin1Char(','), Qt::SkipEmptyParts);
                  // Counts the entries as sent, before unknown tickers are dropped, and a repeated
                  // ticker counts each time.
                  if (tickers.size() > 30) {
                    throw DemoError(StatusCode::BadRequest, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("At most 30 tickers"));
                  }
                  const int days = routeQueryInt(request, QStringLiteral("days"), 30, 1, 365);
                  // Taken once, so every ticker of the batch is measured against the same cut-off.
                  const DateTime now = DateTime::nowUtc();
                  Json rows = Json::array();
                  for (const QString &raw : tickers) {
                    const QString ticker = normalizeTicker(raw);
                    // An unlisted ticker is passed over, so one bad entry does not fail the whole
                    // batch.
                    if (!companyUniverse(backend).find(ticker)) continue;
                    int buys = 0, sells = 0;
                    for (const CongressionalTrading &t : analysisWithin(congress(ticker), days, now)) {
                      // This route counts trades, where the range summary adds up amounts.
                      // Exchanges are neither buys nor sells.
                      const bool buy = t.transactionType == CongressionalTransactionType::purchase ||
                                       t.transactionType == CongressionalTransactionType::purchasePartial;
                      const bool sell = t.transactionType == CongressionalTransactionType::sale ||
                                        t.transactionType == CongressionalTransactionType::salePartial;
                      buys += buy ? 1 : 0;
                      sells += sell ? 1 : 0;
                    }
                    // Also drops a ticker whose only trades in the window are exchanges, as both
                    // counts are then 0.
                    if (buys + sells == 0) continue;
                    // Three buys and five sells give a net of -2.
                    rows.push_back(Json{{"ticker", ticker.toStdString()}, {"buys", buys}, {"sells", sells}, {"net", buys - sells}});
                  }
                  return DemoBackend::ok(rows);
                });

  // The market-wide feeds, newest first, paged by the last record's id.
  backend.route(QStringLiteral("/analysis/congress/senate/recent"), Method::Get, [&backend](const QHttpServerRequest &request) {
    backend.requireUser(request);
    std::vector<CongressionalTrading> senate;
    for (const CongressionalTrading &t : publicTrades(backend.seed(), companyUniverse(backend).companies(), DateTime::nowUtc()).congress)
      if (t.chamber == CongressionalChamber::senate) senate.push_back(t);
    // The feed goes by the day of disclosure, whereas the range summaries go by the day of the
    // trade.
    const auto filed = [](const CongressionalTrading &t) { return t.disclosureDate; };
    // Filtering comes before paging, so the cursor is looked up among the records left by
    // "endDate". A cursor filed after that date is not found and gives an empty page.
    return DemoBackend::ok(analysisFeedPage(filedBy(senate, request, filed), request));
  });
  backend.route(QStringLiteral("/analysis/insiders/recent"), Method::Get, [&backend](const QHttpServerRequest &request) {
    backend.requireUser(request);
    const auto filed = [](const InsiderTrading &t) { return t.reportedDate; };
    const PublicTrades &all = publicTrades(backend.seed(), companyUniverse(backend).companies(), DateTime::nowUtc());
    return DemoBackend::ok(analysisFeedPage(filedBy(all.insiders, request, filed), request));
  });
  backend.route(QStringLiteral("/analysis/congress/trades"), Method::Get, [&backend](const QHttpServerRequest &request) {
    backend.requireUser(request);
    // No end date applies here: the list of one member is paged straight from the name match.
    const std::vector<CongressionalTrading> trades = congressTradesNamed(backend, request);
    return DemoBackend::ok(analysisFeedPage(trades, request));
  });
  backend.route(QStringLiteral("/analysis/congress/profile"), Method::Get, [&backend](const QHttpServerRequest &request) {
    backend.requireUser(request);
    const std::vector<CongressionalTrading> trades = congressTradesNamed(backend, request);
    // The profile is built only from at least one trade; a name without trades gets an empty
    // object.
    if (trades.empty()) return DemoBackend::ok(Json::object());
    return DemoBackend::ok(congressionalActorProfile(trades));
  });
  backend.route(QStringLiteral("/analysis/insiders/trades"), Method::Get, [&backend](const QHttpServerRequest &request) {
    backend.requireUser(request);
    const std::vector<InsiderTrading> trades = insiderTradesNamed(backend, request);
    return DemoBackend::ok(analysisFeedPage(trades, request));
  });
  backend.route(QStringLiteral("/analysis/insiders/profile"), Method::Get, [&backend](const QHttpServerRequest &request) {
    backend.requireUser(request);
    const std::vector<InsiderTrading> trades = insiderTradesNamed(backend, request);
    // Guards insiderActorProfile against an empty list, as the congressional profile route does
    // for its own.
    if (trades.empty()) return DemoBackend::ok(Json::object());
    return DemoBackend::ok(insiderActorProfile(trades));
  });
  backend.route(QStringLiteral("/analysis/shareholders/holdings"), Method::Get, [&backend](const QHttpServerRequest &request) {
    backend.requireUser(request);
    const QString name = routeQuery(request, QStringLiteral("name"));
    Json rows = Json::array();
    // There is no index by holder, so each company's shareholder list is generated and searched in
    // turn until enough rows are found. A name that matches nothing goes through all companies.
    for (const Company &c : companyUniverse(backend).companies()) {
      // Tested between companies, so the rows of the company that reaches 40 are all kept.
      if (rows.size() >= 40) break;
      for (const MajorShareholder &s : generateMajorShareholders(backend.seed(), c.ticker, 12, DateTime::nowUtc(), c.currentPrice))
        if (s.shareholderName.compare(name, Qt::CaseInsensitive) == 0) rows.push_back(s.toJson());
    }
    return DemoBackend::ok(rows);
  });
}

}  // namespace tarvolo::demo
