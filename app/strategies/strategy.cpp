/*
 * Runs the trade search the strategy families share and gives the defaults and builders they start
 * from. findTrades turns each suitable expiration, or each suitable option in it, into a
 * TradeCandidate, drops generated trades that repeat an earlier step's and offers the rest to a
 * TopTrades that holds the best few. Where a family supplies a previewer, identity and rank are
 * known first and a trade is built only if it would be kept. The chain is read-only and a search's
 * working state is local to the call; the trade id counter is shared by the whole process and
 * therefore atomic.
 */
#include "strategies/strategy.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory_resource>
#include <unordered_set>
#include <vector>

namespace tarvolo {

namespace {

// Shared by all strategies and threads of the process; it keeps apart two trades made for one
// ticker and type in the same millisecond.
std::atomic<std::uint64_t> gTradeIdSequence{0};

// The room a search's duplicate test starts with.
constexpr std::size_t kIdentityArenaBytes = 64 * 1024;
// A generous start avoids rehashing: the arena frees nothing before its end, so each outgrown
// bucket array would stay in it.
constexpr std::size_t kIdentityBuckets = 1024;

// The strategy types of one search's trades, each given a small number once:
// the identities below compare and hash that number, not the text.
class TradeTypes {
 public:
  // Gives -1 for no type, else the position of the equal text, added when new. Asked for
  // SHORT_PUT, LONG_CALL and SHORT_PUT again, it gives 0, 1 and 0. The numbers hold within one
  // TradeTypes only, so identities made with different ones must not be compared.
  int indexOf(const std::optional<QString> &type) {
    if (!type) return -1;
    for (std::size_t i = 0; i < seen_.size(); ++i)
      if (seen_[i] == *type) return int(i);
    seen_.push_back(*type);
    return int(seen_.size() - 1);
  }

 private:
  std::vector<QString> seen_;
};

// The values the duplicate test compares, hashed so that a search compares a
// new trade with the collected ones at once instead of one by one.
struct TradeIdentity {
  int strategyType = -1;  // in the search's TradeTypes; -1 for none
  double entryPrice = 0;
  // The slots are short put, short call, long put and long call, in that order. A slot without a
  // leg keeps strike 0 and no expiration.
  std::array<double, 4> strikes{};
  std::array<std::optional<std::int64_t>, 4> expirations{};

