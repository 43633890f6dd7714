#pragma once

namespace tarvolo {

// Base of the few single-class states that change by copying (copyWith).
// Equality is defined by each subclass over its listed fields.
struct BaseState {
  virtual ~BaseState() = default;
};

}  // namespace tarvolo
