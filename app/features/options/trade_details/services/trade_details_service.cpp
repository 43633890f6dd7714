/*
 * Supplies what surrounds a trade on the details screen and the text and link used to share it.
 * The asynchronous calls catch their failures, report them and complete with an empty result, so
 * one failed source does not stop the others. A shared record is first filled up with defaults,
 * then parsed strictly, then read field by field if that fails, and the result must carry a
 * plausible ticker. The remaining functions derive figures, a risk flag and tracking data from a
 * trade without changing it. The service holds just its three collaborators, which the coroutines
 * copy into locals before they suspend.
 */
#include "features/options/trade_details/services/trade_details_service.h"

#include "services/trading/strategy_filter_options_cache.h"
#include "config/api_config.h"
#include "environment/environment.h"
#include "features/options/options_failures.h"
#include "features/options/trade_details/widgets/trade_detail_rows.h"
#include "models/company/ticker_search_option.h"
#include "models/options/strategy_definition_model.h"
#include "models/options/trade_rows.h"
#include "services/api/api_client.h"
#include "services/company/company_service.h"
#include "services/trading/trading_service.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <utility>

namespace tarvolo {

namespace {

// An explicit null counts as missing, just like an absent key, so defaults replace both.
bool isMissing(const Json &map, const char *key) {
  const auto it = map.find(key);
  return it == map.end() || it->is_null();
}

// Accepts a number or text holding one, because stored records may have either: 12.5 and " 12.5 "
// both give 12.5. Text such as "n/a" or "1,234.5", and values of other types, give nothing instead
// of an error.
std::optional<double> parseDouble(const Json *value) {
  if (!value || value->is_null()) return std::nullopt;
  if (value->is_number()) return value->get<double>();
  if (value->is_string()) {
    bool ok = false;
    const double parsed = QString::fromStdString(value->get<std::string>()).trimmed().toDouble(&ok);
    if (ok) return parsed;
  }
  return std::nullopt;
}

// Returns a pointer into the map, valid only while that entry stays in place. A key present with
// null gives a pointer to a null value, not a null pointer, so callers check for both.
const Json *member(const Json &map, const char *key) {
  const auto it = map.find(key);
  return it == map.end() ? nullptr : &*it;
}

// "price" is used when "entryPrice" is absent and also when it cannot be read: "abc" with a price
// of "1.25" gives 1.25.
std::optional<double> parseEntryPrice(const Json &map) {
  if (auto price = parseDouble(member(map, "entryPrice"))) return price;
  return parseDouble(member(map, "price"));
}

// The map items of a list value, in order; every other value gives none.
Json legMaps(const Json *value) {
  Json out = Json::array();
  if (!value || !value->is_array()) return out;
  for (const Json &item : *value)
    if (item.is_object()) out.push_back(item);
  return out;
}

// Unreadable items are skipped, so [95, "104.5", null] gives 95 and 104.5. A list with nothing
// readable gives no value rather than an empty list, leaving callers one case for "unknown".
std::optional<std::vector<double>> parseBreakEvenPrices(const Json *value) {
  if (!value || !value->is_array()) return std::nullopt;
  std::vector<double> out;
  for (const Json &item : *value)
    if (auto v = parseDouble(&item)) out.push_back(*v);
  if (out.empty()) return std::nullopt;
  return out;
}

// Stricter than parseDouble: absent or null gives nothing, so the caller can fall back, but a
// value of another type throws. From buildTradeFromSharedTrade that exception reaches
// tradeFromSharedTrade, which rejects the whole record.
std::optional<QString> textMember(const Json &map, const char *key) {
  const Json *value = member(map, key);
  if (!value || value->is_null()) return std::nullopt;
  if (!value->is_string()) throw std::invalid_argument(std::string(key) + " is not text");
  return QString::fromStdString(value->get<std::string>());
}

// Adds no symbol; callers put "$" before or "%" after it.
QString money(double value) { return fixedText(value, 2); }

}  // namespace

TradeDetailsService::TradeDetailsService() : TradeDetailsService(Dependencies{}) {}

// Each collaborator left empty gets a default. The company service is a plain pointer that is not
// owned here, so one passed in must outlive this object and its running coroutines.
TradeDetailsService::TradeDetailsService(Dependencies dependencies)
    : trading_(dependencies.trading ? std::move(dependencies.trading) : std::make_shared<TradingService>()),
      strategies_(dependencies.strategies ? std::move(dependencies.strategies) : std::make_shared<StrategyFilterOptionsCache>()),
      companies_(dependencies.companies ? dependencies.companies : &CompanyService::instance()) {}

TradeDetailsService::~TradeDetailsService() = default;

// Accepts 1 to 128 ASCII letters, digits, '-', '_' and '.', so "abc-1.2" passes and "a/b" does
// not. "." and ".." would pass the character test but have a special meaning in a URL path, so
// they are refused by name. The empty id that stands for "no trade given" fails here too.
bool TradeDetailsService::isValidSharedTradeId(const QString &id) {
  if (id.isEmpty() || id.size() > 128 || id == QLatin1String(".") || id == QLatin1String("..")) return false;
  return std::all_of(id.begin(), id.end(), [](QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') || c == QLatin1Char('_') ||
           c == QLatin1Char('.');
  });
}

QCoro::Task<std::optional<SharedTrade>> TradeDetailsService::getSharedTrade(QString id) {
  // The local copy keeps the trading service alive while the coroutine is suspended, even if this
  // object is destroyed meanwhile.
  std::shared_ptr<TradingService> trading = trading_;
  std::exception_ptr failure;
  try {
    // Thrown inside the try so that a bad id ends like a failed request, reported and without a
    // result, but with no request sent. The message quotes at most 40 characters of it.
    if (!isValidSharedTradeId(id)) throw std::invalid_argument("Not a shared trade id: \"" + id.left(40).toStdString() + "\"");
    SharedTrade shared = co_await trading->getSharedTrade(id);
    co_return std::optional<SharedTrade>(std::move(shared));
  } catch (...) {
    failure = std::current_exception();
  }
  logAndReportFailure(QStringLiteral("Failed to get shared trade: "), failure);
  co_return std::nullopt;
}

// Makes the stored trade data complete enough for Trade::fromJson. Values already present win over
// the record's own fields, and data that is not an object starts out empty. The record itself is
// not changed.
Json TradeDetailsService::normalizeSharedTradeData(const SharedTrade &shared) {
  Json data = shared.tradeData.is_object() ? shared.tradeData : Json::object();
  const Json legsBefore = data.contains("legs") ? data["legs"] : Json(nullptr);
  const auto fill = [&data](const char *key, Json value) {
    if (isMissing(data, key)) data[key] = std::move(value);
  };
  fill("id", shared.id.toStdString());
  fill("createdAt", shared.createdAt.toIso8601());
  fill("updatedAt", shared.updatedAt.toIso8601());
  fill("userId", shared.userId.toStdString());
  fill("ticker", shared.ticker.toStdString());
  fill("strategyType", shared.strategy.toStdString());
  fill("strategyName", shared.strategyLabel().toStdString());
  fill("status", "OPEN");
  fill("privacy", "PUBLIC");
  // Counts the legs as stored, before the filtering below: two entries give "MULTI_LEG", while one
  // entry or no list gives "OPTION".
  fill("type", legsBefore.is_array() && legsBefore.size() > 1 ? "MULTI_LEG" : "OPTION");
  fill("entryDate", shared.createdAt.toIso8601());
  // A readable price is written back as a number, so "2.50" becomes 2.5. Without one, a missing
  // entry becomes 0, while an entry that is present but unreadable is left as it was.
  if (const auto price = parseEntryPrice(data)) {
    data["entryPrice"] = *price;
  } else if (isMissing(data, "entryPrice")) {
    data["entryPrice"] = 0.0;
  }
  // From here on "legs" is a list of objects, possibly empty, whatever was stored.
  data["legs"] = legMaps(member(data, "legs"));
  return data;
}

// The tolerant way to a trade, used when Trade::fromJson refuses the data. Identity, times, user
// and ticker come from the record rather than the data, and an optional figure that cannot be read
// is simply left empty instead of failing the trade.
Trade TradeDetailsService::buildTradeFromSharedTrade(const SharedTrade &shared, const Json &data) {
  Trade trade;
  trade.id = shared.id;
  trade.createdAt = shared.createdAt;
  trade.updatedAt = shared.updatedAt;
  trade.userId = shared.userId;
  trade.ticker = shared.ticker;
  for (const Json &leg : legMaps(member(data, "legs"))) {
    try {
      trade.legs.push_back(TradeLegV2::fromJson(leg));
    } catch (const std::exception &) {
      // a leg that cannot be read is left out
    }
  }
  // Judged by the legs that were actually read: of two stored legs with one unreadable, one
  // remains and the type is OPTION.
  trade.type = trade.legs.size() < 2 ? TradeType::OPTION : TradeType::MULTI_LEG;
  // Status and privacy are fixed here, whatever the data says.
  trade.status = TradeStatus::OPEN;
  trade.privacy = TradePrivacy::PUBLIC;
  trade.entryDate = shared.createdAt;
  // The creation time set above stays when the date is absent, not text or not parseable.
  if (const Json *date = member(data, "entryDate"); date && date->is_string())
    if (auto parsed = DateTime::parseIso8601General(date->get<std::string>())) trade.entryDate = *parsed;
  trade.entryPrice = parseEntryPrice(data).value_or(0.0);
  trade.strategyType = textMember(data, "strategyType").value_or(shared.strategy);
  trade.strategyName = textMember(data, "strategyName").value_or(shared.strategyLabel());
  trade.maxProfit = parseDouble(member(data, "maxProfit"));
  trade.maxLoss = parseDouble(member(data, "maxLoss"));
  trade.probabilityOfProfit = parseDouble(member(data, "probabilityOfProfit"));
  trade.breakEvenPrice = parseDouble(member(data, "breakEvenPrice"));
  trade.expectedMoveUp = parseDouble(member(data, "expectedMoveUp"));
  trade.expectedMoveDown = parseDouble(member(data, "expectedMoveDown"));
  trade.marginRequirement = parseDouble(member(data, "marginRequirement"));
  trade.marginToPremiumRatio = parseDouble(member(data, "marginToPremiumRatio"));
  trade.profitToDebitRatio = parseDouble(member(data, "profitToDebitRatio"));
  trade.premiumToUnderlyingRatio = parseDouble(member(data, "premiumToUnderlyingRatio"));
  trade.breakEvenPrices = parseBreakEvenPrices(member(data, "breakEvenPrices"));
  return trade;
}

// The inner try turns a parsing failure into the tolerant build; the outer one catches what that
// build or the ticker check throws, reports it and returns nothing. Callers therefore see no
// exception, just an absent trade.
std::optional<Trade> TradeDetailsService::tradeFromSharedTrade(const SharedTrade &shared) const {
  try {
    const Json data = normalizeSharedTradeData(shared);
    Trade trade;
    try {
      trade = Trade::fromJson(data);
    } catch (const std::exception &) {
      trade = buildTradeFromSharedTrade(shared, data);
    }
    // The ticker goes into requests and the share text: it must be one.
    if (!isPlausibleTicker(normalizeTicker(trade.ticker)))
      throw std::invalid_argument("Not a ticker: \"" + trade.ticker.left(40).toStdString() + "\"");
    return trade;
  } catch (...) {
    logAndReportFailure(QStringLiteral("Failed to convert shared trade to trade: "), std::current_exception());
  }
  return std::nullopt;
}

QCoro::Task<StrategyFilterOptionsMap> TradeDetailsService::getStrategyFilterOptions() {
  std::shared_ptr<StrategyFilterOptionsCache> strategies = strategies_;
  std::exception_ptr failure;
  try {
    StrategyFilterOptionsMap map = co_await strategies->getAllFilterOptions();
    co_return map;
  } catch (...) {
    failure = std::current_exception();
  }
  logAndReportFailure(QStringLiteral("Failed to get strategy filter options: "), failure);
  co_return StrategyFilterOptionsMap{};
}

// An implausible ticker is refused before a request is made. An empty result can also mean that
// the service itself returned no company, and that case is not reported as a failure.
QCoro::Task<std::optional<Company>> TradeDetailsService::getCompanyDetails(QString ticker) {
  CompanyService *companies = companies_;
  std::exception_ptr failure;
  try {
    if (!isPlausibleTicker(normalizeTicker(ticker)))
      throw std::invalid_argument("Not a ticker: \"" + ticker.left(40).toStdString() + "\"");
    std::optional<Company> company = co_await companies->fetchCompany(ticker);
    co_return company;
  } catch (...) {
    failure = std::current_exception();
  }
  logAndReportFailure(QStringLiteral("Failed to get company details: "), failure);
  co_return std::nullopt;
}

QCoro::Task<std::vector<Trade>> TradeDetailsService::getSimilarTrades(Trade trade) {
  std::shared_ptr<TradingService> trading = trading_;
  std::exception_ptr failure;
  try {
    // Asks for ten though at most five are kept, because the answer can contain the trade itself.
    // With ten found including this one, the first five of the other nine are returned, in the
    // service's order; with three found, the other two.
    std::vector<Trade> found = co_await trading->getTrades(10, std::nullopt, trade.ticker, trade.strategyType);
    std::vector<Trade> similar;
    for (Trade &t : found) {
      if (t.id == trade.id) continue;
      similar.push_back(std::move(t));
      if (similar.size() == 5) break;
    }
    co_return similar;
  } catch (...) {
    failure = std::current_exception();
  }
  logAndReportFailure(QStringLiteral("Failed to get similar trades: "), failure);
  co_return std::vector<Trade>{};
}

// An existing record is returned without a request, so sharing again does not create a second one.
// The trade is taken by value and so belongs to the coroutine while it waits.
QCoro::Task<std::optional<SharedTrade>> TradeDetailsService::createSharedTrade(Trade trade, std::optional<SharedTrade> existing) {
  if (existing) co_return existing;
  std::shared_ptr<TradingService> trading = trading_;
  std::exception_ptr failure;
  try {
    // An absent and an empty strategy type both become "custom", so the request carries a
    // non-empty strategy.
    const QString strategy = trade.strategyType && !trade.strategyType->isEmpty() ? *trade.strategyType : QStringLiteral("custom");
    Json data = trade.toJson();
    SharedTrade created = co_await trading->shareTrade(strategy, trade.ticker, std::move(data));
    co_return std::optional<SharedTrade>(std::move(created));
  } catch (...) {
    failure = std::current_exception();
  }
  logAndReportFailure(QStringLiteral("Failed to create shared trade: "), failure);
  co_return std::nullopt;
}

// Takes the figures from the rows of the stats card, so the shared text agrees with the screen.
// Rows are recognised by title: changing those titles in tradeStatsRows would silently drop the
// lines from the text.
TradeDetailsService::ShareFigures TradeDetailsService::shareFigures(const Trade &trade) {
  ShareFigures figures;
  const auto shown = [](const QString &value) -> std::optional<QString> {
    // "$0.00" counts as no figure. As the search goes on until a figure is found, a first row with
    // "$0.00" does not block a later matching row with "$250.00".
    if (value.isEmpty() || value == QStringLiteral("$0.00")) return std::nullopt;
    return value;
  };
  for (const DetailRow &row : tradeStatsRows(trade)) {
    if (!figures.maxProfit && (row.title.endsWith(QLatin1String("Potential Profit")) || row.title == QLatin1String("Max Profit")))
      figures.maxProfit = shown(row.value);
    if (!figures.maxLoss && (row.title.endsWith(QLatin1String("Potential Loss")) || row.title == QLatin1String("Max Loss")))
      figures.maxLoss = shown(row.value);
  }
  return figures;
}

// Builds the message without the trade's own link, which tradeShareLink makes separately. The
// strategy line takes the trade's name for it, else the name defined for its type, else the raw
// type, and is left out when the trade has neither.
QString TradeDetailsService::generateShareText(const Trade &trade) {
  QString text = QStringLiteral("Check out this trade on Tarvolo!\n\n");
  text += QStringLiteral("Ticker: ") + trade.ticker + QLatin1Char('\n');
  if (trade.strategyName) {
    text += QStringLiteral("Strategy: ") + *trade.strategyName + QLatin1Char('\n');
  } else if (trade.strategyType) {
    const auto definition = StrategyDefinition::findById(*trade.strategyType);
    text += QStringLiteral("Strategy: ") + (definition ? definition->name : *trade.strategyType) + QLatin1Char('\n');
  }
  if (trade.status == TradeStatus::CLOSED) {
    // A closed trade states its result even when the amounts are absent, which then read as zero;
    // for other trades an unknown figure has no line.
    text += QStringLiteral("Realized P&L: $") + money(trade.realizedPnl.value_or(0.0)) + QLatin1Char('\n');
    text += QStringLiteral("Return: ") + money(trade.realizedPnlPercent.value_or(0.0)) + QStringLiteral("%\n");
  } else {
    // The figures the Trade Stats card shows (per contract), not the stored
    // per-share amounts, which a strategy may keep in another unit.
    const ShareFigures figures = shareFigures(trade);
    if (figures.maxProfit) text += QStringLiteral("Max Profit: ") + *figures.maxProfit + QLatin1Char('\n');
    if (figures.maxLoss) text += QStringLiteral("Max Loss: ") + *figures.maxLoss + QLatin1Char('\n');
  }
  text += QStringLiteral("\nDownload the app: ") + AppConfig::webBase();
  return text;
}

QString TradeDetailsService::tradeShareLink(const QString &sharedTradeId) {
  return AppConfig::webBase() + QStringLiteral("/trade/") + ApiClient::pathSegment(sharedTradeId);
}

// Most absent numbers become 0, so a 0 in maxProfit or maxLoss can also mean unknown. Break-even
// prices, greeks and dates are passed on as they are. Realized and exit values are set for closed
// trades, unrealized values and days to expiration for the others; the group not set keeps its
// defaults.
TradeMetrics TradeDetailsService::calculateTradeMetrics(const Trade &trade) {
  TradeMetrics m;
  m.entryPrice = trade.entryPrice;
  m.entryDate = trade.entryDate;
  m.daysInTrade = trade.daysInTrade.value_or(0);
  m.legs = int(trade.legs.size());
  m.type = enumName(trade.type);
  m.status = enumName(trade.status);
  if (trade.status == TradeStatus::CLOSED) {
    m.realizedPnl = trade.realizedPnl.value_or(0.0);
    m.realizedPnlPercent = trade.realizedPnlPercent.value_or(0.0);
    m.exitPrice = trade.exitPrice.value_or(0.0);
    m.exitDate = trade.exitDate;
  } else {
    m.unrealizedPnl = trade.unrealizedPnl.value_or(0.0);
    m.unrealizedPnlPercent = trade.unrealizedPnlPercent.value_or(0.0);
    m.daysToExpiration = trade.daysToNearestExpiration();
  }
  m.maxProfit = trade.maxProfit.value_or(0.0);
  m.maxLoss = trade.maxLoss.value_or(0.0);
  m.breakEvenPrice = trade.breakEvenPrice;
  m.breakEvenPrices = trade.breakEvenPrices;
  m.probabilityOfProfit = trade.probabilityOfProfit.value_or(0.0);
  m.delta = trade.delta;
  m.gamma = trade.gamma;
  m.theta = trade.theta;
  m.vega = trade.vega;
  return m;
}

std::optional<StrategyDefinition> TradeDetailsService::getStrategyInfo(const std::optional<QString> &strategyType) {
  if (!strategyType) return std::nullopt;
  return StrategyDefinition::findById(*strategyType);
}

// One matching rule is enough, and a rule whose figures are absent is skipped, so a trade without
// figures is not risky. The limits are exclusive: a probability of 29.9 is risky, 30 is not.
bool TradeDetailsService::isRiskyTrade(const Trade &trade) {
  if (trade.probabilityOfProfit && *trade.probabilityOfProfit < 30) return true;
  // The loss may be stored with either sign. A profit of 100 against a loss of -250 gives 0.4 and
  // is risky; against -200 it gives exactly 0.5 and is not. A zero loss is skipped to avoid
  // dividing by it.
  if (trade.maxProfit && trade.maxLoss && *trade.maxLoss != 0 && *trade.maxProfit / std::abs(*trade.maxLoss) < 0.5) return true;
  if (trade.status == TradeStatus::CLOSED && trade.realizedPnlPercent && *trade.realizedPnlPercent < -20) return true;
  if (trade.returnOnCapital && *trade.returnOnCapital < 5) return true;
  return false;
}

// The action is the ticker when a trade is given, else the shared id, else empty. An absent
// strategy type is sent as null, whereas an absent shared id leaves its key out.
void TradeDetailsService::trackScreenOpen(const std::optional<Trade> &trade, const std::optional<QString> &sharedTradeId) {
  QString action;
  if (trade) {
    action = trade->ticker;
  } else if (sharedTradeId) {
    action = *sharedTradeId;
  }
  Json more = Json::object();
  more["matomoAction"] = action.toStdString();
  if (trade) {
    more["tradeId"] = trade->id.toStdString();
    more["ticker"] = trade->ticker.toStdString();
    more["strategyType"] = trade->strategyType ? Json(trade->strategyType->toStdString()) : Json(nullptr);
  }
  if (sharedTradeId) more["sharedTradeId"] = sharedTradeId->toStdString();
  Environment::instance().trackScreenOpen(QStringLiteral("Trade Details"), more);
}

void TradeDetailsService::trackTradeShared(const Trade &trade, const Json &extra) {
  Json properties = Json::object();
  properties["tradeId"] = trade.id.toStdString();
  properties["ticker"] = trade.ticker.toStdString();
  properties["strategyType"] = trade.strategyType ? Json(trade.strategyType->toStdString()) : Json(nullptr);
  properties["action"] = "share";
  if (extra.is_object())
    for (const auto &[key, value] : extra.items()) properties[key] = value;
  Environment::instance().trackEvent(QStringLiteral("Trade Action V2"), properties);
}

}  // namespace tarvolo
