/*
 * Checks that a finished search shows how many trades it found and reports this in one event.
 * Building the widget completes the search, so state, label and event can be read at once without
 * spinning the event loop. The fixture collects events through the shared Environment, and
 * completed() picks out the ones under test. The last test uses the cubit alone to separate the
 * reporting from the state change.
 */
#include "support/backend_fixture.h"
#include "environment/environment.h"
#include "features/options/search_results/blocs/active_search_cubit.h"
#include "features/options/search_results/widgets/active_search_widget.h"
#include "support/options_fixtures.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include <vector>

namespace tarvolo::testing {
namespace {

class ActiveSearchTest : public BackendTest {
 protected:
  struct Event {
    QString name;
    Json properties;
  };
  void SetUp() override {
    BackendTest::SetUp();
    // The reporter captures this fixture but is kept by the Environment, which outlives it.
    // TearDown must therefore replace it, or a later event would reach a destroyed object.
    Environment::instance().setEventReporter([this](const QString &name, const Json &properties) { events.push_back({name, properties}); });
  }
  void TearDown() override {
    Environment::instance().setEventReporter({});
    BackendTest::TearDown();
  }
  // Filters by name, so other events raised by the same code do not disturb the count.
  std::vector<Event> completed() const {
    std::vector<Event> out;
    for (const Event &e : events)
      if (e.name == QStringLiteral("Active Search Completed")) out.push_back(e);
    return out;
  }
  std::vector<Event> events;
};

TEST_F(ActiveSearchTest, TheSummaryAndItsEvent) {
  // The second case has 2 companies and 3 trades, so swapped counts would show. The first proves
  // that an empty search is reported as well.
  const struct {
    const char *what;
    QList<Company> companies;
    QList<Trade> trades;
    const char *found;
  } cases[] = {
      {"nothing searched, nothing found", {}, {}, "Found 0 trades"},
      {"two companies, three trades",
       {Company::create("AAPL", "AAPL", "Apple"), Company::create("MSFT", "MSFT", "Microsoft")},
       {screenTrade("a", "AAPL", "SHORT_PUT"), screenTrade("b", "AAPL", "LONG_CALL"), screenTrade("c", "MSFT", "SHORT_PUT")},
       "Found 3 trades"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // Drops the events of the case before, so the check for exactly one holds per case.
    events.clear();
    int opened = 0;
    ActiveSearchWidget view(c.companies, c.trades, [&] { ++opened; });
    EXPECT_EQ(view.foundLabel()->text(), QString::fromUtf8(c.found));
    const auto *state = std::get_if<ActiveSearchCompleteV2>(&view.cubit()->state());
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->companiesSearched, c.companies.size());
    EXPECT_EQ(state->tradesFound, c.trades.size());
    const std::vector<Event> sent = completed();
    // Stops here when no event came, since sent[0] below needs one.
    ASSERT_EQ(sent.size(), 1u);
    const Json &p = sent[0].properties;
    EXPECT_EQ(p["companies_searched"], c.companies.size());
    EXPECT_EQ(p["trades_found"], c.trades.size());
    EXPECT_EQ(p["duration_seconds"], 0);
    EXPECT_EQ(p["widget"], "active_search");
    EXPECT_EQ(p["matomoName"], "Active Search");
    EXPECT_EQ(p["matomoAction"], "complete");
    view.openButton()->click();
    EXPECT_EQ(opened, 1);
  }
}

// A holder closed before the search completes drops the new state but still
// reports the search.
TEST_F(ActiveSearchTest, AClosedHolderStillReports) {
  ActiveSearchCubit cubit;
  cubit.closeNow();
  // The company count is passed as a number, 4, while the trade count comes from the length of the
  // list, 1.
  cubit.completeSearch({screenTrade("a", "AAPL", "SHORT_PUT")}, 4);
  // Closing freezes the state, so the cubit stays at its initial one although the search was
  // completed.
  EXPECT_TRUE(std::holds_alternative<ActiveSearchInitialV2>(cubit.state()));
  const std::vector<Event> sent = completed();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].properties["companies_searched"], 4);
  EXPECT_EQ(sent[0].properties["trades_found"], 1);
}

}  // namespace
}  // namespace tarvolo::testing
