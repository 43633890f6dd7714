#pragma once

#include "features/heatmap/connectors/backend_heatmap_connector.h"
#include "features/heatmap/models/heatmap_status.h"
#include "features/heatmap/services/heatmap_data_manager.h"
#include "features/heatmap/widgets/heatmap_settings_panel.h"
#include "state/widget_load_lane.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QPropertyAnimation;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace tarvolo {

class ApiClient;
class HeatmapChart;

// The duration of the buffer as the controls bar writes it: "1h 2m", "2m 5s", "42s".
QString formatHeatmapDuration(std::int64_t ms);
// A tick size as the shortest text that reads back the same: "0.1", "1.0", "1e-7".
QString formatTickSize(double tick);
// The user's text of a failed connection attempt: no address and no token.
QString heatmapFailureText(const QString &what);
// The pill text of a connection state.
QString heatmapStatusText(ExchangeConnectionState state);

// The live order-book heatmap of one symbol: a header (back, title, symbol,
// status pill, bucket count, settings toggle), the chart in a card with the
// controls bar below, and the display settings sliding in at the right. The
// screen owns one connector and one data manager at a time. Every connection
// attempt carries a generation: a newer attempt (another symbol, another
// market, a retry) supersedes the running one, whose end then changes nothing.
class HeatmapScreen : public QWidget {
  Q_OBJECT
 public:
  HeatmapScreen(QString symbol, QString marketType, bool canGoBack, QWidget *parent = nullptr,
                ApiClient *client = nullptr);
  ~HeatmapScreen() override;

  const QString &symbol() const { return symbol_; }
  const QString &marketType() const { return marketType_; }
  bool isConnecting() const { return isConnecting_; }
  const std::optional<QString> &error() const { return error_; }
  ExchangeConnectionState connectionState() const { return connectionState_; }
  const HeatmapDisplaySettings &settings() const { return settings_; }
  bool showsSettings() const { return showSettings_; }
  const QStringList &equitySymbols() const { return equitySymbols_; }
  const QString &venue() const { return venue_; }
  BackendHeatmapConnector *connector() const { return connector_.data(); }
  HeatmapDataManager *dataManager() const { return dataManager_.data(); }
  HeatmapChart *chart() const { return chart_; }
  HeatmapSettingsPanel *settingsPanel() const { return panel_; }
  // What the content area shows: "error", "connecting" or "chart".
  QString contentName() const;
  QString statusPillText() const;
  QString connectingText() const;
  bool showsComingSoon() const;
  QStringList selectorSymbols() const;

  // The user's intents (the header, the panel and the retry button call these).
  void chooseSymbol(const QString &symbol);
  void retry();
  void toggleSettings();
  void requestSetting(HeatmapSetting setting, bool value);
  void chooseScheme(const HeatmapColorMapper *scheme);

  // Hooks for tests: the connector's sleeper and clock before each connect.
  using ConnectorSetup = std::function<void(BackendHeatmapConnector &)>;
  void setConnectorSetup(ConnectorSetup setup) { connectorSetup_ = std::move(setup); }

 Q_SIGNALS:
  void rendered();

 protected:
  void resizeEvent(QResizeEvent *event) override;

 private:
  void buildUi(bool canGoBack);
  void createPipeline();
  void subscribeToConnector();
  void unsubscribeFromConnector();
  QCoro::Task<> connectNow();
  QCoro::Task<> stopStreaming();
  QCoro::Task<> reconnect();
  QCoro::Task<> recreatePipeline();
  QCoro::Task<> loadMetadata();
  bool isNarrow() const;
  int panelWidth() const;
  void fitPanelToWidth();
  void setUsePerp(bool value);
  void trackScreenOpen();
  void render();
  void renderControls();
  void applyChartOptions();
  void disposePipeline(QPointer<BackendHeatmapConnector> connector, QPointer<HeatmapDataManager> manager);

  ApiClient *client_;
  QPointer<BackendHeatmapConnector> connector_;
  QPointer<HeatmapDataManager> dataManager_;
  QString symbol_;
  QString marketType_ = QStringLiteral("crypto");
  QString venue_ = QStringLiteral("equity_stub");
  bool isConnecting_ = false;
  std::optional<QString> error_;
  ExchangeConnectionState connectionState_ = ExchangeConnectionState::disconnected;
  std::optional<HeatmapStatus> status_;
  bool equitiesAvailable_ = false;
  bool showSettings_ = false;
  HeatmapDisplaySettings settings_;
  QStringList cryptoSymbols_;
  QStringList equitySymbols_;
  std::uint64_t attempt_ = 0;
  int stateSubscription_ = 0;
  int statusSubscription_ = 0;
  ConnectorSetup connectorSetup_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

  // Header.
  QComboBox *selector_ = nullptr;
  QLabel *pill_ = nullptr;
  QLabel *titleText_ = nullptr;
  QLabel *buckets_ = nullptr;
  QToolButton *settingsToggle_ = nullptr;
  // Content.
  QStackedWidget *content_ = nullptr;
  QLabel *errorText_ = nullptr;
  QPushButton *retryButton_ = nullptr;
  QLabel *connectingLine_ = nullptr;
  QLabel *connectingSymbol_ = nullptr;
  QWidget *chartPage_ = nullptr;
  QWidget *chartCard_ = nullptr;
  HeatmapChart *chart_ = nullptr;
  QWidget *comingSoon_ = nullptr;
  QLabel *controls_ = nullptr;
  HeatmapSettingsPanel *panel_ = nullptr;
  QPropertyAnimation *panelAnimation_ = nullptr;
  QTimer *controlsTimer_ = nullptr;
  static constexpr int kMetadataLane = 0;
  static constexpr int kConnectLane = 1;
  // Below this width the open settings panel covers the chart.
  static constexpr int kNarrowWidth = 720;
  static constexpr int kTitleTextWidth = 560;   // narrower: the title keeps its icon only
  static constexpr int kBucketBadgeWidth = 480; // narrower: no bucket count
  std::unique_ptr<WidgetLoadLane> loads_ = std::make_unique<WidgetLoadLane>();
};

}  // namespace tarvolo
