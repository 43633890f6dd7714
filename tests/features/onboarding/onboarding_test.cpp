/*
 * Checks when the onboarding is due, what it stores and how it runs from loading through its pages
 * to the finish. The service is asked directly, the cubit is watched through the states its signal
 * reports, and the screen is driven by mouse clicks and judged by the recorded navigation. All
 * three share the stored preferences, which hold the completed flag, its date and the last page. A
 * test therefore stores its values before it runs init() or builds a screen, since these decide
 * the first page or the immediate exit.
 */
#include "support/auth_fixture.h"

#include "features/onboarding/blocs/onboarding_cubit_v2.h"
#include "features/onboarding/screens/onboarding_screen.h"
#include "features/onboarding/widgets/onboarding_carousel.h"
#include "widgets/pager/paginated_horizontal_scroll_widget.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

// A fixed noon makes account ages exact to the second. It also fixes the completion date, which is
// stored as local time without an offset: "2024-03-20T12:00:00.000".
const QDateTime kOnboardingNow = QDateTime(QDate(2024, 3, 20), QTime(12, 0), Qt::LocalTime);

class OnboardingTest : public AuthTest {
 protected:
  // Each call builds a new service, so whatever one call leaves for the next must have gone
  // through storage and not through the object.
  OnboardingService service() const {
    return OnboardingService([] { return kOnboardingNow; });
  }

  void storeUserCreated(const QDateTime &createdAt) {
    User user;
    user.id = QStringLiteral("u-1");
    user.createdAt = DateTime::fromQDateTime(createdAt);
    // Saving is asynchronous; running the task to its end makes sure that the next shouldShow()
    // finds this user.
    runTask(Environment::instance().saveUser(user));
  }

  std::unique_ptr<OnboardingCubitV2> makeCubit() {
    auto cubit = std::make_unique<OnboardingCubitV2>(service());
    // The lambda keeps the raw pointer because the unique_ptr is moved out on return. With the
    // cubit as context, the connection ends with it. The state held before connecting is not
    // recorded, only changes.
    QObject::connect(cubit.get(), &CubitBase::stateChanged, cubit.get(), [this, c = cubit.get()] { states.push_back(c->state()); });
    return cubit;
  }

  std::vector<OnboardingStateV2> states;
  RecordingNavigation navigation;
};

TEST_F(OnboardingTest, AccountsOlderThanSevenWholeDaysSkipIt) {
  struct Case {
    const char *name;
    std::optional<QDateTime> createdAt;
    bool shown;
  };
  // Age counts in whole days and must exceed seven: 7 days 23 hours is still 7, so it shows, while
  // exactly 8 days skips. A future date gives a negative age and shows too.
  const std::vector<Case> cases = {
      {"no stored user", std::nullopt, true},
      {"7 days 23 hours", kOnboardingNow.addSecs(-(7 * 86400 + 23 * 3600)), true},
      {"exactly 8 days", kOnboardingNow.addDays(-8), false},
      {"created in the future", kOnboardingNow.addDays(2), true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the completed flag left by the case before. Without this the future account, which
    // follows the 8-day one, would be refused as already completed.
    prefs->clear();
    if (c.createdAt) storeUserCreated(*c.createdAt);
    EXPECT_EQ(service().shouldShow(), c.shown);
    // shouldShow() also writes: when it finds the account too old, it stores the completed flag
    // and the date, so a refusal is permanent.
    EXPECT_EQ(prefs->getBool(QStringLiteral("onboarding_completed")).value_or(false), !c.shown);
    EXPECT_EQ(prefs->containsKey(QStringLiteral("onboarding_completed_date")), !c.shown);
  }
  // Once completed it never shows again, whatever the account's age.
  storeUserCreated(kOnboardingNow.addDays(-8));
  EXPECT_FALSE(service().shouldShow());
  storeUserCreated(kOnboardingNow);
  EXPECT_FALSE(service().shouldShow());
}

TEST_F(OnboardingTest, TheStatusIsWhatIsStored) {
  const OnboardingStatus fresh = service().getStatus();
  EXPECT_EQ(fresh, OnboardingStatus{});
  EXPECT_EQ(fresh.toJson(), (Json{{"isCompleted", false}, {"lastViewedPage", 0}})) << "no date before completion";

  service().saveLastPage(3);
  service().markCompleted();
  const OnboardingStatus done = service().getStatus();
  EXPECT_TRUE(done.isCompleted);
  EXPECT_EQ(done.completedDate, std::optional<QString>(QStringLiteral("2024-03-20T12:00:00.000")));
  // Completing keeps the page saved before it.
  EXPECT_EQ(done.lastViewedPage, 3);
  const Json written = done.toJson();
  EXPECT_EQ(written, (Json{{"isCompleted", true}, {"completedDate", "2024-03-20T12:00:00.000"}, {"lastViewedPage", 3}}));
  EXPECT_EQ(OnboardingStatus::fromJson(written), done);
}

TEST_F(OnboardingTest, TheFirstVisitShowsThePagesFromTheStart) {
  auto cubit = makeCubit();
  runTask(cubit->init());
  // Loading, then loaded; the initial state came before the recording began.
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states[0], OnboardingStateV2(OnboardingLoadingV2{}));
  const auto &loaded = std::get<OnboardingLoadedV2>(states[1]);
  EXPECT_EQ(loaded.pages.size(), 5);
  EXPECT_EQ(loaded.currentPage, 0);
  EXPECT_EQ(loaded.buttonText, QStringLiteral("Let's go"));
  EXPECT_TRUE(loaded.isFirstTime);
  ASSERT_EQ(propertiesOf(QStringLiteral("Screen Open")).size(), 1u);
  EXPECT_EQ(propertiesOf(QStringLiteral("Screen Open"))[0]["isFirstTime"], true);
  const auto views = propertiesOf(QStringLiteral("Onboarding Page View"));
  ASSERT_EQ(views.size(), 1u);
  EXPECT_EQ(views[0]["pageTitle"], "Stop losing money!");
  EXPECT_EQ(views[0]["screen"], "Onboarding Page 0");
}

