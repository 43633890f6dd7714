/*
 * Streams one symbol from a demo backend into a heatmap chart, with a status line beneath it.
 * HeatmapGalleryPage::start sets the backend variables, creates the session and launches
 * runSession. That coroutine signs in, builds the connector and the manager on top of it, attaches
 * the chart and then connects. The session owns connector and manager while the view only borrows
 * the manager, so the page's destructor detaches the chart before disposing of either.
 */
#include "heatmap_gallery_page.h"

#include "gallery_demo_session.h"

#include "features/heatmap/connectors/backend_heatmap_connector.h"
#include "features/heatmap/widgets/heatmap_chart.h"
#include "features/heatmap/models/heatmap_color_mapper.h"
#include "features/heatmap/services/heatmap_data_manager.h"
#include "services/api/api_client.h"
#include "utils/async/async.h"

#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace tarvolo {

// The app's heatmap chart over the demo stream, with a status line below.
class HeatmapGalleryView : public QWidget {
 public:
  explicit HeatmapGalleryView(QWidget *parent) : QWidget(parent) {
    setMinimumSize(360, 300);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    chart_ = new HeatmapChart(nullptr, HeatmapChartOptions{}, this);
    layout->addWidget(chart_, 1);
    statusLine_ = new QLabel(this);
    layout->addWidget(statusLine_);
    // Puts the start hint from status_'s initialiser on screen until a session reports something.
    showStatus();
  }

  // The manager is borrowed: pass null before it goes away.
  void attach(HeatmapDataManager *manager) { chart_->setDataManager(manager); }
  void setStatus(const QString &status) {
    status_ = status;
    showStatus();
  }
  // A status note of the connector or the data manager, shown until the next one.
  void setNote(const QString &note) {
    note_ = note;
    showStatus();
  }

 private:
  // The note stays in front while the status changes behind it: "Delayed" and "Connecting ..."
  // give "Delayed  ·  Connecting ...". With an empty note the status stands alone.
  void showStatus() { statusLine_->setText(note_.isEmpty() ? status_ : note_ + QStringLiteral("  ·  ") + status_); }

  HeatmapChart *chart_;
  QLabel *statusLine_;
  QString note_;
  QString status_ = QStringLiteral("Start the gallery with --heatmap-backend http://127.0.0.1:PORT to stream the demo book.");
};

// Member order matters: the manager is built on a raw pointer to the connector, and members are
// destroyed in reverse, so the manager goes first.
struct HeatmapGallerySession {
  std::unique_ptr<BackendHeatmapConnector> connector;
  std::unique_ptr<HeatmapDataManager> manager;
};

namespace {

// `view` and `session` are raw pointers to things the page owns. After each co_await the page must
// be checked before either is touched, because it may have been destroyed meanwhile.
QCoro::Task<> runSession(QPointer<HeatmapGalleryPage> page, HeatmapGalleryView *view, HeatmapGallerySession *session,
                         QString code) {
  // Signing in as a new user would: a phone number, then the code the demo printed.
  GalleryStatus tell = [page, view](const QString &text) {
    if (page) view->setStatus(text);
  };
  const QString prefix = QStringLiteral("+15550100");
  const bool signedIn = co_await signInGalleryDemo(std::move(tell), prefix, code);
  if (!page || !signedIn) co_return;
  session->connector = std::make_unique<BackendHeatmapConnector>(QStringLiteral("perp"));
  session->manager = std::make_unique<HeatmapDataManager>(session->connector.get());
  view->attach(session->manager.get());
  // Subscribed before connecting, so notes sent during the connection attempt are shown too.
  session->connector->statusStream().subscribe(view, [view](const HeatmapStatus &note) {
    view->setNote(note.message.isEmpty() ? note.code : note.message);
  });
  session->manager->start();
  view->setStatus(QStringLiteral("Connecting ..."));
  try {
    const ExchangeSymbolInfo info = co_await session->connector->connect(QStringLiteral("BTCUSDT"));
    if (!page) co_return;
    view->setStatus(info.symbol + QStringLiteral(" · connected"));
  } catch (const std::exception &error) {
    if (page) view->setStatus(QStringLiteral("Connect failed: ") + QString::fromUtf8(error.what()));
    co_return;
  }
  // Each bucket only triggers a refresh; the figures come from the manager. With 12 buckets and a
  // scale of 3.456 the line reads "BTCUSDT · 12 buckets · scale 3.46".
  session->manager->bucketStream().subscribe(view, [view, session](const HeatmapBucket &) {
    view->setStatus(QStringLiteral("BTCUSDT · %1 buckets · scale %2")
                        .arg(session->manager->bucketCount())
                        .arg(session->manager->colorScaleMax(), 0, 'f', 2));
  });
}

}  // namespace

HeatmapGalleryPage::HeatmapGalleryPage(QWidget *parent) : QWidget(parent) {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  view_ = new HeatmapGalleryView(this);
  layout->addWidget(view_);
}

// Tears down from the consumer to the source: chart, manager, connector. The checks cover a page
// that was never started or whose sign-in did not succeed.
HeatmapGalleryPage::~HeatmapGalleryPage() {
  view_->attach(nullptr);
  if (session_ && session_->manager) session_->manager->dispose();
  if (session_ && session_->connector) session_->connector->dispose();
}

void HeatmapGalleryPage::start(const QString &backendBase, const QString &signInCode) {
  for (const char *name : {"TARVOLO_API_BASE", "TARVOLO_ANALYSIS_BASE", "TARVOLO_REALTIME_BASE"}) qputenv(name, backendBase.toUtf8());
  if (session_) return;
  session_ = std::make_unique<HeatmapGallerySession>();
  // The coroutine may outlive the page, hence the weak page pointer.
  fireAndForget(runSession(QPointer<HeatmapGalleryPage>(this), view_, session_.get(), signInCode));
}

}  // namespace tarvolo
