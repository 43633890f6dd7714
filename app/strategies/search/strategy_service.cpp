#include "strategies/search/strategy_service.h"

#include "models/common/json_document.h"
#include "models/common/json_errors.h"
#include "platform/preferences_store.h"
#include "services/api/api_client.h"
#include "strategies/basic/long_naked_option_strategy.h"
#include "strategies/basic/short_option_strategy.h"
#include "strategies/butterflies/iron_butterfly_strategy.h"
#include "strategies/butterflies/iron_condor_strategy.h"
#include "strategies/strangles/straddle_strategy.h"
#include "strategies/strangles/strangle_strategy.h"
#include "strategies/verticals/credit_vertical_strategy.h"
#include "strategies/verticals/debit_vertical_strategy.h"
#include "utils/async/one_shot_worker.h"
#include "utils/diagnostics/stack_trace.h"
#include "environment/environment.h"

#include <QDateTime>

#include <array>

namespace tarvolo {

namespace {

enum class SearchFamily { shortOption, creditVertical, longOption, debitVertical, ironCondor, ironButterfly, strangle, straddle };

// The worker's strategy per id. A row whose window is fixed ignores the
// params' minDte and maxDte; the others take them, else their defaults.
struct SearchWorkerRow {
  QStringView id;
  SearchFamily family;
  bool fixedWindow;
  std::int64_t minDte;
  std::int64_t maxDte;
};

constexpr std::array<SearchWorkerRow, 16> kSearchWorkerRows{{
    {u"SHORT_PUT", SearchFamily::shortOption, true, 30, 55},
    {u"SHORT_CALL", SearchFamily::shortOption, true, 30, 55},
    {u"CREDIT_PUT_SPREAD", SearchFamily::creditVertical, true, 30, 55},
    {u"CREDIT_CALL_SPREAD", SearchFamily::creditVertical, true, 30, 55},
    {u"LONG_CALL", SearchFamily::longOption, false, 30, 55},
    {u"LONG_PUT", SearchFamily::longOption, false, 30, 55},
    {u"DEBIT_PUT_SPREAD", SearchFamily::debitVertical, false, 30, 55},
    {u"DEBIT_CALL_SPREAD", SearchFamily::debitVertical, false, 30, 55},
    {u"SHORT_IRON_CONDOR", SearchFamily::ironCondor, true, 30, 55},
    {u"LONG_IRON_CONDOR", SearchFamily::ironCondor, false, 40, 100},
    {u"SHORT_BUTTERFLY", SearchFamily::ironButterfly, true, 30, 55},
    {u"LONG_BUTTERFLY", SearchFamily::ironButterfly, false, 40, 100},
    {u"SHORT_STRANGLE", SearchFamily::strangle, true, 30, 55},
    {u"LONG_STRANGLE", SearchFamily::strangle, false, 30, 55},
    {u"SHORT_STRADDLE", SearchFamily::straddle, true, 30, 55},
    {u"LONG_STRADDLE", SearchFamily::straddle, false, 30, 55},
}};

constexpr double kSearchWorkerMaxDelta = 0.5;

std::unique_ptr<Strategy> makeSearchStrategy(SearchFamily family, StrategyConfig config) {
  switch (family) {
    case SearchFamily::shortOption:
      return std::make_unique<ShortOptionStrategy>(std::move(config));
    case SearchFamily::creditVertical:
      return std::make_unique<CreditVerticalStrategy>(std::move(config));
    case SearchFamily::longOption:
      return std::make_unique<LongNakedOptionStrategy>(std::move(config));
    case SearchFamily::debitVertical:
      return std::make_unique<DebitVerticalStrategy>(std::move(config));
    case SearchFamily::ironCondor:
      return std::make_unique<IronCondorStrategy>(std::move(config));
    case SearchFamily::ironButterfly:
      return std::make_unique<IronButterflyStrategy>(std::move(config));
    case SearchFamily::strangle:
      return std::make_unique<StrangleStrategy>(std::move(config));
    case SearchFamily::straddle:
      return std::make_unique<StraddleStrategy>(std::move(config));
  }
  return nullptr;
}

QString filterOptionsJsonText(const Json &json) { return QString::fromStdString(json.dump()); }

// The stored all-strategies map: strategy type id -> the record's JSON.
StrategyFilterOptionsMap decodeAllFilterOptions(const QString &text) {
  const Json json = parseJsonText(text.toStdString());
  if (!json.is_object()) throw JsonTypeError(StrategyService::kAllKey, "an object");
  StrategyFilterOptionsMap out;
  for (const auto &[key, value] : json.items()) out.insert_or_assign(QString::fromStdString(key), StrategyFilterOption::fromJson(value));
  return out;
}

StrategyFilterOption decodeOneFilterOption(const QString &text) { return StrategyFilterOption::fromJson(parseJsonText(text.toStdString())); }

}  // namespace

StrategyService::StrategyService() : StrategyService(ApiClient::instance(), Environment::instance().prefs()) {}

StrategyService::StrategyService(ApiClient &client, platform::PreferencesStore &prefs, Clock clock)
    : client_(&client), prefs_(&prefs), clock_(std::move(clock)) {}

std::int64_t StrategyService::now() const { return clock_ ? clock_() : QDateTime::currentMSecsSinceEpoch(); }

bool StrategyService::isFresh(const QString &timeKey) const {
  const std::optional<qint64> written = prefs_->getInt(timeKey);
  return written && now() - *written < kFreshMilliseconds;
}

// ---- the worker ----

std::unique_ptr<Strategy> StrategyService::searchStrategyFor(const StrategySearchParams &params) {
  const SearchWorkerRow *row = nullptr;
  for (const SearchWorkerRow &r : kSearchWorkerRows) {
    if (r.id == params.id) row = &r;
  }
  if (!row) return nullptr;
  StrategyConfig config;
  config.id = params.id;
  config.isShort = params.isShort;
  config.isCovered = params.isCovered;
  config.sideToCheck = params.sideToCheck;
  config.optionChain = params.optionChain;
  config.minDte = row->fixedWindow ? row->minDte : params.minDte.value_or(row->minDte);
  config.maxDte = row->fixedWindow ? row->maxDte : params.maxDte.value_or(row->maxDte);
  config.maxDelta = kSearchWorkerMaxDelta;
  return makeSearchStrategy(row->family, std::move(config));
}

std::vector<Trade> StrategyService::findTrades(const StrategySearchParams &params) {
  if (params.id.isEmpty()) throw StrategySearchParamsError("the search has no strategy id");
  if (params.sideToCheck.isEmpty()) throw StrategySearchParamsError("the search has no side to check");
  if (!params.optionChain) throw StrategySearchParamsError("the search has no option chain");
  const std::unique_ptr<Strategy> strategy = searchStrategyFor(params);
  if (!strategy) return {};
  return strategy->findTrades(params.filterOptions, params.search);
}

QCoro::Task<std::vector<Trade>> StrategyService::findTradesInWorker(StrategySearchParams params) {
  return runInWorker([params = std::move(params)] { return findTrades(params); });
}

// ---- the filter-option cache ----

QCoro::Task<StrategyFilterOptionsMap> StrategyService::getAllFilterOptions() {
  const QString key = QString::fromLatin1(kAllKey);
  const QString timeKey = QString::fromLatin1(kAllTimeKey);
  std::exception_ptr failure;
  try {
    if (const std::optional<QString> stored = prefs_->getString(key); stored && isFresh(timeKey)) {
      co_return decodeAllFilterOptions(*stored);
    }
    auto readData = [](const Json &data) {
      if (!data.is_array()) throw JsonTypeError("data", "an array");
      StrategyFilterOptionsMap out;
      for (const Json &element : data) {
        if (!element.is_object()) throw JsonTypeError("data", "an array of objects");
        const auto type = element.find("strategyType");
        if (type == element.end() || !type->is_string()) throw JsonTypeError("strategyType", "text");
        out.insert_or_assign(QString::fromStdString(type->get<std::string>()), StrategyFilterOption::fromJson(element));
      }
      return out;
    };
    StrategyFilterOptionsMap loaded = co_await client_->get(QStringLiteral("/trading/strategy-filters"), readData);
    Json stored = Json::object();
    for (const auto &[id, option] : loaded) stored[id.toStdString()] = option.toJson();
    prefs_->setString(key, filterOptionsJsonText(stored));
    prefs_->setInt(timeKey, now());
    co_return loaded;
  } catch (...) {
    failure = std::current_exception();
  }
  Environment &env = Environment::instance();
  env.logger().error(QStringLiteral("Error loading all strategy filter options: ") + exceptionMessage(failure));
  env.captureException(failure, currentStackTrace());
  if (const std::optional<QString> stored = prefs_->getString(key)) {
    try {
      co_return decodeAllFilterOptions(*stored);
    } catch (...) {
      // An unreadable stale copy is no fallback: the load's own error is passed on.
    }
  }
  std::rethrow_exception(failure);
}

QCoro::Task<StrategyFilterOption> StrategyService::getFilterOptions(QString strategyId) {
  const QString key = QString::fromLatin1(kOneKeyPrefix) + strategyId;
  const QString timeKey = key + QStringLiteral("_time");
  std::exception_ptr failure;
  try {
    if (const std::optional<QString> stored = prefs_->getString(key); stored && isFresh(timeKey)) {
      co_return decodeOneFilterOption(*stored);
    }
    const QString path = QStringLiteral("/trading/strategy-filters/") + ApiClient::pathSegment(strategyId);
    auto readData = [](const Json &data) {
      if (!data.is_object()) throw JsonTypeError("data", "an object");
      return StrategyFilterOption::fromJson(data);
    };
    StrategyFilterOption loaded = co_await client_->get(path, readData);
    prefs_->setString(key, filterOptionsJsonText(loaded.toJson()));
    prefs_->setInt(timeKey, now());
    co_return loaded;
  } catch (...) {
    failure = std::current_exception();
  }
  Environment &env = Environment::instance();
  env.logger().error(QStringLiteral("Error loading strategy filter option ") + strategyId + QStringLiteral(": ") +
                     exceptionMessage(failure));
  env.captureException(failure, currentStackTrace());
  if (const std::optional<QString> stored = prefs_->getString(key)) {
    try {
      co_return decodeOneFilterOption(*stored);
    } catch (...) {
      // As above: the load's own error is passed on.
    }
  }
  std::rethrow_exception(failure);
}

QCoro::Task<StrategyFilterOption> StrategyService::updateFilterOptions(QString strategyId, Json body) {
  const QString key = QString::fromLatin1(kOneKeyPrefix) + strategyId;
  std::exception_ptr failure;
  try {
    const QString path = QStringLiteral("/trading/strategy-filters/") + ApiClient::pathSegment(strategyId);
    // Named first: GCC 12 destroys a converted temporary of an await's operands twice.
    std::optional<Json> payload = std::move(body);
    auto readData = [](const Json &data) {
      if (!data.is_object()) throw JsonTypeError("data", "an object");
      const auto inner = data.find("data");
      if (inner == data.end() || !inner->is_object()) throw JsonTypeError("data.data", "an object");
      return StrategyFilterOption::fromJson(*inner);
    };
    StrategyFilterOption saved = co_await client_->put(path, readData, std::move(payload));
    prefs_->setString(key, filterOptionsJsonText(saved.toJson()));
    prefs_->setInt(key + QStringLiteral("_time"), now());
    co_await clearAllFilterOptionsCache();
    co_return saved;
  } catch (...) {
    failure = std::current_exception();
  }
  Environment &env = Environment::instance();
  env.logger().error(QStringLiteral("Error updating strategy filter option ") + strategyId + QStringLiteral(": ") +
                     exceptionMessage(failure));
  env.captureException(failure, currentStackTrace());
  std::rethrow_exception(failure);
}

QCoro::Task<> StrategyService::clearAllFilterOptionsCache() {
  prefs_->remove(QString::fromLatin1(kAllKey));
  prefs_->remove(QString::fromLatin1(kAllTimeKey));
  co_return;
}

}  // namespace tarvolo
