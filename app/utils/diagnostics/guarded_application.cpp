/*
 * Wraps Qt's event delivery in a catch-all, so that an exception from a handler is counted and
 * reported with the receiver's class and the event's number, and delivery returns false.
 */
#include "utils/diagnostics/guarded_application.h"

#include "utils/diagnostics/stack_trace.h"
#include "utils/diagnostics/unhandled_error.h"

namespace tarvolo {

GuardedApplication::GuardedApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject *receiver, QEvent *event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ++caught_;
    const std::exception_ptr error = std::current_exception();
    // Reporting must not throw again from here, or the process would end.
    try {
      const QString where = receiver ? QString::fromLatin1(receiver->metaObject()->className()) : QStringLiteral("?");
      // The handler's frames are already unwound here: the trace shows the path into notify, with
      // currentStackTrace's own frame skipped.
      reportUnhandledError(QStringLiteral("Unhandled error in an event handler of %1 (event %2): ")
                               .arg(where)
                               .arg(event ? static_cast<int>(event->type()) : -1),
                           error, currentStackTrace(1));
    } catch (...) {
    }
    return false;
  }
}

}  // namespace tarvolo
