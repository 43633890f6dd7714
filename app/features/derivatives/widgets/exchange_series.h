#pragma once

#include "features/derivatives/blocs/derivatives_state.h"

#include <QString>

#include <optional>
#include <vector>

namespace tarvolo {

// The mini lines' series of one panel, kept from frame to frame. A live
// frame moves the history's window by one entry over the same store: the
// series drops the entries that left the window and reads only those
// appended, instead of looking the venue up in every one of 1,800 entries.
class ExchangeSeriesCache {
 public:
  using Field = std::optional<double> DerivativesExchangeSnapshot::*;

  // One value per history entry for an exchange: `field` of its first
  // entry of that id, 0 when the entry has none.
  const std::vector<double> &series(const DerivativesHistory &history, const QString &id, Field field);
  // Forgets the series not asked for since the last call (venues gone).
  void prune();

 private:
  struct Entry {
    QString id;
    Field field = nullptr;
    DerivativesHistory window;
    std::vector<double> values;
    std::size_t hint = 0;  // the venue's place in the last entry read
    bool used = true;
  };
  std::vector<Entry> entries_;
};

}  // namespace tarvolo
