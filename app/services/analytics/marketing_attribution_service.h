#pragma once

#include "models/common/json.h"

#include <QCoro/QCoroTask>

#include <array>
#include <optional>

namespace tarvolo {

// Supplies the marketing attribution that the sign-in requests carry: the
// stored campaign parameters, click ids and landing data, reduced to a fixed
// list of keys and always marked as a login.
class MarketingAttributionService {
 public:
  static constexpr const char kStorageKey[] = "zq_marketing_attribution";
  // The keys that are passed on, in the order they are copied.
  static constexpr std::array<const char *, 24> kAttributionKeys = {
      "intent",       "utm_source",  "utm_medium", "utm_campaign", "utm_content", "utm_term",
      "gclid",        "fbclid",      "af_pid",     "af_channel",   "af_campaign", "af_adset",
      "af_ad",        "af_sub1",     "af_sub2",    "af_sub5",      "link_token",  "post_slug",
      "cta_section",  "first_landing_path", "first_landing_url", "first_referrer", "first_landing_ts",
      "captured_at"};

  static MarketingAttributionService &instance();

  // Start-up hook: there is nothing to prepare, the stored attribution is
  // read on first use.
  QCoro::Task<> initialize();

  // The stored attribution object, decoded once and then kept for the run.
  // None when nothing is stored (read again next time) or when the stored
  // text is not a JSON object (a warning; read again next time). Fails only
  // before the environment is initialised.
  QCoro::Task<std::optional<Json>> loadStoredAttribution();

  // The whitelisted members of the stored attribution with "intent" set to
  // "login", which always comes first. Never fails.
  QCoro::Task<Json> getAttribution();

  // Tests: forgets the cached attribution.
  void resetForTesting() { cached_.reset(); }

 private:
  MarketingAttributionService() = default;

  std::optional<Json> cached_;
};

}  // namespace tarvolo
