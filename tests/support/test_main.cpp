#include "utils/diagnostics/guarded_application.h"
#include "environment/environment.h"

#include <gtest/gtest.h>

// Every test executable runs inside one application object (offscreen
// platform), the same guarded one the program uses.
int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  tarvolo::GuardedApplication app(argc, argv);
  // Tests read log lines in every build type, release included.
  tarvolo::Environment::instance().logger().setEnabled(true);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