TEST_F(OnboardingTest, EveryPagePictureIsBundled) {
  for (const OnboardingPage &page : service().getPages()) {
    // The ":/" prefix looks in the Qt resources. A picture that is not there loads as a null image
    // of size 0 x 0, so the size check catches it as well.
    const QImage picture(QStringLiteral(":/") + page.imageAsset);
    EXPECT_EQ(picture.size(), QSize(720, 720)) << page.imageAsset.toStdString();
    // The picture has twice the pixels of its size on the page in each direction, 720 / 360 = 2.
    EXPECT_EQ(page.imageSize, QSize(360, 360));
  }
}

TEST_F(OnboardingTest, StoredProgressResumesAndAnOutOfRangePageIsClamped) {
  struct Case {
    qint64 stored;
    int page;
    const char *button;
  };
  // Five pages have the indexes 0 to 4, so 12 is pulled down to 4 and -2 up to 0. The button text
  // follows the clamped page: first, middle or last.
  for (const Case &c : {Case{3, 3, "Continue"}, Case{12, 4, "Get started"}, Case{-2, 0, "Let's go"}}) {
    SCOPED_TRACE(c.stored);
    states.clear();
    prefs->setInt(QStringLiteral("onboarding_last_page"), c.stored);
    auto cubit = makeCubit();
    runTask(cubit->init());
    const auto *loaded = std::get_if<OnboardingLoadedV2>(&cubit->state());
    ASSERT_NE(loaded, nullptr);  // never the error state
    EXPECT_EQ(loaded->currentPage, c.page);
    EXPECT_EQ(loaded->buttonText, QString::fromLatin1(c.button));
  }
}

