/*
 * Supplies the cubit that the section header creates and closes, with a state variant of one empty
 * alternative, so two states of it compare equal and carry nothing to display.
 */
#pragma once

#include "state/safe_cubit.h"

#include <variant>

namespace tarvolo {

// The section header's holder: one initial state, never another.
struct CompanyDetailTabHeaderInitial {
  friend bool operator==(const CompanyDetailTabHeaderInitial &, const CompanyDetailTabHeaderInitial &) = default;
};
using CompanyDetailTabHeaderState = std::variant<CompanyDetailTabHeaderInitial>;

class CompanyDetailTabHeaderCubit : public SafeCubit<CompanyDetailTabHeaderState> {
  Q_OBJECT
 public:
  explicit CompanyDetailTabHeaderCubit(QObject *parent = nullptr)
      : SafeCubit(CompanyDetailTabHeaderInitial{}, parent) {}
};

}  // namespace tarvolo
