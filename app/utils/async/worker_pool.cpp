#include "utils/async/worker_pool.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>

namespace tarvolo {

QThreadPool &workerPool() {
  static QThreadPool *pool = [] {
    auto *p = new QThreadPool;
    p->setObjectName(QStringLiteral("tarvolo-workers"));
    p->setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
    return p;
  }();
  return *pool;
}

}  // namespace tarvolo
