#pragma once

#include "models/options/option_chain_model.h"
#include "models/options/strategy_filter_option_model.h"
#include "models/options/trade_rows.h"
#include "models/trade/trade_model.h"

#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <vector>

namespace tarvolo {

// The named arguments of the Strategy constructor, with its defaults.
struct StrategyConfig {
  std::optional<QString> id;    // strategy type id such as "SHORT_PUT"
  std::optional<QString> name;  // human name when one is given
  bool isShort = false;
  bool isCovered = false;
  bool isBullish = false;
  bool isBearish = false;
  bool isNeutral = false;
  std::shared_ptr<const OptionChain> optionChain;  // empty: a new empty chain
  QString sideToCheck = QStringLiteral("call");
  std::int64_t maxDte = 55;
  std::int64_t minDte = 30;
  double maxDelta = 0.5;
};

// What findTrades hands to a strategy's generation step: one option of the
// strategy's side at one expiration, with direct access to that side's arrays
// (for the multi-leg strategies it stands for the whole expiration and is the
// side's first option). All references point into the strategy's chain and
// live as long as it.
class TopTrades;

struct TradeCandidate {
  const OptionChain &chain;
  const ChainExpiration &expiration;
  const ChainSide &side;  // the side `sideToCheck` at this expiration
  std::size_t index;      // of the option in side.options()
  // How many of a whole-expiration step's trades the search can still keep
  // (Strategy::maxTradesPerSearch less the accepted trades it holds), given
  // to the families that rank accepted trades first and carry no rating: the
  // later steps' trades rank after the earlier ones, so a step needs to
  // build no more than this many.
  std::size_t room = 5;
  // Whether the search would keep only accepted trades of this step (it holds
  // five already: a later unrated trade that is not accepted ranks after
  // them), given to the same families.
  bool acceptedOnly = false;
  // The trades the search holds so far, when it asks step by step: a step
  // need not build a trade that could not enter them.
  const TopTrades *kept = nullptr;
  // The company's underlying price, worked out once per search (it looks for
  // the newest of the company's candles).
  std::optional<double> underlyingPrice{};

  const Option &option() const { return side.option(index); }
  // Another side of the same expiration ("call", "put"); null when absent.
  const ChainSide *otherSide(QStringView name) const { return expiration.side(name); }

  // The candidate for an option of a chain: the option at `index` of that
  // expiration and side; empty when there is none.
  static std::optional<TradeCandidate> at(const OptionChain &chain, std::int64_t expiration, QStringView side, std::size_t index);
};

// A search whose stop was requested.
class TradeSearchCancelled : public std::runtime_error {
 public:
  TradeSearchCancelled() : std::runtime_error("trade search cancelled") {}
};

// The best trades offered so far, at most `capacity`, best first: the same
// result as a stable sort of every offered trade by the search's rank and
// keeping the first few. The rank is tradeRating (none counts 0, a NaN below
// everything); with `acceptedFirst`, trades whose isOK is true come before the
// others whatever their rating. Generators of the whole-expiration families
// use it to hand back only their step's best trades.
class TopTrades {
 public:
  explicit TopTrades(std::size_t capacity, bool acceptedFirst = false) : capacity_(capacity), acceptedFirst_(acceptedFirst) {}

  // Whether a trade of this rank would be kept now; lets a generator skip
  // building a trade that cannot enter.
  bool wouldKeep(bool accepted, double rating) const;
  void offer(Trade trade);
  std::size_t size() const { return best_.size(); }
  // How many kept trades are accepted (isOK).
  std::size_t acceptedCount() const;
  std::vector<Trade> take();

 private:
  struct Ranked {
    bool accepted;
    double rating;
    std::uint64_t order;  // offer order
    Trade trade;
  };
  bool before(bool accepted, double rating, std::uint64_t order, const Ranked &b) const;

  std::size_t capacity_;
  bool acceptedFirst_;
  std::uint64_t next_ = 0;
  std::vector<Ranked> best_;  // best first
};

// The generation steps of one search told before their trades are built, for
// the families whose step yields at most one trade (the single options): the
// search asks `preview` of every candidate and has the trade built only when
// it is no duplicate and can enter the best five, so that a search builds a
// handful of trades instead of one per option. Made per search by
// Strategy::stepPreviewer, it may keep what every step reads alike.
class StepPreviewer {
 public:
  virtual ~StepPreviewer() = default;

