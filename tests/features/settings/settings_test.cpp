/*
 * Checks the settings screen together with its cubit, the stored session and the local test
 * server. Opening a screen starts a profile request; the reply updates the rows and the current
 * user, while taps on rows lead to recorded navigation, a sign-out or the account deletion with
 * its two dialogs. Most tests drive the real widgets and then look at three places: the requests
 * the server counted, the stored token and user, and the navigation calls. Since replies and
 * closing dialogs arrive through the event loop, a test waits for a visible effect before it
 * checks the rest. The last test replaces the screen with a scripted host to check the cubit's
 * deletion rules alone.
 */
#include "support/auth_fixture.h"

#include "features/settings/blocs/settings_cubit.h"
#include "features/settings/screens/settings_screen.h"
#include "features/settings/widgets/settings_cell.h"
#include "app_services/user/my_user_cubit.h"
#include "services/user/user_service.h"
#include "style/palette.h"
#include "widgets/dialogs/dialog_layer.h"
#include "widgets/focus/keyboard_navigation.h"
#include "widgets/icons/glyph_icon.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

// The counts the rows must show come from here: twelve watchlist entries, and three enabled
// strategies. A strategy may be a plain true or an object with an enabled flag, and both count;
// STRADDLE is present but disabled and must not.
Json settingsUser() {
  return Json{{"id", "u-1"},
              {"phoneNumber", "+4930123456"},
              {"watchlist", Json::array({"AAPL", "MSFT", "NVDA", "AMZN", "GOOGL", "META", "TSLA", "JPM", "KO", "V", "MA", "PEP"})},
              {"strategyFilters", {{"LONG_CALL", true}, {"SHORT_PUT", {{"enabled", true}}}, {"IRON_CONDOR", {{"enabled", true}}},
                                   {"STRADDLE", {{"enabled", false}}}}}};
}

// Starts each test signed in, with a session token stored and a profile reply ready. No user is
// stored or set as current, so a test that needs one from the start does that itself before it
// opens the screen.
class SettingsTest : public AuthTest {
 protected:
  void SetUp() override {
    AuthTest::SetUp();
    service = makeService();
    storeSessionToken(QStringLiteral("session-1"));
    server.on("GET", api("/users/profile"), CannedResponse::envelope(settingsUser()));
  }

  // The screen owns its cubit, but both refer to the fixture's service and current user, so the
  // screen must be gone before the fixture is. Tests ensure this by holding it in a local
  // variable.
  std::unique_ptr<SettingsScreen> openScreen() {
    auto screen = std::make_unique<SettingsScreen>(
        myUser, std::make_unique<SettingsCubit>(*service, UserService::instance(), &myUser));
    screen->resize(700, 900);
    screen->show();
    // Gives the first load a moment to start; it may not have finished, so tests that depend on
    // the profile wait for it themselves.
    spinFor(std::chrono::milliseconds(10));
    return screen;
  }

  // Maps each title to its value. No value and an empty value mean different things: the sign-out
  // row has none, while the filter options row has an empty one and shows only a chevron.
  static QMap<QString, std::optional<QString>> rows(const SettingsScreen &screen) {
    QMap<QString, std::optional<QString>> out;
    for (SettingsCell *cell : screen.cells())
      if (!cell->property("deleting").toBool()) out.insert(cell->title(), cell->value());
    return out;
  }

  // Returns the first row with this title, or null. Unlike rows(), it does not skip rows marked as
  // deleting, so flush the deferred deletions before keeping a row across a rebuild.
  static SettingsCell *cell(const SettingsScreen &screen, const char *title) {
    for (SettingsCell *c : screen.cells())
      if (c->title() == QString::fromUtf8(title)) return c;
    return nullptr;
  }

  std::unique_ptr<AuthService> service;
  MyUserCubit myUser;
  RecordingNavigation navigation;
};

