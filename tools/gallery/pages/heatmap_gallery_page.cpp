#include "heatmap_gallery_page.h"

#include "features/heatmap/connectors/backend_heatmap_connector.h"
#include "features/heatmap/engine/tile_rasterizer_thread.h"
#include "features/heatmap/models/heatmap_color_mapper.h"
#include "features/heatmap/services/heatmap_data_manager.h"
#include "platform/build_package_info.h"
#include "platform/memory_preferences.h"
#include "platform/memory_secure_store.h"
#include "platform/platform_registry.h"
#include "services/api/api_client.h"
#include "services/auth/auth_service.h"
#include "services/session/secure_storage_token_storage.h"
#include "utils/async/async.h"
#include "environment/environment.h"

#include <QDateTime>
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

namespace {
// Viewer layout values (the gallery is not part of the app).
constexpr int kAxisWidth = 80;
constexpr int kTimeStrip = 30;
constexpr int kTileSide = 256;
constexpr std::int64_t kWindowMs = 60000;
constexpr double kHalfSpan = 60.0;  // price units above and below the first mid
}  // namespace

// The tile grid of the last minute, painted from the rasterizer's replies.
class HeatmapGalleryView : public QWidget {
 public:
  explicit HeatmapGalleryView(QWidget *parent) : QWidget(parent), rasterizer_(new TileRasterizerThread(this)) {
    setMinimumSize(360, 300);
    QObject::connect(rasterizer_, &TileRasterizerThread::tileRendered, this, [this](const TileRenderReply &reply) {
      if (!reply.ok()) {
        status_ = QStringLiteral("Tile error: ") + reply.error;
        return;
      }
      // Only the newest grid's tiles are kept; a late reply of an older grid is dropped.
      const qsizetype cell = keys_.indexOf(reply.key);
      if (cell < 0) return;
      // The bytes are RGBA rows from the top: an image over them, then its own copy.
      const QImage image(reinterpret_cast<const uchar *>(reply.pixels.constData()), kTileSide, kTileSide,
                         QImage::Format_RGBA8888);
      shownTiles_[static_cast<int>(cell)] = image.copy();
      ++rendered_;
      update();
    });
  }

  void attach(HeatmapDataManager *manager) { manager_ = manager; }
  void setStatus(const QString &status) {
    status_ = status;
    update();
  }
  // A status note of the connector or the data manager, shown until the next one.
  void setNote(const QString &note) {
    note_ = note;
    update();
  }

