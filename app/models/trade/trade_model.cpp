#include "models/trade/trade_model.h"

#include <cmath>

namespace tarvolo {

namespace {

using TradeFields = records::Fields<Trade>;
using TradeRuleFields = RuleFields<Trade>;
using TradeField = records::Field<Trade>;

TradeField optText(std::string_view key, std::optional<QString> Trade::*m) { return TradeFields::text({key}, m).omitWhenEmpty(); }
TradeField optNumber(std::string_view key, std::optional<double> Trade::*m) { return TradeFields::number({key}, m).omitWhenEmpty(); }
TradeField optInteger(std::string_view key, std::optional<std::int64_t> Trade::*m) { return TradeFields::integer({key}, m).omitWhenEmpty(); }
TradeField optBoolean(std::string_view key, std::optional<bool> Trade::*m) { return TradeFields::boolean({key}, m).omitWhenEmpty(); }


// A rating input: the top-level key, else the same key inside a "customFields"
// object when the top level has nothing. A top-level value (even 0 or false)
// wins. Always written at the top level.
template <class V>
TradeField ratingInput(std::string_view key, std::optional<V> Trade::*member) {
  return TradeFields::custom(
      {key, "customFields"},
      [member, key](Trade &t, const records::FieldValues &v) {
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
        if (!custom.isObject()) throw JsonTypeError("customFields", "an object");
        t.*member = read(custom.member(key));
      },
      key, [member](const Trade &t) -> Json { return t.*member ? Json(*(t.*member)) : records::omitted(); });
}

// An array whose elements are read by `element`; `required` fails a missing key.
template <class T, class ReadElement, class WriteElement>
TradeField list(std::string_view key, T Trade::*member, bool required, ReadElement element, WriteElement write) {
  return TradeFields::custom(
      {key},
      [=](Trade &t, const records::FieldValues &v) {
        const JsonView &value = v[0];
        if (value.isMissing()) {
          if (required) throw JsonTypeError(key, "a list");
          if constexpr (!std::is_same_v<T, std::vector<TradeLegV2>>) t.*member = std::nullopt;
          return;
        }
        if (!value.isList()) throw JsonTypeError(key, "a list");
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
          if (!(t.*member)) return records::omitted();
          return writeAll(*(t.*member));
        }
      });
}

const auto kLegElement = [](const JsonView &e) {
  if (!e.isObject()) throw JsonTypeError("legs", "a list of objects");
  return TradeLegV2::fromJson(e);
};
const auto kAlertElement = [](const JsonView &e) {
  if (!e.isObject()) throw JsonTypeError("alerts", "a list of objects");
  return TradeAlertV2::fromJson(e);
};
const auto kNumberElement = [](const JsonView &e) { return jsonread::number(e, "breakEvenPrices"); };
const auto kTextElement = [](const JsonView &e) { return jsonread::text(e, "tags"); };
const auto kWriteRecord = [](const auto &r) { return r.toJson(); };
const auto kWriteNumber = [](double d) { return Json(d); };
const auto kWriteText = [](const QString &s) { return Json(s.toStdString()); };

}  // namespace