TEST_F(SettingsTest, TheRowsShowTheWatchlistAndStrategyCounts) {
  // Stored before the screen opens, so there are rows to show before the server has answered.
  runTask(Environment::instance().saveUser(User::fromJson(settingsUser())));
  auto screen = openScreen();
  // The server counts the request before the reply has been handled here, so the wait also needs
  // the current user to be set.
  spinUntil([&] { return server.count("GET", api("/users/profile")) == 1 && myUser.state().has_value(); });
  // Objects released with deleteLater are destroyed here and now, so that no replaced row is left
  // among the cells that are read next.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  const auto shown = rows(*screen);
  EXPECT_EQ(shown.value(QString::fromUtf8(SettingsCubit::kCompanies)), QStringLiteral("12"));
  EXPECT_EQ(shown.value(QString::fromUtf8(SettingsCubit::kStrategies)), QStringLiteral("3"));
  EXPECT_EQ(shown.value(QString::fromUtf8(SettingsCubit::kFilterOptions)), QString());  // a chevron only
  EXPECT_FALSE(shown.value(QString::fromUtf8(SettingsCubit::kSignOut)).has_value());
  EXPECT_FALSE(cell(*screen, SettingsCubit::kDeleteAccount)->showsChevron());
  EXPECT_EQ(myUser.state()->id, QStringLiteral("u-1"));  // the fresh profile went to the current user
  EXPECT_EQ(propertiesOf(QStringLiteral("Screen Open")).at(0)["screen"], "Settings");
}

// With neither a stored user nor a reachable server there is nothing to show, so the load has to
// end in the error label.
TEST_F(SettingsTest, WithoutAStoredUserAnUnreachableBackendEndsInTheError) {
  // Must come before the screen is opened, because the load starts with it and would otherwise
  // reach the test server.
  qputenv("TARVOLO_API_BASE", HttpTestServer::closedPortUrl().toUtf8());
  auto screen = openScreen();
  spinUntil([&] { return std::holds_alternative<SettingsError>(screen->cubit().state()); });
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  auto *error = screen->findChild<QLabel *>(QStringLiteral("settings-error"));
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->text(), QStringLiteral("Error: No internet connection"));
  EXPECT_EQ(waits.size(), 3u);  // the client's four attempts
}

// The company list can change the watchlist count, so coming back from it asks for the profile
// again. The filter options row shows no count, and returning from there makes no request.
TEST_F(SettingsTest, ReturningFromTheCompaniesReloadsButNotFromTheFilterOptions) {
  auto screen = openScreen();
  spinUntil([&] { return server.count("GET", api("/users/profile")) == 1; });
  screen->onSettingTap(QString::fromUtf8(SettingsCubit::kCompanies));
  spinUntil([&] { return server.count("GET", api("/users/profile")) == 2; });
  ASSERT_EQ(navigation.calls.size(), 1);
  EXPECT_EQ(navigation.calls[0].target, QStringLiteral("/companies"));
  EXPECT_EQ(navigation.calls[0].extra.toMap().value(QStringLiteral("isSearchSettingsMode")), true);
  screen->onSettingTap(QString::fromUtf8(SettingsCubit::kFilterOptions));
  // There is no event to wait for when nothing should happen, so this leaves time for an unwanted
  // request to reach the server before the count is compared.
  spinFor(std::chrono::milliseconds(50));
  EXPECT_EQ(navigation.calls[1].target, QStringLiteral("/strategies"));
  EXPECT_EQ(navigation.calls[1].extra.toMap().value(QStringLiteral("isFilterOptions")), true);
  EXPECT_EQ(server.count("GET", api("/users/profile")), 2);
}

// A failed logout request must not keep the user signed in on the device: the token, the stored
// user and its id, the current user and the Google session all go regardless.
TEST_F(SettingsTest, SignOutClearsTheSessionEvenWhenTheBackendLogoutFails) {
  server.on("POST", api("/auth/logout"), CannedResponse::failure(500, QStringLiteral("SERVER_ERROR"), QStringLiteral("down")));
  runTask(Environment::instance().saveUser(User::fromJson(settingsUser())));
  // Sets the current user directly, so that the later check for an empty one proves it was
  // cleared.
  myUser.setUser(User::fromJson(settingsUser()));
  auto screen = openScreen();
  QTest::mouseClick(cell(*screen, SettingsCubit::kSignOut), Qt::LeftButton);
  // The move to the login route is used as the sign that sign-out is done; checking the stores
  // earlier could catch them half cleared.
  spinUntil([&] { return !navigation.targets(QStringLiteral("go")).isEmpty(); });
  EXPECT_EQ(navigation.targets(QStringLiteral("go")), QStringList{QStringLiteral("/login")});
  EXPECT_FALSE(secure->value(QStringLiteral("user_access_token_nodejs")).has_value());
  EXPECT_FALSE(prefs->containsKey(QStringLiteral("user")));
  EXPECT_FALSE(prefs->containsKey(QStringLiteral("user_id_nodejs")));
  EXPECT_FALSE(myUser.state().has_value());
  EXPECT_EQ(google->signOuts, 1);
}

