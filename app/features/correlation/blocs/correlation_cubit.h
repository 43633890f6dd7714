#pragma once

#include "state/safe_cubit.h"

#include <variant>

namespace tarvolo {

struct CorrelationInitialV2 {
  bool operator==(const CorrelationInitialV2 &) const = default;
};

using CorrelationState = std::variant<CorrelationInitialV2>;

// The app-wide holder of the pattern search: one state, no operations. The
// root view provides it beside the other long-lived holders.
class CorrelationCubit : public SafeCubit<CorrelationState> {
  Q_OBJECT
 public:
  explicit CorrelationCubit(QObject *parent = nullptr) : SafeCubit(CorrelationInitialV2{}, parent) {}
};

}  // namespace tarvolo
