/*
 * Hosts a heatmap chart for one symbol, fed by a "perp" connector through a data manager, with a
 * label covering the chart until the connection attempt ends. The constructor builds that chain
 * and starts the attempt as a coroutine on the load lane. The destructor takes the chain apart
 * from the chart back to the connector.
 */
#include "features/heatmap/widgets/perp_heatmap_panel.h"

#include "features/heatmap/connectors/backend_heatmap_connector.h"
#include "features/heatmap/services/heatmap_data_manager.h"
#include "features/heatmap/widgets/heatmap_chart.h"
#include "style/derivatives_palette.h"
#include "state/widget_load_lane.h"
#include "utils/async/async.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>

namespace tarvolo {

namespace {
namespace dp = style::derivatives_palette;

QString panelCssOf(style::Argb c) { return QColor::fromRgba(c.value).name(QColor::HexArgb); }
}  // namespace

HeatmapPanel::HeatmapPanel(QString symbol, QWidget *parent) : PriceMarkerPanel(parent), symbol_(std::move(symbol)) {
  setObjectName(QStringLiteral("derivatives-heatmap"));
  connector_ = new BackendHeatmapConnector(QStringLiteral("perp"), {}, this);
  dataManager_ = new HeatmapDataManager(connector_, {}, this);
  auto *layout = new QGridLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  HeatmapChartOptions options;  // Classic; lines and bubbles on, the rest off
  chart_ = new HeatmapChart(dataManager_, options, this);
  layout->addWidget(chart_, 0, 0);
  spinner_ = new QLabel(QStringLiteral("Connecting ..."), this);
  spinner_->setAlignment(Qt::AlignCenter);
  spinner_->setStyleSheet(QStringLiteral("color: %1; background: %2;").arg(panelCssOf(dp::kHint), panelCssOf(dp::kPage)));
  // Shares the grid cell with the chart and was created after it, so it lies on top.
  layout->addWidget(spinner_, 0, 0);
  loads_ = std::make_unique<WidgetLoadLane>();
  // Comes last because the coroutine uses the lane, the label and the manager.
  fireAndForget(connectHeatmap());
}

HeatmapPanel::~HeatmapPanel() {
  // The lane closes first, then the chart lets go of the manager before the manager is stopped and
  // disposed of.
  loads_->closeNow();
  chart_->setDataManager(nullptr);
  dataManager_->stop();
  dataManager_->dispose();
  connector_->dispose();  // disconnects first
}

void HeatmapPanel::setPriceMarkers(std::vector<HeatmapPriceMarker> markers) {
  HeatmapChartOptions options = chart_->options();
  // Unchanged markers do not disturb the chart.
  if (options.priceMarkers == markers) return;
  options.priceMarkers = std::move(markers);
  chart_->setOptions(std::move(options));
}

QCoro::Task<> HeatmapPanel::connectHeatmap() {
  // The panel may be destroyed while the load is awaited, so self is checked before any member is
  // touched again.
  QPointer<HeatmapPanel> self(this);
  isLoading_ = true;
  spinner_->show();
  QPointer<BackendHeatmapConnector> connector = connector_;
  QPointer<HeatmapDataManager> manager = dataManager_;
  dataManager_->start();
  const QString symbol = symbol_;
  // On the load lane: a failure is told once and the panel shows the empty chart.
  auto start = [connector, symbol]() -> QCoro::Task<> {
    if (connector) (void)co_await connector->connect(symbol);
  };
  auto apply = [] {};
  auto fail = [](const LoadError &) {};
  LoadFailure how(QStringLiteral("Heatmap panel connection failed: "));
  const bool connected = co_await loads_->load(0, std::move(start), std::move(apply), std::move(fail), std::move(how));
  if (!self) co_return;
  // After a failure the manager is stopped and reset, and the label is hidden as after a success.
  if (!connected && manager) {
    manager->stop();
    manager->reset();
  }
  isLoading_ = false;
  spinner_->hide();
}

}  // namespace tarvolo
