#pragma once

#include "models/user/app_version_model.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace tarvolo {

// The version record of the main backend: GET "/app/version" through the
// shared client (standard headers and session token); its "data" object.
//
// requestAppVersion never fails: any failure (no network, an error status,
// an unsuccessful envelope, a "data" that is no object) writes
// "Error getting app version: " and the failure to the console and yields
// nothing.
QCoro::Task<std::optional<AppVersionInfo>> requestAppVersion();

// The record, or an empty one when there is none. A failure raised inside
// surfaces as "Failed to fetch app versions: " and the failure.
QCoro::Task<AppVersionInfo> fetchAppVersions();

}  // namespace tarvolo