const records::Table<Trade> &Trade::table() {
  static const records::Table<Trade> table(
      "Trade",
      {
          TradeFields::text({"id"}, &Trade::id),
          TradeRuleFields::strictDate("createdAt", &Trade::createdAt),
          TradeRuleFields::strictDate("updatedAt", &Trade::updatedAt),
          TradeFields::text({"userId"}, &Trade::userId),
          optText("userName", &Trade::userName),
          optText("userPhotoUrl", &Trade::userPhotoUrl),
          TradeFields::text({"ticker"}, &Trade::ticker),
          tradeEnumField("type", &Trade::type),
          tradeEnumField("status", &Trade::status),
          tradeEnumField("privacy", &Trade::privacy),
          TradeFields::custom(
              {"company"},
              [](Trade &t, const records::FieldValues &v) {
                if (v[0].isMissing()) return;
                if (!v[0].isObject()) throw JsonTypeError("company", "an object");
                t.company = Company::fromJson(v[0]);
              },
              "company", [](const Trade &t) -> Json { return t.company ? t.company->toJson() : records::omitted(); }),
          list("legs", &Trade::legs, true, kLegElement, kWriteRecord),
          TradeRuleFields::strictDate("entryDate", &Trade::entryDate),
          TradeFields::number({"entryPrice"}, &Trade::entryPrice),
          optNumber("entryCommission", &Trade::entryCommission),
          optNumber("entryFees", &Trade::entryFees),
          optText("entryNotes", &Trade::entryNotes),
          TradeRuleFields::strictDate("exitDate", &Trade::exitDate, true),
          optNumber("exitPrice", &Trade::exitPrice),
          optNumber("exitCommission", &Trade::exitCommission),
          optNumber("exitFees", &Trade::exitFees),
          optText("exitNotes", &Trade::exitNotes),
          optionalTradeEnumField("closeReason", &Trade::closeReason),
          optNumber("realizedPnl", &Trade::realizedPnl),
          optNumber("realizedPnlPercent", &Trade::realizedPnlPercent),
          optNumber("unrealizedPnl", &Trade::unrealizedPnl),
          optNumber("unrealizedPnlPercent", &Trade::unrealizedPnlPercent),
          optNumber("maxProfit", &Trade::maxProfit),
          optNumber("maxLoss", &Trade::maxLoss),
          optNumber("breakEvenPrice", &Trade::breakEvenPrice),
          list("breakEvenPrices", &Trade::breakEvenPrices, false, kNumberElement, kWriteNumber),
          optNumber("probabilityOfProfit", &Trade::probabilityOfProfit),
          optNumber("expectedReturn", &Trade::expectedReturn),
          optNumber("delta", &Trade::delta),
          optNumber("gamma", &Trade::gamma),
          optNumber("theta", &Trade::theta),
          optNumber("vega", &Trade::vega),
          optNumber("rho", &Trade::rho),
          optInteger("quantity", &Trade::quantity),
          optNumber("positionSize", &Trade::positionSize),
          optNumber("portfolioPercent", &Trade::portfolioPercent),
          optText("strategyName", &Trade::strategyName),
          optText("strategyType", &Trade::strategyType),
          TradeRuleFields::object("strategyParams", &Trade::strategyParams, true),
          optNumber("underlyingPriceAtEntry", &Trade::underlyingPriceAtEntry),
          optNumber("impliedVolatilityAtEntry", &Trade::impliedVolatilityAtEntry),
          optNumber("historicalVolatilityAtEntry", &Trade::historicalVolatilityAtEntry),
          optNumber("underlyingPriceAtExit", &Trade::underlyingPriceAtExit),
          optNumber("impliedVolatilityAtExit", &Trade::impliedVolatilityAtExit),
          optInteger("daysInTrade", &Trade::daysInTrade),
          optNumber("winRate", &Trade::winRate),
          optNumber("sharpeRatio", &Trade::sharpeRatio),
          optNumber("returnOnCapital", &Trade::returnOnCapital),
          list("tags", &Trade::tags, false, kTextElement, kWriteText),
          optText("category", &Trade::category),
          optInteger("likesCount", &Trade::likesCount),
          optInteger("commentsCount", &Trade::commentsCount),
          optInteger("sharesCount", &Trade::sharesCount),
          optBoolean("isLikedByUser", &Trade::isLikedByUser),
          list("alerts", &Trade::alerts, false, kAlertElement, kWriteRecord),
          optText("brokerName", &Trade::brokerName),
          optText("accountType", &Trade::accountType),
          ratingInput("tradeRating", &Trade::tradeRating),
          ratingInput("isOK", &Trade::isOK),
          ratingInput("expectedMoveUp", &Trade::expectedMoveUp),
          ratingInput("expectedMoveDown", &Trade::expectedMoveDown),
          ratingInput("targetPriceMovePercentileUp", &Trade::targetPriceMovePercentileUp),
          ratingInput("targetPriceMovePercentileDown", &Trade::targetPriceMovePercentileDown),
          ratingInput("marginRequirement", &Trade::marginRequirement),
          ratingInput("marginToPremiumRatio", &Trade::marginToPremiumRatio),
          ratingInput("profitToDebitRatio", &Trade::profitToDebitRatio),
          ratingInput("premiumToUnderlyingRatio", &Trade::premiumToUnderlyingRatio),
      });
  return table;
}

Trade Trade::fromJson(const Json &json) { return table().read(json); }
Trade Trade::fromJson(const JsonView &json) { return table().read(json); }
Json Trade::toJson() const { return table().write(*this); }
std::vector<Trade> Trade::listFromJson(const Json &list) { return table().readList(list); }

Trade Trade::copyWith(double rating) const {
  Trade t = *this;
  t.tradeRating = rating;
  return t;
}

// ---- legs ----

