/*
 * The state is either no page yet or a settled page, and both alternatives compare by value, so
 * two loaded states with the same page are equal.
 */
#pragma once

#include <variant>

namespace tarvolo {

struct PaginatedHorizontalScrollInitial {
  friend bool operator==(const PaginatedHorizontalScrollInitial &, const PaginatedHorizontalScrollInitial &) = default;
};

// The page that has settled.
struct PaginatedHorizontalScrollLoaded {
  int currentPage = 0;
  friend bool operator==(const PaginatedHorizontalScrollLoaded &, const PaginatedHorizontalScrollLoaded &) = default;
};

using PaginatedHorizontalScrollState = std::variant<PaginatedHorizontalScrollInitial, PaginatedHorizontalScrollLoaded>;

}  // namespace tarvolo
