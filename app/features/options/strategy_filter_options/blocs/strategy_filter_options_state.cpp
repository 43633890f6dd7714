/*
 * Derives new form states from old ones and finds the form inside whichever state is current.
 */
#include "features/options/strategy_filter_options/blocs/strategy_filter_options_state.h"

#include <utility>

namespace tarvolo {

// An absent change keeps the old value, while an empty error map that is present clears the
// errors.
StrategyFilterOptionsLoadedV2 StrategyFilterOptionsLoadedV2::copyWith(Changes changes) const {
  StrategyFilterOptionsLoadedV2 copy;
  copy.strategy = strategy;
  copy.filterOptions = changes.filterOptions ? std::move(*changes.filterOptions) : filterOptions;
  copy.formData = changes.formData ? std::move(*changes.formData) : formData;
  copy.isSaving = changes.isSaving.value_or(isSaving);
  copy.validationErrors = changes.validationErrors ? std::move(*changes.validationErrors) : validationErrors;
  copy.hasUnsavedChanges = changes.hasUnsavedChanges.value_or(hasUnsavedChanges);
  return copy;
}

const StrategyFilterOptionsLoadedV2 *filterOptionsForm(const StrategyFilterOptionsState &state) {
  // std::get_if matches the exact alternative, so the derived saving state needs its own check.
  if (const auto *saving = std::get_if<StrategyFilterOptionsSavingV2>(&state)) return saving;
  return std::get_if<StrategyFilterOptionsLoadedV2>(&state);
}

}  // namespace tarvolo