TEST_F(OnboardingTest, PagingAndFinishingAreRecorded) {
  auto cubit = makeCubit();
  runTask(cubit->init());
  cubit->goToPage(4);
  EXPECT_EQ(std::get<OnboardingLoadedV2>(cubit->state()).buttonText, QStringLiteral("Get started"));
  // The page is stored on each move, before completion, so leaving midway can resume there.
  EXPECT_EQ(prefs->getInt(QStringLiteral("onboarding_last_page")), 4);
  cubit->complete();
  const auto &completed = std::get<OnboardingCompletedV2>(cubit->state());
  // The cubit went straight from page 0 to 4, so this is the last index plus one and not a count
  // of pages opened.
  EXPECT_EQ(completed.pagesViewed, 5);
  EXPECT_TRUE(completed.wasShown);
  EXPECT_EQ(prefs->getBool(QStringLiteral("onboarding_completed")), true);
  const auto skips = propertiesOf(QStringLiteral("Onboarding Skip"));
  ASSERT_EQ(skips.size(), 1u);
  EXPECT_EQ(skips[0]["skippedFromPage"], 4);
  EXPECT_EQ(skips[0]["totalPages"], 5);
  // The percentage uses the zero-based index: 4 of 5 is 80, so finishing on the last page does not
  // report 100.
  EXPECT_EQ(skips[0]["completionPercentage"], 80);
  // After the finish nothing moves any more.
  cubit->goToPage(1);
  EXPECT_TRUE(std::holds_alternative<OnboardingCompletedV2>(cubit->state()));
  EXPECT_EQ(OnboardingService::completionPercentage(0, 5), 0);
  EXPECT_EQ(OnboardingService::completionPercentage(1, 8), 13);  // 12.5 rounds away from zero
}

TEST_F(OnboardingTest, TheScreenWalksThePagesAndEndsAtHome) {
  OnboardingScreen screen(std::make_unique<OnboardingCubitV2>(service()));
  screen.resize(900, 760);
  screen.show();
  // The carousel does not exist until the pages are loaded, so the pointer may be taken only after
  // this wait.
  spinUntil([&] { return screen.view()->carousel() != nullptr; });
  OnboardingCarousel *carousel = screen.view()->carousel();
  ASSERT_NE(carousel, nullptr);
  EXPECT_EQ(carousel->currentPage(), 0);
  for (int page = 1; page < 5; ++page) {
    QTest::mouseClick(carousel->forwardButton(), Qt::LeftButton);
    // Each click waits until the carousel arrives before the next one is sent; the cubit must then
    // agree on the page. Four clicks lead from page 0 to page 4.
    spinUntil([&] { return carousel->currentPage() == page; }, 3000);
    EXPECT_EQ(std::get<OnboardingLoadedV2>(screen.cubit().state()).currentPage, page);
  }
  EXPECT_NEAR(carousel->forwardButton()->progress(), 1.0, 1e-9);
  QTest::mouseClick(carousel->forwardButton(), Qt::LeftButton);  // the last page finishes
  // There is no wait after the click: finishing and navigating must happen within the click
  // handler.
  EXPECT_EQ(navigation.targets(QStringLiteral("go")), QStringList{QStringLiteral("/home")});
  EXPECT_EQ(prefs->getBool(QStringLiteral("onboarding_completed")), true);
}

TEST_F(OnboardingTest, AnOnboardingThatIsNotDueLeavesForHomeAtOnce) {
  service().markCompleted();
  OnboardingScreen screen(std::make_unique<OnboardingCubitV2>(service()));
  // The screen is never shown here; building it is enough to start the check that leads away.
  spinUntil([&] { return !navigation.calls.isEmpty(); });
  EXPECT_EQ(navigation.targets(QStringLiteral("go")), QStringList{QStringLiteral("/home")});
  const auto &completed = std::get<OnboardingCompletedV2>(screen.cubit().state());
  EXPECT_FALSE(completed.wasShown);
  EXPECT_EQ(completed.pagesViewed, 0);
  EXPECT_EQ(propertiesOf(QStringLiteral("Screen Open"))[0]["isFirstTime"], false);
}

TEST_F(OnboardingTest, SkipFinishesFromAnyPage) {
  OnboardingScreen screen(std::make_unique<OnboardingCubitV2>(service()));
  screen.resize(900, 760);
  screen.show();
  spinUntil([&] { return screen.view()->carousel() != nullptr; });
  QTest::mouseClick(screen.view()->carousel()->skipButton(), Qt::LeftButton);
  EXPECT_EQ(navigation.targets(QStringLiteral("go")), QStringList{QStringLiteral("/home")});
  // Skipping on the first page gives 0 of 5, so 0 percent.
  EXPECT_EQ(propertiesOf(QStringLiteral("Onboarding Skip")).at(0)["completionPercentage"], 0);
}

}  // namespace
}  // namespace tarvolo::testing
