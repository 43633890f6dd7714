/*
 * Parses JSON literals for model tests and switches the process's time zone for the length of a
 * scope.
 */
#pragma once

#include "models/common/date_time.h"
#include "models/common/json.h"
#include "models/common/json_errors.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace tarvolo::testing {

inline Json J(const char *text) { return Json::parse(text); }

// Runs the test body with the process's local zone set to `zone`, restored after.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char *zone) {
    const char *old = std::getenv("TZ");
    // Copied, because the setenv() below may invalidate the pointer from getenv().
    if (old) old_ = old;
    setenv("TZ", zone, 1);
    DateTime::localZoneChanged();
  }
  ~ScopedTimeZone() {
    // An unset TZ is not the same as an empty one, so it is removed again.
    if (old_) setenv("TZ", old_->c_str(), 1);
    else unsetenv("TZ");
    DateTime::localZoneChanged();
  }
  static bool available(const char *zone) {
    return std::filesystem::exists(std::filesystem::path("/usr/share/zoneinfo") / zone);
  }

 private:
  std::optional<std::string> old_;
};

}  // namespace tarvolo::testing
