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

// Owner -> (type -> maker) of the holders made on their first lookup.
std::map<const QWidget *, std::map<std::type_index, std::function<QObject *()>>> &lazyHolders() {
  static std::map<const QWidget *, std::map<std::type_index, std::function<QObject *()>>> table;
  return table;
}

void forgetOnDestroyed(QWidget *owner) {
  QObject::connect(owner, &QObject::destroyed, owner, [owner] {
    providedHolders().erase(owner);
    lazyHolders().erase(owner);
  });
}

}  // namespace

void provideLazily(QWidget *owner, std::type_index type, std::function<QObject *()> make) {
  if (!owner || !make) return;
  const bool firstEntry = providedHolders().find(owner) == providedHolders().end() && lazyHolders().find(owner) == lazyHolders().end();
  lazyHolders()[owner][type] = std::move(make);
  if (firstEntry) forgetOnDestroyed(owner);
}

void provide(QWidget *owner, std::type_index type, QObject *holder) {
  if (!owner) return;
  auto &table = providedHolders();
  const bool firstEntry = table.find(owner) == table.end() && lazyHolders().find(owner) == lazyHolders().end();
  table[owner][type] = holder;
  if (firstEntry) forgetOnDestroyed(owner);
}

QObject *lookup(const QWidget *from, std::type_index type) {
  auto &table = providedHolders();
  auto &lazy = lazyHolders();
  for (const QWidget *w = from; w; w = w->parentWidget()) {
    const auto owner = table.find(w);
    if (owner != table.end()) {
      const auto entry = owner->second.find(type);
      if (entry != owner->second.end() && entry->second) return entry->second.data();
    }
    const auto maker = lazy.find(w);
    if (maker == lazy.end()) continue;
    const auto made = maker->second.find(type);
    if (made == maker->second.end()) continue;
    // First read: made now, then found like any provided holder.
    const std::function<QObject *()> make = std::move(made->second);
    maker->second.erase(made);
    QObject *holder = make();
    if (!holder) continue;
    table[w][type] = holder;
    return holder;
  }
  return nullptr;
}

}  // namespace tarvolo::holder_provider_detail
