#pragma once

#include "features/heatmap/models/heatmap_bucket.h"
#include "features/heatmap/models/overlay_records.h"

#include <QString>

#include <vector>

class QPainter;
class QSizeF;

namespace tarvolo {

// The chart's indicator strips over the plot: volume delta across the top
// ("CVD"), book imbalance along the bottom ("IMBALANCE") and marks at large
// resting orders. A series that is not given is not drawn.
struct OverlayPainter {
  HeatmapViewport viewport;
  double plotHeight = 0.0;
  const std::vector<ImbalanceData> *imbalance = nullptr;
  const std::vector<CVDData> *cvd = nullptr;
  const std::vector<LargeOrderData> *largeOrders = nullptr;
  bool showImbalance = false;
  bool showCvd = false;
  bool showLargeOrders = false;
  void paint(QPainter &p, const QSizeF &size) const;
};

// Two decimals scaled to K from 1000 and M from 1000000: 1.23M, -2.50K, 999.50.
QString formatStripValue(double value);

}  // namespace tarvolo