// Follows the whole path with a detour: confirm, cancel the second question, confirm again,
// confirm the second. No request may be sent until the second dialog has been confirmed.
TEST_F(SettingsTest, DeletingTheAccountNeedsBothDialogs) {
  server.on("DELETE", api("/users/profile"), CannedResponse::envelope(Json{{"deleted", true}}));
  auto screen = openScreen();
  QTest::mouseClick(cell(*screen, SettingsCubit::kDeleteAccount), Qt::LeftButton);
  QList<QDialog *> first = openDialogs(QStringLiteral("delete-account-dialog"));
  ASSERT_EQ(first.size(), 1);
  EXPECT_EQ(first[0]->findChild<QLabel *>(QStringLiteral("dialog-text"))->text(),
            QStringLiteral("Are you sure you want to delete your account?"));

  // "Yes" asks again on top; "Cancel" there leaves the first one open.
  first[0]->findChild<QAbstractButton *>(QStringLiteral("dialog-confirm"))->click();
  QList<QDialog *> second = openDialogs(QStringLiteral("delete-account-final-dialog"));
  ASSERT_EQ(second.size(), 1);
  EXPECT_EQ(second[0]->findChild<QLabel *>(QStringLiteral("dialog-text"))->text(),
            QStringLiteral("Are you sure you want to delete your account? This action cannot be undone."));
  second[0]->findChild<QAbstractButton *>(QStringLiteral("dialog-cancel"))->click();
  // Time for the second dialog to close and for a wrongly sent request to show up in the count
  // below.
  spinFor(std::chrono::milliseconds(20));
  EXPECT_EQ(openDialogs(QStringLiteral("delete-account-dialog")).size(), 1);
  EXPECT_EQ(server.count("DELETE", api("/users/profile")), 0);

  first[0]->findChild<QAbstractButton *>(QStringLiteral("dialog-confirm"))->click();
  // Looked up again because confirming the first dialog a second time asks the final question
  // anew, and the earlier list belongs to the question already cancelled.
  second = openDialogs(QStringLiteral("delete-account-final-dialog"));
  ASSERT_EQ(second.size(), 1);
  second[0]->findChild<QAbstractButton *>(QStringLiteral("dialog-confirm"))->click();
  spinUntil([&] { return !navigation.calls.isEmpty(); });
  EXPECT_EQ(server.count("DELETE", api("/users/profile")), 1);
  EXPECT_EQ(navigation.targets(QStringLiteral("go")), QStringList{QStringLiteral("/login")});
  EXPECT_FALSE(secure->value(QStringLiteral("user_access_token_nodejs")).has_value());
  // The navigation can be recorded before the first dialog has finished closing, so its
  // disappearance is waited for separately.
  spinUntil([&] { return openDialogs(QStringLiteral("delete-account-dialog")).isEmpty(); });
  EXPECT_TRUE(openDialogs(QStringLiteral("delete-account-dialog")).isEmpty());
}

// The opposite of the sign-out rule: when the server refuses the deletion, the account still
// exists, so the session must stay usable.
TEST_F(SettingsTest, AFailedDeletionKeepsTheDataAndShowsTheError) {
  server.on("DELETE", api("/users/profile"), CannedResponse::failure(403, QStringLiteral("FORBIDDEN"), QStringLiteral("no")));
  auto screen = openScreen();
  QTest::mouseClick(cell(*screen, SettingsCubit::kDeleteAccount), Qt::LeftButton);
  openDialogs(QStringLiteral("delete-account-dialog"))[0]->findChild<QAbstractButton *>(QStringLiteral("dialog-confirm"))->click();
  openDialogs(QStringLiteral("delete-account-final-dialog"))[0]->findChild<QAbstractButton *>(QStringLiteral("dialog-confirm"))->click();
  spinUntil([&] { return std::holds_alternative<SettingsError>(screen->cubit().state()); });
  // The user sees a fixed message instead of the server's text "no"; the log gets a line of its
  // own.
  EXPECT_EQ(screen->cubit().state(), SettingsState(SettingsError{QStringLiteral("Failed to delete account")}));
  EXPECT_EQ(secure->value(QStringLiteral("user_access_token_nodejs")), QStringLiteral("session-1"));
  EXPECT_EQ(openDialogs(QStringLiteral("delete-account-dialog")).size(), 1);  // over the error
  EXPECT_TRUE(logsContain(QStringLiteral("Error deleting account: ")));
}

