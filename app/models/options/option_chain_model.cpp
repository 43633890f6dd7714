/*
 * Builds an option chain from nested JSON (expiration, side, strike key, list of options) and
 * answers lookups on it. OptionChainBuilder files each side's options in one flat array, with
 * keys_ and keyStart_ marking the run of each strike key. Once reading is done, finish() derives
 * the distinct strikes, and index_ is sorted for binary search by expiration. Lookups then go from
 * findExpiration to a named side and on to its options, strikes or closest match.
 */
#include "models/options/option_chain_model.h"

#include "models/common/json_document.h"
#include "models/common/number_text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_set>

namespace tarvolo {

namespace {

constexpr std::int64_t kMicrosPerSecond = 1'000'000;
constexpr std::int64_t kMicrosPerDay = 86'400'000'000LL;
// Expiration keys below this are skipped by read(), which also drops keys that are no integer,
// since those count as 0.
constexpr std::int64_t kSmallestExpiration = 1'000'000'000;

std::int64_t saturatedMicros(std::int64_t seconds) {
  // The clamp comes before the multiplication, so the product cannot overflow: 9,300,000,000,000
  // seconds is first cut to 9,223,372,036,854.
  constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / kMicrosPerSecond;
  return std::clamp(seconds, -limit, limit) * kMicrosPerSecond;
}

// Strike keys sort by value; NaN keys sort after every number and equal each other.
bool chainStrikeLess(double a, double b) {
  // Plain < with NaN would break the strict weak ordering that std::stable_sort requires, so NaN
  // gets a fixed place at the end.
  if (std::isnan(a)) return false;
  if (std::isnan(b)) return true;
  return a < b;
}
bool chainStrikeSame(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// The key is a view, not a copy, so a member is usable only while the text behind it lives.
struct ChainMember {
  std::string_view key;
  JsonView value;
  double number = 0;  // the key's value (strike keys)
};

// Members of one object as the ordered parser sees them: a key given twice
// keeps its first position and its last value. The fast parser hands both
// over, so the two parsers read the same chain from the same text.
void collapseRepeatedKeys(std::vector<ChainMember> &members) {
  if (members.size() < 2) return;
  std::vector<std::uint32_t> order(members.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  // Sorting positions instead of members leaves the document order intact, and stability puts the
  // first and last occurrence of a key at the two ends of its run.
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return members[a].key < members[b].key; });
  std::vector<bool> dropped(members.size(), false);
  bool any = false;
  for (std::size_t i = 0; i < order.size();) {
    std::size_t j = i + 1;
    while (j < order.size() && members[order[j]].key == members[order[i]].key) ++j;
    if (j - i > 1) {
      // For a:1, b:2, a:3 the sorted positions are 0, 2, 1. Member 0 takes the value 3 and member
      // 2 is dropped, leaving a:3, b:2.
      members[order[i]].value = members[order[j - 1]].value;
      for (std::size_t k = i + 1; k < j; ++k) dropped[order[k]] = true;
      any = true;
    }
    i = j;
  }
  if (!any) return;
  std::size_t out = 0;
  for (std::size_t i = 0; i < members.size(); ++i) {
    // Compacts in place; out never passes i, so no member is overwritten before it has been read.
    if (!dropped[i]) members[out++] = members[i];
  }
  members.resize(out);
}

std::vector<ChainMember> membersOf(const JsonView &object) {
  std::vector<ChainMember> members;
  members.reserve(object.size());
  object.forEachMember([&](std::string_view key, const JsonView &value) { members.push_back({key, value, 0}); });
  return members;
}

std::string chainKeyLabel(std::string_view what, std::string_view key) {
  std::string label(what);
  label += ' ';
  // At most 64 bytes of the key are used, which keeps error texts short even for a huge key.
  label += key.substr(0, 64);
  return label;
}

}  // namespace

// ---- ChainSide -------------------------------------------------------------

std::span<const Option> ChainSide::optionsAtKey(std::size_t k) const {
  // keyStart_ has one entry more than keys_: a leading 0, then the end of each run. With 0, 2, 5
  // the key at k = 1 owns options 2 to 4. k must be below the number of keys.
  return std::span<const Option>(options_).subspan(keyStart_[k], keyStart_[k + 1] - keyStart_[k]);
}

// Binary search, meaningful only while the options' strikes ascend. For 100, 105, 105, 110 and a
// target of 105 this gives 1, the first strike not below the target, and upperBound gives 3.
std::size_t ChainSide::lowerBound(double strike) const {
  const auto it = std::partition_point(options_.begin(), options_.end(), [strike](const Option &o) { return o.strike < strike; });
  return static_cast<std::size_t>(it - options_.begin());
}

std::size_t ChainSide::upperBound(double strike) const {
  const auto it = std::partition_point(options_.begin(), options_.end(), [strike](const Option &o) { return o.strike <= strike; });
  return static_cast<std::size_t>(it - options_.begin());
}

const Option *ChainSide::closest(double strike) const {
  if (options_.empty()) return nullptr;
  // A side with unordered or non-finite strikes, or a target that is not finite, falls through to
  // the full scan below.
  if (strikesAscending_ && std::isfinite(strike)) {
    // The last option at the least distance: the options just below and just
    // above the target are the only candidates; on a tie the one above wins,
    // and of equal strikes the last listed.
    const std::size_t hi = upperBound(strike);
    // No strike lies above the target, so the last option is the nearest and also the last listed
    // of its strike.
    if (hi == options_.size()) return &options_.back();
    // All strikes lie above the target, so the lowest strike wins; upperBound minus one picks its
    // last listed option.
    if (hi == 0) return &options_[upperBound(options_[0].strike) - 1];
    const double below = std::fabs(options_[hi - 1].strike - strike);
    const double above = std::fabs(options_[hi].strike - strike);
    // With strikes 100 and 105 and a target of 102.5 both distances are 2.5, so 105 is chosen.
    if (above <= below) return &options_[upperBound(options_[hi].strike) - 1];
    return &options_[hi - 1];
  }
  // Pairwise from the first: the earlier one stays only when strictly nearer.
  const Option *best = &options_[0];
  for (std::size_t i = 1; i < options_.size(); ++i) {
    // The negated comparison lets ties go to the later option. A NaN distance also compares false,
    // so a NaN target ends at the last option.
    if (!(std::fabs(best->strike - strike) < std::fabs(options_[i].strike - strike))) best = &options_[i];
  }
  return best;
}

// Must run after the options are complete, since closest() relies on the flag set here. It looks
// at each option's own strike, not at the key it was filed under.
void ChainSide::finish() {
  strikes_.clear();
  strikesAscending_ = true;
  for (std::size_t i = 0; i < options_.size(); ++i) {
    const double s = options_[i].strike;
    if (!std::isfinite(s) || (i > 0 && s < options_[i - 1].strike)) {
      strikesAscending_ = false;
      break;
    }
  }
  if (strikesAscending_) {
    for (const Option &o : options_) {
      // In ascending order equal strikes are neighbours, so comparing with the last one kept is
      // enough.
      if (strikes_.empty() || strikes_.back() != o.strike) strikes_.push_back(o.strike);
    }
    return;
  }
  // Without an order, strikes are listed by first appearance. NaN is tracked apart because it
  // never equals itself, so the set would accept it again each time.
  std::unordered_set<double> seen;
  bool nanSeen = false;
  for (const Option &o : options_) {
    if (std::isnan(o.strike)) {
      if (!nanSeen) strikes_.push_back(o.strike);
      nanSeen = true;
    } else if (seen.insert(o.strike == 0 ? 0.0 : o.strike).second) {
      strikes_.push_back(o.strike);
    }
  }
}

// Names must match exactly, including case; an unknown name gives null.
const ChainSide *ChainExpiration::side(QStringView name) const {
  for (const ChainSide &s : sides) {
    if (s.name() == name) return &s;
  }
  return nullptr;
}

// ---- reading ---------------------------------------------------------------

class OptionChainBuilder {
 public:
  explicit OptionChainBuilder(OptionChain &chain) : chain_(chain) {}