  // What the search ranks and compares of a step's trade.
  struct Preview {
    bool accepted = false;  // its isOK
    double rating = 0;      // its tradeRating (none counts 0)
    // The duplicate test's values: the entry price, and the one leg's strike
    // and expiration instant in the slot of its kind.
    double entryPrice = 0;
    enum class Leg { shortPut, shortCall, longPut, longCall } leg = Leg::longCall;
    double strike = 0;
    std::int64_t expirationMicros = 0;
  };
  // None when the step yields no trade.
  virtual std::optional<Preview> preview(const TradeCandidate &candidate) const = 0;
  // The step's trades, exactly as the generation step gives them.
  virtual std::vector<Trade> build(const TradeCandidate &candidate) const = 0;
};

struct TradeSearchOptions {
  // The search's clock for the days to expiration; empty: the current time.
  std::optional<DateTime> now;
  // A requested stop ends the search with TradeSearchCancelled before the next
  // generation step.
  std::stop_token stop;
};

// One options strategy type: its id, direction flags, the side it scans, its
// window of days to expiration and largest |delta|, and the chain it scans.
// The families derive from it and supply the generation step, the check and
// stat rows, the display name and the explanation texts.
//
// A strategy is a short-lived value, made for one display or one search. The
// chain is shared read-only: a search worker may hold the same chain as the
// UI thread and as the other workers.
class Strategy {
 public:
  // Smallest |delta| of an option handed to the generation step, inclusive.
  static constexpr double minDelta = 0.2;
  // Most trades a search returns.
  static constexpr std::size_t maxTradesPerSearch = 5;

  explicit Strategy(StrategyConfig config = {});
  virtual ~Strategy();
  Strategy(const Strategy &) = default;
  Strategy &operator=(const Strategy &) = default;
  Strategy(Strategy &&) = default;
  Strategy &operator=(Strategy &&) = default;

  std::optional<QString> id;
  std::optional<QString> name;
  bool isShort = false;
  bool isCovered = false;
  bool isBullish = false;
  bool isBearish = false;
  bool isNeutral = false;
  QString sideToCheck;
  std::int64_t maxDte = 55;
  std::int64_t minDte = 30;
  double maxDelta = 0.5;

  const OptionChain &optionChain() const { return *optionChain_; }
  const std::shared_ptr<const OptionChain> &sharedOptionChain() const { return optionChain_; }
  // Null gives a new empty chain.
  void setOptionChain(std::shared_ptr<const OptionChain> chain);
  void setOptionChain(OptionChain chain) { setOptionChain(std::make_shared<const OptionChain>(std::move(chain))); }

  // ---- the trade search ----
  // The best trades of this strategy in its chain, at most five, best first.
  // Walks the expirations in filing order; an expiration is scanned when its
  // whole days from now lie within [minDte, maxDte]. The multi-leg ids get one
  // generation step per expiration (the side's first option); the others one
  // per option of the side whose |delta| lies within [minDelta, maxDelta] (an
  // option whose delta is not a number is handed over too). A generated trade
  // that duplicates one collected from an earlier step is dropped; the rest
  // are ranked by tradeRating (none counts as 0) in collection order among
  // equals, after the isOK trades first where ranksAcceptedFirst(). The filter options are only passed on. The returned trades carry
  // the chain's company. Errors of a step end the search and reach the caller.
  std::vector<Trade> findTrades(const StrategyFilterOption &filterOptions, const TradeSearchOptions &options = {}) const;

  // The generation step: the trades it accepts for the candidate (possibly
  // none). The base yields none.
  virtual std::vector<Trade> generateTrades(const TradeCandidate &candidate, const StrategyFilterOption &filterOptions) const;

