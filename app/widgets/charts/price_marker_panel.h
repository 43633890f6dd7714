#pragma once

#include "models/market/price_marker.h"

#include <QWidget>

#include <functional>
#include <vector>

namespace tarvolo {

// A chart panel that draws horizontal price lines over its own live data and
// says while it is still connecting. A screen that shows one takes a factory
// for it, so it never needs to know which chart draws the lines.
class PriceMarkerPanel : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;
  virtual void setPriceMarkers(std::vector<HeatmapPriceMarker> markers) = 0;
  virtual bool isLoading() const = 0;
};

using PriceMarkerPanelFactory = std::function<PriceMarkerPanel *(QWidget *parent)>;

}  // namespace tarvolo
