/*
 * Builds activity data in two ways: some functions invent records from a seed, and others reduce
 * lists of trades to JSON documents. The generators create their own random engine per call and
 * draw from it in a fixed order, so adding, removing or reordering a draw changes the values after
 * it. The profile functions total trades per ticker and pass the sums to shared summary and
 * holdings builders, while both trend functions supply small lambdas to one bucketing template.
 * Nothing is kept between calls, and times are worked out from the now argument or the records'
 * own dates.
 */
#include "generators/activity_generators.h"

#include "generators/generator_random.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>
#include <tuple>

namespace tarvolo::demo {

namespace {

// Picked by index modulo the array's size, so entries can be added or removed without touching the
// loops that use it.
constexpr std::array<const char *, 6> kActivityTickers{"AAPL", "MSFT", "NVDA", "AMZN", "TSLA", "AMD"};

// Per-ticker position estimate of an actor from their trades.
struct ActorPosition {
  // Filled for insider trades; congressional trades carry no share count into it, so their
  // holdings report 0.
  std::int64_t shares = 0;
  double net = 0;
};

// The map yields tickers in sorted order. The value member is the size of the net amount as a
// whole-number string, while netValue keeps the sign: a net of -1500.6 gives "1501" beside a
// negative netValue. A ticker whose trades cancel out is still listed.
Json actorHoldings(const std::map<QString, ActorPosition> &positions, const DateTime &asOf, const char *method) {
  Json holdings = Json::array();
  for (const auto &[ticker, p] : positions) {
    holdings.push_back(Json{{"ticker", ticker.toStdString()},
                            {"shares", p.shares},
                            {"value", std::to_string(static_cast<std::int64_t>(std::llround(std::fabs(p.net))))},
                            {"netValue", gen::cents(p.net)},
                            {"asOf", asOf.toIso8601()},
                            {"method", method}});
  }
  return holdings;
}

Json actorSummary(std::int64_t buys, std::int64_t sells, double net, double total, std::size_t tickers) {
  return Json{{"totalBuys", buys},
              {"totalSells", sells},
              {"netValue", gen::cents(net)},
              {"totalValue", gen::cents(total)},
              {"uniqueTickers", static_cast<std::int64_t>(tickers)}};
}

// A type that is neither a purchase nor a sale fails both this test and the next one. Such a trade
// changes no count and no net, but its amount still enters the total and its ticker still gets a
// holding.
bool congressionalBuy(CongressionalTransactionType t) {
  return t == CongressionalTransactionType::purchase || t == CongressionalTransactionType::purchasePartial;
}
bool congressionalSell(CongressionalTransactionType t) {
  return t == CongressionalTransactionType::sale || t == CongressionalTransactionType::salePartial;
}

}  // namespace

std::vector<SharedTrade> generateSharedTrades(std::uint64_t seed, const std::vector<Trade> &trades, const DateTime &now) {
  std::mt19937 random = gen::seededRandom(seed, 101);
  std::vector<SharedTrade> out;
  for (std::size_t n = 0; n < trades.size(); ++n) {
    const Trade &t = trades[n];
    SharedTrade s;
    s.id = gen::indexedId("shared", seed, static_cast<int>(n));
    // At least a minute and at most 20 days before now, so a shared trade is never dated in the
    // future.
    s.createdAt = now.addSeconds(-gen::uniformInt(random, 60, 86400 * 20));
    s.updatedAt = s.createdAt;
    s.userId = t.userId;
    s.ticker = t.ticker;
    s.strategy = t.strategyType.value_or(QStringLiteral("custom"));
    s.tradeData = t.toJson();
    s.isPublic = gen::uniformInt(random, 0, 3) > 0;
    out.push_back(std::move(s));
  }
  return out;
}

std::vector<TradeLog> generateTradeLog(std::uint64_t seed, const QString &userId, const QStringList &tickers, int count,
                                       const DateTime &now) {
  std::mt19937 random = gen::seededRandom(seed, 102);
  static const std::array<const char *, 4> kActions{"BUY", "SELL", "BUY_TO_OPEN", "SELL_TO_CLOSE"};
  std::vector<TradeLog> out;
  std::int64_t minutesAgo = 0;
  for (int n = 0; n < count; ++n) {
    // The gaps of 30 minutes to 3 days add up, which makes the log run from newest to oldest. Gaps
    // of 100 and then 50 minutes place the entries 100 and 150 minutes before now.
    minutesAgo += gen::uniformInt(random, 30, 60 * 24 * 3);
    TradeLog e;
    e.id = gen::indexedId("log", seed, n);
    e.executedAt = now.addSeconds(-minutesAgo * 60);
    e.createdAt = e.executedAt;
    e.updatedAt = e.executedAt;
    e.userId = userId;
    // The empty check also protects the modulo in the other branch from dividing by zero.
    e.ticker = tickers.isEmpty() ? QString::fromLatin1(kActivityTickers[static_cast<std::size_t>(n) % kActivityTickers.size()])
                                 : tickers[n % tickers.size()];
    e.action = QString::fromLatin1(kActions[static_cast<std::size_t>(gen::uniformInt(random, 0, 3))]);
    // The underscore is what tells option actions such as BUY_TO_OPEN from plain BUY and SELL.
    // Quantity, price range, multiplier and commission below all depend on it, so a new action
    // name has to follow this pattern.
    const bool option = e.action.contains(QLatin1Char('_'));
    e.quantity = option ? gen::uniformInt(random, 1, 10) : gen::uniformInt(random, 1, 40) * 5;
    e.price = gen::cents(option ? gen::uniform(random, 0.5, 12.0) : gen::uniform(random, 20.0, 500.0));
    // An option price is per share and a contract covers 100 shares, so 3 contracts at 2.50 total
    // 750, while 3 shares at 2.50 would total 7.50.
    e.totalValue = gen::cents(e.price * static_cast<double>(e.quantity) * (option ? 100.0 : 1.0));
    // When the draw is 0 the commission stays unset, which differs from the explicit 0.0 of a
    // stock trade. Three contracts cost 1.95.
    if (gen::uniformInt(random, 0, 2) > 0) e.commission = option ? gen::cents(0.65 * static_cast<double>(e.quantity)) : 0.0;
    if (gen::uniformInt(random, 0, 3) == 0) e.notes = QStringLiteral("Entered on the pullback.");
    out.push_back(std::move(e));
  }
  return out;
}

// Expects the trades of a single person, since the identity members come from the first record
// while the sums cover the whole list.
Json congressionalActorProfile(const std::vector<CongressionalTrading> &trades) {
  std::map<QString, ActorPosition> positions;
  std::int64_t buys = 0, sells = 0;
  double net = 0, total = 0;
  DateTime asOf;
  for (const CongressionalTrading &t : trades) {
    // A trade without an amount still counts as a buy or sell but moves no money.
    const double amount = t.amount.value_or(0.0);
    ActorPosition &p = positions[t.ticker];
    if (congressionalBuy(t.transactionType)) {
      ++buys;
      net += amount;
      p.net += amount;
    } else if (congressionalSell(t.transactionType)) {
      ++sells;
      net -= amount;
      p.net -= amount;
    }
    total += amount;
    // Ends as the latest disclosure date, which every holding then carries. With no trades there
    // are no holdings, so the initial value is not written out.
    if (t.disclosureDate.isAfter(asOf)) asOf = t.disclosureDate;
  }
  Json profile = Json::object();
  // Calling front() on an empty vector is undefined. An empty list therefore gives a profile with
  // summary and holdings but no identity members.
  if (!trades.empty()) {
    const CongressionalTrading &who = trades.front();
    profile["displayName"] = who.fullName().toStdString();
    profile["title"] = who.office ? Json(who.office->toStdString()) : Json(nullptr);
    profile["chamber"] = congressionalChamberName(who.chamber).toStdString();
    profile["party"] = who.party ? Json(politicalPartyName(*who.party).toStdString()) : Json(nullptr);
    profile["state"] = who.state ? Json(who.state->toStdString()) : Json(nullptr);
  }
  profile["summary"] = actorSummary(buys, sells, net, total, positions.size());
  profile["holdings"] = actorHoldings(positions, asOf, "disclosed ranges");
  return profile;
}

// Counts follow the transaction code, but the net follows the sign of the shares. A record with
// another code therefore changes the net without raising either count.
Json insiderActorProfile(const std::vector<InsiderTrading> &trades) {
  std::map<QString, ActorPosition> positions;
  std::int64_t buys = 0, sells = 0;
  double net = 0, total = 0;
  DateTime asOf;
  for (const InsiderTrading &t : trades) {
    const double value = t.value.value_or(0.0);
    ActorPosition &p = positions[t.ticker];
    if (t.transactionCode == TransactionCode::purchase) ++buys;
    if (t.transactionCode == TransactionCode::sale) ++sells;
    // A reported holding replaces the running figure, and without one the trade's signed shares
    // are added to it. A reported 1000 followed by an unreported -200 gives 800, so the order of
    // the list matters.
    p.shares = t.sharesOwned.value_or(p.shares + t.shares);
    p.net += t.shares < 0 ? -value : value;
    net += t.shares < 0 ? -value : value;
    total += value;
    if (t.reportedDate.isAfter(asOf)) asOf = t.reportedDate;
  }
  Json profile = Json::object();
  if (!trades.empty()) {
    profile["displayName"] = trades.front().insiderName.toStdString();
    profile["title"] = trades.front().insiderTitle ? Json(trades.front().insiderTitle->toStdString()) : Json(nullptr);
    // The remainder is padded to seven digits behind three zeros, giving ten characters: 12345
    // becomes 0000012345. Two names with the same remainder get the same value.
    profile["cik"] = QStringLiteral("000%1").arg(qHash(trades.front().insiderName) % 10000000, 7, 10, QLatin1Char('0')).toStdString();
  }
  profile["summary"] = actorSummary(buys, sells, net, total, positions.size());
  profile["holdings"] = actorHoldings(positions, asOf, "reported holdings");
  return profile;
}

namespace {

// Buckets of `periodDays` days ending at `now`, oldest first.
template <class Rec, class DateOf, class Classify>
Json trendDocument(const QString &ticker, const std::vector<Rec> &trades, int periodDays, int windowDays, const DateTime &now,
                   DateOf dateOf, Classify classify, const char *netKey) {
  // Keeps the divisions by periodDays below from dividing by zero.
  periodDays = std::max(1, periodDays);
  struct Bucket {
    std::int64_t buys = 0, sells = 0;
    double net = 0;
  };
  std::map<std::int64_t, Bucket> buckets;  // periods back from now
  std::int64_t buys = 0, sells = 0;
  double net = 0;
  // A window of 90 days in periods of 30 prepares 3 buckets, and a window shorter than one period
  // still prepares 1. Without a window none are prepared, so periods without trades are absent
  // from the series.
  const std::int64_t periods = windowDays > 0 ? std::max<std::int64_t>(1, windowDays / periodDays) : 0;
  // Indexing inserts a zeroed bucket, so quiet periods inside the window still appear.
  for (std::int64_t p = 0; p < periods; ++p) buckets[p];
  for (const Rec &t : trades) {
    // Whole spans of 24 hours back from now, not calendar days; the division drops the remainder.
    const std::int64_t daysAgo = (now.microsecondsSinceEpoch() - dateOf(t).microsecondsSinceEpoch()) / 86'400'000'000LL;
    if (windowDays > 0 && daysAgo >= windowDays) continue;
    // A trade dated after now lands in the newest bucket. A bucket can also be created here: with
    // a window of 100 and periods of 30, a trade 95 days old opens bucket 3 beyond the 3 prepared.
    Bucket &b = buckets[std::max<std::int64_t>(0, daysAgo) / periodDays];
    const auto [isBuy, isSell, amount] = classify(t);
    if (isBuy) ++b.buys, ++buys, b.net += amount, net += amount;
    if (isSell) ++b.sells, ++sells, b.net -= amount, net -= amount;
  }
  Json series = Json::array();
  // Keys count backwards from now, so walking the map in reverse puts the oldest period first.
  for (auto it = buckets.rbegin(); it != buckets.rend(); ++it) {
    // The date marks the recent edge of the period: bucket 2 of 30-day periods holds trades 60 to
    // 89 days old and is dated from 60 days back.
    series.push_back(Json{{"date", gen::utcMidnightBefore(now, static_cast<int>(it->first * periodDays)).toIso8601()},
                          {"buys", it->second.buys},
                          {"sells", it->second.sells},
                          {netKey, gen::cents(it->second.net)}});
  }
  // The ratio is null when there are no sells, which avoids a division by zero; 3 buys and 2 sells
  // give 1.5.
  return Json{{"ticker", ticker.toStdString()},
              {"periodDays", periodDays},
              {"totalBuys", buys},
              {"totalSells", sells},
              {"buySellRatio", sells > 0 ? Json(gen::round4(static_cast<double>(buys) / static_cast<double>(sells))) : Json(nullptr)},
              {netKey, gen::cents(net)},
              {"series", series}};
}

}  // namespace

Json congressionalTrend(const QString &ticker, const std::vector<CongressionalTrading> &trades, int periodDays,
                        const DateTime &now, int windowDays) {
  return trendDocument(
      ticker, trades, periodDays, windowDays, now, [](const CongressionalTrading &t) { return t.transactionDate; },
      [](const CongressionalTrading &t) {
        return std::tuple(congressionalBuy(t.transactionType), congressionalSell(t.transactionType), t.amount.value_or(0.0));
      },
      "netAmount");
}

Json insiderTrend(const QString &ticker, const std::vector<InsiderTrading> &trades, int periodDays, const DateTime &now,
                  int windowDays) {
  // Direction comes from the transaction code here, so records with other codes add nothing to the
  // series, unlike in insiderActorProfile.
  return trendDocument(
      ticker, trades, periodDays, windowDays, now, [](const InsiderTrading &t) { return t.transactionDate; },
      [](const InsiderTrading &t) {
        return std::tuple(t.transactionCode == TransactionCode::purchase, t.transactionCode == TransactionCode::sale,
                          t.value.value_or(0.0));
      },
      "netValue");
}

Json tradingRatioSeries(std::uint64_t seed, const QString &ticker, int days, const DateTime &now) {
  std::mt19937 random = gen::seededRandom(seed, 103);
  Json series = Json::array();
  double ratio = gen::uniform(random, 0.3, 0.7);
  for (int d = days - 1; d >= 0; --d) {
    // Each day moves from the unrounded previous value, and the clamp keeps the walk inside 0 to
    // 1: 0.98 plus 0.05 becomes 1.0, and the next day starts from there.
    ratio = std::clamp(ratio + gen::uniform(random, -0.06, 0.06), 0.0, 1.0);
    series.push_back(Json{{"date", gen::utcMidnightBefore(now, d).toIso8601()}, {"ratio", gen::round4(ratio)}});
  }
  return Json{{"ticker", ticker.toStdString()}, {"series", series}};
}

// Trades with other codes are ignored, and a missing value adds zero.
Json tradingSummary(const std::vector<InsiderTrading> &trades) {
  double buying = 0, selling = 0;
  for (const InsiderTrading &t : trades) {
    if (t.transactionCode == TransactionCode::purchase) buying += t.value.value_or(0.0);
    if (t.transactionCode == TransactionCode::sale) selling += t.value.value_or(0.0);
  }
  return Json{{"totalBuying", gen::cents(buying)}, {"totalSelling", gen::cents(selling)}, {"netValue", gen::cents(buying - selling)}};
}

std::vector<Correlation> generateCorrelations(std::uint64_t seed, const QString &ticker, int count, const DateTime &now) {
  std::mt19937 random = gen::seededRandom(seed, 104);
  static const std::array<const char *, 3> kStrategies{"close_spearman", "close_pearson", "ohlc_spearman"};
  std::vector<Correlation> out;
  double beta = gen::uniform(random, 0.9, 0.98);
  for (int n = 0; n < count; ++n) {
    Correlation c;
    c.symbol = ticker;
    c.second_ticker = QString::fromLatin1(kActivityTickers[static_cast<std::size_t>(n) % kActivityTickers.size()]);
    c.length = 30;
    // Ending at least 60 days back keeps the target date, 20 days later, at least 40 days in the
    // past.
    c.end_date = gen::utcMidnightBefore(now, gen::uniformInt(random, 60, 3000));
    c.start_date = c.end_date.addDays(-c.length);
    c.target_date = c.end_date.addDays(20);
    // Built from the symbols and target date, so those must be set first.
    c.id = QStringLiteral("%1_%2_%3").arg(c.symbol, c.second_ticker, c.target_date.toIso8601String());
    c.createdAt = gen::utcMidnightBefore(now, 0);
    c.updatedAt = c.createdAt;
    c.strategy = QString::fromLatin1(kStrategies[static_cast<std::size_t>(n) % kStrategies.size()]);
    c.index = n;
    c.beta = gen::round4(beta);
    c.ohlc_beta = gen::round4(beta * gen::uniform(random, 0.9, 1.0));
    c.ta_beta = gen::round4(beta * gen::uniform(random, 0.8, 1.0));
    c.abs_beta = std::fabs(c.beta);
    c.abs_ohlc_beta = std::fabs(c.ohlc_beta);
    c.abs_ta_beta = std::fabs(c.ta_beta);
    c.trend_real = gen::uniformInt(random, -1, 1);
    c.trend_predicted = gen::round4(gen::uniform(random, -1.0, 1.0));
    c.prediction_growth_percent = gen::round4(gen::uniform(random, -8.0, 12.0));
    // The upside starts from the growth or from zero, whichever is higher, so it exceeds the
    // growth by at least about 1: growth of 5 gives 6 to 11, growth of -3 gives 1 to 6.
    c.prediction_top_upside_percent = gen::round4(std::max(0.0, c.prediction_growth_percent) + gen::uniform(random, 1.0, 6.0));
    c.prediction_top_downside_percent = gen::round4(-gen::uniform(random, 1.0, 6.0));
    c.pred_trix = gen::round4(gen::uniform(random, -0.5, 0.5));
    // Zero growth counts as bearish, so exactly one of the two flags is set.
    c.prediction_bullish = c.prediction_growth_percent > 0;
    c.prediction_bearish = !c.prediction_bullish;
    c.bull_trend = c.prediction_bullish ? 1 : 0;
    c.bear_trend = c.prediction_bearish ? 1 : 0;
    c.points_bull = gen::uniformInt(random, 0, 10);
    c.points_bear = gen::uniformInt(random, 0, 10);
    c.predictions_beta = gen::uniformInt(random, 0, 5);
    // The draw is skipped when the first condition is false. Since the flags are opposites, one
    // draw is made across this line and the next.
    c.new_trend_bull = c.prediction_bullish && gen::uniformInt(random, 0, 2) == 0;
    c.new_trend_bear = c.prediction_bearish && gen::uniformInt(random, 0, 2) == 0;
    out.push_back(std::move(c));
    // Shrinks beta for the next record, so the list comes out strongest first: 0.95 times 0.98
    // leaves 0.931.
    beta *= gen::uniform(random, 0.97, 0.995);
  }
  return out;
}

// One follow per entry of followingIds, in the same order; repeated ids are kept and an empty list
// gives an empty result.
std::vector<UserFollow> generateFollows(std::uint64_t seed, const QString &followerId, const QStringList &followingIds,
                                        const DateTime &now) {
  std::mt19937 random = gen::seededRandom(seed, 105);
  std::vector<UserFollow> out;
  for (int n = 0; n < followingIds.size(); ++n) {
    UserFollow f;
    f.id = gen::indexedId("follow", seed, n);
    f.followerId = followerId;
    f.followingId = followingIds[n];
    f.createdAt = now.addSeconds(-gen::uniformInt(random, 3600, 86400 * 200));
    out.push_back(std::move(f));
  }
  return out;
}

}  // namespace tarvolo::demo
