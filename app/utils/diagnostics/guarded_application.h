#pragma once

#include <QApplication>

namespace tarvolo {

// The application object of the program. An exception that escapes an event
// handler or a slot run by the event loop ends in `notify`: it is logged,
// reported to the crash reporter with a stack trace, and the event counts as
// not handled. The process goes on.
class GuardedApplication : public QApplication {
  Q_OBJECT
 public:
  GuardedApplication(int &argc, char **argv);

  bool notify(QObject *receiver, QEvent *event) override;

  // How many escaped exceptions were caught so far.
  int caughtCount() const { return caught_; }

 private:
  int caught_ = 0;
};

}  // namespace tarvolo
