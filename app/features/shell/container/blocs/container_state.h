#pragma once

#include <variant>

namespace tarvolo {

// A new holder, before ContainerCubit::initialize. Views treat the sidebar as expanded.
struct ContainerInitial {
  friend bool operator==(const ContainerInitial &, const ContainerInitial &) = default;
};

// The container is running; the sidebar is full width when expanded, an icon strip otherwise.
struct ContainerLoaded {
  bool isSidebarExpanded = true;
  friend bool operator==(const ContainerLoaded &, const ContainerLoaded &) = default;
};

using ContainerState = std::variant<ContainerInitial, ContainerLoaded>;

// Whether a view of `state` shows the sidebar expanded.
inline bool isSidebarExpanded(const ContainerState &state) {
  const auto *loaded = std::get_if<ContainerLoaded>(&state);
  return !loaded || loaded->isSidebarExpanded;
}

}  // namespace tarvolo
