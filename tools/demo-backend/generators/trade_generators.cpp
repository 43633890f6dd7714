/*
 * Generates the demo records for single users and tickers: trades, disclosures, holders, analyst
 * data, a DCF analysis and posts. Each generator that draws seeds its own engine with its own
 * stream number, and with the ticker where there is one, so a change to one doesn't disturb the
 * others. Inside a generator the order of draws is part of the result, which is why several values
 * are drawn before it is known whether they are needed. generateDcfSensitivity draws nothing and
 * works from a finished analysis, and generatePosts calls generateTrades for the trades it
 * attaches.
 */
#include "generators/trade_generators.h"

#include "generators/generator_random.h"
#include "generators/known_companies.h"

#include <QDateTime>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

namespace tarvolo::demo {

namespace {

// Both ends of the draw are included, hence N - 1. Listing a value twice in the array doubles its
// chance, which several callers use as a weight.
template <class T, std::size_t N>
const T &pick(std::mt19937 &random, const std::array<T, N> &items) {
  return items[static_cast<std::size_t>(gen::uniformInt(random, 0, static_cast<int>(N) - 1))];
}

// The third Friday-like expiry: whole weeks ahead of `now`, at 20:00 UTC.
DateTime expiryWeeksAhead(const DateTime &now, int weeks) {
  // Only the time of day is replaced and whole weeks are added, so the expiry falls on the same
  // weekday as the date passed in.
  DateTimeFields f = now.toUtc().fields();
  f.hour = 20;
  f.minute = f.second = f.microsecond = 0;
  return DateTime::fromUtcFields(f).addDays(static_cast<std::int64_t>(weeks) * 7);
}

constexpr std::array<const char *, 8> kDefaultTickers{"AAPL", "MSFT", "NVDA", "AMZN", "TSLA", "META", "GOOGL", "AMD"};

// The price a generator works from: the one given, else a well-known
// company's, else one drawn in [low, high). The draw is made either way, so
// the rest of the sequence does not depend on which one served.
double pricedNear(std::mt19937 &random, const QString &ticker, std::optional<double> given, double low, double high) {
  const double drawn = gen::uniform(random, low, high);
  // A given price of zero or less counts as not given. Callers divide by the result, so it has to
  // be positive.
  if (given && *given > 0) return *given;
  if (const std::optional<double> known = knownCompanyPrice(ticker)) return *known;
  return drawn;
}

// ---- trades ------------------------------------------------------------------

enum class Shape { Stock, LongCall, ShortPut, BullPutSpread, IronCondor };

// Ties the enum value that steers the switch in generateTrades to the two texts stored on the
// trade.
struct ShapeInfo {
  Shape shape;
  const char *strategyType;
  const char *strategyName;
};
constexpr std::array<ShapeInfo, 5> kShapes{{
    {Shape::Stock, "STOCK", "Stock"},
    {Shape::LongCall, "LONG_CALL", "Long Call"},
    {Shape::ShortPut, "SHORT_PUT", "Short Naked Put"},
    {Shape::BullPutSpread, "BULL_PUT_SPREAD", "Bull Put Spread"},
    {Shape::IronCondor, "IRON_CONDOR", "Iron Condor"},
}};

// A quoted contract near `strike`, consistent with the price and expiry.
Option quote(std::mt19937 &random, const QString &ticker, bool call, double strike, double price, const DateTime &expiry,
             const DateTime &now, double premium) {
  Option o;
  // Whole seconds, used both as the expiration and inside the option id.
  const std::int64_t expirySeconds = expiry.microsecondsSinceEpoch() / 1000000;
  o.expiration = expirySeconds;
  o.strike = strike;
  o.side = call ? QStringLiteral("call") : QStringLiteral("put");
  // Ticker, expiry seconds, side and strike with one decimal, such as XYZ-1700000000-put-167.5.
  // One decimal is enough because strikeNear steps by 1, 2.5 or 5.
  o.optionId = QStringLiteral("%1-%2-%3-%4").arg(ticker).arg(expirySeconds).arg(o.side).arg(strike, 0, 'f', 1);
  // Counted from now and not from the entry, so a contract past its expiry by a day or more gets a
  // negative number. The division drops part days: 36 hours ahead is 1.
  o.dte = (expiry.microsecondsSinceEpoch() - now.microsecondsSinceEpoch()) / 86'400'000'000LL;
  // Four percent of the premium but at least a cent. A premium of 2.50 gives a spread of 0.10, a
  // bid of 2.45 and an ask of 2.55.
  const double spread = std::max(0.01, gen::cents(premium * 0.04));
  o.mid = premium;
  o.bid = gen::cents(premium - spread / 2);
  o.ask = gen::cents(premium + spread / 2);
  o.last = gen::cents(premium + gen::uniform(random, -spread, spread));
  o.volume = gen::uniformInt(random, 10, 5000);
  o.openInterest = gen::uniformInt(random, 100, 40000);
  o.iv = gen::round4(gen::uniform(random, 0.2, 0.7));
  const double moneyness = (price - strike) / price;
  const double callDelta = std::clamp(0.5 + moneyness * 3.0, 0.03, 0.97);
  o.delta = gen::round4(call ? callDelta : callDelta - 1.0);
  o.gamma = gen::round4(gen::uniform(random, 0.005, 0.06));
  o.theta = gen::round4(-gen::uniform(random, 0.01, 0.25));
  o.vega = gen::round4(gen::uniform(random, 0.02, 0.4));
  o.rho = gen::round4(gen::uniform(random, -0.1, 0.1));
  o.underlyingPrice = price;
  const double intrinsic = std::max(0.0, call ? price - strike : strike - price);
  o.intrinsicValue = gen::cents(intrinsic);
  // The premium isn't built from the intrinsic value and can be smaller than it, so the difference
  // is floored at zero.
  o.extrinsicValue = gen::cents(std::max(0.0, premium - intrinsic));
  o.inTheMoney = intrinsic > 0;
  o.bidSize = gen::uniformInt(random, 1, 200);
  o.askSize = gen::uniformInt(random, 1, 200);
  return o;
}

// Builds one leg with its quote. One premium serves as leg premium, fill price and quote mid, so
// the three agree, and the quote is drawn after the premium because it needs it.
TradeLegV2 optionLeg(std::mt19937 &random, const QString &id, const QString &ticker, LegAction action, bool call,
                     double strike, double price, const DateTime &expiry, const DateTime &now, const DateTime &entry,
                     std::int64_t quantity) {
  const double distance = std::abs(price - strike) / price;
  // About 3.5% of the price at the money, falling with the distance to the strike. Price 100 and
  // strike 105 give 100 * (0.035 - 0.0125) = 2.25 plus up to 0.40. Past a distance of 14% the
  // first term turns negative, and the floor of 0.05 keeps the premium positive.
  const double premium = gen::cents(std::max(0.05, price * (0.035 - distance * 0.25) + gen::uniform(random, 0.0, 0.4)));
  TradeLegV2 leg;
  leg.id = id;
  leg.action = action;
  leg.quantity = quantity;
  leg.optionType = call ? QStringLiteral("CALL") : QStringLiteral("PUT");
  leg.strike = strike;
  leg.expiration = expiry;
  leg.premium = premium;
  leg.fillPrice = premium;
  leg.fillTime = entry;
  leg.option = quote(random, ticker, call, strike, price, expiry, now, premium);
  leg.optionId = leg.option->optionId;
  return leg;
}

// Moves the price by the offset and rounds to the strike step of its price class. For a price of
// 182 and an offset of 0.05, 191.1 / 2.5 = 76.44 rounds to 76, which gives 190.
double strikeNear(double price, double offset) {
  const double step = price < 50 ? 1.0 : price < 200 ? 2.5 : 5.0;
  return std::round(price * (1.0 + offset) / step) * step;
}

}  // namespace

// Each trade is put together in order: shape, price and dates, then the legs and figures of the
// shape, then the outcome. The later steps read what the earlier ones set. userId is only written
// to the records and doesn't feed the seed.
std::vector<Trade> generateTrades(std::uint64_t seed, const QString &userId, const QStringList &tickers, int count,
                                  const DateTime &now) {
  std::mt19937 random = gen::seededRandom(seed, 1);
  std::vector<Trade> trades;
  // A negative count would turn into a huge size in the cast. The loop below already does nothing
  // for it.
  trades.reserve(static_cast<std::size_t>(std::max(0, count)));
  for (int n = 0; n < count; ++n) {
    const QString ticker =
        tickers.isEmpty() ? QString::fromLatin1(kDefaultTickers[static_cast<std::size_t>(n) % kDefaultTickers.size()])
                          : tickers[n % tickers.size()];
    const ShapeInfo &info = pick(random, kShapes);
    // Near the company's price when it is a well-known one.
    const double price = gen::cents(pricedNear(random, ticker, std::nullopt, 20.0, 600.0));
    const int ageDays = gen::uniformInt(random, 1, 120);
    // Between 14:30 and 20:00 UTC on the entry day, which is inside the hours of the US stock
    // market in both summer and winter time.
    const DateTime entry = gen::utcMidnightBefore(now, ageDays).addSeconds(gen::uniformInt(random, 14 * 3600 + 1800, 20 * 3600));
    // Counted from the entry and not from now, so older trades can already be past it: entered 100
    // days ago with four weeks to run, the contract expired 72 days ago.
    const DateTime expiry = expiryWeeksAhead(entry, gen::uniformInt(random, 2, 9));
    const QString id = gen::indexedId("trade", seed, n);

    Trade t;
    t.id = id;
    t.createdAt = entry;
    t.updatedAt = entry.addSeconds(gen::uniformInt(random, 0, 86400 * 3));
    t.userId = userId;
    t.ticker = ticker;
    t.privacy = gen::chance(random, 0.7) ? TradePrivacy::PUBLIC : TradePrivacy::PRIVATE;
    t.entryDate = entry;
    t.strategyType = QString::fromLatin1(info.strategyType);
    t.strategyName = QString::fromLatin1(info.strategyName);
    t.underlyingPriceAtEntry = price;
    t.impliedVolatilityAtEntry = gen::round4(gen::uniform(random, 0.2, 0.7));
    t.entryCommission = info.shape == Shape::Stock ? 0.0 : gen::cents(0.65 * (info.shape == Shape::IronCondor ? 4 : 1));
    t.entryFees = 0.0;
    const QString legId = id + QStringLiteral("-leg-");

    switch (info.shape) {
      case Shape::Stock: {
        t.type = TradeType::STOCK;
        TradeLegV2 leg;
        leg.id = legId + QLatin1Char('0');
        leg.action = LegAction::BUY;
        // Round lots of ten, from 10 to 200 shares.
        leg.quantity = gen::uniformInt(random, 1, 20) * 10;
        leg.fillPrice = price;
        leg.fillTime = entry;
        t.legs.push_back(leg);
        t.quantity = leg.quantity;
        t.entryPrice = price;
        t.breakEvenPrice = price;
        t.positionSize = gen::cents(price * static_cast<double>(leg.quantity));
        break;
      }
      case Shape::LongCall: {
        t.type = TradeType::OPTION;
        t.legs.push_back(optionLeg(random, legId + QLatin1Char('0'), ticker, LegAction::BUY, true, strikeNear(price, 0.05),
                                   price, expiry, now, entry, gen::uniformInt(random, 1, 5)));
        // The reference points into t.legs, so no leg may be added while it is in use.
        const TradeLegV2 &leg = t.legs.front();
        t.entryPrice = *leg.premium;
        // The price must pass the strike by the premium paid: strike 190 and premium 4.20 break
        // even at 194.20.
        t.breakEvenPrice = gen::cents(*leg.strike + *leg.premium);
        // Per share, as the record holds it (the app shows it times 100).
        t.maxLoss = *leg.premium;
        t.profitToDebitRatio = gen::round4(gen::uniform(random, 0.5, 4.0));
        t.targetPriceMovePercentileUp = gen::round4(gen::uniform(random, 20, 90));
        break;
      }
      case Shape::ShortPut: {
        t.type = TradeType::OPTION;
        t.legs.push_back(optionLeg(random, legId + QLatin1Char('0'), ticker, LegAction::SELL, false, strikeNear(price, -0.08),
                                   price, expiry, now, entry, gen::uniformInt(random, 1, 3)));
        const TradeLegV2 &leg = t.legs.front();
        t.entryPrice = *leg.premium;
        // A seller can let the price fall below the strike by the premium received: strike 167.5
        // and premium 3.00 break even at 164.50.
        t.breakEvenPrice = gen::cents(*leg.strike - *leg.premium);
        t.maxProfit = *leg.premium;
        // The margin is in dollars for the whole position.
        t.marginRequirement = gen::cents(*leg.strike * 100.0 * 0.2 * static_cast<double>(leg.quantity));
        // The premium is per share, so it is multiplied by 100 and the quantity to match the
        // margin. Two contracts at strike 167.5 and premium 3.00 need 6700 against 600 received, a
        // ratio of 11.1667.
        t.marginToPremiumRatio = gen::round4(*t.marginRequirement / (*t.maxProfit * 100.0 * static_cast<double>(leg.quantity)));
        t.targetPriceMovePercentileDown = gen::round4(gen::uniform(random, 20, 90));
        break;
      }
      case Shape::BullPutSpread: {
        t.type = TradeType::MULTI_LEG;
        const std::int64_t qty = gen::uniformInt(random, 1, 5);
        // The put sold lies nearer the price than the put bought. At a price of 100 the strikes
        // are 95 and 87.5, a width of 7.5.
        const double shortStrike = strikeNear(price, -0.05);
        const double longStrike = strikeNear(price, -0.12);
        t.legs.push_back(optionLeg(random, legId + QLatin1Char('0'), ticker, LegAction::SELL, false, shortStrike, price, expiry,
                                   now, entry, qty));
        t.legs.push_back(optionLeg(random, legId + QLatin1Char('1'), ticker, LegAction::BUY, false, longStrike, price, expiry,
                                   now, entry, qty));
        // Each premium has a random part of its own, so the difference can come out very small or
        // negative. The floor keeps the credit positive, as the margin ratio divides by it.
        const double credit = std::max(0.05, gen::cents(*t.legs[0].premium - *t.legs[1].premium));
        t.entryPrice = credit;
        t.breakEvenPrice = gen::cents(shortStrike - credit);
        t.maxProfit = credit;
        // With strikes 95 and 87.5 and a credit of 1.90, the loss is at most 7.5 - 1.90 = 5.60 per
        // share. The margin is 750 for each contract, and the ratio 750 / 190 = 3.9474.
        t.maxLoss = gen::cents((shortStrike - longStrike) - credit);
        t.marginRequirement = gen::cents((shortStrike - longStrike) * 100.0 * static_cast<double>(qty));
        t.marginToPremiumRatio = gen::round4(*t.marginRequirement / (credit * 100.0 * static_cast<double>(qty)));
        t.targetPriceMovePercentileDown = gen::round4(gen::uniform(random, 20, 90));
        break;
      }
      case Shape::IronCondor: {
        t.type = TradeType::MULTI_LEG;
        const std::int64_t qty = gen::uniformInt(random, 1, 3);
        // From the lowest strike to the highest: two puts, then two calls. actions uses the same
        // index, so the outer legs are bought and the inner ones sold. The credit and break-even
        // formulas below depend on this order.
        const std::array<std::pair<double, bool>, 4> strikes{
            {{strikeNear(price, -0.12), false}, {strikeNear(price, -0.06), false}, {strikeNear(price, 0.06), true},
             {strikeNear(price, 0.12), true}}};
        const std::array<LegAction, 4> actions{LegAction::BUY, LegAction::SELL, LegAction::SELL, LegAction::BUY};
        for (std::size_t i = 0; i < 4; ++i) {
          t.legs.push_back(optionLeg(random, legId + QString::number(i), ticker, actions[i], strikes[i].second,
                                     strikes[i].first, price, expiry, now, entry, qty));
        }
        const double credit = std::max(
            0.05, gen::cents(*t.legs[1].premium + *t.legs[2].premium - *t.legs[0].premium - *t.legs[3].premium));
        // The width of the put side. At a price of 100 the strikes are 87.5, 95, 105 and 112.5, so
        // it is 7.5. A credit of 3.00 then gives break-evens of 92 and 108 and a maximum loss of
        // 4.50.
        const double width = strikes[1].first - strikes[0].first;
        t.entryPrice = credit;
        t.breakEvenPrices = std::vector<double>{gen::cents(strikes[1].first - credit), gen::cents(strikes[2].first + credit)};
        t.maxProfit = credit;
        t.maxLoss = gen::cents(std::max(0.0, width - credit));
        t.marginRequirement = gen::cents(width * 100.0 * static_cast<double>(qty));
        t.marginToPremiumRatio = gen::round4(*t.marginRequirement / (credit * 100.0 * static_cast<double>(qty)));
        t.targetPriceMovePercentileDown = gen::round4(gen::uniform(random, 20, 90));
        break;
      }
    }

    // Stock trades leave these fields unset. The block needs entryPrice, which the switch has just
    // filled in.
    if (info.shape != Shape::Stock) {
      t.probabilityOfProfit = gen::round4(gen::uniform(random, 25, 85));
      t.premiumToUnderlyingRatio = gen::round4(t.entryPrice / price);
      // The prices the expected move reaches either way by expiry.
      t.expectedMoveUp = gen::cents(price * (1.0 + gen::uniform(random, 0.03, 0.12)));
      t.expectedMoveDown = gen::cents(price * (1.0 - gen::uniform(random, 0.03, 0.12)));
      t.isOK = gen::chance(random, 0.6);
      t.delta = gen::round4(gen::uniform(random, -0.6, 0.6));
      t.theta = gen::round4(gen::uniform(random, -0.3, 0.3));
    }

    // Older trades are mostly closed (or expired); the others stay open.
    const bool pastExpiry = t.latestExpiration() && t.latestExpiration()->isBefore(now);
    // One roll decides two things. Past expiry the trade always ends, as expired below 0.4 and as
    // closed otherwise. Before expiry it closes only when older than 30 days and the roll is below
    // 0.6, so at 45 days a roll of 0.5 closes it and 0.7 leaves it open.
    const double roll = gen::uniform(random, 0, 1);
    if (pastExpiry || (ageDays > 30 && roll < 0.6)) {
      const bool expired = pastExpiry && roll < 0.4;
      t.status = expired ? TradeStatus::EXPIRED : TradeStatus::CLOSED;
      // An expired trade ends at its expiry. A closed one ends at most ageDays - 1 days after
      // entry, which is yesterday at the latest, so the exit doesn't lie in the future.
      const DateTime exit = expired ? *t.latestExpiration() : entry.addDays(gen::uniformInt(random, 1, std::max(1, ageDays - 1)));
      t.exitDate = exit;
      t.closeReason = expired ? TradeCloseReason::EXPIRATION
                              : pick(random, std::array<TradeCloseReason, 3>{TradeCloseReason::MANUAL,
                                                                             TradeCloseReason::PROFIT_TARGET,
                                                                             TradeCloseReason::STOP_LOSS});
      const double move = gen::uniform(random, -0.6, 0.9);
      t.exitPrice = expired ? 0.0 : gen::cents(std::max(0.0, t.entryPrice * (1.0 - move)));
      t.exitCommission = t.entryCommission;
      t.exitFees = 0.0;
      // The floor of 1 keeps the percentage below from dividing by zero or by a tiny cost. A basis
      // of 400 and a move of 0.5 give a result of 100, or 25%.
      const double basis = std::max(1.0, t.totalCost());
      t.realizedPnl = gen::cents(basis * move * 0.5);
      t.realizedPnlPercent = gen::round4(*t.realizedPnl / basis * 100.0);
      t.daysInTrade = (exit.microsecondsSinceEpoch() - entry.microsecondsSinceEpoch()) / 86'400'000'000LL;
    } else {
      t.status = TradeStatus::OPEN;
      const double basis = std::max(1.0, t.totalCost());
      t.unrealizedPnl = gen::cents(basis * gen::uniform(random, -0.4, 0.6));
      t.unrealizedPnlPercent = gen::round4(*t.unrealizedPnl / basis * 100.0);
      t.daysInTrade = ageDays;
    }
    // Open option trades carry the user's alerts and tags.
    if (t.status == TradeStatus::OPEN && info.shape != Shape::Stock && gen::chance(random, 0.5)) {
      TradeAlertV2 alert;
      alert.id = id + QStringLiteral("-alert-0");
      // One draw picks the type, the message and which of the two price levels is filled, so they
      // can't disagree.
      const bool stop = gen::chance(random, 0.5);
      alert.type = stop ? AlertType::STOP_LOSS : AlertType::PROFIT_TARGET;
      alert.message = stop ? QStringLiteral("Stop loss reached") : QStringLiteral("Profit target reached");
      alert.triggeredAt = entry;
      alert.isActive = true;
      alert.isAcknowledged = false;
      if (stop) alert.stopLoss = gen::cents(t.entryPrice * 2.0);
      else alert.profitTarget = gen::cents(t.entryPrice * 0.5);
      alert.data = Json{{"source", "demo"}};
      t.alerts = std::vector<TradeAlertV2>{alert};
      t.tags = QStringList{QString::fromLatin1(info.strategyType).toLower(), QStringLiteral("income")};
    }
    t.likesCount = gen::uniformInt(random, 0, 40);
    t.commentsCount = gen::uniformInt(random, 0, 12);
    t.sharesCount = gen::uniformInt(random, 0, 6);
    // Rated last, once the other fields of the trade are set.
    t.tradeRating = t.getBestTradeRating().points;
    trades.push_back(std::move(t));
  }
  return trades;
}

// ---- insider and congressional trades ---------------------------------------------

namespace {

// Also used by generateMajorShareholders, which takes its rows from here when the institutions run
// out.
struct Insider {
  const char *name;
  const char *title;
  const char *relationship;
};
constexpr std::array<Insider, 6> kInsiders{{
    {"Avery Lindqvist", "Chief Executive Officer", "Officer"},
    {"Morgan Okafor", "Chief Financial Officer", "Officer"},
    {"Riley Castellano", "Director", "Director"},
    {"Jordan Whitcombe", "General Counsel", "Officer"},
    {"Casey Brandvold", "10% Owner", "Beneficial Owner"},
    {"Quinn Haverford", "Chief Operating Officer", "Officer"},
}};

// district is null for the senators, and the generator tests for that before it makes a string of
// it.
struct Politician {
  const char *first;
  const char *last;
  CongressionalChamber chamber;
  PoliticalParty party;
  const char *state;
  const char *district;
};
constexpr std::array<Politician, 6> kPoliticians{{
    {"Eleanor", "Marsh", CongressionalChamber::senate, PoliticalParty::democrat, "OR", nullptr},
    {"Thomas", "Reddington", CongressionalChamber::house, PoliticalParty::republican, "TX", "TX07"},
    {"Priya", "Venkataraman", CongressionalChamber::house, PoliticalParty::democrat, "CA", "CA12"},
    {"Walter", "Grissom", CongressionalChamber::senate, PoliticalParty::republican, "OH", nullptr},
    {"Dana", "Kowalczyk", CongressionalChamber::house, PoliticalParty::independent, "VT", "VT01"},
    {"Marcus", "Bellweather", CongressionalChamber::senate, PoliticalParty::democrat, "GA", nullptr},
}};

struct AmountBand {
  const char *range;
  double min;
  double max;
};
constexpr std::array<AmountBand, 5> kBands{{
    {"$1,001 - $15,000", 1001, 15000},
    {"$15,001 - $50,000", 15001, 50000},
    {"$50,001 - $100,000", 50001, 100000},
    {"$100,001 - $250,000", 100001, 250000},
    {"$250,001 - $500,000", 250001, 500000},
}};

}  // namespace

std::vector<InsiderTrading> generateInsiderTrades(std::uint64_t seed, const QString &ticker, int count, const DateTime &now,
                                                  std::optional<double> currentPrice) {
  std::mt19937 random = gen::seededRandom(seed, 2, ticker);
  std::vector<InsiderTrading> out;
  // Newest first, walking back from today's price.
  double price = gen::cents(pricedNear(random, ticker, currentPrice, 20.0, 500.0));
  int daysAgo = 0;
  for (int n = 0; n < count; ++n) {
    // The steps add up, so each trade is at least a day older than the one before: steps of 4, 2
    // and 7 give 4, 6 and 13 days ago.
    daysAgo += gen::uniformInt(random, 1, 9);
    // Each price moves at most 3% from the previous row's, so neighbouring trades have similar
    // prices and older ones may drift further from today's.
    price = gen::cents(price * (1.0 + gen::uniform(random, -0.03, 0.03)));
    const Insider &who = pick(random, kInsiders);
    InsiderTrading t;
    t.id = gen::indexedId("insider", seed, n);
    t.transactionDate = gen::utcMidnightBefore(now, daysAgo);
    t.reportedDate = t.transactionDate.addDays(gen::uniformInt(random, 1, 3));
    t.createdAt = t.reportedDate;
    t.updatedAt = t.reportedDate;
    t.companyId = ticker;
    t.ticker = ticker;
    t.insiderName = QString::fromLatin1(who.name);
    t.insiderTitle = QString::fromLatin1(who.title);
    t.relationship = QString::fromLatin1(who.relationship);
    // Sale is listed twice, which makes it 40% of the trades and the others 20% each.
    t.transactionCode = pick(random, std::array<TransactionCode, 5>{TransactionCode::sale, TransactionCode::sale,
                                                                    TransactionCode::purchase, TransactionCode::grant,
                                                                    TransactionCode::exercise});
    const bool disposal = t.transactionCode == TransactionCode::sale;
    const std::int64_t shares = static_cast<std::int64_t>(gen::uniformInt(random, 1, 400)) * 250;
    // Only the stored count is negative for a sale; the value uses the positive one. A sale of
    // 3000 shares at 50 is stored as -3000 with a value of 150000, which rates as medium.
    t.shares = disposal ? -shares : shares;
    // A grant costs nothing, so its value is 0 and its significance small.
    t.pricePerShare = t.transactionCode == TransactionCode::grant ? 0.0 : price;
    t.value = gen::cents(*t.pricePerShare * static_cast<double>(shares));
    t.sharesOwned = static_cast<std::int64_t>(gen::uniformInt(random, 50, 4000)) * 1000;
    t.significance = *t.value > 5e6   ? InsiderSignificance::veryLarge
                     : *t.value > 1e6 ? InsiderSignificance::large
                     : *t.value > 1e5 ? InsiderSignificance::medium
                                      : InsiderSignificance::small;
    t.form = QStringLiteral("4");
    t.isDirect = gen::chance(random, 0.8);
    out.push_back(std::move(t));
  }
  return out;
}

std::vector<CongressionalTrading> generateCongressionalTrades(std::uint64_t seed, const QString &ticker, int count,
                                                              const DateTime &now) {
  std::mt19937 random = gen::seededRandom(seed, 3, ticker);
  std::vector<CongressionalTrading> out;
  int daysAgo = 0;
  for (int n = 0; n < count; ++n) {
    // Counts back the disclosure dates, so the list is ordered by those. The trade dates lie a
    // further 5 to 40 days back and can be out of order.
    daysAgo += gen::uniformInt(random, 1, 6);
    const Politician &who = pick(random, kPoliticians);
    const AmountBand &band = pick(random, kBands);
    CongressionalTrading t;
    t.id = gen::indexedId("congress", seed, n);
    // An empty ticker asks for a market-wide list, and each row then draws its own.
    t.ticker = ticker.isEmpty() ? QString::fromLatin1(pick(random, kDefaultTickers)) : ticker;
    t.companyId = t.ticker;
    t.transactionDate = gen::utcMidnightBefore(now, daysAgo + gen::uniformInt(random, 5, 40));
    t.disclosureDate = gen::utcMidnightBefore(now, daysAgo);
    t.createdAt = t.disclosureDate;
    t.updatedAt = t.disclosureDate;
    t.firstName = QString::fromLatin1(who.first);
    t.lastName = QString::fromLatin1(who.last);
    t.chamber = who.chamber;
    t.office = who.chamber == CongressionalChamber::senate ? QStringLiteral("Senator") : QStringLiteral("Representative");
    t.party = who.party;
    t.state = QString::fromLatin1(who.state);
    if (who.district) t.district = QString::fromLatin1(who.district);
    // Partial purchases and sales go over the wire as PURCHASE and SALE, so
    // only the kinds that read back as themselves are generated.
    t.transactionType = pick(random, std::array<CongressionalTransactionType, 3>{
                                         CongressionalTransactionType::purchase, CongressionalTransactionType::sale,
                                         CongressionalTransactionType::exchange});
    t.amountRange = QString::fromLatin1(band.range);
    t.amountMin = band.min;
    t.amountMax = band.max;
    // The middle of the band to the nearest dollar: 1001 and 15000 give 8000.5, which rounds to
    // 8001.
    t.amount = std::round((band.min + band.max) / 2.0);
    t.assetType = QStringLiteral("Stock");
    t.assetDescription = t.ticker + QStringLiteral(" common stock");
    const std::int64_t lateness =
        (t.disclosureDate.microsecondsSinceEpoch() - t.transactionDate.microsecondsSinceEpoch()) / 86'400'000'000LL;
    t.isLateDisclosure = lateness > 45;
    t.ptrLink = QStringLiteral("https://disclosures.example.org/ptr/%1").arg(t.id);
    out.push_back(std::move(t));
  }
  return out;
}

// ---- holders -----------------------------------------------------------------------

namespace {

struct Holder {
  const char *name;
  const char *cik;
  InstitutionType type;
};
constexpr std::array<Holder, 8> kHolders{{
    {"Northgate Capital Partners", "0001100001", InstitutionType::investmentAdvisor},
    {"Bluewater Index Trust", "0001100002", InstitutionType::mutualFund},
    {"Harborline Pension Board", "0001100003", InstitutionType::pensionFund},
    {"Kestrel Ridge Fund", "0001100004", InstitutionType::hedgeFund},
    {"Meridian Mutual Assurance", "0001100005", InstitutionType::insuranceCompany},
    {"First Lantern Bank", "0001100006", InstitutionType::bank},
    {"Copperleaf Advisors", "0001100007", InstitutionType::investmentAdvisor},
    {"Silverpine Family Office", "0001100008", InstitutionType::other},
}};

// The last quarter end before `now` (UTC midnight).
DateTime lastQuarterEnd(const DateTime &now) {
  // Finds the first day of the current quarter and steps back one day. May gives month 4 and so
  // March 31; February gives January 1 and so December 31 of the year before.
  const DateTimeFields f = now.toUtc().fields();
  const int quarterStartMonth = (f.month - 1) / 3 * 3 + 1;
  return DateTime::utc(f.year, quarterStartMonth, 1).addDays(-1);
}

}  // namespace

std::vector<MajorShareholder> generateMajorShareholders(std::uint64_t seed, const QString &ticker, int count,
                                                        const DateTime &now, std::optional<double> currentPrice) {
  std::mt19937 random = gen::seededRandom(seed, 4, ticker);
  std::vector<MajorShareholder> out;
  const DateTime report = lastQuarterEnd(now);
  const double price = pricedNear(random, ticker, currentPrice, 20.0, 500.0);
  double percent = gen::uniform(random, 6.0, 9.0);
  for (int n = 0; n < count; ++n) {
    MajorShareholder s;
    s.id = gen::indexedId("holder", seed, n);
    s.createdAt = report.addDays(30);
    s.updatedAt = s.createdAt;
    s.ticker = ticker;
    // The first eight rows are the institutions. From row 8 on, insiders follow by n modulo 6, so
    // that row takes index 2, and they get no CIK.
    if (n < static_cast<int>(kHolders.size())) {
      s.shareholderName = QString::fromLatin1(kHolders[static_cast<std::size_t>(n)].name);
      s.shareholderCik = QString::fromLatin1(kHolders[static_cast<std::size_t>(n)].cik);
      s.shareholderType = ShareholderType::institution;
    } else {
      const Insider &who = kInsiders[static_cast<std::size_t>(n) % kInsiders.size()];
      s.shareholderName = QString::fromLatin1(who.name);
      s.shareholderType = ShareholderType::insider;
    }
    s.reportDate = report;
    s.percentOfShares = gen::round4(percent);
    // Counts rest on a fixed 2.5 billion shares for any company: 6% is 150 million.
    s.shares = static_cast<std::int64_t>(std::round(percent / 100.0 * 2.5e9));
    s.value = static_cast<std::int64_t>(std::round(static_cast<double>(s.shares) * price));
    const std::int64_t change = static_cast<std::int64_t>(static_cast<double>(s.shares) * gen::uniform(random, -0.08, 0.08));
    // Derived from the change, so previous shares plus change give exactly the current count.
    s.previousShares = s.shares - change;
    s.changeInShares = change;
    // Each holder has 55% to 90% of the share of the one before, so the list runs from the largest
    // down.
    percent *= gen::uniform(random, 0.55, 0.9);
    out.push_back(std::move(s));
  }
  return out;
}

std::vector<InstitutionalHoldingV2> generateInstitutionalHoldings(std::uint64_t seed, const QString &ticker, int count,
                                                                  const DateTime &now, std::optional<double> currentPrice) {
  std::mt19937 random = gen::seededRandom(seed, 5, ticker);
  std::vector<InstitutionalHoldingV2> out;
  const DateTime report = lastQuarterEnd(now);
  const double price = pricedNear(random, ticker, currentPrice, 20.0, 500.0);
  double percent = gen::uniform(random, 4.0, 8.0);
  for (int n = 0; n < count; ++n) {
    const Holder &who = kHolders[static_cast<std::size_t>(n) % kHolders.size()];
    InstitutionalHoldingV2 h;
    h.id = gen::indexedId("holding", seed, n);
    h.reportDate = report;
    h.filingDate = report.addDays(gen::uniformInt(random, 20, 45));
    h.createdAt = h.filingDate;
    h.updatedAt = h.filingDate;
    h.ticker = ticker;
    h.institutionName = QString::fromLatin1(who.name);
    // From the second pass over the table a number keeps the names apart: row 8 repeats the first
    // institution with " 2" added. Its CIK stays the same.
    if (n >= static_cast<int>(kHolders.size())) h.institutionName += QStringLiteral(" %1").arg(n / kHolders.size() + 1);
    h.institutionCik = QString::fromLatin1(who.cik);
    h.institutionType = who.type;
    const std::int64_t shares = static_cast<std::int64_t>(std::round(percent / 100.0 * 2.5e9));
    h.shares = BigInt(shares);
    h.value = BigInt(static_cast<std::int64_t>(std::round(static_cast<double>(shares) * price)));
    h.percentOfShares = gen::round4(percent);
    h.percentOfPortfolio = gen::round4(gen::uniform(random, 0.1, 6.0));
    const std::int64_t change = static_cast<std::int64_t>(static_cast<double>(shares) * gen::uniform(random, -0.1, 0.1));
    h.previousShares = BigInt(shares - change);
    h.changeInShares = BigInt(change);
    // Measured against the earlier count, not the current one: 105 shares after a change of 5 is 5
    // / 100 = 5%.
    h.changePercent = gen::round4(static_cast<double>(change) / static_cast<double>(shares - change) * 100.0);
    // Only hedge funds report options, as whole-number fractions of the holding: 150 million
    // shares give 7.5 million in puts and 12.5 million in calls. The other types leave both fields
    // unset.
    if (who.type == InstitutionType::hedgeFund) {
      h.putShares = BigInt(shares / 20);
      h.callShares = BigInt(shares / 12);
    }
    percent *= gen::uniform(random, 0.6, 0.92);
    out.push_back(std::move(h));
  }
  return out;
}

// ---- analysts ----------------------------------------------------------------------

namespace {

struct Analyst {
  const char *name;
  const char *firm;
};
constexpr std::array<Analyst, 6> kAnalysts{{
    {"Harriet Solberg", "Calloway Securities"},
    {"Devon Achterberg", "Pinecrest Research"},
    {"Noor El-Amin", "Ashford & Vale"},
    {"Gregor Tamm", "Lighthouse Equity Partners"},
    {"Simone Oyelaran", "Brightwater Markets"},
    {"Ivan Petrakis", "Granite Peak Capital"},
}};

}  // namespace

std::vector<AnalystCoverage> generateAnalystCoverage(std::uint64_t seed, const QString &ticker, int count, const DateTime &now,
                                                     std::optional<double> currentPrice) {
  std::mt19937 random = gen::seededRandom(seed, 6, ticker);
  std::vector<AnalystCoverage> out;
  const double price = pricedNear(random, ticker, currentPrice, 20.0, 500.0);
  int daysAgo = 0;
  for (int n = 0; n < count; ++n) {
    daysAgo += gen::uniformInt(random, 2, 15);
    const Analyst &who = kAnalysts[static_cast<std::size_t>(n) % kAnalysts.size()];
    AnalystCoverage c;
    c.id = gen::indexedId("coverage", seed, n);
    c.date = gen::utcMidnightBefore(now, daysAgo);
    c.createdAt = c.date;
    c.updatedAt = c.date;
    c.companyId = ticker;
    c.ticker = ticker;
    c.analystName = QString::fromLatin1(who.name);
    c.analystCompany = QString::fromLatin1(who.firm);
    // Buy and hold are listed twice, so each has two chances in six, against one for strong buy
    // and one for sell.
    c.rating = pick(random, std::array<AnalystRating, 6>{AnalystRating::strongBuy, AnalystRating::buy, AnalystRating::buy,
                                                         AnalystRating::hold, AnalystRating::hold, AnalystRating::sell});
    // Drawn without regard to the new rating, so the two can be equal. It stays unset in about 60%
    // of the rows.
    if (gen::chance(random, 0.4)) c.previousRating = pick(random, std::array<AnalystRating, 3>{AnalystRating::buy, AnalystRating::hold,
                                                                                          AnalystRating::sell});
    c.priceTarget = std::round(price * gen::uniform(random, 0.85, 1.35));
    // Worked back from the new target, which has to be set first: a target of 200 and a factor of
    // 0.9 give 180 before.
    if (gen::chance(random, 0.5)) c.previousPriceTarget = std::round(*c.priceTarget * gen::uniform(random, 0.85, 1.1));
    c.currency = QStringLiteral("USD");
    out.push_back(std::move(c));
  }
  return out;
}

std::vector<AnalystEstimate> generateAnalystEstimates(std::uint64_t seed, const QString &ticker, int count, const DateTime &now) {
  std::mt19937 random = gen::seededRandom(seed, 7, ticker);
  std::vector<AnalystEstimate> out;
  const DateTimeFields today = now.toUtc().fields();
  // Quarters from the fourth ahead backwards, so that the year ahead has its
  // estimates (the growth forecasts compare the first and the last of them).
  constexpr int kQuartersAhead = 4;
  std::int64_t year = today.year;
  // The first row lies a year ahead. In November this is 4 + 4 = 8, which the loop turns into
  // quarter 4 of next year.
  int quarter = (today.month - 1) / 3 + 1 + kQuartersAhead;
  while (quarter > 4) {
    quarter -= 4;
    ++year;
  }
  // The figures of the furthest quarter. Each step back divides them by 1.0 to 1.05, so read
  // forwards in time the estimates grow or hold.
  double revenue = gen::uniform(random, 2e9, 9e10);
  double eps = gen::uniform(random, 0.5, 5.0);
  // A company keeps about its margin from quarter to quarter.
  const double netMargin = gen::uniform(random, 0.08, 0.25);
  for (int n = 0; n < count; ++n) {
    AnalystEstimate e;
    e.id = gen::indexedId("estimate", seed, n);
    e.ticker = ticker;
    e.fiscalYear = year;
    e.fiscalPeriod = QStringLiteral("Q%1").arg(quarter);
    e.reportDate = DateTime::utc(year, quarter * 3, 1).addDays(gen::uniformInt(random, 20, 40));
    e.createdAt = e.reportDate.addDays(-90);
    e.updatedAt = e.createdAt;
    const bool reported = e.reportDate.isBefore(now);
    e.revenueEstimated = std::round(revenue);
    e.revenueHigh = std::round(revenue * 1.06);
    e.revenueLow = std::round(revenue * 0.94);
    e.revenueAnalystCount = gen::uniformInt(random, 8, 40);
    e.epsEstimated = gen::cents(eps);
    e.epsHigh = gen::cents(eps * 1.1);
    e.epsLow = gen::cents(eps * 0.9);
    e.epsAnalystCount = gen::uniformInt(random, 8, 40);
    e.netIncomeEstimated = std::round(revenue * (netMargin + gen::uniform(random, -0.005, 0.005)));
    e.ebitdaEstimated = std::round(revenue * gen::uniform(random, 0.15, 0.4));
    // Quarters still to be reported leave the actual figures and surprises unset. The surprise
    // compares the rounded values stored on the record: an actual of 1.10 against 1.00 is 10%.
    if (reported) {
      e.revenueActual = std::round(revenue * gen::uniform(random, 0.95, 1.07));
      e.epsActual = gen::cents(eps * gen::uniform(random, 0.85, 1.2));
      e.revenueSurprisePercent = gen::round4((*e.revenueActual / *e.revenueEstimated - 1.0) * 100.0);
      e.epsSurprisePercent = gen::round4((*e.epsActual / *e.epsEstimated - 1.0) * 100.0);
    }
    out.push_back(std::move(e));
    revenue /= gen::uniform(random, 1.0, 1.05);
    eps /= gen::uniform(random, 1.0, 1.05);
    // Runs after the record is stored, since that used the current quarter. Before the first
    // quarter comes the fourth of the previous year.
    if (--quarter == 0) {
      quarter = 4;
      --year;
    }
  }
  return out;
}

Json generateAnalystRatingTrend(std::uint64_t seed, const QString &ticker, int months, const DateTime &now) {
  std::mt19937 random = gen::seededRandom(seed, 8, ticker);
  const DateTimeFields today = now.toUtc().fields();
  Json series = Json::array();
  // Counts down, so the oldest month comes first and the current one last.
  for (int i = months - 1; i >= 0; --i) {
    const DateTime first = DateTime::utc(today.year, today.month - i, 1);
    // Read back from the date because today.month - i can be zero or less: in February with i = 3
    // it is -1. The period text takes the year and month the date settled on.
    const DateTimeFields f = first.fields();
    const int upgrades = gen::uniformInt(random, 0, 6);
    const int downgrades = gen::uniformInt(random, 0, 4);
    const int unchanged = gen::uniformInt(random, 0, 10);
    series.push_back(Json{{"period", QStringLiteral("%1-%2").arg(f.year).arg(f.month, 2, 10, QLatin1Char('0')).toStdString()},
                          {"upgrades", upgrades},
                          {"downgrades", downgrades},
                          {"unchanged", unchanged},
                          {"total", upgrades + downgrades + unchanged}});
  }
  return Json{{"ticker", ticker.toStdString()},
              {"interval", "month"},
              {"startDate", DateTime::utc(today.year, today.month - months + 1, 1).toIso8601()},
              {"endDate", now.toUtc().toIso8601()},
              {"series", series}};
}

// ---- DCF ---------------------------------------------------------------------------

DCFAnalysis generateDcfAnalysis(std::uint64_t seed, const QString &ticker, const DateTime &now,
                                std::optional<double> currentPrice) {
  std::mt19937 random = gen::seededRandom(seed, 9, ticker);
  DCFAnalysis d;
  d.id = gen::indexedId("dcf", seed, 0);
  d.date = gen::utcMidnightBefore(now, gen::uniformInt(random, 0, 6));
  d.createdAt = d.date;
  d.updatedAt = d.date;
  d.companyId = ticker;
  d.ticker = ticker;
  d.stockPrice = gen::cents(pricedNear(random, ticker, currentPrice, 20.0, 500.0));
  d.dcfValue = gen::cents(d.stockPrice * gen::uniform(random, 0.7, 1.4));
  d.upside = gen::cents(d.dcfValue - d.stockPrice);
  d.upsidePercent = gen::round4((d.dcfValue / d.stockPrice - 1.0) * 100.0);
  // Strictly beyond 15% either way, so exactly 15 is a hold. A price of 100 and a value of 120
  // give 20% and BUY.
  d.recommendation = *d.upsidePercent > 15 ? QStringLiteral("BUY") : *d.upsidePercent < -15 ? QStringLiteral("SELL") : QStringLiteral("HOLD");
  const double shares = std::round(gen::uniform(random, 2e8, 1.6e10));
  d.sharesOutstanding = shares;
  // Each figure from here is derived from the one before: equity from the value per share,
  // enterprise value from equity, free cash flow from enterprise value. The order can't change, as
  // each line reads the field just set.
  d.equityValue = std::round(d.dcfValue * shares);
  d.enterpriseValue = std::round(*d.equityValue * gen::uniform(random, 1.0, 1.2));
  d.freeCashFlow = std::round(*d.enterpriseValue * gen::uniform(random, 0.03, 0.06));
  d.wacc = gen::round4(gen::uniform(random, 0.07, 0.11));
  d.growthRate = gen::round4(gen::uniform(random, 0.015, 0.035));
  d.discountRate = d.wacc;
  // The value of a cash flow growing for ever: 1 billion at 2.5% growth and a 9% rate is 1.025 /
  // 0.065, about 15.77 billion. The drawn ranges keep the rate at least 0.035 above the growth, so
  // the divisor stays positive.
  d.terminalValue = std::round(*d.freeCashFlow * (1 + *d.growthRate) / (*d.wacc - *d.growthRate));
  d.assumptions = Json{{"projectionYears", 5}, {"taxRate", 0.21}, {"riskFreeRate", 0.042}, {"equityRiskPremium", 0.055}};
  return d;
}

// Shows how the value shifts with both rates by scaling the finished result instead of valuing
// again. steps counts to each side of the base, so 2 gives five rates on each axis and 25 cells. A
// negative value gives an empty grid.
Json generateDcfSensitivity(const DCFAnalysis &analysis, int steps) {
  const double baseDiscount = analysis.discountRate.value_or(0.09);
  const double baseGrowth = analysis.growthRate.value_or(0.025);
  const double discountRange = 0.01;
  const double growthRange = 0.005;
  Json discountRates = Json::array();
  Json growthRates = Json::array();
  for (int i = -steps; i <= steps; ++i) {
    discountRates.push_back(gen::round4(baseDiscount + i * discountRange));
    growthRates.push_back(gen::round4(baseGrowth + i * growthRange));
  }
  Json grid = Json::array();
  for (const Json &d : discountRates) {
    for (const Json &g : growthRates) {
      // A base value of 100 with rates 0.09 and 0.025 has a spread of 0.065. At 0.08 and 0.03 the
      // spread is 0.05, and the cell is 100 * 0.065 / 0.05 = 130. The floor covers cells where
      // growth comes close to the discount rate or passes it, where the division would explode or
      // change sign.
      const double spread = std::max(0.005, d.get<double>() - g.get<double>());
      const double baseSpread = std::max(0.005, baseDiscount - baseGrowth);
      const double value = gen::cents(analysis.dcfValue * baseSpread / spread);
      // Cells are stored with the discount rate as the outer order and growth as the inner. A
      // stock price of zero gives an upside of 0 instead of a division by zero.
      grid.push_back(Json{{"discountRate", d},
                          {"terminalGrowthRate", g},
                          {"dcfValue", value},
                          {"impliedUpside", analysis.stockPrice > 0 ? gen::round4((value / analysis.stockPrice - 1.0) * 100.0) : 0.0}});
    }
  }
  return Json{{"ticker", analysis.ticker.toStdString()},
              {"base",
               {{"dcfValue", analysis.dcfValue},
                {"discountRate", baseDiscount},
                {"terminalGrowthRate", baseGrowth},
                {"stockPrice", analysis.stockPrice}}},
              {"steps", steps},
              {"discountRange", discountRange},
              {"growthRange", growthRange},
              {"discountRates", discountRates},
              {"growthRates", growthRates},
              {"grid", grid}};
}

// ---- posts -------------------------------------------------------------------------

namespace {

struct Author {
  const char *id;
  const char *first;
  const char *last;
  const char *username;
};
constexpr std::array<Author, 4> kAuthors{{
    {"demo-author-1", "Lena", "Hartwell", "lena_trades"},
    {"demo-author-2", "Omar", "Quintero", "theta_omar"},
    {"demo-author-3", "Sasha", "Lindgren", "sasha_spreads"},
    {"demo-author-4", "Kofi", "Amankwah", "kofi_calls"},
}};

constexpr std::array<const char *, 6> kPostTexts{
    "Rolled my puts out a month, collecting a bit more premium.",
    "Earnings next week: keeping position sizes small.",
    "Iron condor closed at half of max profit. Patience pays.",
    "Implied volatility is elevated here; selling premium.",
    "Trimmed the winners, letting the rest run.",
    "New long call: the chart finally broke out.",
};

// The dates are relative to now, so the account is 400 days old whenever it is generated.
// displayName reads the two names, which must be set first.
User author(const Author &a, const DateTime &now) {
  User u;
  u.id = QString::fromLatin1(a.id);
  u.createdAt = now.addDays(-400);
  u.updatedAt = now.addDays(-3);
  u.firstName = QString::fromLatin1(a.first);
  u.lastName = QString::fromLatin1(a.last);
  u.displayName = *u.firstName + QLatin1Char(' ') + *u.lastName;
  u.username = QString::fromLatin1(a.username);
  return u;
}

}  // namespace

std::vector<UserPost> generatePosts(std::uint64_t seed, int count, const DateTime &now) {
  std::mt19937 random = gen::seededRandom(seed, 10);
  std::vector<UserPost> out;
  std::int64_t minutesAgo = 0;
  for (int n = 0; n < count; ++n) {
    // The gaps of 20 to 600 minutes add up, so the posts run from newest to oldest.
    minutesAgo += gen::uniformInt(random, 20, 600);
    const Author &a = pick(random, kAuthors);
    UserPost p;
    p.id = gen::indexedId("post", seed, n);
    p.createdAt = now.addSeconds(-minutesAgo * 60);
    p.updatedAt = p.createdAt;
    p.userId = QString::fromLatin1(a.id);
    p.content = QString::fromLatin1(pick(random, kPostTexts));
    p.likesCount = gen::uniformInt(random, 0, 120);
    p.commentsCount = gen::uniformInt(random, 0, 30);
    p.sharesCount = gen::uniformInt(random, 0, 10);
    // A multiple of the likes, so views are not fewer than likes: 30 likes and a factor of 10 give
    // 300. A post without likes shows no views.
    p.viewsCount = p.likesCount * gen::uniformInt(random, 5, 20);
    p.isLikedByUser = gen::chance(random, 0.2);
    p.user = author(a, now);
    if (n % 2 == 0) {
      // Gives each post a trade seed of its own; reusing the plain seed would attach the same
      // draws to each. Seed 7 and n = 2 give 7000023. The unsigned product wraps for a large seed,
      // which does no harm here.
      const std::uint64_t tradeSeed = seed * 1000003u + static_cast<std::uint64_t>(n);
      // The time of the post stands in for now, so the trade was entered before the post was
      // written. The count of 1 guarantees that front() exists.
      std::vector<Trade> trades = generateTrades(tradeSeed, p.userId, {}, 1, p.createdAt);
      Trade t = std::move(trades.front());
      // generateTrades marks about three in ten trades private, but one shown in a post has to be
      // public.
      t.privacy = TradePrivacy::PUBLIC;
      t.userName = p.user->displayName;
      p.trade = std::move(t);
    }
    out.push_back(std::move(p));
  }
  return out;
}

}  // namespace tarvolo::demo