  void read(const JsonView &data) {
    if (!data.isObject()) throw JsonTypeError("option chain", "an object");
    std::vector<ChainMember> expirations = membersOf(data);
    collapseRepeatedKeys(expirations);
    for (const ChainMember &e : expirations) {
      const std::int64_t expiration = parseInt64Literal(e.key).value_or(0);
      // The skip comes before the type check, so a non-expiration member such as a text field does
      // not make the whole chain fail.
      if (expiration < kSmallestExpiration) continue;
      if (!e.value.isObject()) throw JsonTypeError(chainKeyLabel("expiration", e.key), "an object");
      // This reference is used only within the current turn, because adding another expiration may
      // move the entries.
      ChainExpiration &entry = entryFor(expiration);
      std::vector<ChainMember> sides = membersOf(e.value);
      collapseRepeatedKeys(sides);
      for (const ChainMember &s : sides) {
        if (!s.value.isObject()) throw JsonTypeError(chainKeyLabel("side", s.key), "an object");
        readSide(sideFor(entry, QString::fromUtf8(s.key.data(), static_cast<qsizetype>(s.key.size()))), s.value);
      }
    }
    // Finishing waits until all keys are read, as a later key with the same expiration value can
    // still change a side.
    for (ChainExpiration &entry : chain_.entries_) {
      for (ChainSide &side : entry.sides) side.finish();
    }
    chain_.index_.clear();
    // Stores positions, not pointers, so the index stays right when the chain is copied or moved.
    // The entries themselves stay in reading order.
    for (std::uint32_t i = 0; i < chain_.entries_.size(); ++i) chain_.index_.emplace_back(chain_.entries_[i].expiration, i);
    std::sort(chain_.index_.begin(), chain_.index_.end());
  }

