/*
 * Checks the phone number rules as plain functions and then drives the real login screen with key
 * presses and mouse clicks. openScreen() builds the screen with its own LoginCubit and
 * LoginService, whose requests go to the test server; the tests wait in the event loop for an
 * effect and then read widgets, preferences and recorded navigation calls. Preferences that the
 * screen restores must be set before it is opened, because they are read while it opens. The
 * keyboard tests add KeyboardNavigation on top and need an active window for focus to work.
 */
#include "support/auth_fixture.h"

#include "features/auth/login/blocs/login_cubit.h"
#include "features/auth/login/models/login_verification_screen_arguments.h"
#include "features/auth/login/models/phone_number_rules.h"
#include "features/auth/login/screens/login_screen.h"
#include "features/auth/login/services/login_service.h"
#include "features/auth/login/widgets/phone_number_field.h"
#include "features/auth/login/widgets/phone_verification_failed_dialog.h"
#include "widgets/buttons/main_button.h"
#include "widgets/focus/keyboard_navigation.h"

#include <QApplication>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

// The order has two levels, preferred countries first and names within each group. Afghanistan
// comes long before the United States by name, so its place behind it shows that preference
// outweighs the name.
TEST(PhoneNumberRulesTest, ThePickerPutsThePreferredCountriesFirstInNameOrder) {
  const QList<PhoneCountry> &countries = phoneCountries();
  // Gives the index in picker order, or -1 for a code that is not in the list.
  auto position = [&](const QString &code) {
    for (int i = 0; i < countries.size(); ++i)
      if (countries[i].code == code) return i;
    return -1;
  };
  ASSERT_GT(countries.size(), 200);
  EXPECT_LT(position(QStringLiteral("CA")), position(QStringLiteral("ES")));  // Canada before Spain
  EXPECT_LT(position(QStringLiteral("US")), position(QStringLiteral("AF")));  // Afghanistan is not preferred
  // The preferred countries fill the indexes 0 to 19, and index 20 is the first ordinary one.
  // Adding or removing a preferred country changes these bounds.
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(isPreferredPhoneCountry(countries[i].code)) << countries[i].code.toStdString();
  EXPECT_FALSE(isPreferredPhoneCountry(countries[20].code));
  EXPECT_EQ(countries.front().code, QStringLiteral("AU"));  // Australia heads the preferred ones
  // A country without a name sorts behind the last named one. Both directions are checked, because
  // a sort needs a strict order in which only one of the two can come first.
  const PhoneCountry unnamed{QStringLiteral("XA"), QString(), QStringLiteral("+0")};
  EXPECT_TRUE(phoneCountryBefore(countries.back(), unnamed));
  EXPECT_FALSE(phoneCountryBefore(unnamed, countries.back()));
  // The lookup ignores case: "de" finds the entry for DE.
  EXPECT_EQ(phoneCountry(QStringLiteral("de"))->dialCode, QStringLiteral("+49"));
  // Several territories share +44, so the search has to rank the United Kingdom first and not
  // merely include it.
  EXPECT_EQ(searchPhoneCountries(QStringLiteral("+44")).front().code, QStringLiteral("GB"));
  EXPECT_EQ(searchPhoneCountries(QStringLiteral("switz")).front().code, QStringLiteral("CH"));
}

TEST(PhoneNumberRulesTest, TheEntryRuleAcceptsDialableTextWithTwoDigits) {
  struct Case {
    const char *text;
    bool accepted;
  };
  // Two conditions must hold: at least two digits, and nothing but digits, blanks and the signs
  // used to write numbers. "5" and "+" fail the first, while "12#34" has four digits but fails the
  // second. Blanks around the digits do no harm, as " 12 " shows.
  const Case cases[] = {{"", false},          {"5", false},   {"55a", false},          {"+1 (555) 123-4567", true},
                        {"030.123 45", true}, {"+", false},   {"12#34", false},        {" 12 ", true}};
  for (const Case &c : cases) EXPECT_EQ(passesPhoneEntryRule(QString::fromUtf8(c.text)), c.accepted) << c.text;
}

class LoginScreenTest : public AuthTest {
 protected:
  // The 503 answer keeps the country request made on opening from changing the country, so a test
  // sees the default or the stored one until it registers another answer.
  void SetUp() override {
    AuthTest::SetUp();
    service = makeService();
    server.on("GET", QStringLiteral("/geo"), CannedResponse::json(503, Json::object()));
  }

