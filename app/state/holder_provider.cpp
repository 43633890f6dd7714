#include "state/holder_provider.h"

#include <QHash>

#include <map>
#include <utility>

namespace tarvolo::holder_provider_detail {

namespace {

// Owner -> (type -> holder). Entries of a destroyed owner are dropped on its
// destroyed() signal; a destroyed holder reads as absent through its QPointer.
std::map<const QWidget *, std::map<std::type_index, QPointer<QObject>>> &providedHolders() {
  static std::map<const QWidget *, std::map<std::type_index, QPointer<QObject>>> table;
  return table;
}

}  // namespace

void provide(QWidget *owner, std::type_index type, QObject *holder) {
  if (!owner) return;
  auto &table = providedHolders();
  const bool firstEntry = table.find(owner) == table.end();
  table[owner][type] = holder;
  if (firstEntry) {
    QObject::connect(owner, &QObject::destroyed, owner, [owner] { providedHolders().erase(owner); });
  }
}

QObject *lookup(const QWidget *from, std::type_index type) {
  const auto &table = providedHolders();
  for (const QWidget *w = from; w; w = w->parentWidget()) {
    const auto owner = table.find(w);
    if (owner == table.end()) continue;
    const auto entry = owner->second.find(type);
    if (entry != owner->second.end() && entry->second) return entry->second.data();
  }
  return nullptr;
}

}  // namespace tarvolo::holder_provider_detail