  // Lays the grid for the window ending at `endMs` and asks for every tile.
  void requestTiles(std::int64_t endMs) {
    if (!manager_ || !manager_->isReady() || !manager_->priceBinner()) return;
    if (!centre_) {
      const auto mid = manager_->orderbook() ? manager_->orderbook()->midPrice() : std::nullopt;
      if (!mid) return;
      centre_ = std::round(*mid);
    }
    endMs_ = endMs;
    const QRect plot = plotRect();
    cols_ = std::max(1, (plot.width() + kTileSide - 1) / kTileSide);
    rows_ = std::max(1, (plot.height() + kTileSide - 1) / kTileSide);
    const std::int64_t startMs = endMs - kWindowMs;
    const double maxPrice = *centre_ + kHalfSpan;
    const double span = 2 * kHalfSpan;
    const double tick = manager_->priceBinner()->symbolInfo().tickSize;
    const int factor = manager_->priceBinner()->binFactor(span, plot.height());
    const HeatmapColorMapper &scheme = HeatmapColorMapper::classic();
    const double msPerCol = static_cast<double>(kWindowMs) / cols_;
    const TypedBucketBuffer &buffer = manager_->buffer();
    keys_.clear();
    if (shownTiles_.size() > rows_ * cols_) shownTiles_.clear();  // the grid shrank
    for (int row = 0; row < rows_; ++row) {
      const double rowMax = maxPrice - span / rows_ * row;
      const double rowMin = rowMax - span / rows_;
      for (int col = 0; col < cols_; ++col) {
        TileRenderRequest request;
        request.startTimeMs = startMs + std::llround(col * msPerCol);
        request.endTimeMs = request.startTimeMs + std::llround(msPerCol);
        request.minPrice = rowMin;
        request.maxPrice = rowMax;
        request.maxQuantity = manager_->colorScaleMax();
        request.tickSize = tick;
        request.binFactor = factor;
        request.useLogScale = scheme.useLogScale;
        request.minColor = scheme.lowColor;
        request.maxColor = scheme.highColor;
        request.backgroundColor = kHeatmapTileBackground;
        request.key = QStringLiteral("%1|%2|%3").arg(row).arg(col).arg(endMs);
        // Only the bins inside the tile's price span (and one group around it) travel.
        const auto low = static_cast<std::int32_t>(std::floor(rowMin / tick)) - factor;
        const auto high = static_cast<std::int32_t>(std::ceil(rowMax / tick)) + factor;
        if (const auto range = buffer.indexRange(request.startTimeMs, request.endTimeMs)) {
          for (int i = range->first; i <= range->second; ++i) {
            TileBucketData bucket;
            bucket.timestampMs = buffer.timestampMsAt(i);
            bucket.durationMs = buffer.durationMsAt(i);
            const TypedBucketBuffer::BinsView view = buffer.binsView(i);
            for (std::size_t k = 0; k < view.size(); ++k)
              if (view.bins[k] >= low && view.bins[k] <= high) bucket.priceBins.push_back({view.bins[k], view.quantities[k]});
            request.buckets.push_back(std::move(bucket));
          }
        }
        keys_.append(request.key);
        rasterizer_->submit(std::move(request));
      }
    }
    ++laid_;
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    const HeatmapColorMapper &scheme = HeatmapColorMapper::classic();
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgba(scheme.backgroundColor));
    const QRect plot = plotRect();
    p.setPen(QColor::fromRgba(scheme.textColor));
    if (!centre_ || keys_.isEmpty()) {
      p.drawText(plot, Qt::AlignCenter, status_);
      return;
    }
    // Tiles of the newest grid; a tile not back yet keeps the previous grid's picture.
    int shown = 0;
    for (int row = 0; row < rows_; ++row) {
      for (int col = 0; col < cols_; ++col) {
        // Whole-pixel cells that share their edges: fractional ones can leave a
        // seam of background between neighbouring tiles.
        const int x0 = plot.left() + plot.width() * col / cols_;
        const int x1 = plot.left() + plot.width() * (col + 1) / cols_;
        const int y0 = plot.top() + plot.height() * row / rows_;
        const int y1 = plot.top() + plot.height() * (row + 1) / rows_;
        const QRect cell(x0, y0, x1 - x0, y1 - y0);
        const auto kept = shownTiles_.find(row * cols_ + col);
        if (kept != shownTiles_.end()) {
          p.drawImage(cell, *kept);
          ++shown;
        }
      }
    }
    // The mid price of each second over the tiles.
    if (manager_) {
      const std::int64_t startMs = endMs_ - kWindowMs;
      const double top = *centre_ + kHalfSpan;
      QPainterPath path;
      bool started = false;
      for (const HeatmapBucket &bucket : manager_->bucketsInRange(startMs, endMs_)) {
        if (!bucket.midPrice) continue;
        const double x = plot.left() + plot.width() * double(bucket.timestampMs + 500 - startMs) / kWindowMs;
        const double y = plot.top() + plot.height() * (top - *bucket.midPrice) / (2 * kHalfSpan);
        if (started) {
          path.lineTo(x, y);
        } else {
          path.moveTo(x, y);
          started = true;
        }
      }
      p.setPen(QPen(QColor::fromRgba(scheme.accentColor), 2));
      p.drawPath(path);
    }
    // Price labels in the axis column, time strip below.
    p.setPen(QColor::fromRgba(scheme.textColor));
    for (int i = 0; i <= 6; ++i) {
      const double price = *centre_ + kHalfSpan - i * (2 * kHalfSpan / 6);
      const int y = std::clamp(plot.top() + plot.height() * i / 6, plot.top() + 10, plot.bottom() - 10);
      p.drawText(QRect(0, y - 10, kAxisWidth - 8, 20), Qt::AlignRight | Qt::AlignVCenter, QString::number(price, 'f', 1));
    }
    p.drawText(QRect(plot.left(), plot.bottom() + 4, plot.width(), kTimeStrip - 8), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("-60 s"));
    QString status = status_ + QStringLiteral("  ·  tiles %1/%2").arg(shown).arg(rows_ * cols_);
    if (!note_.isEmpty()) status = note_ + QStringLiteral("  ·  ") + status;
    const int statusWidth = std::max(0, plot.width() - 60);
    p.drawText(QRect(plot.right() - statusWidth, plot.bottom() + 4, statusWidth, kTimeStrip - 8), Qt::AlignRight | Qt::AlignVCenter,
               p.fontMetrics().elidedText(status, Qt::ElideLeft, statusWidth));
  }

 private:
  QRect plotRect() const { return QRect(kAxisWidth, 0, std::max(1, width() - kAxisWidth), std::max(1, height() - kTimeStrip)); }

  TileRasterizerThread *rasterizer_;
  HeatmapDataManager *manager_ = nullptr;
  std::optional<double> centre_;
  std::int64_t endMs_ = 0;
  int cols_ = 1;
  int rows_ = 1;
  int laid_ = 0;
  int rendered_ = 0;
  QStringList keys_;
  QHash<int, QImage> shownTiles_;
  QString note_;
  QString status_ = QStringLiteral("Start the gallery with --heatmap-backend http://127.0.0.1:PORT to stream the demo book.");
};