// Both questions before the account goes: Return (the default button, which
// has the focus) keeps the account, and the button that deletes is red.
TEST_F(SettingsTest, TheDeletionDialogsDefaultToKeepingTheAccount) {
  KeyboardNavigation::install();
  server.on("DELETE", api("/users/profile"), CannedResponse::envelope(Json{{"deleted", true}}));
  auto screen = openScreen();
  // The rows are built anew once the profile is in: wait for it, so that the
  // row that opens the dialog is the one the focus comes back to.
  spinUntil([&] { return server.count("GET", api("/users/profile")) == 1 && myUser.state().has_value(); });
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Qt reports a focus widget only for an active window, so without this the focus checks below
  // would find nothing.
  QApplication::setActiveWindow(screen.get());
  // The assertions inside return from this lambda only and not from the test, so the test goes on
  // after a failed one.
  auto check = [](QDialog *dialog, const char *keeps, const char *deletes) {
    auto *layer = qobject_cast<DialogLayer *>(dialog);
    ASSERT_NE(layer, nullptr);
    auto *cancel = dialog->findChild<DialogTextButton *>(QStringLiteral("dialog-cancel"));
    auto *confirm = dialog->findChild<DialogTextButton *>(QStringLiteral("dialog-confirm"));
    ASSERT_TRUE(cancel && confirm);
    EXPECT_EQ(cancel->text(), QString::fromUtf8(keeps));
    EXPECT_EQ(confirm->text(), QString::fromUtf8(deletes));
    // The default button and the focus are checked separately, since Return acts on the focused
    // button while the default is what the dialog falls back on.
    EXPECT_EQ(layer->defaultButton(), cancel);
    EXPECT_EQ(QApplication::focusWidget(), cancel);
    EXPECT_EQ(confirm->color(), std::optional<style::Argb>(style::palette::kDanger)) << "drawn as destructive";
    EXPECT_NE(cancel->color(), std::optional<style::Argb>(style::palette::kDanger));
  };

  // Return on the focused button closes the named dialog.
  auto returnCloses = [&](const QString &name) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    spinUntil([&] { return openDialogs(name).isEmpty(); });
    EXPECT_TRUE(openDialogs(name).isEmpty()) << name.toStdString();
  };

  SettingsCell *deleteCell = cell(*screen, SettingsCubit::kDeleteAccount);
  deleteCell->setFocus(Qt::TabFocusReason);
  QTest::keyClick(deleteCell, Qt::Key_Return);
  QList<QDialog *> first = openDialogs(QStringLiteral("delete-account-dialog"));
  ASSERT_EQ(first.size(), 1);
  check(first[0], "No", "Yes");
  returnCloses(QStringLiteral("delete-account-dialog"));
  // Return on the first question counted as "No", so the final question was not asked.
  EXPECT_TRUE(openDialogs(QStringLiteral("delete-account-final-dialog")).isEmpty());
  // The window's own focus child: the offscreen platform may take the
  // window's activation away while the dialog layer hides, and then no
  // widget of the application has the focus, wherever the window keeps it.
  spinUntil([&] { return screen->focusWidget() == cell(*screen, SettingsCubit::kDeleteAccount); });
  EXPECT_EQ(screen->focusWidget(), cell(*screen, SettingsCubit::kDeleteAccount))
      << "the focus is back on the row, not on "
      << (screen->focusWidget() ? screen->focusWidget()->metaObject()->className() : "nothing");

  // The second round opens the dialog with the mouse and goes one question further, to show that
  // Return on the final question also keeps the account.
  QTest::mouseClick(cell(*screen, SettingsCubit::kDeleteAccount), Qt::LeftButton);
  first = openDialogs(QStringLiteral("delete-account-dialog"));
  ASSERT_EQ(first.size(), 1);
  first[0]->findChild<QAbstractButton *>(QStringLiteral("dialog-confirm"))->click();
  QList<QDialog *> second = openDialogs(QStringLiteral("delete-account-final-dialog"));
  ASSERT_EQ(second.size(), 1);
  check(second[0], "Cancel", "Delete");
  returnCloses(QStringLiteral("delete-account-final-dialog"));
  EXPECT_EQ(openDialogs(QStringLiteral("delete-account-dialog")).size(), 1) << "back to the first question";
  spinFor(std::chrono::milliseconds(20));
  EXPECT_EQ(server.count("DELETE", api("/users/profile")), 0);
  EXPECT_TRUE(secure->value(QStringLiteral("user_access_token_nodejs")).has_value());
}