 private:
  ChainExpiration &entryFor(std::int64_t expiration) {
    for (ChainExpiration &entry : chain_.entries_) {
      if (entry.expiration == expiration) return entry;
    }
    ChainExpiration &entry = chain_.entries_.emplace_back();
    entry.expiration = expiration;
    // Both standard sides exist from the start, so an expiration that lists only calls still has
    // an empty put side.
    entry.sides.emplace_back(QStringLiteral("call"));
    entry.sides.emplace_back(QStringLiteral("put"));
    return entry;
  }

  static ChainSide &sideFor(ChainExpiration &entry, const QString &name) {
    for (ChainSide &s : entry.sides) {
      if (s.name() == name) return s;
    }
    // A side with a name not met before is added after the existing ones.
    return entry.sides.emplace_back(name);
  }

  // The options of one strike key into the side's array.
  static void readStrikeList(ChainSide &side, const ChainMember &m) {
    if (!m.value.isList()) throw JsonTypeError(chainKeyLabel("strike", m.key), "a list");
    m.value.forEachElement([&](const JsonView &element) { side.options_.push_back(Option::fromJson(element)); });
  }

  // Files the strike keys of one side object, ascending; of equal values the
  // later key replaces the earlier one's options.
  static void readStrikes(ChainSide &side, const JsonView &object) {
    std::vector<ChainMember> strikes = membersOf(object);
    // A key that does not parse counts as strike 0 and so falls into the same group as "0".
    for (ChainMember &m : strikes) m.number = parseFloatLiteral(m.key).value_or(0.0);
    // Stability keeps keys of equal value, such as "150" and "150.0", in document order, which
    // decides whose options remain.
    std::stable_sort(strikes.begin(), strikes.end(), [](const ChainMember &a, const ChainMember &b) { return chainStrikeLess(a.number, b.number); });
    side.options_.reserve(side.options_.size() + strikes.size());
    for (std::size_t i = 0; i < strikes.size();) {
      std::size_t j = i + 1;
      while (j < strikes.size() && chainStrikeSame(strikes[j].number, strikes[i].number)) ++j;
      std::vector<ChainMember> run(strikes.begin() + static_cast<std::ptrdiff_t>(i), strikes.begin() + static_cast<std::ptrdiff_t>(j));
      // For "150":A, "150.0":B, "150":C the collapse gives "150":C, "150.0":B, so B remains.
      // Without it C would come last and win.
      if (run.size() > 1) collapseRepeatedKeys(run);
      const auto start = static_cast<std::uint32_t>(side.options_.size());
      for (const ChainMember &m : run) {
        // Throws away the options of the previous spelling. Each spelling is still read, so a
        // malformed one raises its error even when it would be replaced.
        side.options_.resize(start);
        readStrikeList(side, m);
      }
      side.keys_.push_back(strikes[i].number);
      side.keyStart_.push_back(static_cast<std::uint32_t>(side.options_.size()));
      i = j;
    }
  }

