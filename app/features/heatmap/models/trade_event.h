#pragma once

#include "models/common/json_view.h"

#include <QString>

#include <cstdint>

namespace tarvolo {

// One executed trade. `isBuyerMaker` true means a seller started it (a sell).
struct TradeEvent {
  QString symbol;
  double price = 0.0;
  double quantity = 0.0;
  std::int64_t timeMs = 0;  // backend clock
  bool isBuyerMaker = false;

  static TradeEvent fromRawEvent(const JsonView &event);
  static TradeEvent fromNormalized(const JsonView &trade);
  static void readRawEvent(const JsonView &event, TradeEvent &out);
  static void readNormalized(const JsonView &trade, TradeEvent &out);

  QString toString() const;
  bool operator==(const TradeEvent &) const = default;
};

}  // namespace tarvolo
