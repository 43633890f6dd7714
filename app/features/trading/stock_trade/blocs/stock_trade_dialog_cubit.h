#pragma once

#include "models/common/date_time.h"
#include "state/safe_cubit.h"

#include <QString>

#include <optional>

namespace tarvolo {

// The side and execution time chosen in the stock-trade dialog.
struct StockTradeDialogState {
  QString selectedAction = QStringLiteral("buy");  // "buy" or "sell"
  DateTime selectedDate;

  StockTradeDialogState copyWith(std::optional<QString> action, std::optional<DateTime> date) const {
    return {action.value_or(selectedAction), date.value_or(selectedDate)};
  }
  bool operator==(const StockTradeDialogState &) const = default;
};

// Starts on "buy" at the local moment it is created.
class StockTradeDialogCubit : public SafeCubit<StockTradeDialogState> {
  Q_OBJECT
 public:
  explicit StockTradeDialogCubit(DateTime now = DateTime::now())
      : SafeCubit<StockTradeDialogState>(StockTradeDialogState{QStringLiteral("buy"), now}) {}

  void selectAction(const QString &action) { emit(state().copyWith(action, std::nullopt)); }
  void selectDate(const DateTime &date) { emit(state().copyWith(std::nullopt, date)); }
};

}  // namespace tarvolo
