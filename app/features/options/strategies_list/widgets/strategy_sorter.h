#pragma once

#include "models/trade/trade_model.h"
#include "strategies/strategy.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

namespace tarvolo {

using StrategyPtr = std::shared_ptr<const Strategy>;

// The order of a strategies list: selected strategies first, then those with
// trades (strategyType or strategyName equal to the id), then by display name
// (code-unit order). Returns a sorted copy.
struct StrategySorter {
  static QList<StrategyPtr> sort(const QList<StrategyPtr> &strategies, const QList<Trade> &trades, const QStringList &selectedIds);
};

// The ticked strategies of a selectable list.
class StrategySelectionManager : public QObject {
  Q_OBJECT
 public:
  StrategySelectionManager(QStringList selectedIds, std::function<void(const StrategyPtr &)> onToggle, QObject *parent = nullptr)
      : QObject(parent), selected_(std::move(selectedIds)), onToggle_(std::move(onToggle)) {}

  bool isSelected(const std::optional<QString> &id) const { return id && selected_.contains(*id); }
  // The trades whose strategyType is the strategy's id or whose strategyName
  // is its display name, in the given order.
  static QList<Trade> tradesForStrategy(const Strategy &strategy, const QList<Trade> &trades);
  // No id: nothing. Otherwise flips the id, calls the callback, notifies.
  void toggle(const StrategyPtr &strategy);
  const QStringList &selectedIds() const { return selected_; }

 Q_SIGNALS:
  void changed();

 private:
  QStringList selected_;
  std::function<void(const StrategyPtr &)> onToggle_;
};

// The trades of a strategy by strategyType only.
QList<Trade> tradesOfStrategyType(const QList<Trade> &trades, const std::optional<QString> &id);

}  // namespace tarvolo