  // Here startInit is true, so the cubit begins its own initialisation, unlike in the cubit tests.
  // The screen owns the cubit and its LoginService, but `service` is only borrowed from the
  // fixture. The short spin at the end lets the first events be handled before a test looks at the
  // widgets.
  std::unique_ptr<LoginScreen> openScreen() {
    LoginService::Options options;
    options.authService = service.get();
    options.geoIpUrl = server.baseUrl() + QStringLiteral("/geo");
    options.authServiceClient = [this] { return exchange; };
    auto screen = std::make_unique<LoginScreen>(
        std::make_unique<LoginCubit>(LoginCubit::Options{std::make_unique<LoginService>(options), true}));
    screen->resize(700, 760);
    screen->show();
    spinFor(std::chrono::milliseconds(30));
    return screen;
  }

  // Clears the field first, so it can be called repeatedly on one screen. The text goes in as
  // single key presses, which lets the field format it as it would for a user.
  static void typeNumber(LoginScreen &screen, const QString &text) {
    QLineEdit *input = screen.phoneField()->input();
    input->clear();
    QTest::keyClicks(input, text);
  }

  std::unique_ptr<AuthService> service;
  RecordingNavigation navigation;
};

TEST_F(LoginScreenTest, OpeningSizesTheWindowAndRemembersTheOnboardingFlag) {
  auto screen = openScreen();
  // Showing the window is the last step, so once it is recorded the calls before it can be
  // compared too.
  spinUntil([&] { return windows->calls.contains(QStringLiteral("show")); });
  // The whole list is compared, so order counts: the window gets its size, place and title before
  // it is shown, and an extra call would fail.
  EXPECT_EQ(windows->calls, (QStringList{QStringLiteral("size 700x760"), QStringLiteral("center"), QStringLiteral("title Tarvolo"),
                                         QStringLiteral("show")}));
  EXPECT_EQ(prefs->getBool(QStringLiteral("onboarding_shown")), true);
  EXPECT_EQ(propertiesOf(QStringLiteral("Screen Open")).at(0)["screen"], "Login");
  // The label is part of the screen from the start and only hidden, so it can be found before
  // there is an error.
  EXPECT_FALSE(screen->findChild<QLabel *>(QStringLiteral("login-error"))->isVisible());
}

TEST_F(LoginScreenTest, ATypedNumberOpensTheVerificationWithItsInternationalForm) {
  server.on("POST", api("/auth/phone-login"), CannedResponse::envelope(Json{{"message", "sent"}}));
  auto screen = openScreen();
  auto *button = screen->findChild<MainButton *>(QStringLiteral("login-phone-button"));

  // A single digit or a letter gives no number to send.
  for (const char *text : {"5", "55a"}) {
    typeNumber(*screen, QString::fromLatin1(text));
    QTest::mouseClick(button, Qt::LeftButton);
  }
  // Gives a request sent by mistake the time to reach the server; without the wait the zero below
  // would prove little.
  spinFor(std::chrono::milliseconds(20));
  EXPECT_EQ(server.count("POST", api("/auth/phone-login")), 0);

  // With no stored or detected country the field uses one with dial code +1. The ten digits are
  // shown as (201) 555-0123, while the request and the next screen get +12015550123.
  typeNumber(*screen, QStringLiteral("2015550123"));
  EXPECT_EQ(screen->phoneField()->input()->text(), QStringLiteral("(201) 555-0123"));  // formatted as typed
  EXPECT_TRUE(screen->phoneEntry().valid);
  QTest::mouseClick(button, Qt::LeftButton);
  spinUntil([&] { return !navigation.calls.isEmpty(); });
  ASSERT_EQ(navigation.targets(QStringLiteral("push")), QStringList{QStringLiteral("/login-verification")});
  // The next screen receives its data as a QVariant in the navigation call, so it has to be
  // converted back to the argument type.
  const auto arguments = navigation.calls.front().extra.value<LoginVerificationScreenArguments>();
  EXPECT_EQ(arguments.phoneNumber, QStringLiteral("+12015550123"));
  EXPECT_EQ(server.requestsTo("POST", api("/auth/phone-login")).front().json()["phoneNumber"], "+12015550123");
  EXPECT_EQ(prefs->getString(QStringLiteral("last_login_method")), QStringLiteral("phone"));
}

