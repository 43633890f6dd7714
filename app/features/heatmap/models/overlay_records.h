#pragma once

#include <QString>

#include <cstdint>

namespace tarvolo {

// Order-book imbalance near the touch: (bids − asks) / (bids + asks), −1 to 1.
struct ImbalanceData {
  std::int64_t timestampMs = 0;
  double ratio = 0.0;
  QString toString() const { return QStringLiteral("Imbalance(") + QString::number(ratio * 100.0, 'f', 1) + QStringLiteral("%)"); }
  bool operator==(const ImbalanceData &) const = default;
};

// A bucket's traded buy minus sell quantity, and the running sum.
struct CVDData {
  std::int64_t timestampMs = 0;
  double delta = 0.0;
  double cumulative = 0.0;
  QString toString() const {
    return QStringLiteral("CVD(delta: ") + QString::number(delta, 'f', 2) + QStringLiteral(", cum: ") +
           QString::number(cumulative, 'f', 2) + QLatin1Char(')');
  }
  bool operator==(const CVDData &) const = default;
};

// A resting order far above the recent bin sizes.
struct LargeOrderData {
  std::int64_t timestampMs = 0;
  double price = 0.0;
  double quantity = 0.0;
  bool isBid = false;
  QString toString() const {
    return QStringLiteral("LargeOrder(") + (isBid ? QStringLiteral("BID") : QStringLiteral("ASK")) + QLatin1Char(' ') +
           QString::number(quantity) + QStringLiteral(" @ ") + QString::number(price) + QLatin1Char(')');
  }
  bool operator==(const LargeOrderData &) const = default;
};

}  // namespace tarvolo