  // ---- presentation ----
  // The ✅/🛑 checks of a trade against the filter options. The base has none.
  virtual std::vector<TradeRow> tradeChecks(const Trade &trade, const StrategyFilterOption &filterOptions) const;
  // The stat rows; the base gives the seven summary rows.
  virtual std::vector<TradeRow> tradeStats(const Trade &trade) const;
  // "Total points", then one row per non-zero rating component.
  std::vector<TradeRow> tradePointsDescription(const Trade &trade) const;
  // `name`, or "Strategy".
  virtual QString displayName() const;
  // The seven explanation texts of the details screen; the base gives "" (the
  // screen leaves an empty section out).
  virtual QString tldrText() const;
  virtual QString howToSetupText() const;
  virtual QString youWinIfText() const;
  virtual QString maxWinText() const;
  virtual QString youLoseIfText() const;
  virtual QString maxLossText() const;
  virtual QString howToProtectText() const;

  // Whether the search ranks trades whose isOK is true before the others (the
  // families whose trades carry no rating); the base ranks by rating alone.
  virtual bool ranksAcceptedFirst() const { return false; }

  // The previewer of a search with these filter options, for a family whose
  // steps yield at most one trade each; none (the base): every step's trades
  // are built and offered.
  virtual std::unique_ptr<StepPreviewer> stepPreviewer(const StrategyFilterOption &filterOptions) const;

  // ---- the catalogue (strategy_catalogue.cpp) ----
  // The sixteen searchable strategies, in catalogue order, as new objects on
  // every call. The covered options and the stock trades are known to
  // fromId but are not searched, so they are not listed.
  static std::vector<std::unique_ptr<Strategy>> all();
  // The strategy of a type id, compared exactly (case-sensitive, no
  // trimming); an unknown id gives a plain Strategy without id.
  static std::unique_ptr<Strategy> fromId(QStringView id);
  // The strategy of a saved trade: its strategyType, or strategyName when the
  // type is missing, through fromId; null when that id is missing or empty.
  static std::unique_ptr<Strategy> fromTrade(const Trade &trade);
  // The strategy's image asset: "assets/strategies/" id ".png", with the
  // empty text for a missing id.
  QString imagePath() const { return imagePathFor(id.value_or(QString())); }
  static QString imagePathFor(QStringView id);

  // The ids searched once per expiration: the iron condors, butterflies,
  // strangles and straddles.
  static bool isMultiLegId(QStringView id);
  bool scansWholeExpirations() const { return id && isMultiLegId(*id); }
  // Whether `candidate` duplicates `collected`: the same strategy type and
  // entry price, and for each of the short put, short call, long put and long
  // call legs the same strike (missing counts 0) and expiration instant
  // (missing counts as none). Exact comparisons, so a NaN never matches.
  static bool isDuplicateTrade(const Trade &collected, const Trade &candidate);

  // ---- helpers of the generation steps ----
  const Company &company() const { return optionChain_->company; }
  const CompanyVolatilityData *volatilityData() const { return optionChain_->volatility(); }
  // A new trade id, unique within the process: ticker "_" id "_" epoch
  // milliseconds "_" a per-process sequence number.
  QString newTradeId() const;
  // A leg id: ticker "_" id, then `role` as given ("_short_", "_long_put_" ...)
  // and the epoch milliseconds.
  QString newLegId(QStringView role) const;
  // A generated trade with the fields every family sets: a new id; createdAt,
  // updatedAt and entryDate now; userId ""; the chain company's ticker; type;
  // OPEN; PRIVATE; the legs; the entry price; strategyName = name;
  // strategyType = id; tradeRating 0. The company is left empty: findTrades
  // attaches it to the trades it returns (copying it into every candidate
  // would cost more than the search).
  Trade newTrade(TradeType type, std::vector<TradeLegV2> legs, double entryPrice) const;
  // A leg over a chain option: quantity 1, "PUT" for a put option else
  // "CALL", the option's strike, its expiration as a local date-time, its mid
  // as the premium, and the option itself.
  static TradeLegV2 newLeg(QString legId, LegAction action, const Option &option);
  // The trade with tradeRating set to the points of its rating.
  static Trade rated(const Trade &trade);

 private:
  std::shared_ptr<const OptionChain> optionChain_;
};

}  // namespace tarvolo