// A rate limit is shown twice, with different texts: the error label takes the text of the cubit's
// state, the dialog has its own. Closing the dialog leaves the label in place.
TEST_F(LoginScreenTest, ARateLimitedRequestShowsTheErrorBoxAndTheDialog) {
  server.on("POST", api("/auth/phone-login"), CannedResponse::failure(429, QStringLiteral("RATE_LIMIT"), QStringLiteral("slow")));
  auto screen = openScreen();
  typeNumber(*screen, QStringLiteral("2015550123"));
  QTest::mouseClick(screen->findChild<MainButton *>(QStringLiteral("login-phone-button")), Qt::LeftButton);
  spinUntil([&] { return !openDialogs(QStringLiteral("phone-verification-failed-dialog")).isEmpty(); });
  auto *error = screen->findChild<QLabel *>(QStringLiteral("login-error"));
  EXPECT_TRUE(error->isVisible());
  EXPECT_EQ(error->text(), QString::fromUtf8(kSmsTroubleText));
  // Fetched again after the wait, and the count makes sure that one failure opens just one dialog.
  QList<QDialog *> dialogs = openDialogs(QStringLiteral("phone-verification-failed-dialog"));
  ASSERT_EQ(dialogs.size(), 1);
  EXPECT_EQ(dialogs.front()->findChild<QLabel *>(QStringLiteral("dialog-text"))->text(),
            QString::fromUtf8(PhoneVerificationFailedDialog::kText));
  // "OK" only closes the dialog here.
  QTest::mouseClick(static_cast<PhoneVerificationFailedDialog *>(dialogs.front())->okButton(), Qt::LeftButton);
  spinUntil([&] { return openDialogs(QStringLiteral("phone-verification-failed-dialog")).isEmpty(); });
  EXPECT_TRUE(navigation.calls.isEmpty());
  EXPECT_TRUE(error->isVisible());
}

TEST_F(LoginScreenTest, AStoredCountryHoldsUntilTheDetectedOneArrives) {
  // Must be stored before openScreen(), which is when the screen picks it up.
  prefs->setString(QStringLiteral("phone_country_code"), QStringLiteral("DE"));
  auto screen = openScreen();
  EXPECT_EQ(screen->phoneField()->countryCode(), QStringLiteral("DE"));
  EXPECT_EQ(screen->phoneEntry().selectedCountry, QStringLiteral("DE"));
  // Replaces the 503 from SetUp() only after the stored country has been checked. The explicit
  // detection then gets FR, which overrides the stored DE both in the field and on its dial code
  // button.
  server.on("GET", QStringLiteral("/geo"), CannedResponse::json(200, Json{{"countryCode", "FR"}}));
  runTask(screen->cubit().detectCountry());
  EXPECT_EQ(screen->phoneField()->countryCode(), QStringLiteral("FR"));
  EXPECT_EQ(screen->phoneField()->countryButton()->text(), QStringLiteral("+33"));
}

// The number is stored in national form. With DE its leading 0 is dropped and +49 put in front, so
// 030 1234567 becomes +49301234567, while the input keeps the text as it was stored.
TEST_F(LoginScreenTest, AStoredNumberIsRestoredAsValid) {
  prefs->setString(QStringLiteral("phone"), QStringLiteral("030 1234567"));
  prefs->setString(QStringLiteral("phone_country_code"), QStringLiteral("DE"));
  auto screen = openScreen();
  EXPECT_TRUE(screen->phoneEntry().valid);
  EXPECT_EQ(screen->phoneEntry().value.number, QStringLiteral("+49301234567"));
  EXPECT_EQ(screen->phoneField()->input()->text(), QStringLiteral("030 1234567"));
}

TEST_F(LoginScreenTest, TheGoogleButtonGivesWayToProgressWhileItRuns) {
  // A stalled answer keeps the sign-in in its loading state long enough to look at the widgets.
  server.on("POST", api("/auth/social"), CannedResponse::stalled());
  // Shortens the wait for the stalled answer, so that the failure arrives well within the limit of
  // the last spinUntil().
  ApiClient::instance().setAttemptTimeout(std::chrono::milliseconds(300));
  auto screen = openScreen();
  auto *google = screen->findChild<QPushButton *>(QStringLiteral("login-google-button"));
  QTest::mouseClick(google, Qt::LeftButton);
  spinUntil([&] { return std::holds_alternative<LoginLoading>(screen->cubit().state()); });
  EXPECT_FALSE(google->isVisible());
  EXPECT_TRUE(screen->findChild<QWidget *>(QStringLiteral("login-google-progress"))->isVisible());
  spinUntil([&] { return std::holds_alternative<LoginError>(screen->cubit().state()); }, 5000);
  // The button must come back after a failure, or Google could not be tried a second time.
  EXPECT_TRUE(google->isVisible());
  EXPECT_EQ(screen->findChild<QLabel *>(QStringLiteral("login-error"))->text(), QStringLiteral("Google sign in was cancelled"));
}

