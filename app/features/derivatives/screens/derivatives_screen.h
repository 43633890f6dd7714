#pragma once

#include "features/derivatives/blocs/derivatives_cubit.h"
#include "widgets/charts/price_marker_panel.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QStackedWidget;
class QTabBar;

namespace tarvolo {

class ExchangeDominanceBar;
class FundingOiPanel;
class SpotPerpDivergencePanel;
class LiquidityPanel;
class LiquidationPanel;
class PageFrame;

// "/derivatives": the heatmap beside the panels from 1000 px, else the panels in three tabs.
// The heatmap is the panel `makeHeatmap` builds (none without it).
class DerivativesScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kTwoColumnWidth = 1000;

  explicit DerivativesScreen(bool canGoBack, QWidget *parent = nullptr, std::unique_ptr<DerivativesCubit> cubit = nullptr,
                             PriceMarkerPanelFactory makeHeatmap = {});
  ~DerivativesScreen() override;

  DerivativesCubit &cubit() { return *cubit_; }
  bool isTwoColumns() const { return twoColumns_; }
  PriceMarkerPanel *heatmapPanel() const { return heatmap_; }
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
  PriceMarkerPanelFactory makeHeatmap_;
  PriceMarkerPanel *heatmap_ = nullptr;
  ExchangeDominanceBar *dominance_ = nullptr;
  FundingOiPanel *funding_ = nullptr;
  SpotPerpDivergencePanel *divergence_ = nullptr;
  LiquidityPanel *liquidity_ = nullptr;
  LiquidationPanel *liquidation_ = nullptr;
  bool twoColumns_ = false;
  bool laidOut_ = false;
};

}  // namespace tarvolo
