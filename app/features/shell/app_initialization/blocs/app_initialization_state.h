#pragma once

#include <QString>

#include <exception>
#include <variant>

namespace tarvolo {

// Created; nothing has run yet.
struct AppInitializationInitial {
  bool operator==(const AppInitializationInitial &) const = default;
};

// A start-up step is running. Compared by message, then progress.
struct AppInitializationInProgress {
  QString message;
  double progress = 0.0;
  bool operator==(const AppInitializationInProgress &) const = default;
};

// Every step has finished; the app may start.
struct AppInitializationCompleted {
  bool operator==(const AppInitializationCompleted &) const = default;
};

// A step failed: message is "Failed to initialize app: " followed by the
// failure's text. Final.
struct AppInitializationError {
  QString message;
  std::exception_ptr error;
  bool operator==(const AppInitializationError &) const = default;
};

using AppInitializationState = std::variant<AppInitializationInitial, AppInitializationInProgress,
                                            AppInitializationCompleted, AppInitializationError>;

}  // namespace tarvolo
