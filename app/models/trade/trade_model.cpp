/*
 * Reads and writes whole trades and derives labels, break-evens, cost, expiry and a rating from
 * them. One table binds the JSON keys to members and serves fromJson, listFromJson and toJson;
 * small helpers build the kinds of field that recur, and nested records go to their own readers.
 * Derived figures are worked out from the members on each call with nothing cached, so they follow
 * later edits. The leg and option lookups return pointers into the trade's own legs, so they must
 * not be used after that list changes or the trade is gone.
 */
#include "models/trade/trade_model.h"

#include "models/common/record_table_impl.h"

#include <cmath>

namespace tarvolo {

namespace {

// These four shorthands pair an optional member with omitWhenEmpty, so an unset value leaves no
// key and stays distinct from a stored 0, false or empty text.
records::Field<Trade> tradeOptText(std::string_view key, std::optional<QString> Trade::*m) { return records::Fields<Trade>::text({key}, m).omitWhenEmpty(); }
records::Field<Trade> tradeOptNumber(std::string_view key, std::optional<double> Trade::*m) { return records::Fields<Trade>::number({key}, m).omitWhenEmpty(); }
records::Field<Trade> tradeOptInteger(std::string_view key, std::optional<std::int64_t> Trade::*m) { return records::Fields<Trade>::integer({key}, m).omitWhenEmpty(); }
records::Field<Trade> tradeOptBoolean(std::string_view key, std::optional<bool> Trade::*m) { return records::Fields<Trade>::boolean({key}, m).omitWhenEmpty(); }

// A rating input: the top-level key, else the same key inside a "customFields"
// object when the top level has nothing. A top-level value (even 0 or false)
// wins. Always written at the top level.
template <class V>
records::Field<Trade> tradeRatingInput(std::string_view key, std::optional<V> Trade::*member) {
  // Both keys are requested together: v[0] is the top-level value and v[1] the whole
  // "customFields" value.
  return records::Fields<Trade>::custom(
      {key, "customFields"},
      [member, key](Trade &t, const records::FieldValues &v) {
        // The member's type picks the reader: a boolean for bool, a number otherwise. The same
        // `key` is reported for both places, so an error from a nested value names the inner key.
        const auto read = [key](const JsonView &value) -> std::optional<V> {
          if constexpr (std::is_same_v<V, bool>) return jsonread::optionalBoolean(value, key);
          else return jsonread::optionalNumber(value, key);
        };
        if (!v[0].isMissing()) {
          t.*member = read(v[0]);
          return;
        }
        const JsonView &custom = v[1];
        if (custom.isMissing()) {
          t.*member = std::nullopt;
          return;
        }
        // Reached only when the top-level key has nothing, so a "customFields" of the wrong kind
        // goes unnoticed by a field whose own key is present.
        if (!custom.isObject()) throw JsonTypeError("customFields", "an object");
        t.*member = read(custom.member(key));
      },
      key, [member](const Trade &t) -> Json { return t.*member ? Json(*(t.*member)) : records::omitted(); });
}

// An array whose elements are read by `element`; `required` fails a missing key.
template <class T, class ReadElement, class WriteElement>
records::Field<Trade> tradeList(std::string_view key, T Trade::*member, bool required, ReadElement element, WriteElement write) {
  // Captures by value because the table keeps these lambdas long after this call has returned.
  return records::Fields<Trade>::custom(
      {key},
      [=](Trade &t, const records::FieldValues &v) {
        const JsonView &value = v[0];
        if (value.isMissing()) {
          if (required) throw JsonTypeError(key, "a list");
          // The legs member is a plain vector with no empty state to assign, so this line is
          // compiled out for it. The other lists are optionals and are reset.
          if constexpr (!std::is_same_v<T, std::vector<TradeLegV2>>) t.*member = std::nullopt;
          return;
        }
        if (!value.isList()) throw JsonTypeError(key, "a list");
        // Unwrap gives the container inside an optional member. Elements are gathered in a local,
        // so a bad element that throws leaves the member as it was.
        typename records::detail::Unwrap<T>::type out;
        out.reserve(static_cast<qsizetype>(value.size()));
        value.forEachElement([&](const JsonView &e) { out.push_back(element(e)); });
        t.*member = std::move(out);
      },
      key,
      [=](const Trade &t) -> Json {
        const auto writeAll = [&](const auto &items) {
          Json arr = Json::array();
          for (const auto &item : items) arr.push_back(write(item));
          return arr;
        };
        if constexpr (std::is_same_v<T, std::vector<TradeLegV2>>) {
          return writeAll(t.*member);
        } else {
          // An unset list leaves no key, while a list that is set but has no elements is written
          // as [].
          if (!(t.*member)) return records::omitted();
          return writeAll(*(t.*member));
        }
      });
}

// The kind is checked here so that a stray number or text in the array is reported under "legs",
// before the leg's own reader runs.
const auto kTradeLegElement = [](const JsonView &e) {
  if (!e.isObject()) throw JsonTypeError("legs", "a list of objects");
  return TradeLegV2::fromJson(e);
};
const auto kTradeAlertElement = [](const JsonView &e) {
  if (!e.isObject()) throw JsonTypeError("alerts", "a list of objects");
  return TradeAlertV2::fromJson(e);
};
// Errors carry the key of the list, not the position of the element that failed.
const auto kTradeNumberElement = [](const JsonView &e) { return jsonread::number(e, "breakEvenPrices"); };
const auto kTradeTextElement = [](const JsonView &e) { return jsonread::text(e, "tags"); };
const auto kTradeWriteRecord = [](const auto &r) { return r.toJson(); };
const auto kTradeWriteNumber = [](double d) { return Json(d); };
const auto kTradeWriteText = [](const QString &s) { return Json(s.toStdString()); };

}  // namespace

const records::Table<Trade> &Trade::table() {
  // Built once on the first call and shared by later reads and writes.
  static const records::Table<Trade> table(
      "Trade",
      {
          records::Fields<Trade>::text({"id"}, &Trade::id),
          RuleFields<Trade>::strictDate("createdAt", &Trade::createdAt),
          RuleFields<Trade>::strictDate("updatedAt", &Trade::updatedAt),
          records::Fields<Trade>::text({"userId"}, &Trade::userId),
          tradeOptText("userName", &Trade::userName),
          tradeOptText("userPhotoUrl", &Trade::userPhotoUrl),
          records::Fields<Trade>::text({"ticker"}, &Trade::ticker),
          tradeEnumField("type", &Trade::type),
          tradeEnumField("status", &Trade::status),
          tradeEnumField("privacy", &Trade::privacy),
          records::Fields<Trade>::custom(
              {"company"},
              [](Trade &t, const records::FieldValues &v) {
                // A trade without company data is valid; the member is left as it was, which is
                // empty for a newly made trade.
                if (v[0].isMissing()) return;
                if (!v[0].isObject()) throw JsonTypeError("company", "an object");
                t.company = Company::fromJson(v[0]);
              },
              "company", [](const Trade &t) -> Json { return t.company ? t.company->toJson() : records::omitted(); }),
          tradeList("legs", &Trade::legs, true, kTradeLegElement, kTradeWriteRecord),
          RuleFields<Trade>::strictDate("entryDate", &Trade::entryDate),
          records::Fields<Trade>::number({"entryPrice"}, &Trade::entryPrice),
          tradeOptNumber("entryCommission", &Trade::entryCommission),
          tradeOptNumber("entryFees", &Trade::entryFees),
          tradeOptText("entryNotes", &Trade::entryNotes),
          RuleFields<Trade>::strictDate("exitDate", &Trade::exitDate, true),
          tradeOptNumber("exitPrice", &Trade::exitPrice),
          tradeOptNumber("exitCommission", &Trade::exitCommission),
          tradeOptNumber("exitFees", &Trade::exitFees),
          tradeOptText("exitNotes", &Trade::exitNotes),
          optionalTradeEnumField("closeReason", &Trade::closeReason),
          tradeOptNumber("realizedPnl", &Trade::realizedPnl),
          tradeOptNumber("realizedPnlPercent", &Trade::realizedPnlPercent),
          tradeOptNumber("unrealizedPnl", &Trade::unrealizedPnl),
          tradeOptNumber("unrealizedPnlPercent", &Trade::unrealizedPnlPercent),
          tradeOptNumber("maxProfit", &Trade::maxProfit),
          tradeOptNumber("maxLoss", &Trade::maxLoss),
          tradeOptNumber("breakEvenPrice", &Trade::breakEvenPrice),
          tradeList("breakEvenPrices", &Trade::breakEvenPrices, false, kTradeNumberElement, kTradeWriteNumber),
          tradeOptNumber("probabilityOfProfit", &Trade::probabilityOfProfit),
          tradeOptNumber("expectedReturn", &Trade::expectedReturn),
          tradeOptNumber("delta", &Trade::delta),
          tradeOptNumber("gamma", &Trade::gamma),
          tradeOptNumber("theta", &Trade::theta),
          tradeOptNumber("vega", &Trade::vega),
          tradeOptNumber("rho", &Trade::rho),
          tradeOptInteger("quantity", &Trade::quantity),
          tradeOptNumber("positionSize", &Trade::positionSize),
          tradeOptNumber("portfolioPercent", &Trade::portfolioPercent),
          tradeOptText("strategyName", &Trade::strategyName),
          tradeOptText("strategyType", &Trade::strategyType),
          RuleFields<Trade>::object("strategyParams", &Trade::strategyParams, true),
          tradeOptNumber("underlyingPriceAtEntry", &Trade::underlyingPriceAtEntry),
          tradeOptNumber("impliedVolatilityAtEntry", &Trade::impliedVolatilityAtEntry),
          tradeOptNumber("historicalVolatilityAtEntry", &Trade::historicalVolatilityAtEntry),
          tradeOptNumber("underlyingPriceAtExit", &Trade::underlyingPriceAtExit),
          tradeOptNumber("impliedVolatilityAtExit", &Trade::impliedVolatilityAtExit),
          tradeOptInteger("daysInTrade", &Trade::daysInTrade),
          tradeOptNumber("winRate", &Trade::winRate),
          tradeOptNumber("sharpeRatio", &Trade::sharpeRatio),
          tradeOptNumber("returnOnCapital", &Trade::returnOnCapital),
          tradeList("tags", &Trade::tags, false, kTradeTextElement, kTradeWriteText),
          tradeOptText("category", &Trade::category),
          tradeOptInteger("likesCount", &Trade::likesCount),
          tradeOptInteger("commentsCount", &Trade::commentsCount),
          tradeOptInteger("sharesCount", &Trade::sharesCount),
          tradeOptBoolean("isLikedByUser", &Trade::isLikedByUser),
          tradeList("alerts", &Trade::alerts, false, kTradeAlertElement, kTradeWriteRecord),
          tradeOptText("brokerName", &Trade::brokerName),
          tradeOptText("accountType", &Trade::accountType),
          tradeRatingInput("tradeRating", &Trade::tradeRating),
          tradeRatingInput("isOK", &Trade::isOK),
          tradeRatingInput("expectedMoveUp", &Trade::expectedMoveUp),
          tradeRatingInput("expectedMoveDown", &Trade::expectedMoveDown),
          tradeRatingInput("targetPriceMovePercentileUp", &Trade::targetPriceMovePercentileUp),
          tradeRatingInput("targetPriceMovePercentileDown", &Trade::targetPriceMovePercentileDown),
          tradeRatingInput("marginRequirement", &Trade::marginRequirement),
          tradeRatingInput("marginToPremiumRatio", &Trade::marginToPremiumRatio),
          tradeRatingInput("profitToDebitRatio", &Trade::profitToDebitRatio),
          tradeRatingInput("premiumToUnderlyingRatio", &Trade::premiumToUnderlyingRatio),
      });
  return table;
}

Trade Trade::fromJson(const Json &json) { return table().read(json); }
Trade Trade::fromJson(const JsonView &json) { return table().read(json); }
Json Trade::toJson() const { return table().write(*this); }
std::vector<Trade> Trade::listFromJson(const Json &list) { return table().readList(list); }

// Since getBestTradeRating prefers a positive tradeRating, the copy reports a positive `rating` as
// its rating, while its points still come from the unchanged inputs.
Trade Trade::copyWith(double rating) const {
  Trade t = *this;
  t.tradeRating = rating;
  return t;
}

// ---- legs ----

namespace {

enum class Side { Call, Put };

// Returns the first match in list order, so of two short calls the earlier one stands for both. A
// leg that is neither "CALL" nor "PUT" matches no side. The pointer refers to an element of `legs`
// and is null when nothing matches.
const TradeLegV2 *findLeg(const std::vector<TradeLegV2> &legs, Side side, LegAction action) {
  for (const TradeLegV2 &leg : legs) {
    if (leg.action != action) continue;
    if (side == Side::Call ? leg.isCall() : leg.isPut()) return &leg;
  }
  return nullptr;
}

// Null covers both a missing leg and a leg that carries no quoted contract.
const Option *optionOf(const TradeLegV2 *leg) { return leg && leg->option ? &*leg->option : nullptr; }
// 0 covers both a missing leg and a leg without a strike, so callers that must tell them apart
// need the leg itself.
double strikeOf(const TradeLegV2 *leg) { return leg && leg->strike ? *leg->strike : 0.0; }
std::optional<DateTime> expirationOf(const TradeLegV2 *leg) { return leg ? leg->expiration : std::nullopt; }

constexpr std::int64_t kMicrosecondsPerDay = 86'400'000'000LL;

// Whole days from `now` to `to`, truncated toward zero.
std::int64_t wholeDaysBetween(const DateTime &now, const DateTime &to) {
  // Integer division drops the remainder: 36 hours ahead gives 1, and 12 hours ahead or 12 hours
  // past both give 0.
  return (to.microsecondsSinceEpoch() - now.microsecondsSinceEpoch()) / kMicrosecondsPerDay;
}

}  // namespace

const TradeLegV2 *Trade::longCallLeg() const { return findLeg(legs, Side::Call, LegAction::BUY); }
const TradeLegV2 *Trade::longPutLeg() const { return findLeg(legs, Side::Put, LegAction::BUY); }
const TradeLegV2 *Trade::shortCallLeg() const { return findLeg(legs, Side::Call, LegAction::SELL); }
const TradeLegV2 *Trade::shortPutLeg() const { return findLeg(legs, Side::Put, LegAction::SELL); }
const Option *Trade::longCallOption() const { return optionOf(longCallLeg()); }
const Option *Trade::longPutOption() const { return optionOf(longPutLeg()); }
const Option *Trade::shortCallOption() const { return optionOf(shortCallLeg()); }
const Option *Trade::shortPutOption() const { return optionOf(shortPutLeg()); }
double Trade::longCallStrike() const { return strikeOf(longCallLeg()); }
double Trade::longPutStrike() const { return strikeOf(longPutLeg()); }
double Trade::shortCallStrike() const { return strikeOf(shortCallLeg()); }
double Trade::shortPutStrike() const { return strikeOf(shortPutLeg()); }
std::optional<DateTime> Trade::longPutExpiration() const { return expirationOf(longPutLeg()); }
std::optional<DateTime> Trade::shortCallExpiration() const { return expirationOf(shortCallLeg()); }
std::optional<DateTime> Trade::shortPutExpiration() const { return expirationOf(shortPutLeg()); }

// ---- figures ----

double Trade::lowerBreakEven() const {
  // The list is used in its stored order and is not sorted here, so the lower price has to come
  // first. The single breakEvenPrice serves only when the list is unset or empty, and 0 when that
  // is unset too.
  if (breakEvenPrices && !breakEvenPrices->empty()) return breakEvenPrices->front();
  return breakEvenPrice.value_or(0.0);
}

double Trade::upperBreakEven() const {
  // The second entry is the upper one: [95, 105] gives 105. With a single entry, the lower and
  // upper break-evens are the same price.
  if (breakEvenPrices && breakEvenPrices->size() >= 2) return (*breakEvenPrices)[1];
  if (breakEvenPrices && breakEvenPrices->size() == 1) return breakEvenPrices->front();
  return breakEvenPrice.value_or(0.0);
}

double Trade::totalCost() const {
  double net = 0;
  for (const TradeLegV2 &leg : legs) {
    // A missing premium counts as 0. Two contracts at 3.00 make 3.00 * 2 * 100 = 600.
    const double amount = leg.premium.value_or(0.0) * static_cast<double>(leg.quantity) * 100.0;
    // Bought legs add and sold legs subtract: buying 2 at 3.00 and selling 2 at 1.00 nets 600 -
    // 200 = 400.
    net += leg.action == LegAction::BUY ? amount : -amount;
  }
  // The sign is dropped before commission and fees are added, so a net credit of 150 with 2 in
  // costs gives 152, not -148.
  return std::abs(net) + entryCommission.value_or(0.0) + entryFees.value_or(0.0);
}

bool Trade::hasShortLeg() const {
  for (const TradeLegV2 &leg : legs) {
    if (leg.action == LegAction::SELL) return true;
  }
  return false;
}

std::optional<DateTime> Trade::latestExpiration() const {
  std::optional<DateTime> latest;
  for (const TradeLegV2 &leg : legs) {
    // Legs without an expiration are skipped, and the result stays empty when no leg has one.
    // Expired legs still count here, unlike in daysToNearestExpiration.
    if (leg.expiration && (!latest || leg.expiration->isAfter(*latest))) latest = leg.expiration;
  }
  return latest;
}

QString Trade::expiryLabel(const DateTime &now) const {
  const auto latest = latestExpiration();
  if (!latest) return QStringLiteral("N/A");
  // Counts elapsed 24-hour periods, not calendar dates. The tests below run in rising order, each
  // relying on the earlier ones having returned.
  const std::int64_t days = wholeDaysBetween(now, *latest);
  if (days == 0) return QStringLiteral("Today");
  if (days == 1) return QStringLiteral("Tomorrow");
  if (days < 7) return QString::number(days) + QStringLiteral(" days");
  // Rounds to the nearest week: 25 days is 3.57 and shows "4 weeks", 16 days is 2.29 and shows "2
  // weeks".
  if (days < 30) return QString::number(std::lround(static_cast<double>(days) / 7.0)) + QStringLiteral(" weeks");
  // From 30 days on the date itself is shown as month/day/year without zero padding, such as
  // 3/7/2031.
  const DateTimeFields f = latest->fields();
  return QStringLiteral("%1/%2/%3").arg(f.month).arg(f.day).arg(f.year);
}

std::optional<std::int64_t> Trade::daysToNearestExpiration(const DateTime &now) const {
  std::optional<DateTime> nearest;
  for (const TradeLegV2 &leg : legs) {
    // Only expirations strictly after `now` take part, so a leg expiring at this very moment is
    // passed over and the result is not negative. It is 0 when the nearest is less than a day
    // away.
    if (!leg.expiration || !leg.expiration->isAfter(now)) continue;
    if (!nearest || leg.expiration->isBefore(*nearest)) nearest = leg.expiration;
  }
  // Empty means that no leg has an expiration still ahead, which differs from 0.
  if (!nearest) return std::nullopt;
  return wholeDaysBetween(now, *nearest);
}

QString Trade::typeLabel() const {
  // A stored name wins as soon as it is set, even if its text is empty; otherwise the label is
  // chosen by the number of legs.
  if (strategyName) return *strategyName;
  switch (legs.size()) {
    case 1: {
      const TradeLegV2 &leg = legs.front();
      // Gives text such as "BUY 2 CALL"; a leg without an option type ends in "STOCK".
      return enumName(leg.action) + QLatin1Char(' ') + QString::number(leg.quantity) + QLatin1Char(' ') +
             leg.optionType.value_or(QStringLiteral("STOCK"));
    }
    case 2: {
      const TradeLegV2 &a = legs[0];
      const TradeLegV2 &b = legs[1];
      if (a.optionType != b.optionType) return QStringLiteral("Strangle/Straddle");
      return a.action == b.action ? QStringLiteral("Calendar Spread") : QStringLiteral("Vertical Spread");
    }
    case 4:
      return QStringLiteral("Iron Condor/Butterfly");
    // Takes the remaining counts, including no legs at all and three legs.
    default:
      return QStringLiteral("Multi-leg Strategy");
  }
}

// Adds up six partial scores. With percentages in 0 to 100 the total stays within 90 without a
// short leg (10 + 20 + 10 + 15 + 20 + 15) and within 75 with one, as the target score is then 0.
// The percentages are not clamped, so larger inputs raise the total beyond that.
TradeRating Trade::getBestTradeRating() const {
  TradeRating r;
  // A probability of 70 gives 7 points; an unset one gives 0.
  r.probabilityOfProfitPoints = probabilityOfProfit ? *probabilityOfProfit / 100.0 * 10.0 : 0.0;

  // A long call selects the upward percentile. Without one the downward percentile is used,
  // whatever the other legs are, and the upward value is not consulted as a substitute.
  const double percentile =
      (longCallLeg() ? targetPriceMovePercentileUp : targetPriceMovePercentileDown).value_or(0.0);
  // A percentile of 40 gives 8 points.
  r.percentilePoints = percentile > 0 ? percentile / 100.0 * 20.0 : 0.0;

  if (premiumToUnderlyingRatio && *premiumToUnderlyingRatio > 0) {
    // The ratio is a fraction turned into a percentage, and a cheaper premium scores higher: 0.02
    // becomes 2 and gives (1 - 2/5) * 10 = 6. From 5 percent on the score is 0.
    const double x = *premiumToUnderlyingRatio * 100.0;
    r.optionsPremium = x < 5 ? (1.0 - x / 5.0) * 10.0 : 0.0;
  }

  const bool shortLeg = hasShortLeg();
  // The same percentile scores again, but only when nothing was sold: 40 gives 6 more points.
  r.probabilityOfReachingTarget = percentile > 0 && !shortLeg ? percentile / 100.0 * 15.0 : 0.0;

  // One score has two sources, chosen by whether any leg is sold. The other ratio is ignored even
  // if it is set.
  if (shortLeg) {
    if (marginToPremiumRatio && *marginToPremiumRatio > 0) {
      // Grows up to a ratio of 50 and is capped there: 25 gives 10 points, 50 or more gives 20.
      r.lockedFundsToProfit = std::min(*marginToPremiumRatio / 50.0, 1.0) * 20.0;
    }
  } else if (profitToDebitRatio && *profitToDebitRatio > 0) {
    // The ratio is a fraction here: 1.0 becomes 100, half of the 200 that earns full marks, and
    // gives 10 points. From 2.0 on the score stays at 20.
    r.lockedFundsToProfit = std::min(*profitToDebitRatio * 100.0 / 200.0, 1.0) * 20.0;
  }

  // An unset flag counts as false.
  r.isOkPoints = isOK.value_or(false) ? 15.0 : 0.0;
  r.points = r.probabilityOfProfitPoints + r.percentilePoints + r.optionsPremium + r.probabilityOfReachingTarget +
             r.lockedFundsToProfit + r.isOkPoints;
  // A positive stored rating replaces the computed one, while `points` keeps the computed sum. A
  // stored 0 is treated as no rating.
  r.rating = tradeRating && *tradeRating > 0 ? *tradeRating : r.points;
  return r;
}

// The names are views of string literals, so they stay valid after the returned list is gone.
// value() searches this list, so a score added to the type can be found by name only once it is
// listed here.
std::vector<std::pair<std::string_view, double>> TradeRating::entries() const {
  return {{"points", points},
          {"rating", rating},
          {"probabilityOfProfitPoints", probabilityOfProfitPoints},
          {"bollingerPoints", bollingerPoints},
          {"percentilePoints", percentilePoints},
          {"optionsPremium", optionsPremium},
          {"probabilityOfReachingTarget", probabilityOfReachingTarget},
          {"lockedFundsToProfit", lockedFundsToProfit},
          {"isOkPoints", isOkPoints}};
}

double TradeRating::value(std::string_view key) const {
  for (const auto &[k, v] : entries()) {
    if (k == key) return v;
  }
  // An unknown name gives the same 0 as a score of 0, so a misspelt key raises no error.
  return 0.0;
}

// Emits the table's member code in this file, where the impl header is included, so that other
// files can link against it.
template class records::Table<Trade>;

}  // namespace tarvolo