  bool operator==(const TradeIdentity &o) const {
    return strategyType == o.strategyType && entryPrice == o.entryPrice && strikes == o.strikes && expirations == o.expirations;
  }
  // Holds a NaN: equals nothing, not even itself.
  bool unmatchable() const {
    // The search asks this before it uses the set: an identity with a NaN would take up a node and
    // never be found again.
    if (std::isnan(entryPrice)) return true;
    return std::any_of(strikes.begin(), strikes.end(), [](double s) { return std::isnan(s); });
  }
};

struct TradeIdentityHash {
  // Identities that operator== calls equal must hash alike, so a field added to the comparison may
  // be added here, but nothing may be hashed that the comparison ignores.
  std::size_t operator()(const TradeIdentity &t) const {
    const auto mixDouble = [](std::size_t h, double v) {
      if (v == 0) v = 0;  // -0 equals 0
      std::uint64_t bits = 0;
      std::memcpy(&bits, &v, sizeof bits);
      return h ^ (std::hash<std::uint64_t>{}(bits) + 0x9e37'79b9'7f4a'7c15ULL + (h << 6) + (h >> 2));
    };
    std::size_t h = std::hash<int>{}(t.strategyType) + 0x51ed27;
    h = mixDouble(h, t.entryPrice);
    for (double s : t.strikes) h = mixDouble(h, s);
    // The value for a missing expiration lies outside the range of a 64-bit integer, so no real
    // instant shares it. Rounding large instants to double can at worst make two hashes collide;
    // operator== still compares the exact integers.
    for (const auto &e : t.expirations) h = mixDouble(h, e ? static_cast<double>(*e) : -1e300);
    return h;
  }
};

TradeIdentity identityOf(const Trade &t, TradeTypes &types) {
  TradeIdentity id;
  id.strategyType = types.indexOf(t.strategyType);
  id.entryPrice = t.entryPrice;
  const std::array<const TradeLegV2 *, 4> legs{t.shortPutLeg(), t.shortCallLeg(), t.longPutLeg(), t.longCallLeg()};
  for (std::size_t i = 0; i < legs.size(); ++i) {
    const TradeLegV2 *leg = legs[i];
    // A missing leg and a leg without a strike both count as 0: a lone short put at 90 gives the
    // strikes 90, 0, 0, 0.
    id.strikes[i] = leg && leg->strike ? *leg->strike : 0.0;
    if (leg && leg->expiration) id.expirations[i] = leg->expiration->microsecondsSinceEpoch();
  }
  return id;
}

// The identity of the trade a preview stands for, as identityOf gives it.
TradeIdentity identityOf(const StepPreviewer::Preview &p, int strategyType) {
  TradeIdentity id;
  id.strategyType = strategyType;
  id.entryPrice = p.entryPrice;
  // The enumerators of Leg follow the order of the legs array above, so longPut is 2 and fills the
  // slot of longPutLeg(). Changing one order alone would make a preview's identity differ from
  // that of its trade.
  const auto slot = static_cast<std::size_t>(p.leg);
  id.strikes[slot] = p.strike;
  id.expirations[slot] = p.expirationMicros;
  return id;
}

// A rating as the search ranks it: none counts 0, a NaN below everything.
double searchRank(const Trade &t) {
  // With a NaN left in, before() would answer false both ways round for two trades and the list
  // would have no consistent order.
  const double r = t.tradeRating.value_or(0.0);
  return std::isnan(r) ? -std::numeric_limits<double>::infinity() : r;
}

QString tickerAndId(const Strategy &s) { return s.company().ticker + QLatin1Char('_') + s.id.value_or(QString()); }

}  // namespace

bool TopTrades::before(bool accepted, double rating, std::uint64_t order, const Ranked &b) const {
  // With acceptedFirst_, an accepted trade rated 1 comes before an unaccepted one rated 9. Among
  // equals the earlier offer wins, and since no two offers share an order number, two trades never
  // tie.
  if (acceptedFirst_ && accepted != b.accepted) return accepted;
  if (rating != b.rating) return rating > b.rating;
  return order < b.order;
}

bool TopTrades::wouldKeep(bool accepted, double rating) const {
  if (capacity_ == 0) return false;
  if (best_.size() < capacity_) return true;
  if (std::isnan(rating)) rating = -std::numeric_limits<double>::infinity();
  // next_ is the number an offer made now would get, so the answer agrees with offer(). A trade
  // that only equals the last kept one is refused, because it comes later.
  return before(accepted, rating, next_, best_.back());
}

void TopTrades::offer(Trade trade) {
  if (capacity_ == 0) return;
  const bool accepted = trade.isOK.value_or(false);
  const double rating = searchRank(trade);
  const std::uint64_t order = next_++;
  if (best_.size() == capacity_) {
    if (!before(accepted, rating, order, best_.back())) return;
    // The last trade makes room before the insert, so the list never holds more than capacity_.
    best_.pop_back();
  }
  // Finds the first kept trade that the new one comes before. With 9, 7, 7, 4 kept and room left,
  // a new 7 goes in at index 3, behind its equals.
  const auto at = std::upper_bound(best_.begin(), best_.end(), order, [&](std::uint64_t o, const Ranked &b) {
    return before(accepted, rating, o, b);
  });
  best_.insert(at, Ranked{accepted, rating, order, std::move(trade)});
}

std::size_t TopTrades::acceptedCount() const {
  return static_cast<std::size_t>(std::count_if(best_.begin(), best_.end(), [](const Ranked &r) { return r.accepted; }));
}

std::vector<Trade> TopTrades::take() {
  std::vector<Trade> out;
  out.reserve(best_.size());
  for (Ranked &r : best_) out.push_back(std::move(r.trade));
  best_.clear();
  return out;
}

std::optional<TradeCandidate> TradeCandidate::at(const OptionChain &chain, std::int64_t expiration, QStringView side, std::size_t index) {
  const ChainExpiration *entry = chain.findExpiration(expiration);
  if (!entry) return std::nullopt;
  const ChainSide *s = entry->side(side);
  if (!s || index >= s->size()) return std::nullopt;
  // The candidate holds references into the chain, which must outlive it. The fields not given
  // here keep their defaults, so the underlying price is empty and no kept trades are attached.
  return TradeCandidate{chain, *entry, *s, index};
}

Strategy::Strategy(StrategyConfig config)
    : id(std::move(config.id)),
      name(std::move(config.name)),
      isShort(config.isShort),
      isCovered(config.isCovered),
      isBullish(config.isBullish),
      isBearish(config.isBearish),
      isNeutral(config.isNeutral),
      sideToCheck(std::move(config.sideToCheck)),
      maxDte(config.maxDte),
      minDte(config.minDte),
      maxDelta(config.maxDelta) {
  // Goes through the setter so that a config without a chain still leaves a usable one.
  setOptionChain(std::move(config.optionChain));
}

Strategy::~Strategy() = default;

void Strategy::setOptionChain(std::shared_ptr<const OptionChain> chain) {
  // optionChain() and company() dereference the pointer untested, so it must not be set to null.
  optionChain_ = chain ? std::move(chain) : std::make_shared<const OptionChain>();
}

bool Strategy::isMultiLegId(QStringView id) {
  // Membership decides how findTrades walks the chain: a listed id gets one step per expiration,
  // without the |delta| window and without a previewer.
  static const std::array<QStringView, 8> ids{u"SHORT_IRON_CONDOR", u"SHORT_BUTTERFLY", u"SHORT_STRANGLE",  u"SHORT_STRADDLE",
                                              u"LONG_IRON_CONDOR",  u"LONG_BUTTERFLY",  u"LONG_STRANGLE",   u"LONG_STRADDLE"};
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool Strategy::isDuplicateTrade(const Trade &collected, const Trade &candidate) {
  // Both identities must come from one TradeTypes, so that equal type texts get the same number.
  TradeTypes types;
  return identityOf(collected, types) == identityOf(candidate, types);
}

std::vector<Trade> Strategy::findTrades(const StrategyFilterOption &filterOptions, const TradeSearchOptions &options) const {
  // Read once, so that all expirations are measured from the same instant.
  const DateTime now = options.now.value_or(DateTime::now());
  const OptionChain &chain = *optionChain_;
  const bool perExpiration = scansWholeExpirations();
  // A wide search of a large chain collects thousands of identities: their
  // nodes come from one arena, given back at once when the search ends.
  std::pmr::monotonic_buffer_resource arena(kIdentityArenaBytes);
  // Declared after the arena and so destroyed before it, since its nodes lie in the arena's
  // memory.
  std::pmr::unordered_set<TradeIdentity, TradeIdentityHash> collected(kIdentityBuckets, TradeIdentityHash{},
                                                                      std::equal_to<TradeIdentity>{}, &arena);
  TradeTypes types;
  // Previews carry no type, so their identities take this number, the one a trade from newTrade
  // gets through its strategyType.
  const int ownType = types.indexOf(id);
  TopTrades best(maxTradesPerSearch, ranksAcceptedFirst());

  const auto collect = [&](std::vector<Trade> generated) {
    std::vector<TradeIdentity> added;
    added.reserve(generated.size());
    for (Trade &t : generated) {
      TradeIdentity identity = identityOf(t, types);
      const bool comparable = !identity.unmatchable();
      if (comparable && collected.count(identity)) continue;
      // Recorded whether or not the trade is kept below. A later duplicate is therefore dropped
      // even if its rating is higher.
      if (comparable) added.push_back(std::move(identity));
      best.offer(std::move(t));
    }
    // Trades of one step are not compared with each other.
    collected.insert(std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
  };
  const auto checkStop = [&] {
    if (options.stop.stop_requested()) throw TradeSearchCancelled();
  };
  // With a previewer a step's trade is built only when the collection would
  // keep it: the same decisions as offering every trade, in the same order.
  const std::unique_ptr<StepPreviewer> previewer = perExpiration ? nullptr : stepPreviewer(filterOptions);
  const auto previewAndCollect = [&](const TradeCandidate &candidate) {
    const std::optional<StepPreviewer::Preview> preview = previewer->preview(candidate);
    if (!preview) return;
    TradeIdentity identity = identityOf(*preview, ownType);
    if (!identity.unmatchable()) {
      // One insert both tests and records; a false second means an earlier step gave the same
      // identity. It comes before wouldKeep because collect, too, records trades that are not
      // kept.
      if (!collected.insert(std::move(identity)).second) return;
    }
    if (!best.wouldKeep(preview->accepted, preview->rating)) return;
    for (Trade &t : previewer->build(candidate)) best.offer(std::move(t));
  };

  const double underlyingPrice = chain.company.underlyingPrice();
  for (const ChainExpiration &entry : chain.entries()) {
    const std::int64_t dte = wholeDaysUntil(entry.expiration, now);
    // Both ends are included: with the default window, 30 and 55 days are scanned, 29 and 56 are
    // not.
    if (dte > maxDte || dte < minDte) continue;
    const ChainSide *side = entry.side(sideToCheck);
    if (!side) continue;
    if (perExpiration) {
      if (side->empty()) continue;
      checkStop();
      TradeCandidate candidate{chain, entry, *side, 0};
      candidate.underlyingPrice = underlyingPrice;
      if (ranksAcceptedFirst()) {
        // Unrated trades: once five accepted ones are kept, no later step's
        // trade can enter, and before that a step needs no more trades than
        // there are places for its accepted ones.
        candidate.room = maxTradesPerSearch - std::min(maxTradesPerSearch, best.acceptedCount());
        // With two accepted trades held the room is 3; with five it is 0 and the step is skipped.
        // The min above keeps the unsigned subtraction from wrapping.
        if (candidate.room == 0) continue;
        // Asks with rating 0, which is what an unrated trade counts as. The flag turns true once
        // the list is full and an unaccepted newcomer would rank behind its last trade.
        candidate.acceptedOnly = !best.wouldKeep(false, 0);
      }
      collect(generateTrades(candidate, filterOptions));
      continue;
    }
    for (std::size_t i = 0; i < side->size(); ++i) {
      // The absolute value lets one window serve puts, whose deltas are negative: -0.3 is tested
      // as 0.3. A NaN fails both comparisons below and so is not skipped.
      const double a = std::fabs(side->option(i).delta);
      if (a > maxDelta || a < minDelta) continue;
      checkStop();
      TradeCandidate candidate{chain, entry, *side, i};
      candidate.underlyingPrice = underlyingPrice;
      if (previewer) {
        previewAndCollect(candidate);
      } else {
        // Points to a local of this search, so a step may read it during the call but must not
        // hold on to it.
        candidate.kept = &best;
        collect(generateTrades(candidate, filterOptions));
      }
    }
  }
  std::vector<Trade> trades = best.take();
  for (Trade &t : trades) {
    // A company that the step set itself is left alone.
    if (!t.company) t.company = chain.company;
  }
  return trades;
}

std::vector<Trade> Strategy::generateTrades(const TradeCandidate &, const StrategyFilterOption &) const { return {}; }

std::unique_ptr<StepPreviewer> Strategy::stepPreviewer(const StrategyFilterOption &) const { return nullptr; }

std::vector<TradeRow> Strategy::tradeChecks(const Trade &, const StrategyFilterOption &) const { return {}; }

std::vector<TradeRow> Strategy::tradeStats(const Trade &trade) const {
  const auto money = [](double v) { return dollarText(v, 2); };
  double lowerBreakEven = 0;
  double upperBreakEven = trade.breakEvenPrice.value_or(0.0);
  // A non-empty list replaces both values, so it must run from low to high; a list of one fills
  // both rows with the same price. Without a list the single break-even goes to the upper row and
  // the lower one shows 0.
  if (trade.breakEvenPrices && !trade.breakEvenPrices->empty()) {
    lowerBreakEven = trade.breakEvenPrices->front();
    upperBreakEven = trade.breakEvenPrices->back();
  }
  // Entry price, profit and loss are per share and are multiplied by 100 for a standard contract,
  // so an entry of 1.25 shows as 125 dollars. Break-evens and thresholds are share prices and stay
  // unscaled.
  return {
      TradeRow::stat(isShort ? QStringLiteral("Credit") : QStringLiteral("Debit"), money(trade.entryPrice * 100),
                     isShort ? RowTone::positive : RowTone::negative),
      TradeRow::stat(QStringLiteral("💰 Potential Profit"), money(trade.maxProfit.value_or(0.0) * 100)),
      TradeRow::stat(QStringLiteral("📉 Potential Loss"), money(std::fabs(trade.maxLoss.value_or(0.0)) * 100)),
      TradeRow::stat(QStringLiteral("💰 Lower Breakeven"), money(lowerBreakEven)),
      TradeRow::stat(QStringLiteral("💰 Upper Breakeven"), money(upperBreakEven)),
      TradeRow::stat(QStringLiteral("💰 Upper threshold"), money(trade.expectedMoveUp.value_or(0.0))),
      TradeRow::stat(QStringLiteral("💰 Lower price threshold"), money(trade.expectedMoveDown.value_or(0.0))),
  };
}

std::vector<TradeRow> Strategy::tradePointsDescription(const Trade &trade) const {
  const TradeRating rating = trade.getBestTradeRating();
  const auto points = [](double v) { return fixedText(v, 2); };
  std::vector<TradeRow> rows{TradeRow::stat(QStringLiteral("Total points"), points(rating.points))};
  const auto add = [&](double value, QString title, std::optional<QString> subtitle = std::nullopt) {
    // Only an exact zero leaves the row out; a negative component still gets one, so that
    // deductions stay visible.
    if (value != 0) rows.push_back(TradeRow::stat(std::move(title), points(value), std::nullopt, std::move(subtitle)));
  };
  add(rating.probabilityOfProfitPoints, QStringLiteral("Probability of Profit"), QStringLiteral("Points for trade's probability of profit"));
  add(rating.percentilePoints, QStringLiteral("Required Price Move Percentile points"));
  add(rating.optionsPremium, QStringLiteral("Premium points"));
  add(rating.probabilityOfReachingTarget, QStringLiteral("Probability of Reaching Target price points"));
  add(rating.lockedFundsToProfit, isShort ? QStringLiteral("Margin to Return points") : QStringLiteral("Profit to Debit points"));
  add(rating.isOkPoints, QStringLiteral("Optimal Trade Points"));
  return rows;
}

QString Strategy::displayName() const { return name.value_or(QStringLiteral("Strategy")); }

QString Strategy::tldrText() const { return {}; }
QString Strategy::howToSetupText() const { return {}; }
QString Strategy::youWinIfText() const { return {}; }
QString Strategy::maxWinText() const { return {}; }
QString Strategy::youLoseIfText() const { return {}; }
QString Strategy::maxLossText() const { return {}; }
QString Strategy::howToProtectText() const { return {}; }

QString Strategy::newTradeId() const {
  // Relaxed order is enough, as only the number's uniqueness matters and no other data depends on
  // it. fetch_add returns the old value, so the first id ends in 1.
  const std::uint64_t n = gTradeIdSequence.fetch_add(1, std::memory_order_relaxed) + 1;
  return tickerAndId(*this) + QLatin1Char('_') + QString::number(DateTime::now().millisecondsSinceEpoch()) + QLatin1Char('_') +
         QString::number(n);
}

QString Strategy::newLegId(QStringView role) const {
  QString legId = tickerAndId(*this);
  // The role brings its own underscores. It must differ between the legs of one trade, which can
  // be made in the same millisecond and have no sequence number to tell them apart.
  legId.append(role);
  legId.append(QString::number(DateTime::now().millisecondsSinceEpoch()));
  return legId;
}

Trade Strategy::newTrade(TradeType type, std::vector<TradeLegV2> legs, double entryPrice) const {
  Trade t;
  t.id = newTradeId();
  const DateTime now = DateTime::now();
  // One reading of the clock serves all three, so a new trade has equal dates.
  t.createdAt = t.updatedAt = t.entryDate = now;
  t.userId = QString();
  t.ticker = company().ticker;
  t.type = type;
  t.status = TradeStatus::OPEN;
  t.privacy = TradePrivacy::PRIVATE;
  t.legs = std::move(legs);
  t.entryPrice = entryPrice;
  t.strategyName = name;
  t.strategyType = id;
  // A starting value only: a family that ranks by points replaces it, for instance through
  // rated().
  t.tradeRating = 0.0;
  return t;
}

TradeLegV2 Strategy::newLeg(QString legId, LegAction action, const Option &option) {
  TradeLegV2 leg;
  leg.id = std::move(legId);
  leg.action = action;
  // The quantity is positive for sold and bought legs alike; action alone tells them apart.
  leg.quantity = 1;
  leg.optionType = option.isPut() ? QStringLiteral("PUT") : QStringLiteral("CALL");
  leg.strike = option.strike;
  leg.expiration = expirationDateTime(option.expiration);
  leg.premium = option.mid;
  leg.option = option;
  return leg;
}

// Returns a copy, so callers must use the result; the trade passed in keeps its old rating.
Trade Strategy::rated(const Trade &trade) { return trade.copyWith(trade.getBestTradeRating().points); }

}  // namespace tarvolo
