// A walk through the sign-in, onboarding, profile and settings screens
// against the in-process demo backend, taking a screenshot of each. It runs
// only when TARVOLO_WALKTHROUGH_DIR names a folder for the pictures, e.g.
//   TARVOLO_WALKTHROUGH_DIR=/tmp/shots QT_QPA_PLATFORM=xcb xvfb-run -a
//     -s "-screen 0 1400x900x24" build/dev/tests/tests_features_auth --gtest_filter='Walkthrough*'
// (one command line).
#include "support/analytics_fixture.h"
#include "support/auth_fixture.h"

#include "themes/app_theme_dark.h"
#include "themes/apply_theme.h"
#include "themes/font_loader.h"
#include "features/auth/login/blocs/login_cubit.h"
#include "features/auth/login/screens/login_screen.h"
#include "features/auth/login/widgets/phone_number_field.h"
#include "features/auth/login_verification/blocs/login_verification_cubit.h"
#include "features/auth/login_verification/screens/login_verification_screen.h"
#include "features/onboarding/screens/onboarding_screen.h"
#include "features/onboarding/widgets/onboarding_carousel.h"
#include "features/profile/blocs/user_profile_cubit.h"
#include "features/profile/screens/user_profile_screen.h"
#include "features/settings/blocs/settings_cubit.h"
#include "features/settings/screens/settings_screen.h"
#include "features/options/search_results/widgets/desktop_view_settings_widget_bloc.h"
#include "features/settings/widgets/settings_cell.h"
#include "app_services/social/social_cubit.h"
#include "app_services/user/my_user_cubit.h"
#include "widgets/buttons/main_button.h"
#include "widgets/pager/paginated_horizontal_scroll_widget.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

// The screens are built and shown directly, one after another, with no router between them. The
// recording navigation only notes where a screen wanted to go, and the test passes the recorded
// arguments on by hand.
class WalkthroughTest : public DemoSessionTest {
 protected:
  void SetUp() override {
    dir = qEnvironmentVariable("TARVOLO_WALKTHROUGH_DIR");
    // The skip returns from here at once, so without the variable no backend is started and the
    // test body does not run.
    if (dir.isEmpty()) GTEST_SKIP() << "set TARVOLO_WALKTHROUGH_DIR to take the screenshots";
    DemoSessionTest::SetUp();
    QDir().mkpath(dir);
    loadBundledFonts();
    applyTheme(*qApp, AppThemeDark::theme());
    qputenv("TARVOLO_GEOIP_URL", (demo.baseUrl() + QStringLiteral("/geoip/json")).toUtf8());
  }

  // The short spin gives the window time to be laid out and become active before keys and clicks
  // are sent to it.
  void show(QWidget &w, QSize size = QSize(760, 820)) {
    w.resize(size);
    w.show();
    w.raise();
    w.activateWindow();
    spinFor(std::chrono::milliseconds(250));
  }

  void shot(QWidget &window, const QString &name) {
    spinFor(std::chrono::milliseconds(300));
    // Delivers pending deleteLater calls, so widgets that a screen has already replaced do not
    // linger in the picture.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QPixmap picture;
    if (QGuiApplication::platformName() == QLatin1String("xcb") && window.windowHandle()) {
      picture = window.screen()->grabWindow(window.winId());  // dialogs included
    }
    // On other platforms, or when the screen grab gives nothing, the widget is rendered by itself;
    // dialogs are windows of their own and are missing from that picture.
    if (picture.isNull()) picture = window.grab();
    picture.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
  }

  QString dir;
  RecordingNavigation navigation;
};