struct HeatmapGallerySession {
  std::unique_ptr<BackendHeatmapConnector> connector;
  std::unique_ptr<HeatmapDataManager> manager;
};

namespace {

QCoro::Task<> runSession(QPointer<HeatmapGalleryPage> page, HeatmapGalleryView *view, HeatmapGallerySession *session,
                         QString code) {
  auto &registry = platform::PlatformRegistry::instance();
  registry.provide<platform::PreferencesStore>(std::make_shared<platform::MemoryPreferences>());
  registry.provide<platform::SecureStore>(std::make_shared<platform::MemorySecureStore>());
  registry.provide<platform::PackageInfoProvider>(std::make_shared<platform::BuildPackageInfo>());
  co_await Environment::instance().init();
  if (!page) co_return;
  // Signing in as a new user would: a phone number, then the code the demo printed.
  const QString phone = QStringLiteral("+15550100%1").arg(QDateTime::currentSecsSinceEpoch() % 100, 2, 10, QLatin1Char('0'));
  view->setStatus(QStringLiteral("Signing in ..."));
  std::optional<QString> token;
  try {
    co_await AuthService::instance().sendPhoneCode(phone);
    const SignInResult signedIn = co_await AuthService::instance().verifyPhoneCode(phone, code);
    token = signedIn.sessionToken();
  } catch (const std::exception &) {
    token.reset();  // told below
  }
  if (!page) co_return;
  if (!token) {
    view->setStatus(QStringLiteral("Sign-in failed"));
    co_return;
  }
  // Through the token storage, which keeps its own copy of the stored token.
  co_await SecureStorageTokenStorage::instance().saveToken(*token);
  if (!page) co_return;
  session->connector = std::make_unique<BackendHeatmapConnector>(QStringLiteral("perp"));
  session->manager = std::make_unique<HeatmapDataManager>(session->connector.get());
  view->attach(session->manager.get());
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
  // Every closed second lays the grid again.
  session->manager->bucketStream().subscribe(view, [view, session](const HeatmapBucket &bucket) {
    view->requestTiles(bucket.timestampMs + 1000);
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

HeatmapGalleryPage::~HeatmapGalleryPage() {
  view_->attach(nullptr);
  if (session_ && session_->manager) session_->manager->dispose();
  if (session_ && session_->connector) session_->connector->dispose();
}

void HeatmapGalleryPage::start(const QString &backendBase, const QString &signInCode) {
  for (const char *name : {"TARVOLO_API_BASE", "TARVOLO_ANALYSIS_BASE", "TARVOLO_REALTIME_BASE"}) qputenv(name, backendBase.toUtf8());
  if (session_) return;
  session_ = std::make_unique<HeatmapGallerySession>();
  fireAndForget(runSession(QPointer<HeatmapGalleryPage>(this), view_, session_.get(), signInCode));
}

}  // namespace tarvolo