  // A side met again (an expiration written twice under different keys): the
  // new keys replace or join the side's keys, which stay ascending.
  static void mergeStrikes(ChainSide &side, const JsonView &object) {
    // The new object is read into a side of its own first, so an error in it leaves the existing
    // side unchanged.
    ChainSide incoming;
    readStrikes(incoming, object);
    struct Group {
      double key;
      std::vector<Option> options;
    };
    std::vector<Group> groups;
    for (std::size_t k = 0; k < side.keys_.size(); ++k) {
      const auto span = side.optionsAtKey(k);
      // The options are copied because the span points into side.options_, which is cleared
      // further down.
      groups.push_back({side.keys_[k], {span.begin(), span.end()}});
    }
    for (std::size_t k = 0; k < incoming.keys_.size(); ++k) {
      const auto span = incoming.optionsAtKey(k);
      const auto it = std::find_if(groups.begin(), groups.end(), [&](const Group &g) { return chainStrikeSame(g.key, incoming.keys_[k]); });
      // A matching key has its whole list replaced, not extended. Merging 105 and 110 into 100 and
      // 110 gives 100, 105, 110, with 110 taken from the new object.
      if (it != groups.end()) it->options.assign(span.begin(), span.end());
      else groups.push_back({incoming.keys_[k], {span.begin(), span.end()}});
    }
    std::stable_sort(groups.begin(), groups.end(), [](const Group &a, const Group &b) { return chainStrikeLess(a.key, b.key); });
    side.options_.clear();
    side.keys_.clear();
    // Restores the leading 0 that optionsAtKey needs before the run ends are appended again.
    side.keyStart_.assign(1, 0);
    for (Group &g : groups) {
      side.options_.insert(side.options_.end(), g.options.begin(), g.options.end());
      side.keys_.push_back(g.key);
      side.keyStart_.push_back(static_cast<std::uint32_t>(side.options_.size()));
    }
  }

  static void readSide(ChainSide &side, const JsonView &object) {
    if (side.keys_.empty()) readStrikes(side, object);
    else mergeStrikes(side, object);
  }