// The steps build on each other: the verification creates the session that the profile and
// settings screens use, so they can't be reordered freely.
TEST_F(WalkthroughTest, SignInOnboardingProfileAndSettings) {
  MyUserCubit myUser;

  // Login: the detected country, then a typed number.
  LoginScreen login;
  show(login);
  // The picture is to show the detected country, so it waits for the lookup to finish.
  spinUntil([&] { return std::holds_alternative<LoginCountryDetected>(login.cubit().state()); });
  shot(login, QStringLiteral("01-login"));
  QTest::mouseClick(login.findChild<QPushButton *>(QStringLiteral("login-google-button")), Qt::LeftButton);
  spinUntil([&] { return std::holds_alternative<LoginError>(login.cubit().state()); });
  shot(login, QStringLiteral("02-login-google-not-configured"));
  QTest::keyClicks(login.phoneField()->input(), QStringLiteral("2015550123"));
  login.phoneField()->openPicker();
  spinFor(std::chrono::milliseconds(200));
  shot(login, QStringLiteral("03-country-picker"));
  // Closes the picker without a choice, so the country found earlier stays selected for the
  // number.
  login.phoneField()->picker()->reject();
  // One rate-limited request first: the error box and the dialog.
  demo::ScriptedAnswer limited;
  limited.method = "POST";
  limited.path = QStringLiteral("/api/v2/auth/phone-login");
  limited.status = 429;
  limited.body = R"({"success":false,"error":{"code":"TOO_MANY_ATTEMPTS","message":"Too many"}})";
  // Used up by the first click, so the second click on the same button gets a real code request.
  limited.times = 1;
  demo->script(limited);
  QTest::mouseClick(login.findChild<MainButton *>(QStringLiteral("login-phone-button")), Qt::LeftButton);
  spinUntil([&] { return std::holds_alternative<LoginError>(login.cubit().state()); });
  shot(login, QStringLiteral("03b-login-rate-limited"));
  // The dialog has to be closed before the button is clicked again, as it would otherwise stay
  // open over the login screen.
  for (QDialog *dialog : login.window()->findChildren<QDialog *>())
    if (dialog->isVisible()) dialog->accept();
  QTest::mouseClick(login.findChild<MainButton *>(QStringLiteral("login-phone-button")), Qt::LeftButton);
  spinUntil([&] { return !navigation.calls.isEmpty(); });
  // The arguments the login screen sent along with its navigation, which the verification screen
  // gets below just as if it had been routed to.
  const QVariant arguments = navigation.calls.back().extra;
  login.hide();

  // Verification with the demo code.
  LoginVerificationScreen verification(arguments);
  show(verification);
  spinUntil([&] { return std::holds_alternative<LoginVerificationCodeSent>(verification.cubit().state()); });
  QTest::keyClicks(verification.findChild<QLineEdit *>(QStringLiteral("verification-code")), QStringLiteral("123"));
  QTest::mouseClick(verification.findChild<MainButton *>(QStringLiteral("verification-login")), Qt::LeftButton);
  shot(verification, QStringLiteral("04-verification-short-code"));
  // The first three digits are still in the field, so this completes the code to "123456".
  QTest::keyClicks(verification.findChild<QLineEdit *>(QStringLiteral("verification-code")), QStringLiteral("456"));
  QTest::mouseClick(verification.findChild<MainButton *>(QStringLiteral("verification-login")), Qt::LeftButton);
  spinUntil([&] { return std::holds_alternative<LoginVerificationSuccess>(verification.cubit().state()); });
  verification.hide();

  // Onboarding, first and last page.
  OnboardingScreen onboarding;
  show(onboarding, QSize(900, 820));
  // The carousel may not exist yet when the screen is first shown, and both pictures and the skip
  // button depend on it.
  spinUntil([&] { return onboarding.view()->carousel() != nullptr; });
  shot(onboarding, QStringLiteral("05-onboarding-first"));
  onboarding.view()->carousel()->pager()->jumpToPage(4);
  shot(onboarding, QStringLiteral("06-onboarding-last"));
  QTest::mouseClick(onboarding.view()->carousel()->skipButton(), Qt::LeftButton);
  onboarding.hide();

  // The own profile (a new account), then in edit mode.
  runTask(myUser.loadUser());
  {
    UserProfileScreenArguments own;
    own.userId = Environment::instance().userId().value_or(QString());
    own.isOwnProfile = true;
    UserProfileScreen profile(own, myUser);
    show(profile);
    // Waits for the posts as well, so the picture does not catch the page while it is still
    // loading.
    spinUntil([&] { return std::holds_alternative<UserPostsLoadedV2>(profile.cubit()->social().state()); });
    shot(profile, QStringLiteral("07-profile-own"));
    profile.cubit()->startEditing();
    shot(profile, QStringLiteral("08-profile-edit"));
  }

  // Another user's profile with posts.
  {
    UserProfileScreenArguments other;
    other.userId = QStringLiteral("demo-trader-7");
    UserProfileScreen profile(other, myUser);
    show(profile, QSize(760, 900));
    // The type is tested first because std::get throws on any other state. The user is checked as
    // well, since the posts can be loaded while it is still absent.
    spinUntil([&] { return std::holds_alternative<UserPostsLoadedV2>(profile.cubit()->social().state()) &&
                           std::get<UserPostsLoadedV2>(profile.cubit()->social().state()).user.has_value(); });
    shot(profile, QStringLiteral("09-profile-other"));
    QTest::mouseClick(profile.findChild<QWidget *>(QStringLiteral("profile-follow")), Qt::LeftButton);
    spinUntil([&] { return std::holds_alternative<UserFollowedV2>(profile.cubit()->social().state()); });
    QScrollBar *bar = profile.view()->scrollArea()->verticalScrollBar();
    // A third of the way down: with a maximum of 900 the bar moves to 300, which brings the posts
    // into view.
    bar->setValue(bar->maximum() / 3);
    shot(profile, QStringLiteral("10-profile-other-followed-posts"));
  }

  // Settings and the deletion questions.
  SettingsScreen settings(myUser);
  show(settings);
  spinUntil([&] { return std::holds_alternative<SettingsLoaded>(settings.cubit().state()) && !settings.cells().isEmpty(); });
  shot(settings, QStringLiteral("11-settings"));
  // The cell is found by its title, using the cubit's own constant, so a change of wording does
  // not break the walk.
  for (SettingsCell *cell : settings.cells())
    if (cell->title() == QString::fromUtf8(SettingsCubit::kDeleteAccount)) QTest::mouseClick(cell, Qt::LeftButton);
  shot(settings, QStringLiteral("12-settings-delete-first"));
  // findChildren returns a finished list, so a second question opened by this click is not part of
  // the loop and is not confirmed by it.
  for (QDialog *dialog : settings.window()->findChildren<QDialog *>())
    if (dialog->objectName() == QLatin1String("delete-account-dialog"))
      dialog->findChild<QAbstractButton *>(QStringLiteral("dialog-confirm"))->click();
  shot(settings, QStringLiteral("13-settings-delete-second"));
  // Turns the second question down, so the walk shows both dialogs without going through with the
  // deletion.
  for (QDialog *dialog : settings.window()->findChildren<QDialog *>())
    if (dialog->isVisible()) dialog->reject();

  // Shown in a small window of its own, as none of the screens above is used to display it.
  DesktopViewSettingsWidgetBloc bar({}, true, false);
  show(bar, QSize(420, 60));
  shot(bar, QStringLiteral("14-grid-list-bar"));
}

}  // namespace
}  // namespace tarvolo::testing
