#pragma once

#include <variant>

namespace tarvolo {

// Before the first tick.
struct SkeletonAnimationInitial {
  friend bool operator==(const SkeletonAnimationInitial &, const SkeletonAnimationInitial &) = default;
};

// The band's position: -2 (far left) to 2 (far right), in widths of the box.
struct SkeletonAnimationRunning {
  double offset = 0;
  friend bool operator==(const SkeletonAnimationRunning &, const SkeletonAnimationRunning &) = default;
};

using SkeletonAnimationState = std::variant<SkeletonAnimationInitial, SkeletonAnimationRunning>;

}  // namespace tarvolo