namespace {

enum class Side { Call, Put };

const TradeLegV2 *findLeg(const std::vector<TradeLegV2> &legs, Side side, LegAction action) {
  for (const TradeLegV2 &leg : legs) {
    if (leg.action != action) continue;
    if (side == Side::Call ? leg.isCall() : leg.isPut()) return &leg;
  }
  return nullptr;
}

const Option *optionOf(const TradeLegV2 *leg) { return leg && leg->option ? &*leg->option : nullptr; }
double strikeOf(const TradeLegV2 *leg) { return leg && leg->strike ? *leg->strike : 0.0; }
std::optional<DateTime> expirationOf(const TradeLegV2 *leg) { return leg ? leg->expiration : std::nullopt; }

constexpr std::int64_t kMicrosecondsPerDay = 86'400'000'000LL;

// Whole days from `now` to `to`, truncated toward zero.
std::int64_t wholeDaysBetween(const DateTime &now, const DateTime &to) {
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
  if (breakEvenPrices && !breakEvenPrices->empty()) return breakEvenPrices->front();
  return breakEvenPrice.value_or(0.0);
}

double Trade::upperBreakEven() const {
  if (breakEvenPrices && breakEvenPrices->size() >= 2) return (*breakEvenPrices)[1];
  if (breakEvenPrices && breakEvenPrices->size() == 1) return breakEvenPrices->front();
  return breakEvenPrice.value_or(0.0);
}

double Trade::totalCost() const {
  double net = 0;
  for (const TradeLegV2 &leg : legs) {
    const double amount = leg.premium.value_or(0.0) * static_cast<double>(leg.quantity) * 100.0;
    net += leg.action == LegAction::BUY ? amount : -amount;
  }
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
    if (leg.expiration && (!latest || leg.expiration->isAfter(*latest))) latest = leg.expiration;
  }
  return latest;
}

QString Trade::expiryLabel(const DateTime &now) const {
  const auto latest = latestExpiration();
  if (!latest) return QStringLiteral("N/A");
  const std::int64_t days = wholeDaysBetween(now, *latest);
  if (days == 0) return QStringLiteral("Today");
  if (days == 1) return QStringLiteral("Tomorrow");
  if (days < 7) return QString::number(days) + QStringLiteral(" days");
  if (days < 30) return QString::number(std::lround(static_cast<double>(days) / 7.0)) + QStringLiteral(" weeks");
  const DateTimeFields f = latest->fields();
  return QStringLiteral("%1/%2/%3").arg(f.month).arg(f.day).arg(f.year);
}

std::optional<std::int64_t> Trade::daysToNearestExpiration(const DateTime &now) const {
  std::optional<DateTime> nearest;
  for (const TradeLegV2 &leg : legs) {
    if (!leg.expiration || !leg.expiration->isAfter(now)) continue;
    if (!nearest || leg.expiration->isBefore(*nearest)) nearest = leg.expiration;
  }
  if (!nearest) return std::nullopt;
  return wholeDaysBetween(now, *nearest);
}

QString Trade::typeLabel() const {
  if (strategyName) return *strategyName;
  switch (legs.size()) {
    case 1: {
      const TradeLegV2 &leg = legs.front();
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
    default:
      return QStringLiteral("Multi-leg Strategy");
  }
}

TradeRating Trade::getBestTradeRating() const {
  TradeRating r;
  r.probabilityOfProfitPoints = probabilityOfProfit ? *probabilityOfProfit / 100.0 * 10.0 : 0.0;

  const double percentile =
      (longCallLeg() ? targetPriceMovePercentileUp : targetPriceMovePercentileDown).value_or(0.0);
  r.percentilePoints = percentile > 0 ? percentile / 100.0 * 20.0 : 0.0;

  if (premiumToUnderlyingRatio && *premiumToUnderlyingRatio > 0) {
    const double x = *premiumToUnderlyingRatio * 100.0;
    r.optionsPremium = x < 5 ? (1.0 - x / 5.0) * 10.0 : 0.0;
  }

  const bool shortLeg = hasShortLeg();
  r.probabilityOfReachingTarget = percentile > 0 && !shortLeg ? percentile / 100.0 * 15.0 : 0.0;

  if (shortLeg) {
    if (marginToPremiumRatio && *marginToPremiumRatio > 0) {
      r.lockedFundsToProfit = std::min(*marginToPremiumRatio / 50.0, 1.0) * 20.0;
    }
  } else if (profitToDebitRatio && *profitToDebitRatio > 0) {
    r.lockedFundsToProfit = std::min(*profitToDebitRatio * 100.0 / 200.0, 1.0) * 20.0;
  }

  r.isOkPoints = isOK.value_or(false) ? 15.0 : 0.0;
  r.points = r.probabilityOfProfitPoints + r.percentilePoints + r.optionsPremium + r.probabilityOfReachingTarget +
             r.lockedFundsToProfit + r.isOkPoints;
  r.rating = tradeRating && *tradeRating > 0 ? *tradeRating : r.points;
  return r;
}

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
  return 0.0;
}

}  // namespace tarvolo