// The stored user's rows are up at once; the fresh profile arriving while a
// row's dialog is open changes their values in place, so the answer returns
// the focus to the row that opened the dialog.
TEST_F(SettingsTest, AProfileArrivingWhileADialogIsOpenKeepsTheRows) {
  KeyboardNavigation::install();
  Json stored = settingsUser();
  // One entry here against twelve in the server's profile, so the value tells which of the two the
  // row is showing.
  stored["watchlist"] = Json::array({"AAPL"});
  runTask(Environment::instance().saveUser(User::fromJson(stored)));
  // Built here instead of through openScreen(), whose short wait could let the fresh profile
  // arrive before the dialog is open.
  SettingsScreen screen(myUser, std::make_unique<SettingsCubit>(*service, UserService::instance(), &myUser));
  screen.resize(700, 900);
  screen.show();
  QApplication::setActiveWindow(&screen);
  EXPECT_EQ(rows(screen).value(QString::fromUtf8(SettingsCubit::kCompanies)), QStringLiteral("1"));
  // Becomes null if the row is destroyed, which is how the test tells a row updated in place from
  // a new one with the same title.
  const QPointer<SettingsCell> row = cell(screen, SettingsCubit::kDeleteAccount);
  ASSERT_TRUE(row);
  row->setFocus(Qt::TabFocusReason);
  QTest::keyClick(row, Qt::Key_Return);
  ASSERT_EQ(openDialogs(QStringLiteral("delete-account-dialog")).size(), 1);

  spinUntil([&] { return server.count("GET", api("/users/profile")) == 1 && myUser.state().has_value(); });
  // Had the row been replaced, its deletion might still be pending and the pointer would still be
  // set; flushing makes the next check meaningful.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(row) << "the row was built anew";
  EXPECT_EQ(cell(screen, SettingsCubit::kDeleteAccount), row.data());
  EXPECT_EQ(rows(screen).value(QString::fromUtf8(SettingsCubit::kCompanies)), QStringLiteral("12"));
  // rows() skips dying cells and merges equal titles, so equal sizes mean that no old or duplicate
  // row is left.
  EXPECT_EQ(screen.cells().size(), rows(screen).size());

  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  spinUntil([&] { return openDialogs(QStringLiteral("delete-account-dialog")).isEmpty(); });
  spinUntil([&] { return screen.focusWidget() == row.data(); });
  EXPECT_EQ(screen.focusWidget(), row.data());
  EXPECT_EQ(server.count("DELETE", api("/users/profile")), 0);
}

// The screen's part as a test plays it: the answer to the second question,
// and whether the sign-in was asked for.
class ScriptedSettingsHost : public SettingsHost {
 public:
  bool confirm = false;
  int questions = 0;
  int signIns = 0;
  // Answers at once without suspending, with whatever confirm holds at that moment, and counts the
  // question even when the answer is no.
  QCoro::Task<bool> confirmAccountDeletion() override {
    ++questions;
    co_return confirm;
  }
  void showSignIn() override { ++signIns; }
};

// Runs the cubit without a screen through its three cases: no host, a host that declines and a
// host that agrees. The server, the stored token and the current user change only in the last.
TEST_F(SettingsTest, TheHolderDeletesOnlyWhatItsHostConfirms) {
  server.on("DELETE", api("/users/profile"), CannedResponse::envelope(Json{{"deleted", true}}));
  myUser.setUser(User::fromJson(settingsUser()));
  SettingsCubit cubit(*service, UserService::instance(), &myUser);

  runTask(cubit.deleteAccount());  // nobody to ask: nothing happens
  ScriptedSettingsHost host;
  cubit.setHost(&host);
  runTask(cubit.deleteAccount());  // "Cancel"
  // Exactly one question, so the cubit asks its host once per attempt.
  EXPECT_EQ(host.questions, 1);
  EXPECT_EQ(server.count("DELETE", api("/users/profile")), 0);
  EXPECT_EQ(host.signIns, 0);

  host.confirm = true;
  runTask(cubit.deleteAccount());
  // One request over all three attempts, so it can only come from the confirmed one.
  EXPECT_EQ(server.count("DELETE", api("/users/profile")), 1);
  EXPECT_EQ(host.signIns, 1);
  EXPECT_FALSE(myUser.state().has_value());
  EXPECT_FALSE(secure->value(QStringLiteral("user_access_token_nodejs")).has_value());
  EXPECT_TRUE(navigation.calls.isEmpty());  // the way to the sign-in is the host's
}

}  // namespace
}  // namespace tarvolo::testing
