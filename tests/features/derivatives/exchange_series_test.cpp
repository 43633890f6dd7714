#include "features/derivatives/widgets/exchange_series.h"

#include <gtest/gtest.h>

namespace tarvolo {
namespace {

DerivativesSnapshot frame(int i) {
  DerivativesSnapshot s;
  s.ts = 1000LL * i;
  DerivativesExchangeSnapshot a, b;
  a.id = QStringLiteral("binance");
  a.fundingRate = 0.001 * i;
  b.id = QStringLiteral("okx");
  if (i % 5 != 0) b.fundingRate = -0.001 * i;  // missing now and then: 0
  s.exchanges = {a, b};
  if (i % 7 == 0) std::swap(s.exchanges[0], s.exchanges[1]);
  if (i % 11 == 0) s.exchanges.pop_back();  // a venue absent from a frame
  return s;
}

// A series carried on from frame to frame equals the series read afresh:
// while the window slides by one entry, when the history is trimmed into a
// new store, and when a frame continues an older history (a copy of its
// window).
TEST(ExchangeSeriesCache, CarriedOnSeriesEqualFreshReads) {
  ExchangeSeriesCache carried;
  DerivativesHistory history;
  const auto check = [&](const DerivativesHistory &h, int i) {
    for (const char *id : {"binance", "okx"}) {
      const QString venue = QString::fromLatin1(id);
      const std::vector<double> got = carried.series(h, venue, &DerivativesExchangeSnapshot::fundingRate);
      ExchangeSeriesCache fresh;
      ASSERT_EQ(got, fresh.series(h, venue, &DerivativesExchangeSnapshot::fundingRate)) << id << " at frame " << i;
      ASSERT_EQ(got.size(), h.size());
    }
    carried.prune();
  };
  for (int i = 0; i < 3700; ++i) {
    history = history.appended(frame(i));
    const bool checkNow = i < 20 || i % 250 == 0 || (i >= 1795 && i <= 1805) || (i >= 3595 && i <= 3605);
    if (checkNow) {
      check(history, i);
    } else {
      for (const char *id : {"binance", "okx"})
        carried.series(history, QString::fromLatin1(id), &DerivativesExchangeSnapshot::fundingRate);
      carried.prune();
    }
  }
  // A frame that continues an older state: its window lies in a copy.
  DerivativesHistory older = history;
  history = history.appended(frame(3700));
  check(history, 3700);
  check(older.appended(frame(3701)), 3701);
  check(history, 3700);
}

}  // namespace
}  // namespace tarvolo
