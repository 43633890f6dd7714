#pragma once

#include <QString>
#include <QWidget>

#include <memory>

namespace tarvolo {

class HeatmapGalleryView;
struct HeatmapGallerySession;

// The live order-book heatmap engine end to end, for looking: signs in to a
// demo backend with a phone number and the demo code, takes a realtime token,
// streams BTCUSDT through the connector and the data manager, and shows the
// rasterizer thread's tiles of the last minute with the mid price over them.
class HeatmapGalleryPage : public QWidget {
  Q_OBJECT
 public:
  explicit HeatmapGalleryPage(QWidget *parent = nullptr);
  ~HeatmapGalleryPage() override;

  // Starts streaming from a loopback demo backend ("http://127.0.0.1:PORT").
  void start(const QString &backendBase, const QString &signInCode);

 private:
  HeatmapGalleryView *view_ = nullptr;
  std::unique_ptr<HeatmapGallerySession> session_;
};

}  // namespace tarvolo