  OptionChain &chain_;
};

// A new chain holds one placeholder expiration 0 with a single key and no options, so it is never
// without an entry. read() leaves the placeholder in place, and because read() skips small
// expirations, no real one can merge with it.
OptionChain::OptionChain() : company(Company::create(QString(), QString(), QString())) {
  ChainExpiration placeholder;
  placeholder.expiration = 0;
  ChainSide &side = placeholder.sides.emplace_back(QString());
  side.keys_.push_back(0.0);
  // A second 0 after the leading one closes an empty run for the placeholder's key.
  side.keyStart_.push_back(0);
  entries_.push_back(std::move(placeholder));
  index_.emplace_back(0, 0);
}

OptionChain OptionChain::fromJson(const Json &data) { return fromJson(JsonView::of(data)); }

OptionChain OptionChain::fromJson(const JsonView &data) {
  OptionChain chain;
  OptionChainBuilder(chain).read(data);
  return chain;
}

OptionChain OptionChain::fromJsonText(std::string_view text) {
  OptionChain chain;
  // The chain is filled inside the callback, so no view of the parsed document is used after it
  // ends.
  withJsonDocument(text, [&](const JsonView &root) { OptionChainBuilder(chain).read(root); });
  return chain;
}

const ChainExpiration *OptionChain::findExpiration(std::int64_t expiration) const {
  // Position 0 is the smallest possible second value, so the search lands on the entry for this
  // expiration if there is one. Depends on index_ being sorted.
  const auto it = std::lower_bound(index_.begin(), index_.end(), std::make_pair(expiration, std::uint32_t{0}));
  if (it == index_.end() || it->first != expiration) return nullptr;
  return &entries_[it->second];
}

const ChainSide *OptionChain::side(std::int64_t expiration, QStringView side) const {
  const ChainExpiration *entry = findExpiration(expiration);
  return entry ? entry->side(side) : nullptr;
}

std::vector<std::int64_t> OptionChain::expirations() const {
  std::vector<std::int64_t> out;
  out.reserve(index_.size());
  for (const auto &[expiration, entry] : index_) out.push_back(expiration);
  return out;
}

// The span looks into the chain's own storage and must not outlive it; an unknown expiration or
// side gives an empty span. The same holds for optionsFor.
std::span<const double> OptionChain::strikesFor(std::int64_t expiration, QStringView sideName) const {
  const ChainSide *s = side(expiration, sideName);
  return s ? s->strikes() : std::span<const double>();
}

std::span<const Option> OptionChain::optionsFor(std::int64_t expiration, QStringView sideName) const {
  const ChainSide *s = side(expiration, sideName);
  return s ? s->options() : std::span<const Option>();
}

const Option *OptionChain::closestOption(QStringView sideName, std::int64_t expiration, double strike) const {
  const ChainSide *s = side(expiration, sideName);
  return s ? s->closest(strike) : nullptr;
}

std::int64_t OptionChain::daysToExpiration(std::int64_t expiration, const DateTime &now) const {
  const DateTime instant = expirationDateTime(expiration);
  // Counts from the company's update time while that lies before the expiration: data updated ten
  // days ahead gives 10, whatever now is. Otherwise now is used, and the result can be negative.
  const DateTime &reference = company.updatedAt.isBefore(instant) ? company.updatedAt : now;
  return wholeDaysUntil(expiration, reference);
}

bool OptionChain::isBalancedAroundPrice(const Option &lower, const Option &higher, double atmStrike, double price) {
  const double l = lower.strike;
  const double h = higher.strike;
  // The offset of the strikes' midpoint from the price, as a share. For 95 and 105 around 100 at a
  // price of 99 it is about 0.01, and the equal distances make the pair balanced; at 101 it is
  // negative and all three tests fail.
  const double d = ((l + h) / 2) / price - 1;
  if (h - atmStrike == atmStrike - l && d >= 0) return true;
  if (d > 0 && d < 0.05) return true;
  // Accepts a midpoint slightly under the price when neither strike is above the money strike: 90
  // and 100 with 100 at a price of 98 gives about -0.03.
  return h <= atmStrike && std::fabs(d) < 0.05;
}

std::size_t OptionChain::optionCount() const {
  std::size_t n = 0;
  for (const ChainExpiration &e : entries_) {
    for (const ChainSide &s : e.sides) n += s.size();
  }
  return n;
}

DateTime expirationDateTime(std::int64_t seconds) { return DateTime::fromMicrosecondsSinceEpoch(saturatedMicros(seconds)); }

std::int64_t wholeDaysUntil(std::int64_t expirationSeconds, const DateTime &from) {
  const std::int64_t target = saturatedMicros(expirationSeconds);
  const std::int64_t start = from.microsecondsSinceEpoch();
  // Both lie within ±9.2e18 / 2 at most after saturation of the expiration;
  // the difference of two such values cannot overflow for realistic clocks.
  if ((start < 0 && target > std::numeric_limits<std::int64_t>::max() + start) ||
      (start > 0 && target < std::numeric_limits<std::int64_t>::min() + start)) {
    // Reached when the subtraction would overflow; the result is then the largest or smallest day
    // count, about 106.75 million days either way.
    return target > start ? std::numeric_limits<std::int64_t>::max() / kMicrosPerDay
                          : std::numeric_limits<std::int64_t>::min() / kMicrosPerDay;
  }
  // Integer division cuts toward zero: 36 hours ahead is 1 day, and 12 hours past is 0, not -1.
  return (target - start) / kMicrosPerDay;
}

}  // namespace tarvolo
