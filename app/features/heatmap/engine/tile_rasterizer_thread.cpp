/*
 * Runs a worker loop that takes requests from a mutex-guarded queue, renders them one by one and
 * posts each reply to the owner's thread. The object and the loop share ownership of the queue,
 * and its stopping flag decides under the mutex whether work is accepted, started or delivered.
 * Shutdown sets that flag for good, so a stopped object cannot be restarted.
 */
#include "features/heatmap/engine/tile_rasterizer_thread.h"

#include <QMetaObject>
#include <QPointer>

#include <exception>

namespace tarvolo {

TileRenderReply renderTileReply(const TileRenderRequest &request) {
  TileRenderReply reply;
  reply.key = request.key;
  try {
    reply.pixels = rasterizeTile(request);
    reply.image = premultipliedTileImage(reply.pixels, request.width, request.height);
  } catch (const std::exception &error) {
    reply.error = QString::fromUtf8(error.what());
    // An empty text would make ok() report success, so an exception without a message gets a fixed
    // one.
    if (reply.error.isEmpty()) reply.error = QStringLiteral("rendering failed");
  }
  return reply;
}

TileRasterizerThread::TileRasterizerThread(QObject *parent) : QObject(parent), queue_(std::make_shared<Queue>()) {
  qRegisterMetaType<TileRenderReply>();
  const std::shared_ptr<Queue> queue = queue_;
  const QPointer<TileRasterizerThread> owner(this);
  thread_.reset(QThread::create([queue, owner] {
    for (;;) {
      TileRenderRequest request;
      {
        QMutexLocker lock(&queue->mutex);
        while (!queue->stopping && queue->requests.empty()) queue->wake.wait(&queue->mutex);
        if (queue->stopping) return;
        request = std::move(queue->requests.front());
        queue->requests.pop_front();
      }
      // The lock is released by now, so submit and queuedCount do not wait for a tile to be
      // painted.
      TileRenderReply reply = renderTileReply(request);
      // The owner lives on another thread; the call runs there, and not at
      // all once the owner is gone.
      QMetaObject::invokeMethod(
          owner.data(), [owner, reply = std::move(reply)] { if (owner) owner->deliver(reply); }, Qt::QueuedConnection);
    }
  }));
  thread_->setObjectName(QStringLiteral("TileRasterizer"));
  thread_->start();
}

TileRasterizerThread::~TileRasterizerThread() { shutdown(); }

void TileRasterizerThread::submit(TileRenderRequest request) {
  QMutexLocker lock(&queue_->mutex);
  if (queue_->stopping) return;
  queue_->requests.push_back(std::move(request));
  queue_->wake.wakeOne();
}

void TileRasterizerThread::shutdown() {
  {
    QMutexLocker lock(&queue_->mutex);
    queue_->stopping = true;
    queue_->requests.clear();
    queue_->wake.wakeAll();
  }
  // Waits outside the lock, because the worker needs the mutex to see the flag and return.
  if (thread_ && thread_->isRunning()) thread_->wait();
}

bool TileRasterizerThread::isRunning() const { return thread_ && thread_->isRunning(); }

int TileRasterizerThread::queuedCount() const {
  QMutexLocker lock(&queue_->mutex);
  return static_cast<int>(queue_->requests.size());
}

void TileRasterizerThread::deliver(const TileRenderReply &reply) {
  {
    QMutexLocker lock(&queue_->mutex);
    // Drops a reply that was already in the event queue when shutdown ran.
    if (queue_->stopping) return;
  }
  Q_EMIT tileRendered(reply);
}

}  // namespace tarvolo
