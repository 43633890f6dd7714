/*
 * Applies buys and sells to a dashboard held as JSON and brings its derived figures back in line.
 * A request body or CSV row is checked and normalised into a PortfolioTransactionInput; adding,
 * replacing or removing one then updates "transactions", moves the matching entry in "holdings",
 * and finally recalculates totals, history and, where flagged, exposure. That order matters,
 * because the recalculation reads both lists. The dashboard passed in is the only state changed,
 * apart from the id counter that a CSV import advances.
 */
#include "generators/portfolio_ledger.h"

#include "generators/generator_random.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>

namespace tarvolo::demo {

namespace {

// Timestamps are stored as UTC text with milliseconds, so the values written here share one form
// whatever zone the input had.
std::string ledgerIso(const QDateTime &t) { return t.toUTC().toString(Qt::ISODateWithMs).toStdString(); }

// A value that is not a string gives an empty QString, so a missing or null field can be compared
// or checked without an exception.
QString ledgerText(const Json &v) { return v.is_string() ? QString::fromStdString(v.get<std::string>()) : QString(); }

double ledgerNumber(const Json &v, double fallback = 0) { return v.is_number() ? v.get<double>() : fallback; }

// Tries the form ledgerIso writes, then ISO text without milliseconds. Anything unreadable comes
// back as an invalid QDateTime, which recompute and readPortfolioTransaction test for.
QDateTime ledgerDate(const Json &v) {
  QDateTime t = QDateTime::fromString(ledgerText(v), Qt::ISODateWithMs);
  if (!t.isValid()) t = QDateTime::fromString(ledgerText(v), Qt::ISODate);
  return t;
}

// Starts a holding at zero units with the transaction's price as both cost and current price.
// applyToHoldings then adds the units and recompute fills in the zero amounts. Later transactions
// do not touch "currentPrice", so the first price goes on valuing the holding.
Json ledgerHolding(const PortfolioTransactionInput &in) {
  const bool etf = in.assetType.toUpper() == QLatin1String("ETF");
  return Json{{"ticker", in.ticker.toStdString()},
              {"name", in.ticker.toStdString()},
              {"assetType", etf ? "ETF" : "STOCK"},
              {"isEtf", etf},
              {"units", 0.0},
              {"avgCostBasis", in.pricePerUnit},
              {"currentPrice", in.pricePerUnit},
              {"marketValue", 0.0},
              {"costBasisValue", 0.0},
              {"unrealizedGainLoss", 0.0},
              {"unrealizedGainLossPct", 0.0},
              {"allocationPct", 0.0},
              {"country", "US"},
              {"sector", etf ? "Diversified" : "Unclassified"},
              {"industry", etf ? "Exchange Traded Fund" : "Unclassified"},
              {"image", nullptr},
              {"currency", "USD"},
              {"displayCurrency", "USD"},
              {"nativeMarketValue", 0.0},
              {"fxRateToBase", 1.0},
              {"valuation", Json{{"status", "FAIR"}, {"upsidePct", 0.0}}}};
}

// The "ledgerNames" entry of a ticker, or an empty object.
const Json &ledgerNamed(const Json &dashboard, const QString &ticker) {
  // Static because the function returns a reference: the empty object has to outlive the call.
  static const Json none = Json::object();
  const auto names = dashboard.find("ledgerNames");
  if (names == dashboard.end() || !names->is_object()) return none;
  const auto it = names->find(ticker.toUpper().toStdString());
  return it != names->end() && it->is_object() ? *it : none;
}

// Moves a holding by one transaction; `sign` -1 takes a transaction back.
void applyToHoldings(Json &dashboard, const PortfolioTransactionInput &in, int sign) {
  // Works on "holdings" alone. The caller updates "transactions" itself and calls recompute
  // afterwards, since the value fields are out of date until then.
  Json &holdings = dashboard["holdings"];
  if (!holdings.is_array()) holdings = Json::array();
  const bool buy = in.side.toUpper() == QLatin1String("BUY");
  // The side and `sign` combine into one signed change: a buy of 5 gives +5, taking that buy back
  // gives -5, and taking back a sale of 5 gives +5.
  const double delta = (buy ? in.units : -in.units) * sign;
  auto it = std::find_if(holdings.begin(), holdings.end(), [&](const Json &h) { return ledgerText(h["ticker"]) == in.ticker; });
  if (it == holdings.end()) {
    // Selling a ticker that is not held leaves the holdings alone rather than opening a negative
    // position.
    if (delta <= 0) return;
    holdings.push_back(ledgerHolding(in));
    // push_back can invalidate iterators, so the new entry is looked up again from the end.
    it = holdings.end() - 1;
    // A company or fund the demo lists gets its name; a company its sector and industry.
    const Json &named = ledgerNamed(dashboard, in.ticker);
    const bool etf = (*it)["isEtf"].get<bool>();
    for (const char *key : {"name", "sector", "industry"})
      if (named.contains(key) && (!etf || std::string_view(key) == "name")) (*it)[key] = named[key];
  }
  Json &h = *it;
  const double units = ledgerNumber(h["units"]);
  // Only a new buy moves the average cost. A sale taken back also has a positive delta, but its
  // price is a selling price and says nothing about cost. Example: 10 units at 100 plus 5 at 130
  // give (1000 + 650) / 15 = 110.
  if (delta > 0 && buy) {
    const double avg = ledgerNumber(h["avgCostBasis"], in.pricePerUnit);
    h["avgCostBasis"] = gen::cents((units * avg + delta * in.pricePerUnit) / (units + delta));
  }
  const double left = units + delta;
  // The tolerance absorbs floating-point residue: buying 0.1 and 0.2 and then selling 0.3 leaves
  // about 5.6e-17, which must count as sold out. Selling more than is held also ends here, so
  // units are never stored as negative. `h` and `it` are unusable after the erase, hence the
  // immediate return.
  if (left <= 1e-9) {
    holdings.erase(it);
    return;
  }
  h["units"] = left;
}

// Rebuilds what follows from the holdings and transactions, both of which must already hold the
// change. `investedChange` is the signed money put in (negative when taken out) and is used only
// when the existing history is kept.
void recompute(Json &dashboard, const QDateTime &now, double investedChange) {
  Json &holdings = dashboard["holdings"];
  double total = 0, cost = 0;
  for (Json &h : holdings) {
    const double units = ledgerNumber(h["units"]);
    const double value = units * ledgerNumber(h["currentPrice"]);
    const double basis = units * ledgerNumber(h["avgCostBasis"]);
    h["marketValue"] = gen::cents(value);
    h["nativeMarketValue"] = gen::cents(value);
    h["costBasisValue"] = gen::cents(basis);
    h["unrealizedGainLoss"] = gen::cents(value - basis);
    h["unrealizedGainLossPct"] = gen::cents(basis > 0 ? (value - basis) / basis * 100 : 0);
    // The totals add the values as they are before gen::cents, so per-holding rounding does not
    // build up in them.
    total += value;
    cost += basis;
  }
  // Needs a second pass because a share depends on the finished total: 1500 of 2000 gives 75. The
  // check on `total` avoids dividing by zero for an empty or worthless portfolio.
  for (Json &h : holdings) h["allocationPct"] = gen::cents(total > 0 ? ledgerNumber(h["marketValue"]) / total * 100 : 0);
  dashboard["hasPortfolio"] = true;
  dashboard["overview"] = Json{{"totalValue", gen::cents(total)},
                               {"totalCostBasis", gen::cents(cost)},
                               {"unrealizedGainLoss", gen::cents(total - cost)},
                               {"unrealizedGainLossPct", gen::cents(cost > 0 ? (total - cost) / cost * 100 : 0)},
                               {"holdingsCount", holdings.size()}};
  // The history: today's point follows the change; an empty history starts
  // at the earliest transaction, and one that a back-dated transaction (an
  // imported export) precedes is drawn again from it.
  Json &performance = dashboard["performance"];
  if (!performance.is_object()) performance = Json::object();
  Json &points = performance["points"];
  if (!points.is_array()) points = Json::array();
  // Starting from `now` means that transactions dated in the future, or without a readable date,
  // cannot move the start of the history.
  QDateTime first = now;
  for (const Json &t : dashboard["transactions"]) {
    const QDateTime at = ledgerDate(t["executedAt"]);
    if (at.isValid() && at < first) first = at;
  }
  if (!points.empty()) {
    const QDateTime drawnFrom = ledgerDate(points.front()["date"]);
    // Clearing the points sends control into the drawing branch below. Less than a calendar day of
    // difference does not count, so a transaction on the history's first day keeps the existing
    // points.
    if (drawnFrom.isValid() && first.daysTo(drawnFrom) >= 1) points = Json::array();
  }
  if (points.empty()) {
    // At least one day gives two points even when everything happened today; the upper limit
    // bounds the drawing loop at 3651 points.
    const int days = std::clamp(int(first.daysTo(now)), 1, 3650);
    for (int d = days; d >= 0; --d) {
      const QDateTime date = now.addDays(-d);
      // Each point sums the signed amounts of the transactions executed by its date. The
      // transaction just applied is already in the list, so `investedChange` must not be added in
      // this branch.
      double invested = 0;
      for (const Json &t : dashboard["transactions"]) {
        const QDateTime at = ledgerDate(t["executedAt"]);
        if (at.isValid() && at > date) continue;
        const double amount = ledgerNumber(t["units"]) * ledgerNumber(t["pricePerUnit"]);
        invested += ledgerText(t["side"]).toUpper() == QLatin1String("BUY") ? amount : -amount;
      }
      // A gentle ripple around the invested capital that fades towards today: at most 4% at the
      // oldest point and exactly 1 at d = 0. With days = 10 and d = 5 the factor is 1 + 0.04 *
      // sin(0.556) * 0.5, about 1.011.
      const double wave = 1 + 0.04 * std::sin(d / 9.0) * (double(d) / days);
      points.push_back(Json{{"date", ledgerIso(date)}, {"value", gen::cents(std::max(0.0, invested) * wave)},
                            {"investedCapital", gen::cents(std::max(0.0, invested))}});
    }
    // The last point takes the real value of the holdings, so the chart ends at the same figure as
    // the overview.
    points.back()["value"] = gen::cents(total);
  } else {
    // When the history is kept, only its last point changes; earlier points stay as drawn.
    // Invested capital is floored at zero, because sales can bring in more than was paid.
    Json &last = points.back();
    last["value"] = gen::cents(total);
    last["investedCapital"] = gen::cents(std::max(0.0, ledgerNumber(last["investedCapital"]) + investedChange));
  }
  const double start = ledgerNumber(points.front()["value"]);
  const double invested = ledgerNumber(points.back()["investedCapital"]);
  performance["startValue"] = gen::cents(start);
  performance["endValue"] = gen::cents(total);
  // The change is measured against invested capital, not against "startValue", so paying money in
  // does not count as a gain. A total of 1100 on 1000 invested gives 100 and 10%.
  performance["changeAmount"] = gen::cents(total - invested);
  performance["changePct"] = gen::cents(invested > 0 ? (total - invested) / invested * 100 : 0);
  // A portfolio built from nothing gets its exposure from its holdings.
  if (dashboard.value("ledgerExposure", false)) {
    // startedPortfolioDashboard sets this flag; a dashboard without it keeps its exposure and
    // clarity sections untouched. Funds count towards sectors but not companies, so with 600 in a
    // stock and 400 in a fund the companies add up to 60% and the sectors to 100%.
    std::map<QString, double> companies, sectors;
    for (const Json &h : holdings) {
      if (!h["isEtf"].get<bool>()) companies[ledgerText(h["ticker"])] += ledgerNumber(h["marketValue"]);
      sectors[ledgerText(h["sector"])] += ledgerNumber(h["marketValue"]);
    }
    // Turns a map into exposure items. std::map iterates by key, so the items come out in
    // alphabetical order and not by size, which is why the largest has to be searched for further
    // down.
    const auto list = [total](const std::map<QString, double> &values, bool ticker) {
      Json out = Json::array();
      for (const auto &[key, value] : values) {
        Json item{{"key", key.toStdString()}, {"label", key.toStdString()}, {"value", gen::cents(value)},
                  {"percentage", gen::cents(total > 0 ? value / total * 100 : 0)}};
        if (ticker) item["ticker"] = key.toStdString();
        out.push_back(item);
      }
      return out;
    };
    // Stays empty while the portfolio is worth nothing, which makes "topCountry" null below.
    Json countries = Json::array();
    if (total > 0)
      countries.push_back(Json{{"key", "US"}, {"label", "United States"}, {"value", gen::cents(total)}, {"percentage", 100.0}, {"country", "US"}});
    const Json companyList = list(companies, true), sectorList = list(sectors, false);
    dashboard["exposure"] = Json{{"companies", companyList}, {"sectors", sectorList}, {"countries", countries},
                                 {"industries", sectorList},
                                 {"insights", total > 0 ? Json::array({"All of your exposure is in the United States."}) : Json::array()}};
    Json &clarity = dashboard["clarity"];
    // The largest item of each list, or null for an empty one.
    const auto largest = [](const Json &items) {
      // The strict comparison keeps the first item on a tie, meaning the alphabetically earlier
      // key.
      const Json *best = nullptr;
      for (const Json &item : items)
        if (!best || item["value"].get<double>() > (*best)["value"].get<double>()) best = &item;
      return best ? *best : Json(nullptr);
    };
    // Assigns single keys of "clarity", so its other entries, such as "overlaps" and
    // "hiddenPositions", survive.
    clarity["concentration"] = Json{{"topCompany", largest(companyList)}, {"topSector", largest(sectorList)}, {"topCountry", largest(countries)}};
    // Matches the "FAIR" valuation that ledgerHolding gives each new holding: everything is fair
    // value as soon as there is any value.
    clarity["valuationTilt"] = Json{{"undervaluedPct", 0.0}, {"fairValuePct", total > 0 ? 100.0 : 0.0}, {"overvaluedPct", 0.0},
                                    {"unknownPct", 0.0}};
    clarity["actions"] = holdings.size() < 3 ? Json::array({Json{{"id", "diversify"}, {"severity", "medium"}, {"category", "concentration"},
                                                                 {"title", "Add more positions"},
                                                                 {"description", "A few holdings carry the whole portfolio."}}})
                                             : Json::array();
  }
}

// The stored form of a transaction, which inputOf reads back. Fees and notes are carried as JSON,
// so null stays distinct from 0 or empty text.
Json transactionJson(const QString &id, const PortfolioTransactionInput &in) {
  return Json{{"id", id.toStdString()},       {"ticker", in.ticker.toStdString()},       {"assetType", in.assetType.toStdString()},
              {"side", in.side.toStdString()}, {"units", in.units},                        {"pricePerUnit", in.pricePerUnit},
              {"fees", in.fees},              {"notes", in.notes},                        {"executedAt", ledgerIso(in.executedAt)},
              {"currency", "USD"}};
}

// Recovers the input from a stored transaction so that its effect on the holdings can be taken
// back. Missing fees or notes become null.
PortfolioTransactionInput inputOf(const Json &t) {
  PortfolioTransactionInput in;
  in.ticker = ledgerText(t["ticker"]);
  in.assetType = ledgerText(t["assetType"]);
  in.side = ledgerText(t["side"]);
  in.units = ledgerNumber(t["units"]);
  in.pricePerUnit = ledgerNumber(t["pricePerUnit"]);
  in.fees = t.value("fees", Json(nullptr));
  in.notes = t.value("notes", Json(nullptr));
  in.executedAt = ledgerDate(t["executedAt"]);
  return in;
}

// Accepts 1 to 10 characters, starting with a capital letter or digit: "BRK.B" passes, ".A" does
// not. Lower case fails, so the caller converts to upper case first.
bool ledgerTicker(const QString &ticker) {
  static const QRegularExpression shape(QStringLiteral("^[A-Z0-9][A-Z0-9.\\-]{0,9}$"));
  return shape.match(ticker).hasMatch();
}

}  // namespace

// An empty portfolio ready for its first transaction. The empty "points" array makes recompute
// draw a history from the earliest transaction, and "ledgerExposure" makes it derive exposure and
// clarity from the holdings.
Json startedPortfolioDashboard(const QDateTime &) {
  Json d{{"hasPortfolio", true},
         {"portfolioCount", 1},
         {"portfolio", Json{{"id", "pf-new"}, {"name", "My Portfolio"}, {"baseCurrency", "USD"}, {"isDefault", true}}},
         {"overview", Json{{"totalValue", 0.0}, {"totalCostBasis", 0.0}, {"unrealizedGainLoss", 0.0}, {"unrealizedGainLossPct", 0.0}, {"holdingsCount", 0}}},
         {"performance", Json{{"points", Json::array()}, {"startValue", 0}, {"endValue", 0}, {"changeAmount", 0}, {"changePct", 0}}},
         {"transactions", Json::array()},
         {"holdings", Json::array()},
         {"clarity", Json{{"actions", Json::array()},
                          {"hiddenPositions", Json::array()},
                          {"overlaps", Json::array()},
                          {"valuationTilt", Json{{"undervaluedPct", 0}, {"fairValuePct", 0}, {"overvaluedPct", 0}, {"unknownPct", 0}}},
                          {"concentration", Json{{"topCompany", nullptr}, {"topSector", nullptr}, {"topCountry", nullptr}}}}},
         {"exposure", Json{{"companies", Json::array()}, {"sectors", Json::array()}, {"countries", Json::array()},
                           {"industries", Json::array()}, {"insights", Json::array()}}},
         {"ledgerExposure", true}};
  return d;
}

// Returns the text of the first problem found, or nullopt when `out` is complete. After a problem
// `out` may be partly filled and must not be applied. Ticker, asset type and side are stored in
// upper case, which the functions below rely on when they compare the side.
std::optional<QString> readPortfolioTransaction(const Json &body, const QDateTime &now, PortfolioTransactionInput &out) {
  if (!body.is_object()) return QStringLiteral("The body must be an object");
  out.ticker = ledgerText(body.value("ticker", Json())).trimmed().toUpper();
  if (!ledgerTicker(out.ticker)) return QStringLiteral("A valid ticker is required");
  // A missing asset type means a stock, but one that is present and not text becomes empty and is
  // refused.
  out.assetType = ledgerText(body.value("assetType", Json("STOCK"))).toUpper();
  if (out.assetType != QLatin1String("STOCK") && out.assetType != QLatin1String("ETF")) return QStringLiteral("Unknown asset type");
  out.side = ledgerText(body.value("side", Json())).toUpper();
  if (out.side != QLatin1String("BUY") && out.side != QLatin1String("SELL")) return QStringLiteral("Side must be BUY or SELL");
  const Json units = body.value("units", Json());
  const Json price = body.value("pricePerUnit", Json());
  // Written as a negated comparison so that NaN, for which every comparison is false, is refused
  // as well.
  if (!units.is_number() || !(units.get<double>() > 0)) return QStringLiteral("Units must be greater than 0");
  if (!price.is_number() || price.get<double>() < 0) return QStringLiteral("Price per unit must be 0 or more");
  out.units = units.get<double>();
  out.pricePerUnit = price.get<double>();
  out.fees = body.value("fees", Json(nullptr));
  if (!out.fees.is_null() && !out.fees.is_number()) return QStringLiteral("Fees must be a number");
  out.notes = body.value("notes", Json(nullptr));
  if (!out.notes.is_null() && !out.notes.is_string()) return QStringLiteral("Notes must be text");
  const Json at = body.value("executedAt", Json());
  // Without a text date the transaction counts as executed now; text that cannot be parsed is an
  // error and does not fall back to now.
  out.executedAt = at.is_string() ? ledgerDate(at) : now;
  if (!out.executedAt.isValid()) return QStringLiteral("executedAt must be an ISO-8601 date");
  return std::nullopt;
}

// Expects an input that readPortfolioTransaction accepted. The new entry goes to the front of the
// list, and must be there before recompute because a redrawn history is summed from that list.
void addPortfolioTransaction(Json &dashboard, const QString &id, const PortfolioTransactionInput &input, const QDateTime &now) {
  Json &list = dashboard["transactions"];
  if (!list.is_array()) list = Json::array();
  list.insert(list.begin(), transactionJson(id, input));
  applyToHoldings(dashboard, input, 1);
  const double amount = input.units * input.pricePerUnit;
  // A buy raises the invested capital and a sale lowers it: selling 5 at 20 passes -100.
  recompute(dashboard, now, input.side == QLatin1String("BUY") ? amount : -amount);
}

// Takes the old transaction back, then applies the new one, keeping its id and place in the list.
// Returns false, with the holdings and totals unchanged, when no transaction has the id.
bool replacePortfolioTransaction(Json &dashboard, const QString &id, const PortfolioTransactionInput &input, const QDateTime &now) {
  Json &list = dashboard["transactions"];
  for (Json &t : list) {
    if (ledgerText(t["id"]) != id) continue;
    // Copied before `t` is overwritten, since the old side, units and price are needed for both
    // the reversal and the difference below.
    const PortfolioTransactionInput old = inputOf(t);
    applyToHoldings(dashboard, old, -1);
    t = transactionJson(id, input);
    applyToHoldings(dashboard, input, 1);
    const double was = old.units * old.pricePerUnit * (old.side.toUpper() == QLatin1String("BUY") ? 1 : -1);
    const double is = input.units * input.pricePerUnit * (input.side == QLatin1String("BUY") ? 1 : -1);
    // Passes only the difference: changing a buy of 10 at 100 into 12 at 100 raises the invested
    // capital by 200.
    recompute(dashboard, now, is - was);
    return true;
  }
  return false;
}

bool removePortfolioTransaction(Json &dashboard, const QString &id, const QDateTime &now) {
  Json &list = dashboard["transactions"];
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (ledgerText((*it)["id"]) != id) continue;
    // Copied out first because the erase destroys the entry and invalidates the iterator; the loop
    // never continues past it.
    const PortfolioTransactionInput old = inputOf(*it);
    list.erase(it);
    applyToHoldings(dashboard, old, -1);
    const double was = old.units * old.pricePerUnit * (old.side.toUpper() == QLatin1String("BUY") ? 1 : -1);
    recompute(dashboard, now, -was);
    return true;
  }
  return false;
}

