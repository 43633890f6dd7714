# Named CTest entries cut out of their test program (see tests/CMakeLists.txt):
#   tarvolo_named_test(NAME PROGRAM_FOLDER GTEST_FILTER)
# NAME is what `ctest -R NAME` finds, PROGRAM_FOLDER the program's folder below
# tests/ (e.g. features/company), GTEST_FILTER the tests it runs (GoogleTest's
# positive patterns, joined by ':'). The program's own entry skips them.

# The figures the options screens and the trades list show, and the controls
# the keyboard reaches there (`ctest -R 'screen_figures|keyboard_reach'`).
tarvolo_named_test(screen_figures_options features/options "ScreenFigures*")
tarvolo_named_test(screen_figures_trading features/trading "ScreenFigures*")
tarvolo_named_test(screen_figures_company features/company "ScreenFiguresCompany*")
tarvolo_named_test(keyboard_reach_options features/options "KeyboardReach*")
tarvolo_named_test(keyboard_reach_companies_list features/company "KeyboardReachCompaniesList*")
tarvolo_named_test(keyboard_reach_company features/company "KeyboardReachCompany.*:KeyboardReachCompanyTrades.*:CompanyDetailsViewTest.TheTabBarTakesTheKeyboardAndKeepsTheSelectedPillInView")
tarvolo_named_test(keyboard_reach_shell features/shell "KeyboardReach*")
tarvolo_named_test(keyboard_reach_widgets widgets "KeyboardReach*")

# The trades list (holder, cells, dialog, screen) and the active-search
# summary (`ctest -R 'trades_list|active_search'`).
tarvolo_named_test(trades_list features/trading "TradesListTest.*")
tarvolo_named_test(active_search features/options "ActiveSearchTest.*")

# The company page opened, walked through every tab and closed, with loads
# answered, failing or still held (`ctest -R company_page_lifecycle`). The
# walks are four entries of about the same length: together they were the
# longest entries of both trees, by far, and a cold run's tests ended with
# them running alone.
tarvolo_named_test(company_page_lifecycle_hostile features/company "CompanyPageLifecycle.HostileFiguresNoNumbers*")
tarvolo_named_test(company_page_lifecycle_hostile_signs features/company "CompanyPageLifecycle.HostileFiguresNoSigns*")
tarvolo_named_test(company_page_lifecycle features/company "CompanyPageLifecycle.Visiting*:CompanyPageLifecycle.Walking*")
tarvolo_named_test(company_page_lifecycle_failing features/company "CompanyPageLifecycle.Unreadable*:CompanyPageLifecycle.Closing*")
# The company page's holder, its newer-record walk and the companies list's
# screen: half of the company feature's own entry, which was the longest entry
# left once the walks were split.
tarvolo_named_test(company_holder_and_screens features/company "CompanyDetailsCubitTest.*:CompanyDetailsViewTest.ANewer*:CompaniesListScreenTest.*")
# The long groups of the sanitizer tree, each beside the rest of its program
# (about a minute each there; the whole strategies program took 143 s alone).
tarvolo_named_test(strategies_condor_search strategies "CondorSearch.*")
tarvolo_named_test(strategies_random_searches strategies "VerticalRandomSearch.*:StrangleSearch.*:SingleOptionRandomSearch.*")
tarvolo_named_test(chain_generator tools/demo_backend "ChainGenerator.*")
