/*
 * Reads the stored attribution JSON once into cached_ and builds from it the reduced object for
 * sign-in. getAttribution takes the cache first and awaits loadStoredAttribution only when it is
 * empty. If that yields nothing or throws, the result holds just the login intent.
 */
#include "services/analytics/marketing_attribution_service.h"

#include "utils/diagnostics/stack_trace.h"
#include "environment/environment.h"

#include <stdexcept>

namespace tarvolo {

MarketingAttributionService &MarketingAttributionService::instance() {
  static MarketingAttributionService service;
  return service;
}

QCoro::Task<> MarketingAttributionService::initialize() { co_return; }

QCoro::Task<std::optional<Json>> MarketingAttributionService::loadStoredAttribution() {
  // Copies: co_return moves from what it is given.
  if (cached_) co_return std::optional<Json>(*cached_);
  auto &env = Environment::instance();
  const std::optional<QString> stored = env.prefs().getString(QString::fromLatin1(kStorageKey));
  if (!stored || stored->isEmpty()) co_return std::nullopt;
  try {
    Json decoded = Json::parse(stored->toStdString());
    // Valid JSON of another kind, such as an array, joins the malformed text in the handler below,
    // so cached_ only ever holds an object.
    if (!decoded.is_object()) throw std::invalid_argument("stored attribution is not a JSON object");
    cached_ = decoded;
    co_return std::optional<Json>(std::move(decoded));
  } catch (const std::exception &e) {
    env.logger().warning(QStringLiteral("Failed to decode stored attribution: "), QString::fromUtf8(e.what()));
  }
  co_return std::nullopt;
}

QCoro::Task<Json> MarketingAttributionService::getAttribution() {
  std::optional<Json> stored = cached_;
  if (!stored) {
    try {
      stored = co_await loadStoredAttribution();
    } catch (...) {
      // Before the environment is ready there is nothing stored to read.
      Environment::instance().logger().warning(QStringLiteral("Failed to load stored attribution: "),
                                               exceptionMessage(std::current_exception()));
    }
  }
  Json copy = stored.value_or(Json::object());
  // Overwrites any stored intent, but in a local copy, so the cached object keeps its own.
  copy["intent"] = "login";
  Json result = Json::object();
  for (const char *key : kAttributionKeys) {
    // Absent and null members are left out: {"utm_source": "x", "gclid": null, "other": 1} gives
    // intent "login" and utm_source "x".
    auto it = copy.find(key);
    if (it != copy.end() && !it->is_null()) result[key] = *it;
  }
  co_return result;
}

}  // namespace tarvolo
