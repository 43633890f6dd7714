#pragma once

#include <QString>

namespace tarvolo::testing {

// Where the tests find what lies outside the test program. Both are found at
// run time, never compiled in, so that no compile command names the
// checkout's folder and a clone elsewhere reuses the compiler cache.

// The fixture folder tests/data: $TARVOLO_TEST_DATA_DIR (CTest sets it), else
// the "data" link that CMake puts beside the test programs.
QString testDataDir();

// The demo backend program: $TARVOLO_DEMO_BACKEND (CTest sets it when the
// build has one), else bin/demo-backend of the build that holds the test
// program. Empty when this build has none.
QString demoBackendProgram();

}  // namespace tarvolo::testing
