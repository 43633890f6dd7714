/*
 * Checks the tools catalogue, its usage counts and the screen built on it, first through the cubit
 * alone and then through real widgets. Stored preferences are the shared state: a cubit takes its
 * counts and recent ids from them when it opens, and selecting a tool writes the new count back.
 * The tests therefore fill the preferences before they build a cubit or screen, and open a second
 * one to see a changed ranking. Analytics events and a recording navigation capture what a
 * selection sends out.
 */
#include "features/shell/tools_list/blocs/tools_list_cubit.h"
#include "features/shell/tools_list/screens/tools_list_screen.h"
#include "support/shell_fixture.h"
#include "support/recording_navigation.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace tarvolo::testing {
namespace {

QStringList toolIds(const std::vector<ToolItem> &tools) {
  QStringList ids;
  for (const ToolItem &tool : tools) ids.append(tool.id);
  return ids;
}

QStringList toolTitles(const std::vector<ToolItem> &tools) {
  QStringList titles;
  for (const ToolItem &tool : tools) titles.append(tool.title);
  return titles;
}

class ToolsListTest : public ShellTest {
 protected:
  // The result refers to the state held inside the cubit, so it is fetched anew after a search or
  // filter rather than kept. EXPECT_NE does not stop a helper, so a wrong state records a failure
  // and yields an empty static value instead of dereferencing null.
  const ToolsListLoadedV2 &loaded(const ToolsListCubit &cubit) {
    const auto *state = std::get_if<ToolsListLoadedV2>(&cubit.state());
    EXPECT_NE(state, nullptr);
    static const ToolsListLoadedV2 none;
    return state ? *state : none;
  }
  RecordingNavigation navigation;
};

// Nine of the ten entries are listed. The category lists keep the order of the full list: the
// Trading tools stand at positions 0, 2 and 3 there and appear in that same sequence here.
TEST_F(ToolsListTest, TheCatalogueByPriorityWithoutTheDisabledBacktest) {
  ToolsListCubit cubit;
  const ToolsListLoadedV2 &state = loaded(cubit);
  EXPECT_EQ(toolIds(state.allTools),
            (QStringList{QStringLiteral("trade_log"), QStringLiteral("company_fundamentals"), QStringLiteral("options_finder"),
                         QStringLiteral("derivatives"), QStringLiteral("correlations"), QStringLiteral("feed"),
                         QStringLiteral("etf_explorer"), QStringLiteral("profile"), QStringLiteral("portfolio")}));
  // With neither a query nor a category set, the filtered list starts out as the full one.
  EXPECT_EQ(state.filteredTools, state.allTools);
  QStringList names;
  for (const auto &[name, tools] : state.categories) names.append(name);
  EXPECT_EQ(names, (QStringList{QStringLiteral("Trading"), QStringLiteral("Research"), QStringLiteral("Social"),
                                QStringLiteral("Analysis")}));
  EXPECT_EQ(toolIds(state.categories.front().second),
            (QStringList{QStringLiteral("trade_log"), QStringLiteral("options_finder"), QStringLiteral("derivatives")}));
  EXPECT_EQ(state.usageCounts.size(), 10u);  // every catalogue entry, the disabled one too
  // Opening the cubit reports exactly one event; the assertion also guards the front() calls
  // below. Its toolsCount is 10, so it counts the catalogue and not the nine tools listed.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events.front().first, QStringLiteral("Screen Open"));
  EXPECT_EQ(events.front().second, (Json{{"screen", "Tools List"}, {"matomoName", "Tools List"}, {"matomoAction", ""},
                                         {"toolsCount", 10}, {"platform", "osx"}}));
}

TEST_F(ToolsListTest, MostAndRecentlyUsedFollowTheStoredUse) {
  {
    // With no stored use all counts tie at zero, and the ranking falls back to the first three
    // tools of the priority order. The recent list has no such fallback and stays empty.
    ToolsListCubit fresh;
    EXPECT_EQ(toolTitles(loaded(fresh).mostUsed()),
              (QStringList{QStringLiteral("Your Trades Log"), QStringLiteral("Company Insights"),
                           QStringLiteral("Options Trades Finder")}));
    EXPECT_TRUE(loaded(fresh).recentlyUsed().empty());
  }
  // Only the first three recent ids are read; unknown ones are skipped.
  prefs->setStringList(QStringLiteral("recent_tools"), {QStringLiteral("feed"), QStringLiteral("nope"),
                                                        QStringLiteral("etf_explorer"), QStringLiteral("portfolio")});
  ToolsListCubit cubit;
  // Index 5 is "feed" in the order checked by the first test. It is copied, so it stays valid
  // whatever the cubit does with its state.
  const ToolItem feed = loaded(cubit).allTools[5];
  cubit.selectTool(feed);
  cubit.selectTool(feed);
  // Two selections raise the stored count from nothing to 2 at once, without waiting for the cubit
  // to close.
  EXPECT_EQ(prefs->getInt(QStringLiteral("tool_usage_feed")), 2);
  EXPECT_EQ(events.back().second, (Json{{"toolId", "feed"}, {"toolTitle", "Feed"}, {"toolRoute", "/feed"}, {"platform", "osx"}}));
  // A selection changes no state: the counts show at the next opening.
  EXPECT_EQ(loaded(cubit).usageCount(QStringLiteral("feed")), 0);

  // Written again so that the next opening reads a known list, whatever the two selections stored
  // under this key.
  prefs->setStringList(QStringLiteral("recent_tools"), {QStringLiteral("feed"), QStringLiteral("nope"),
                                                        QStringLiteral("etf_explorer"), QStringLiteral("portfolio")});
  ToolsListCubit reopened;
  // Feed leads with its count of 2; the two places left go to unused tools in priority order. Of
  // the recent ids, "nope" has no tool and "portfolio" is fourth, which leaves two titles.
  EXPECT_EQ(toolTitles(loaded(reopened).mostUsed()),
            (QStringList{QStringLiteral("Feed"), QStringLiteral("Your Trades Log"), QStringLiteral("Company Insights")}));
  EXPECT_EQ(toolTitles(loaded(reopened).recentlyUsed()), (QStringList{QStringLiteral("Feed"), QStringLiteral("ETF Explorer")}));
}

// One cubit serves the whole test, so each step also shows that the previous search or filter does
// not narrow the next.
TEST_F(ToolsListTest, SearchAndCategoryEachStartFromEveryTool) {
  ToolsListCubit cubit;
  struct SearchCase {
    const char *query;
    QStringList titles;
  };
  // Matching ignores case and is not limited to the title: "CORREL" finds "Pattern Matching",
  // whose id is "correlations".
  const std::vector<SearchCase> cases = {
      {"ETF", {QStringLiteral("ETF Explorer")}},
      {"portfolio", {QStringLiteral("Portfolio Analysis")}},
      {"CORREL", {QStringLiteral("Pattern Matching")}},
      {"zzz", {}},
  };
  for (const SearchCase &c : cases) {
    SCOPED_TRACE(c.query);
    cubit.searchTools(QString::fromLatin1(c.query));
    EXPECT_EQ(toolTitles(loaded(cubit).filteredTools), c.titles);
    EXPECT_EQ(loaded(cubit).searchQuery, QString::fromLatin1(c.query));
  }
  // An empty query lifts the search: the list goes from none, left by "zzz", back to all nine.
  cubit.searchTools(QString());
  EXPECT_EQ(loaded(cubit).filteredTools.size(), 9u);

  cubit.filterByCategory(QStringLiteral("Social"));
  EXPECT_EQ(toolIds(loaded(cubit).filteredTools), (QStringList{QStringLiteral("feed"), QStringLiteral("profile")}));
  cubit.searchTools(QStringLiteral("trade"));  // from every tool, not from the category
  EXPECT_EQ(toolIds(loaded(cubit).filteredTools),
            (QStringList{QStringLiteral("trade_log"), QStringLiteral("options_finder")}));
  // The category stays recorded although the results come from outside it; "trade_log" belongs to
  // Trading.
  EXPECT_EQ(loaded(cubit).selectedCategory, QStringLiteral("Social"));
  // An unknown category gives an empty list, not the full one. Passing no category is the way back
  // to all nine, and the earlier query "trade" does not limit that result either.
  cubit.filterByCategory(QStringLiteral("Nope"));
  EXPECT_TRUE(loaded(cubit).filteredTools.empty());
  cubit.filterByCategory(std::nullopt);
  EXPECT_EQ(loaded(cubit).filteredTools.size(), 9u);
  EXPECT_FALSE(loaded(cubit).selectedCategory);
}

TEST_F(ToolsListTest, WithoutAnEnvironmentTheErrorViewOffersARetry) {
  // The sink is set after the reset and before the screen exists, so that the message about the
  // failed load ends up in lines, where logged() is asked for it below.
  Environment::instance().resetForTesting();
  Environment::instance().logger().setSink([this](LogLevel, const QString &line) { lines.append(line); });
  ToolsListScreen screen(false);
  screen.show();
  EXPECT_EQ(screen.cubit()->state(),
            ToolsListState(ToolsListErrorV2{QStringLiteral("Failed to load tools"),
                                            QString::fromLatin1(Environment::kNotInitialized)}));
  auto *retry = screen.body()->findChild<QPushButton *>();
  ASSERT_NE(retry, nullptr);
  EXPECT_EQ(retry->text(), QStringLiteral("Retry"));
  EXPECT_TRUE(logged(QStringLiteral("Failed to load tools: ")));
  // Initialisation has to finish before the click, because the retry loads again in the same cubit
  // and would otherwise meet the same missing environment.
  runTask(Environment::instance().init());
  retry->click();
  EXPECT_TRUE(std::holds_alternative<ToolsListLoadedV2>(screen.cubit()->state()));
}

TEST_F(ToolsListTest, TheScreenCountsAToolAndOpensItsRoute) {
  // A stored count of 3 lifts "correlations" from fifth place in priority order to the top of the
  // most used cards.
  prefs->setInt(QStringLiteral("tool_usage_correlations"), 3);
  ToolsListScreen screen(true);
  screen.resize(800, 900);
  screen.show();
  ASSERT_EQ(screen.cards(QString::fromLatin1(ToolsListScreen::kMostUsed)).size(), 3);
  ToolCard *top = screen.cards(QString::fromLatin1(ToolsListScreen::kMostUsed)).front();
  EXPECT_EQ(top->tool().id, QStringLiteral("correlations"));
  ASSERT_NE(top->usagePill(), nullptr);
  EXPECT_EQ(top->usagePill()->text(), QStringLiteral("3"));
  // The second card has a count of zero, and such a card gets no pill at all rather than one
  // reading "0".
  EXPECT_EQ(screen.cards(QString::fromLatin1(ToolsListScreen::kMostUsed))[1]->usagePill(), nullptr);

  QTest::mouseClick(top, Qt::LeftButton);
  settle(10);
  ASSERT_EQ(navigation.calls.size(), 1);
  EXPECT_EQ(navigation.calls.front().target, QStringLiteral("/companies"));
  // The route alone does not tell the tool apart; the extra flag goes with it and must survive the
  // trip through the navigation. The click also moves the stored count from 3 to 4.
  EXPECT_EQ(navigation.calls.front().extra, QVariant(QVariantMap{{QStringLiteral("isCorrelationMode"), true}}));
  EXPECT_EQ(prefs->getInt(QStringLiteral("tool_usage_correlations")), 4);

  // The "profile" tool opens the own profile tab.
  for (ToolCard *card : screen.cards())
    if (card->tool().id == QLatin1String("profile")) QTest::mouseClick(card, Qt::LeftButton);
  settle(10);
  // The recorder is not emptied between the clicks, so the newest target is the one to read.
  EXPECT_EQ(navigation.targets(QStringLiteral("push")).last(), QStringLiteral("/profile"));
  EXPECT_EQ(screen.cards().size(), 9);

  // A chip filters; the chips follow the view's own choice.
  QTest::mouseClick(screen.chip(QStringLiteral("Social")), Qt::LeftButton);
  // Social holds "feed" and "profile", hence two cards. The chip is looked up again after the
  // click, so the check does not depend on the old widget still being there.
  EXPECT_EQ(screen.cards().size(), 2);
  EXPECT_TRUE(screen.chip(QStringLiteral("Social"))->isChecked());
  ASSERT_NE(screen.clearCategoryButton(), nullptr);
  QTest::mouseClick(screen.clearCategoryButton(), Qt::LeftButton);
  EXPECT_EQ(screen.cards().size(), 9);
  EXPECT_FALSE(screen.selectedCategory());

  // The search dialog keeps its text; "Clear" empties it and the list.
  auto *dialog = screen.openSearch();
  auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("tools-search-field"));
  EXPECT_EQ(field->placeholderText(), QStringLiteral("Enter tool name..."));
  QTest::keyClicks(field, QStringLiteral("feed"));
  // The list already narrows while typing, before the dialog is confirmed.
  EXPECT_EQ(screen.cards().size(), 1);
  dialog->findChild<QPushButton *>(QStringLiteral("tools-search-done"))->click();
  settle(10);
  dialog = screen.openSearch();
  // The dialog was opened anew, so the field has to be found again; the earlier pointers belong to
  // the first opening.
  field = dialog->findChild<QLineEdit *>(QStringLiteral("tools-search-field"));
  EXPECT_EQ(field->text(), QStringLiteral("feed"));
  dialog->findChild<QPushButton *>(QStringLiteral("tools-search-clear"))->click();
  settle(10);
  EXPECT_EQ(screen.cards().size(), 9);
  EXPECT_TRUE(screen.searchText().isEmpty());
}

}  // namespace
}  // namespace tarvolo::testing
