# Named CTest entries cut out of their test program (see tests/CMakeLists.txt):
#   tarvolo_named_test(NAME PROGRAM_FOLDER GTEST_FILTER)
# NAME is what `ctest -R NAME` finds, PROGRAM_FOLDER the program's folder below
# tests/ (e.g. features/company), GTEST_FILTER the tests it runs (GoogleTest's
# positive patterns, joined by ':'). The program's own entry skips them.

# The long groups of the sanitizer tree, each beside the rest of its program
# (about a minute each there; the whole strategies program took 143 s alone).
tarvolo_named_test(strategies_condor_search strategies "CondorSearch.*")
tarvolo_named_test(strategies_random_searches strategies "VerticalRandomSearch.*:StrangleSearch.*:SingleOptionRandomSearch.*")
tarvolo_named_test(chain_generator tools/demo_backend "ChainGenerator.*")
