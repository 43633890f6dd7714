/*
 * Serves filter options from the preferences while they are less than a day old, and otherwise
 * loads them from the backend and writes them back. Text and write time are separate entries, one
 * pair for the full map and one pair per strategy, and loading the full map does not refresh the
 * single entries. On failure both readers report the error, then try the stored copy whatever its
 * age, and only then rethrow. An update rewrites its strategy's pair and drops the full map.
 */
#include "services/trading/strategy_filter_options_cache.h"

#include "environment/environment.h"
#include "models/common/json_document.h"
#include "models/common/json_errors.h"
#include "platform/preferences_store.h"
#include "services/api/api_client.h"
#include "utils/diagnostics/stack_trace.h"

#include <QDateTime>

namespace tarvolo {

namespace {

QString filterOptionsJsonText(const Json &json) { return QString::fromStdString(json.dump()); }

// The stored all-strategies map: strategy type id -> the record's JSON.
StrategyFilterOptionsMap decodeAllFilterOptions(const QString &text) {
  const Json json = parseJsonText(text.toStdString());
  if (!json.is_object()) throw JsonTypeError(StrategyFilterOptionsCache::kAllKey, "an object");
  StrategyFilterOptionsMap out;
  for (const auto &[key, value] : json.items()) out.insert_or_assign(QString::fromStdString(key), StrategyFilterOption::fromJson(value));
  return out;
}

StrategyFilterOption decodeOneFilterOption(const QString &text) { return StrategyFilterOption::fromJson(parseJsonText(text.toStdString())); }

}  // namespace

StrategyFilterOptionsCache::StrategyFilterOptionsCache() : StrategyFilterOptionsCache(ApiClient::instance(), Environment::instance().prefs()) {}

// Keeps plain pointers, so the client and the preferences must outlive the cache and its running
// tasks.
StrategyFilterOptionsCache::StrategyFilterOptionsCache(ApiClient &client, platform::PreferencesStore &prefs, Clock clock)
    : client_(&client), prefs_(&prefs), clock_(std::move(clock)) {}

// An empty clock_ means the system time.
std::int64_t StrategyFilterOptionsCache::now() const { return clock_ ? clock_() : QDateTime::currentMSecsSinceEpoch(); }

// An entry without a stored time counts as stale. The limit is exclusive: an age of 86,399,999 ms
// is still fresh, 86,400,000 ms is not.
bool StrategyFilterOptionsCache::isFresh(const QString &timeKey) const {
  const std::optional<qint64> written = prefs_->getInt(timeKey);
  return written && now() - *written < kFreshMilliseconds;
}

QCoro::Task<StrategyFilterOptionsMap> StrategyFilterOptionsCache::getAllFilterOptions() {
  const QString key = QString::fromLatin1(kAllKey);
  const QString timeKey = QString::fromLatin1(kAllTimeKey);
  // Carries the error out of the handler, so that reporting and fallback run after it and the
  // original can still be rethrown.
  std::exception_ptr failure;
  try {
    if (const std::optional<QString> stored = prefs_->getString(key); stored && isFresh(timeKey)) {
      co_return decodeAllFilterOptions(*stored);
    }
    // Keys each record by its "strategyType". A repeated type replaces the earlier record, and one
    // malformed element fails the whole load.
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
    // The map is stored as an object keyed by type id, since decodeAllFilterOptions refuses the
    // array form the backend sends.
    Json stored = Json::object();
    for (const auto &[id, option] : loaded) stored[id.toStdString()] = option.toJson();
    prefs_->setString(key, filterOptionsJsonText(stored));
    // Written after the text: if storing the text throws, the old time stays and the old text is
    // not taken for fresh.
    prefs_->setInt(timeKey, now());
    co_return loaded;
  } catch (...) {
    failure = std::current_exception();
  }
  Environment &env = Environment::instance();
  env.logger().error(QStringLiteral("Error loading all strategy filter options: ") + exceptionMessage(failure));
  env.captureException(failure, currentStackTrace());
  // Freshness is deliberately not checked here, as an old copy is preferred to an error.
  if (const std::optional<QString> stored = prefs_->getString(key)) {
    try {
      co_return decodeAllFilterOptions(*stored);
    } catch (...) {
      // An unreadable stale copy is no fallback: the load's own error is passed on.
    }
  }
  // Reached when there is no stored copy or it cannot be decoded.
  std::rethrow_exception(failure);
}

QCoro::Task<StrategyFilterOption> StrategyFilterOptionsCache::getFilterOptions(QString strategyId) {
  const QString key = QString::fromLatin1(kOneKeyPrefix) + strategyId;
  // For the id "abc" the pair is "strategy_filter_options_v2_abc" and
  // "strategy_filter_options_v2_abc_time".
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

QCoro::Task<StrategyFilterOption> StrategyFilterOptionsCache::updateFilterOptions(QString strategyId, Json body) {
  const QString key = QString::fromLatin1(kOneKeyPrefix) + strategyId;
  std::exception_ptr failure;
  try {
    const QString path = QStringLiteral("/trading/strategy-filters/") + ApiClient::pathSegment(strategyId);
    // Named first: GCC 12 destroys a converted temporary of an await's operands twice.
    std::optional<Json> payload = std::move(body);
    // The answer to an update holds the record one level deeper than the answer in
    // getFilterOptions: the data is {"data": {...}}, not the record itself.
    auto readData = [](const Json &data) {
      if (!data.is_object()) throw JsonTypeError("data", "an object");
      const auto inner = data.find("data");
      if (inner == data.end() || !inner->is_object()) throw JsonTypeError("data.data", "an object");
      return StrategyFilterOption::fromJson(*inner);
    };
    StrategyFilterOption saved = co_await client_->put(path, readData, std::move(payload));
    // Stores the record the backend returned, not the body that was sent. When the request fails,
    // this is not reached and the stored copies stay as they were.
    prefs_->setString(key, filterOptionsJsonText(saved.toJson()));
    prefs_->setInt(key + QStringLiteral("_time"), now());
    // Without this the full map could go on serving the old options of this strategy until its day
    // is over.
    co_await clearAllFilterOptionsCache();
    co_return saved;
  } catch (...) {
    failure = std::current_exception();
  }
  Environment &env = Environment::instance();
  env.logger().error(QStringLiteral("Error updating strategy filter option ") + strategyId + QStringLiteral(": ") +
                     exceptionMessage(failure));
  env.captureException(failure, currentStackTrace());
  // There is no fallback to the stored copy here, because returning it would look like a
  // successful update.
  std::rethrow_exception(failure);
}

QCoro::Task<> StrategyFilterOptionsCache::clearAllFilterOptionsCache() {
  // Removing the text as well as the time also takes away the fallback, so until the next
  // successful load a failing backend makes getAllFilterOptions throw.
  prefs_->remove(QString::fromLatin1(kAllKey));
  prefs_->remove(QString::fromLatin1(kAllTimeKey));
  co_return;
}

}  // namespace tarvolo
