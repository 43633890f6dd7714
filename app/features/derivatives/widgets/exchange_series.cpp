/*
 * Turns a derivatives history into one number per entry for an exchange and a field, and keeps the
 * result between calls. series() finds or adds the kept entry, shifts its values to the new window
 * and reads what is still missing. prune() works on the marks that series() leaves, so a frame
 * asks for its series first and prunes afterwards.
 */
#include "features/derivatives/widgets/exchange_series.h"

#include <algorithm>

namespace tarvolo {

const std::vector<double> &ExchangeSeriesCache::series(const DerivativesHistory &history, const QString &id, Field field) {
  auto at = std::find_if(entries_.begin(), entries_.end(), [&](const Entry &e) { return e.field == field && e.id == id; });
  if (at == entries_.end()) {
    entries_.push_back(Entry{id, field, {}, {}, 0, true});
    at = entries_.end() - 1;
  }
  Entry &entry = *at;
  entry.used = true;
  const std::size_t oldFirst = entry.window.storeOffset(), oldEnd = oldFirst + entry.window.size();
  const std::size_t first = history.storeOffset(), end = first + history.size();
  std::size_t from = 0;  // the first entry of `history` to read
  // Values are reused only if the new window starts inside the old one or right at its end, and
  // does not end before it. Old window 0 to 1800, new one 1 to 1801: one value is erased, from is
  // 1799 and one entry is read.
  if (entry.window.sharesStoreWith(history) && first >= oldFirst && first <= oldEnd && end >= oldEnd) {
    entry.values.erase(entry.values.begin(), entry.values.begin() + std::ptrdiff_t(first - oldFirst));
    from = oldEnd - first;
  } else {
    entry.values.clear();
    entry.hint = 0;
  }
  entry.values.reserve(history.size());
  // Snapshots list the exchanges in the same order nearly always: the place
  // of the id in the previous one is tried first.
  for (std::size_t i = from; i < history.size(); ++i) {
    const std::vector<DerivativesExchangeSnapshot> &exchanges = history[i].exchanges;
    const DerivativesExchangeSnapshot *e = nullptr;
    if (entry.hint < exchanges.size() && exchanges[entry.hint].id == id) {
      e = &exchanges[entry.hint];
    } else if ((e = history[i].exchange(id))) {
      entry.hint = static_cast<std::size_t>(e - exchanges.data());
    }
    entry.values.push_back(e ? ((*e).*field).value_or(0.0) : 0.0);
  }
  entry.window = history;
  // The reference points into entries_: a later call that adds an entry, or prune(), can
  // invalidate it.
  return entry.values;
}

void ExchangeSeriesCache::prune() {
  std::erase_if(entries_, [](const Entry &e) { return !e.used; });
  for (Entry &e : entries_) e.used = false;
}

}  // namespace tarvolo
