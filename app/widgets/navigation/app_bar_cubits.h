#pragma once

#include "state/safe_cubit.h"

#include <variant>

namespace tarvolo {

// The bars' own state holders: one initial state, never another. Each bar
// creates its holder when built and closes it when it goes.
struct CustomAppBarInitial {
  friend bool operator==(const CustomAppBarInitial &, const CustomAppBarInitial &) = default;
};
using CustomAppBarState = std::variant<CustomAppBarInitial>;

class CustomAppBarCubit : public SafeCubit<CustomAppBarState> {
 public:
  explicit CustomAppBarCubit(QObject *parent = nullptr) : SafeCubit(CustomAppBarInitial{}, parent) {}
};

struct CustomSliverAppBarInitial {
  friend bool operator==(const CustomSliverAppBarInitial &, const CustomSliverAppBarInitial &) = default;
};
using CustomSliverAppBarState = std::variant<CustomSliverAppBarInitial>;

class CustomSliverAppBarCubit : public SafeCubit<CustomSliverAppBarState> {
 public:
  explicit CustomSliverAppBarCubit(QObject *parent = nullptr) : SafeCubit(CustomSliverAppBarInitial{}, parent) {}
};

}  // namespace tarvolo
