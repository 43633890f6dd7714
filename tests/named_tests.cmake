# Named CTest entries cut out of their test program (see tests/CMakeLists.txt):
#   tarvolo_named_test(NAME PROGRAM_FOLDER GTEST_FILTER)
# NAME is what `ctest -R NAME` finds, PROGRAM_FOLDER the program's folder below
# tests/ (e.g. features/company), GTEST_FILTER the tests it runs (GoogleTest's
# positive patterns, joined by ':'). The program's own entry skips them.