// Checks each row with the same rules as a single transaction and returns a report on the rows. A
// dry run gives the report without changing the dashboard or `nextId`.
Json importPortfolioCsv(Json &dashboard, const QString &csv, bool dryRun, const QDateTime &now, int &nextId) {
  // "\r\n" is tried first so that a Windows line ending counts as one break; otherwise the
  // reported line numbers would drift.
  QStringList lines = csv.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
  QStringList columns{QStringLiteral("ticker"), QStringLiteral("side"), QStringLiteral("units"), QStringLiteral("price"),
                      QStringLiteral("date")};
  int first = 0;
  // The first non-blank line names the columns when it holds "ticker".
  while (first < lines.size() && lines[first].trimmed().isEmpty()) ++first;
  // Without a heading line the default names stand, so cells are read by position as ticker, side,
  // units, price and date.
  if (first < lines.size() && lines[first].toLower().contains(QLatin1String("ticker"))) {
    columns.clear();
    for (const QString &c : lines[first].split(QLatin1Char(','))) columns << c.trimmed().toLower();
    ++first;
  }
  // Returns the trimmed cell of the first listed name that the columns contain and the row
  // reaches, or empty text. The names are in lower case because the headings were lowered:
  // "pricePerUnit" is found as "priceperunit".
  const auto column = [&columns](const QStringList &cells, std::initializer_list<const char *> names) -> QString {
    for (const char *name : names) {
      const qsizetype i = columns.indexOf(QString::fromLatin1(name));
      if (i >= 0 && i < cells.size()) return cells[i].trimmed();
    }
    return {};
  };
  Json rows = Json::array();
  std::vector<PortfolioTransactionInput> good;
  int accepted = 0, rejected = 0;
  for (int i = first; i < lines.size(); ++i) {
    if (lines[i].trimmed().isEmpty()) continue;
    const QStringList cells = lines[i].split(QLatin1Char(','));
    // A fund the demo lists imports as an ETF, anything else as a stock.
    const QString assetType = QString::fromStdString(ledgerNamed(dashboard, column(cells, {"ticker", "symbol"}).trimmed()).value("assetType", "STOCK"));
    Json body{{"ticker", column(cells, {"ticker", "symbol"}).toStdString()},
              {"side", column(cells, {"side", "action", "type"}).toStdString()},
              {"assetType", assetType.toStdString()}};
    const QString unitsText = column(cells, {"units", "quantity", "shares"});
    const QString priceText = column(cells, {"price", "priceperunit", "price_per_unit"});
    bool unitsOk = false, priceOk = false;
    const double units = unitsText.toDouble(&unitsOk);
    const double price = priceText.toDouble(&priceOk);
    // Text that is not a number becomes null, so readPortfolioTransaction refuses the row with its
    // usual message instead of taking it as 0.
    body["units"] = unitsOk ? Json(units) : Json(nullptr);
    body["pricePerUnit"] = priceOk ? Json(price) : Json(nullptr);
    const QString date = column(cells, {"date", "executedat", "executed_at"});
    if (!date.isEmpty()) {
      const QDate day = QDate::fromString(date, Qt::ISODate);
      // A readable day is placed at noon UTC. Other text is passed on unchanged for
      // readPortfolioTransaction to judge, and an empty cell leaves the key out, which means now.
      body["executedAt"] = day.isValid() ? ledgerIso(QDateTime(day, QTime(12, 0), Qt::UTC)) : date.toStdString();
    }
    PortfolioTransactionInput input;
    std::optional<QString> problem;
    // The date is optional, so four cells are enough.
    if (cells.size() < 4) problem = QStringLiteral("Expected ticker, side, units and price");
    else problem = readPortfolioTransaction(body, now, input);
    Json row{{"lineNumber", i + 1},
             {"ticker", column(cells, {"ticker", "symbol"}).toUpper().toStdString()},
             {"assetType", assetType.toStdString()},
             {"side", problem ? (body["side"].get<std::string>().empty() ? Json(nullptr) : body["side"]) : Json(input.side.toStdString())},
             {"units", unitsOk ? Json(units) : Json(nullptr)},
             {"pricePerUnit", priceOk ? Json(price) : Json(nullptr)},
             {"fees", nullptr},
             {"executedAt", problem ? Json(nullptr) : Json(ledgerIso(input.executedAt))},
             {"status", problem ? "error" : "ready"}};
    if (problem) {
      row["message"] = problem->toStdString();
      ++rejected;
    } else {
      good.push_back(input);
      ++accepted;
    }
    rows.push_back(row);
  }
  int imported = 0;
  // All or nothing: one rejected row keeps the whole file out, and the good rows stay "ready".
  if (!dryRun && rejected == 0 && accepted > 0) {
    // Rows are applied in file order, which matters because a sale only affects a ticker already
    // held. Ids are used up only here, so `nextId` moves by the number of rows imported.
    for (const PortfolioTransactionInput &input : good) addPortfolioTransaction(dashboard, QStringLiteral("csv-%1").arg(nextId++), input, now);
    for (Json &row : rows) row["status"] = "imported";
    imported = accepted;
  }
  Json detected = Json::array();
  for (const QString &c : columns) detected.push_back(c.toStdString());
  return Json{{"dryRun", dryRun},
              {"detectedColumns", detected},
              {"totalRows", accepted + rejected},
              {"acceptedRows", accepted},
              {"rejectedRows", rejected},
              {"importedRows", imported},
              {"rows", rows}};
}

}  // namespace tarvolo::demo
