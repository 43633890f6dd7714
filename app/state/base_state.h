#pragma once

namespace tarvolo {

// Base of the few single-class states that change by copying (copyWith).
// Equality is defined by each subclass over its listed fields. The base has
// nothing to compare and compares equal, so a subclass may default its
// operator== over its own fields.
struct BaseState {
  virtual ~BaseState() = default;
  bool operator==(const BaseState &) const = default;
};

}  // namespace tarvolo
