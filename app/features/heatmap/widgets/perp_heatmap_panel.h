#pragma once

#include "widgets/charts/price_marker_panel.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

class QLabel;

namespace tarvolo {

class BackendHeatmapConnector;
class HeatmapChart;
class HeatmapDataManager;
class WidgetLoadLane;

// The perpetual order-book heatmap of a dashboard, over a connector and a
// data manager of its own; it connects once and keeps them across rebuilds.
class HeatmapPanel : public PriceMarkerPanel {
  Q_OBJECT
 public:
  explicit HeatmapPanel(QString symbol, QWidget *parent = nullptr);
  ~HeatmapPanel() override;
  void setPriceMarkers(std::vector<HeatmapPriceMarker> markers) override;
  bool isLoading() const override { return isLoading_; }
  HeatmapChart *chart() const { return chart_; }

 private:
  QCoro::Task<> connectHeatmap();

  QString symbol_;
  BackendHeatmapConnector *connector_;
  HeatmapDataManager *dataManager_;
  HeatmapChart *chart_;
  QLabel *spinner_;
  std::unique_ptr<WidgetLoadLane> loads_;
  bool isLoading_ = false;
};

}  // namespace tarvolo
