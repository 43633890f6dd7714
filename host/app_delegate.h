#pragma once

#include <QObject>

namespace tarvolo {

// The program's application delegate: closing the last window ends the
// program, and window state may be restored securely.
class AppDelegate : public QObject {
  Q_OBJECT
 public:
  explicit AppDelegate(QObject *parent = nullptr);

  bool applicationShouldTerminateAfterLastWindowClosed() const { return true; }
  bool applicationSupportsSecureRestorableState() const { return true; }
};

}  // namespace tarvolo
