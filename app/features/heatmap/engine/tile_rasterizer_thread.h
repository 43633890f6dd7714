#pragma once

#include "features/heatmap/engine/tile_rasterizer.h"

#include <QMutex>
#include <QObject>
#include <QThread>
#include <QWaitCondition>

#include <deque>
#include <memory>

namespace tarvolo {

// The one long-lived background thread that paints heatmap tiles. Requests
// are moved into its queue and handled one at a time in arrival order; each
// reply (pixels or the error text) comes back as a value through
// `tileRendered`, on the thread that owns this object. The pixel buffer is
// handed over, not copied. Nothing else is shared with the thread.
class TileRasterizerThread : public QObject {
  Q_OBJECT
 public:
  explicit TileRasterizerThread(QObject *parent = nullptr);
  // Stops the thread: the request in hand is finished, queued ones are dropped.
  ~TileRasterizerThread() override;

  void submit(TileRenderRequest request);
  // Drops the queued requests and stops the thread; no reply follows.
  void shutdown();
  bool isRunning() const;
  int queuedCount() const;

 Q_SIGNALS:
  void tileRendered(const tarvolo::TileRenderReply &reply);

 private:
  class Worker;
  void deliver(const TileRenderReply &reply);

  struct Queue {
    mutable QMutex mutex;
    QWaitCondition wake;
    std::deque<TileRenderRequest> requests;
    bool stopping = false;
  };
  std::shared_ptr<Queue> queue_;
  std::unique_ptr<QThread> thread_;
};

// Handles one request as the thread does: the pixels, or the error's text.
TileRenderReply renderTileReply(const TileRenderRequest &request);

}  // namespace tarvolo

Q_DECLARE_METATYPE(tarvolo::TileRenderReply)
