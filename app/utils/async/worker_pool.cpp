#include "utils/async/worker_pool.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>

namespace tarvolo {

QThreadPool &workerPool() {
  // Destroyed at exit like the toolkit's own pool: it waits for the work
  // still running first.
  static QThreadPool pool;
  static const bool configured = [] {
    pool.setObjectName(QStringLiteral("tarvolo-workers"));
    pool.setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
    return true;
  }();
  (void)configured;
  return pool;
}

}  // namespace tarvolo