TEST_F(LoginScreenTest, TheCountryPickerSearchesAndChooses) {
  auto screen = openScreen();
  screen->phoneField()->openPicker();
  CountryPickerSheet *picker = screen->phoneField()->picker();
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->searchBox()->placeholderText(), QStringLiteral("Search by country name or dial code"));
  // The search takes dial codes as well as names, and the best match must be in the first row.
  QTest::keyClicks(picker->searchBox(), QStringLiteral("+46"));
  ASSERT_GE(picker->list()->count(), 1);
  EXPECT_TRUE(picker->list()->item(0)->text().startsWith(QStringLiteral("Sweden")));
  // Return in the search box chooses the first row, so the user need not move into the list.
  QTest::keyClick(picker->searchBox(), Qt::Key_Return);
  spinFor(std::chrono::milliseconds(20));
  // The choice has to reach both the field and the screen's own entry, from which the number to
  // send is taken.
  EXPECT_EQ(screen->phoneField()->countryCode(), QStringLiteral("SE"));
  EXPECT_EQ(screen->phoneEntry().selectedCountry, QStringLiteral("SE"));
}

// Keyboard use, as a user without a mouse signs in.
class LoginKeyboardTest : public LoginScreenTest {
 protected:
  // Installed after the base set-up and before a screen is opened; the ring test later asks the
  // installed instance for its overlay.
  void SetUp() override {
    LoginScreenTest::SetUp();
    KeyboardNavigation::install();
  }
  // Tabs (at most `limit` times) until `target` has the focus.
  static bool tabTo(QWidget *target, int limit = 20) {
    // The focus is read anew in each round, because every Tab may move it. The limit ends the loop
    // when the focus goes round in circles without reaching the target.
    for (int i = 0; i < limit && QApplication::focusWidget() != target; ++i) {
      QWidget *focused = QApplication::focusWidget();
      // A key press needs a widget to go to, so a lost focus ends the search as a failure.
      if (!focused) return false;
      QTest::keyClick(focused, Qt::Key_Tab);
    }
    return QApplication::focusWidget() == target;
  }
};

TEST_F(LoginKeyboardTest, TabToTheNumberButtonAndReturnPressesIt) {
  server.on("POST", api("/auth/phone-login"), CannedResponse::envelope(Json{{"message", "sent"}}));
  auto screen = openScreen();
  // QApplication::focusWidget() gives nothing unless a window of the application is active, and
  // tabTo() depends on it.
  QApplication::setActiveWindow(screen.get());
  auto *button = screen->findChild<MainButton *>(QStringLiteral("login-phone-button"));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->label(), QStringLiteral("Login with phone number"));
  // Gives tabTo() a defined place to start from, just as a user would come from the number field.
  screen->phoneField()->input()->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(screen->phoneField()->input(), QStringLiteral("2015550123"));
  ASSERT_TRUE(tabTo(button));
  // The focused button shows the ring, drawn round it.
  FocusRingOverlay *ring = KeyboardNavigation::installed()->ringOf(screen.get());
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->target(), button);
  EXPECT_TRUE(ring->isVisible());
  // The ring is measured in the screen's coordinates, so the button's centre is mapped into them
  // first. This checks that the ring surrounds the button without fixing its margin.
  EXPECT_TRUE(ring->ringRect().contains(QRectF(button->mapTo(screen.get(), QPoint(0, 0)), QSizeF(button->size())).center()));
  QTest::keyClick(button, Qt::Key_Return);
  spinUntil([&] { return !navigation.calls.isEmpty(); });
  EXPECT_EQ(navigation.targets(QStringLiteral("push")), QStringList{QStringLiteral("/login-verification")});
  // One key press must send one request; handling Return twice would show up here.
  EXPECT_EQ(server.count("POST", api("/auth/phone-login")), 1);
}

TEST_F(LoginKeyboardTest, EscapeClosesTheCountryPickerAndTheFocusGoesBackToItsButton) {
  auto screen = openScreen();
  QApplication::setActiveWindow(screen.get());
  QPushButton *opener = screen->phoneField()->countryButton();
  opener->setFocus(Qt::TabFocusReason);
  ASSERT_EQ(QApplication::focusWidget(), opener);
  // Return on the focused country button opens the sheet, with no mouse involved.
  QTest::keyClick(opener, Qt::Key_Return);
  CountryPickerSheet *picker = screen->phoneField()->picker();
  ASSERT_NE(picker, nullptr);
  ASSERT_TRUE(picker->isVisible());
  EXPECT_TRUE(picker->isAncestorOf(QApplication::focusWidget())) << "the sheet takes the focus";
  const QString before = screen->phoneField()->countryCode();
  // Sent to whatever has the focus inside the sheet, since Escape must work from there and not
  // only on the sheet itself.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  spinFor(std::chrono::milliseconds(20));
  // picker() is null again once the sheet has closed, which is how the field tells an open picker
  // from none.
  EXPECT_EQ(screen->phoneField()->picker(), nullptr);
  EXPECT_EQ(QApplication::focusWidget(), opener);
  // Closing with Escape is not a choice, so the country stays as it was.
  EXPECT_EQ(screen->phoneField()->countryCode(), before);
}

}  // namespace
}  // namespace tarvolo::testing
