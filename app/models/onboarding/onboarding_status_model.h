#pragma once

#include "models/common/json.h"
#include "models/common/record_table_fwd.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace tarvolo {

// Where the onboarding stands, as stored on this device: whether it was
// completed and when (local time, ISO-8601 without a zone), and the page
// last viewed.
struct OnboardingStatus {
  bool isCompleted = false;
  std::optional<QString> completedDate;
  std::int64_t lastViewedPage = 0;

  // {"isCompleted", "completedDate" (only when known), "lastViewedPage"}.
  static OnboardingStatus fromJson(const Json &json);
  Json toJson() const;

  static const records::Table<OnboardingStatus> &table();

  bool operator==(const OnboardingStatus &) const = default;
};

}  // namespace tarvolo
