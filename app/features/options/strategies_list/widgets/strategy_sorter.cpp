/*
 * Orders strategies for display and finds the trades that belong to them. The sort works out the
 * keys of each strategy once and then compares only those. The selection manager keeps ticked ids
 * in the order of ticking and never sorts, so a tick affects the order only when sort is called
 * again with the new ids.
 */
#include "features/options/strategies_list/widgets/strategy_sorter.h"

#include <algorithm>

namespace tarvolo {

namespace {

bool hasTrades(const Strategy &s, const QList<Trade> &trades) {
  if (!s.id) return false;
  return std::any_of(trades.begin(), trades.end(), [&](const Trade &t) { return t.strategyType == s.id || t.strategyName == s.id; });
}

}  // namespace

QList<StrategyPtr> StrategySorter::sort(const QList<StrategyPtr> &strategies, const QList<Trade> &trades, const QStringList &selectedIds) {
  struct Keyed {
    StrategyPtr strategy;
    bool selected;
    bool withTrades;
    QString name;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(std::size_t(strategies.size()));
  for (const StrategyPtr &s : strategies) {
    if (!s) continue;
    keyed.push_back({s, s->id && selectedIds.contains(*s->id), hasTrades(*s, trades), s->displayName()});
  }
  // With C ticked, B having trades and A neither, the result is C, B, A; full ties keep their
  // input order.
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
    if (a.selected != b.selected) return a.selected;
    if (a.withTrades != b.withTrades) return a.withTrades;
    return a.name < b.name;
  });
  QList<StrategyPtr> out;
  for (const Keyed &k : keyed) out.push_back(k.strategy);
  return out;
}

QList<Trade> StrategySelectionManager::tradesForStrategy(const Strategy &strategy, const QList<Trade> &trades) {
  QList<Trade> out;
  const QString name = strategy.displayName();
  for (const Trade &t : trades)
    if ((strategy.id && t.strategyType == strategy.id) || t.strategyName == name) out.push_back(t);
  return out;
}

void StrategySelectionManager::toggle(const StrategyPtr &strategy) {
  if (!strategy || !strategy->id) return;
  if (selected_.contains(*strategy->id)) {
    selected_.removeAll(*strategy->id);
  } else {
    selected_.append(*strategy->id);
  }
  // The id is already flipped here, so the callback sees the new selection.
  if (onToggle_) onToggle_(strategy);
  Q_EMIT changed();
}

QList<Trade> tradesOfStrategyType(const QList<Trade> &trades, const std::optional<QString> &id) {
  QList<Trade> out;
  // Without the check on id, an unset id would equal the unset strategyType of untyped trades.
  for (const Trade &t : trades)
    if (id && t.strategyType == id) out.push_back(t);
  return out;
}

}  // namespace tarvolo
