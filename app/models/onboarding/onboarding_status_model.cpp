/*
 * Loads and stores the onboarding state through one field table used in both directions, so the
 * keys read are the same keys written.
 */
#include "models/onboarding/onboarding_status_model.h"

#include "models/common/record_table_impl.h"

namespace tarvolo {

const records::Table<OnboardingStatus> &OnboardingStatus::table() {
  using R = OnboardingStatus;
  using F = records::Fields<R>;
  // An absent member falls back to not completed and page 0, the state of a fresh start. The zero
  // is spelled as std::int64_t to match the member's type. An empty completion date is left out on
  // writing.
  static const records::Table<R> table("OnboardingStatus", {
                                                               F::boolean({"isCompleted"}, &R::isCompleted).orDefault(false),
                                                               F::text({"completedDate"}, &R::completedDate).omitWhenEmpty(),
                                                               F::integer({"lastViewedPage"}, &R::lastViewedPage)
                                                                   .orDefault(std::int64_t(0)),
                                                           });
  return table;
}

OnboardingStatus OnboardingStatus::fromJson(const Json &json) { return table().read(json); }
Json OnboardingStatus::toJson() const { return table().write(*this); }

template class records::Table<OnboardingStatus>;

}  // namespace tarvolo
