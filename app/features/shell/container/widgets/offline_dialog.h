#pragma once

class QWidget;

namespace tarvolo {

// Tells the user that the machine has gone offline: at most one "No Internet
// Connection" dialog at a time, over the main container. Coming back online
// closes nothing.
class OfflineDialog {
 public:
  static constexpr const char kTitle[] = "No Internet Connection";
  static constexpr const char kText[] = "Please check your internet connection.";
  static constexpr const char kButton[] = "OK";
  static constexpr const char kObjectName[] = "offline-dialog";

  // Starts the app's connectivity watch (ending the one before): going
  // offline shows the dialog over `context` while that view is alive and
  // mounted.
  static void watchConnectivity(QWidget *context);
  // Shows the dialog over `context` unless one is showing.
  static void show(QWidget *context);
  static bool isShowing();
};

}  // namespace tarvolo
