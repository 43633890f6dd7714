#pragma once

#include "features/derivatives/blocs/derivatives_cubit.h"
#include "features/heatmap/painters/heatmap_painters.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QStackedWidget;
class QTabBar;

namespace tarvolo {

class BackendHeatmapConnector;
class HeatmapChart;
class HeatmapDataManager;
class ExchangeDominanceBar;
class FundingOiPanel;
class SpotPerpDivergencePanel;
class LiquidityPanel;
class LiquidationPanel;
class PageFrame;

// The perpetual order-book heatmap of the dashboard, over a connector and a
// data manager of its own; it connects once and keeps them across rebuilds.
class HeatmapPanel : public QWidget {
  Q_OBJECT
 public:
  explicit HeatmapPanel(QString symbol, QWidget *parent = nullptr);
  ~HeatmapPanel() override;
  void setPriceMarkers(std::vector<HeatmapPriceMarker> markers);
  bool isLoading() const { return isLoading_; }
  HeatmapChart *chart() const { return chart_; }

 private:
  QCoro::Task<> connectHeatmap();

  QString symbol_;
  BackendHeatmapConnector *connector_;
  HeatmapDataManager *dataManager_;
  HeatmapChart *chart_;
  QLabel *spinner_;
  bool isLoading_ = false;
};

// "/derivatives": the heatmap beside the panels from 1000 px, else the panels in three tabs.
class DerivativesScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kTwoColumnWidth = 1000;

  explicit DerivativesScreen(bool canGoBack, QWidget *parent = nullptr, std::unique_ptr<DerivativesCubit> cubit = nullptr);
  ~DerivativesScreen() override;

  DerivativesCubit &cubit() { return *cubit_; }
  bool isTwoColumns() const { return twoColumns_; }
  HeatmapPanel *heatmapPanel() const { return heatmap_; }
  QStringList tabTitles() const;
  QString messageText() const;
  // The panels' texts, panel by panel, of the layout shown.
  QStringList panelTexts() const;

 protected:
  void resizeEvent(QResizeEvent *event) override;

 private:
  void render();
  void layOut(bool twoColumns);
  void fillPanels();

  std::unique_ptr<DerivativesCubit> cubit_;
  PageFrame *frame_ = nullptr;
  QStackedWidget *pages_ = nullptr;
  QLabel *message_ = nullptr;
  QWidget *dashboard_ = nullptr;
  QTabBar *tabs_ = nullptr;
  QStackedWidget *tabPages_ = nullptr;
  HeatmapPanel *heatmap_ = nullptr;
  ExchangeDominanceBar *dominance_ = nullptr;
  FundingOiPanel *funding_ = nullptr;
  SpotPerpDivergencePanel *divergence_ = nullptr;
  LiquidityPanel *liquidity_ = nullptr;
  LiquidationPanel *liquidation_ = nullptr;
  bool twoColumns_ = false;
  bool laidOut_ = false;
};

}  // namespace tarvolo
