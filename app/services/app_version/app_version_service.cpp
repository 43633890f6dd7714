/*
 * Fetches the backend's version record in two layers: requestAppVersion turns a failed call into
 * an empty optional after printing the reason, and fetchAppVersions turns that into a default
 * AppVersionInfo.
 */
#include "services/app_version/app_version_service.h"

#include "services/api/api_client.h"
#include "utils/diagnostics/stack_trace.h"
#include "utils/logging/logger.h"

#include <stdexcept>

namespace tarvolo {

QCoro::Task<std::optional<AppVersionInfo>> requestAppVersion() {
  std::optional<AppVersionInfo> record;
  try {
    auto readRecord = [](const Json &data) {
      // Checked before fromJson, so a list or a text is refused instead of being read as a record.
      if (!data.is_object()) throw std::runtime_error("the version record is not an object");
      return AppVersionInfo::fromJson(data);
    };
    record = co_await ApiClient::instance().get(QStringLiteral("/app/version"), readRecord);
  } catch (...) {
    debugConsole(QStringLiteral("Error getting app version: ") + exceptionMessage(std::current_exception()));
    record.reset();
  }
  co_return record;
}

QCoro::Task<AppVersionInfo> fetchAppVersions() {
  std::optional<AppVersionInfo> record;
  try {
    record = co_await requestAppVersion();
  } catch (...) {
    throw std::runtime_error(
        (QStringLiteral("Failed to fetch app versions: ") + exceptionMessage(std::current_exception())).toStdString());
  }
  if (record) co_return std::move(*record);
  // Callers that must tell a failed request from a record need requestAppVersion, since this
  // default hides the difference.
  co_return AppVersionInfo();
}

}  // namespace tarvolo
