#pragma once

#include "models/options/strategy_definition_model.h"
#include "models/options/strategy_filter_option_model.h"

#include <QString>

#include <exception>
#include <map>
#include <optional>
#include <variant>
#include <vector>

namespace tarvolo {

struct StrategyFilterOptionsInitialV2 {
  bool operator==(const StrategyFilterOptionsInitialV2 &) const = default;
};

struct StrategyFilterOptionsLoadingV2 {
  QString message;
  bool operator==(const StrategyFilterOptionsLoadingV2 &) const = default;
};

// The form: the record as edited, its rows and whether it can be saved.
struct StrategyFilterOptionsLoadedV2 {
  StrategyDefinition strategy;
  StrategyFilterOption filterOptions;
  std::vector<FilterDisplayField> formData;
  bool isSaving = false;
  std::map<QString, QString> validationErrors;  // error key -> message
  bool hasUnsavedChanges = false;

  bool isValid() const { return validationErrors.empty(); }

  // The replaced fields; the copy is always a loaded state (also when made
  // from a saving state) and keeps `strategy`.
  struct Changes {
    std::optional<StrategyFilterOption> filterOptions{};
    std::optional<std::vector<FilterDisplayField>> formData{};
    std::optional<bool> hasUnsavedChanges{};
    std::optional<bool> isSaving{};
    std::optional<std::map<QString, QString>> validationErrors{};
  };
  StrategyFilterOptionsLoadedV2 copyWith(Changes changes) const;

  bool operator==(const StrategyFilterOptionsLoadedV2 &) const = default;
};

// A save is under way: the form with `isSaving` true.
struct StrategyFilterOptionsSavingV2 : StrategyFilterOptionsLoadedV2 {
  bool operator==(const StrategyFilterOptionsSavingV2 &) const = default;
};

struct StrategyFilterOptionsSavedV2 {
  static constexpr const char kMessage[] = "Filter options saved successfully";
  QString message = QString::fromUtf8(kMessage);
  bool operator==(const StrategyFilterOptionsSavedV2 &) const = default;
};

struct StrategyFilterOptionsErrorV2 {
  QString message;
  std::optional<QString> code;
  std::exception_ptr error;
  bool operator==(const StrategyFilterOptionsErrorV2 &) const = default;
};

using StrategyFilterOptionsState =
    std::variant<StrategyFilterOptionsInitialV2, StrategyFilterOptionsLoadingV2, StrategyFilterOptionsLoadedV2,
                 StrategyFilterOptionsSavingV2, StrategyFilterOptionsSavedV2, StrategyFilterOptionsErrorV2>;

// The form of a loaded or saving state; null in the other states.
const StrategyFilterOptionsLoadedV2 *filterOptionsForm(const StrategyFilterOptionsState &state);

}  // namespace tarvolo
