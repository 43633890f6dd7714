#pragma once

#include "state/safe_cubit.h"

#include <variant>

namespace tarvolo {

struct BacktestInitialV2 {
  bool operator==(const BacktestInitialV2 &) const = default;
};
using BacktestState = std::variant<BacktestInitialV2>;

// The application's backtest holder: provided once by the root view, made
// when first read. It has no operations yet and stays in its first state.
class BacktestCubit : public SafeCubit<BacktestState> {
  Q_OBJECT
 public:
  explicit BacktestCubit(QObject *parent = nullptr) : SafeCubit(BacktestInitialV2{}, parent) {}
  ~BacktestCubit() override { closeNow(); }
};

}  // namespace tarvolo
