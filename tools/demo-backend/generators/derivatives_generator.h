#pragma once

// Generated derivatives snapshots for the demo realtime backend: four
// exchanges of a Bitcoin perpetual whose funding, open interest, basis and
// liquidity drift smoothly with time, and liquidation bins and clusters
// around the mid. A snapshot depends only on its time and the seed, so the
// history, the REST snapshot and the socket agree.

#include "models/common/json.h"

#include <cstdint>

namespace tarvolo::demo {

Json derivativesSnapshotAt(std::int64_t tsMs, std::uint64_t seed);
Json derivativesMetadata();

}  // namespace tarvolo::demo
