#pragma once

#include <QString>

#include <cstdint>
#include <random>

namespace tarvolo::bench {

// A perpetual depth-update frame as the realtime socket carries it: five bid
// and five ask levels within 20 $ of 97,000, quantities of three decimals.
inline QString heatmapDeltaFrame(std::int64_t id, std::int64_t timeMs, std::mt19937 &random) {
  QString bids, asks;
  for (int k = 0; k < 5; ++k) {
    const int d = 1 + static_cast<int>(random() % 200);
    if (k) {
      bids += QLatin1Char(',');
      asks += QLatin1Char(',');
    }
    bids += QStringLiteral("[\"%1\",\"%2\"]").arg(97000.0 - d * 0.1, 0, 'f', 1).arg((random() % 9000) / 1000.0, 0, 'f', 3);
    asks += QStringLiteral("[\"%1\",\"%2\"]").arg(97000.0 + d * 0.1, 0, 'f', 1).arg((random() % 9000) / 1000.0, 0, 'f', 3);
  }
  return QStringLiteral(R"({"type":"delta","payload":{"symbol":"BTCUSDT","data":{"e":"depthUpdate","E":%1,"T":%1,)"
                        R"("s":"BTCUSDT","U":%2,"u":%3,"pu":%4,"b":[%5],"a":[%6]}},"meta":{"symbol":"BTCUSDT"}})")
      .arg(timeMs)
      .arg(id)
      .arg(id + 9)
      .arg(id - 1)
      .arg(bids, asks);
}

}  // namespace tarvolo::bench
