/*
 * Runs the phone sign-in from the login screen to home, onboarding, settings and sign-out, using
 * the app's router against the demo backend. SignInRouter shows the routed pages in a real window,
 * and the fixture's helpers poll until the expected page is on top before a test types or clicks.
 * The tests then check both ends: what the screens and the secure store hold, and which requests,
 * tokens and events the backend saw. The fixture must be set up before a router is built, and
 * because sign-in runs asynchronously, each step waits for the state it depends on.
 */
#include "support/analytics_fixture.h"
#include "support/auth_fixture.h"

#include "features/auth/login/models/login_verification_screen_arguments.h"
#include "features/auth/login/screens/login_screen.h"
#include "features/auth/login/services/login_service.h"
#include "features/auth/login_verification/blocs/login_verification_cubit.h"
#include "features/auth/login/widgets/phone_number_field.h"
#include "features/auth/login_verification/screens/login_verification_screen.h"
#include "features/onboarding/screens/onboarding_screen.h"
#include "features/onboarding/widgets/onboarding_carousel.h"
#include "features/settings/blocs/settings_cubit.h"
#include "features/settings/screens/settings_screen.h"
#include "features/settings/widgets/settings_cell.h"
#include "app_services/user/my_user_cubit.h"
#include "state/holder_provider.h"
#include "router/app_router.h"
#include "routes/app_routes.h"
#include "router/route_page.h"
#include "routes/activity_routes.h"
#include "utils/async/async.h"
#include "platform/json_file_preferences.h"
#include "services/user/user_service.h"
#include "widgets/buttons/main_button.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace tarvolo::testing {
namespace {

// The app's own router with its route table and login redirect, the shell
// left out (the signed-in frame has tests of its own), in a window that
// provides the app-wide current user as the app does.
class SignInRouter {
 public:
  // The current user is provided on the window and the router is installed as the global
  // navigation target before the view is created, so pages built by the first navigation already
  // find both.
  explicit SignInRouter(MyUserCubit &myUser) {
    window.resize(760, 820);
    provideHolder<MyUserCubit>(&window, &myUser);
    RouterConfiguration config = appRouterConfiguration();
    config.shellBuilder = nullptr;
    router = std::make_unique<AppRouter>(std::move(config));
    Navigation::install(router.get());
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(router->createView(&window));
    window.show();
  }
  // The global navigation pointer is cleared first, so nothing can navigate through a router that
  // is being destroyed. The router then goes while the window holding its view still exists.
  ~SignInRouter() {
    Navigation::install(nullptr);
    router.reset();
  }

  // Spins the event loop until redirects and page changes have settled. The result of the wait is
  // dropped, so a navigation that never settles shows up only in the caller's own checks.
  void go(const QString &location) {
    router->go(location);
    spinUntil([this] { return router->isIdle(); });
  }
  // Gives an empty string while a navigation is running, so a wait for "/home" cannot match a
  // location that a redirect is about to replace.
  QString currentLocation() const { return router->isIdle() ? router->currentLocation() : QString(); }
  QWidget *page() const {
    RoutePage *top = router->topPage();
    return top ? top->content() : nullptr;
  }

  // Declared before the router, so it is destroyed after it.
  QWidget window;
  std::unique_ptr<AppRouter> router;
};

class SignInEndToEndTest : public DemoSessionTest {
 protected:
  // The base set-up comes first because the country lookup URL is built from the demo backend's
  // address. That route answers "US", which fixes the dialling code the typed numbers get.
  void SetUp() override {
    DemoSessionTest::SetUp();
    secure->setKeepsValuesAcrossRuns(true);
    qputenv("TARVOLO_GEOIP_URL", (demo.baseUrl() + QStringLiteral("/geoip/json")).toUtf8());
  }
  // The variable belongs to the whole process, so it is removed here to keep later tests from
  // looking up a country at this test's backend.
  void TearDown() override {
    qunsetenv("TARVOLO_GEOIP_URL");
    DemoSessionTest::TearDown();
  }

  // A scripted answer of the code request, to be tuned by the test.
  demo::ScriptedAnswer codeRequestAnswer() const {
    // Only the method and path are filled in, which ties the answer to the code request. Whether
    // it is held, delayed or dropped, and how often, is left to the test.
    demo::ScriptedAnswer answer;
    answer.method = "POST";
    answer.path = api("/auth/phone-login");
    return answer;
  }

  // Returns null when the login screen does not appear, so callers assert on the result before
  // using it.
  static LoginScreen *openLogin(SignInRouter &router) {
    router.go(QStringLiteral("/login"));
    return pageAs<LoginScreen>(router);
  }

  // Waits for a page of type W to be on top and returns it, or null if the wait runs out. The page
  // belongs to the router, so the pointer is good only while that page stays open.
  template <class W>
  static W *pageAs(SignInRouter &router) {
    spinUntil([&] { return qobject_cast<W *>(router.page()) != nullptr; });
    return qobject_cast<W *>(router.page());
  }
};

// The three blocks share the user, the secure store and the backend, but each builds its own
// router, which stands for a new start of the app. Their order matters: the second needs the first
// one's session, the third its finished onboarding.
TEST_F(SignInEndToEndTest, APhoneSignInWithTheDemoCodeLeadsHomeAndLastsUntilSignOut) {
  MyUserCubit myUser;
  {
    SignInRouter router(myUser);
    // Nobody is signed in yet, so asking for home must end on the login screen through the
    // redirect.
    router.go(QStringLiteral("/home"));
    auto *login = pageAs<LoginScreen>(router);
    ASSERT_NE(login, nullptr);
    // The country has to be known before the number is used: with "US", the typed 2015550123
    // becomes +12015550123, the value checked on the next screen.
    spinUntil([&] { return login->phoneField()->countryCode() == QLatin1String("US"); });
    QTest::keyClicks(login->phoneField()->input(), QStringLiteral("2015550123"));
    QTest::mouseClick(login->findChild<MainButton *>(QStringLiteral("login-phone-button")), Qt::LeftButton);

    auto *verification = pageAs<LoginVerificationScreen>(router);
    ASSERT_NE(verification, nullptr);
    EXPECT_EQ(verification->phoneNumber(), QStringLiteral("+12015550123"));
    spinUntil([&] { return std::holds_alternative<LoginVerificationCodeSent>(verification->cubit().state()); });
    QTest::keyClicks(verification->findChild<QLineEdit *>(QStringLiteral("verification-code")), demo->signInCode());
    QTest::mouseClick(verification->findChild<MainButton *>(QStringLiteral("verification-login")), Qt::LeftButton);

    // A first sign-in on this computer shows the onboarding once.
    auto *onboarding = pageAs<OnboardingScreen>(router);
    ASSERT_NE(onboarding, nullptr);
    // The carousel can still be null when the onboarding page opens, so the skip button is reached
    // only after it exists.
    spinUntil([&] { return onboarding->view()->carousel() != nullptr; });
    QTest::mouseClick(onboarding->view()->carousel()->skipButton(), Qt::LeftButton);
    spinUntil([&] { return router.currentLocation() == QLatin1String("/home"); });
    EXPECT_EQ(router.currentLocation(), QStringLiteral("/home"));
    // The token is checked on both sides: it must be in the secure store, and the backend must map
    // it to a user.
    const std::optional<QString> token = secure->value(QStringLiteral("user_access_token_nodejs"));
    ASSERT_TRUE(token.has_value());
    EXPECT_TRUE(demo->userIdForToken(*token).has_value());
    EXPECT_EQ(demo->requestsTo(QStringLiteral("/api/v2/auth/phone-login")).size(), 1u);  // one code per sign-in
  }

  // A restart keeps the session: the secure store still holds it.
  {
    SignInRouter router(myUser);
    router.go(QStringLiteral("/"));
    EXPECT_EQ(router.currentLocation(), QStringLiteral("/home"));
    router.go(QStringLiteral("/settings"));
    auto *settings = pageAs<SettingsScreen>(router);
    ASSERT_NE(settings, nullptr);
    // Both conditions are needed, since the sign-out cell is searched for in the list right below.
    spinUntil([&] { return std::holds_alternative<SettingsLoaded>(settings->cubit().state()) && !settings->cells().isEmpty(); });
    // The signed-in session's screen events reach the backend, tagged with the platform.
    const auto &log = demo->state<demo::ActivityLog>();
    // Searches the events again on every call and gives a null value when there is no match, which
    // is what the wait below tests for.
    const auto settingsOpened = [&] {
      for (const Json &event : log.named("Screen Open"))
        if (event["properties"].value("screen", "") == "Settings") return event;
      return Json();
    };
    ASSERT_TRUE(spinUntil([&] { return !settingsOpened().is_null(); }));
    EXPECT_EQ(settingsOpened()["properties"]["platform"], "osx");
    // Read before signing out, because the click removes it from the store and the last check
    // still needs the old value to ask the backend about it.
    const std::optional<QString> token = secure->value(QStringLiteral("user_access_token_nodejs"));
    SettingsCell *signOut = nullptr;
    for (SettingsCell *cell : settings->cells())
      if (cell->title() == QString::fromUtf8(SettingsCubit::kSignOut)) signOut = cell;
    ASSERT_NE(signOut, nullptr);
    QTest::mouseClick(signOut, Qt::LeftButton);
    spinUntil([&] { return router.currentLocation() == QLatin1String("/login"); });
    EXPECT_EQ(router.currentLocation(), QStringLiteral("/login"));
    EXPECT_FALSE(secure->value(QStringLiteral("user_access_token_nodejs")).has_value());
    EXPECT_FALSE(demo->userIdForToken(*token).has_value());  // the backend ended the session too
  }

  // The next sign-in from this computer goes straight home.
  {
    SignInRouter router(myUser);
    router.go(QStringLiteral("/login"));
    auto *login = pageAs<LoginScreen>(router);
    QTest::keyClicks(login->phoneField()->input(), QStringLiteral("2015550123"));
    QTest::mouseClick(login->findChild<MainButton *>(QStringLiteral("login-phone-button")), Qt::LeftButton);
    auto *verification = pageAs<LoginVerificationScreen>(router);
    spinUntil([&] { return std::holds_alternative<LoginVerificationCodeSent>(verification->cubit().state()); });
    QTest::keyClicks(verification->findChild<QLineEdit *>(QStringLiteral("verification-code")), demo->signInCode());
    // Submits with Enter, where the first sign-in clicked the button, so both ways are covered.
    QTest::keyClick(verification->findChild<QLineEdit *>(QStringLiteral("verification-code")), Qt::Key_Return);
    // If the onboarding came up again, the location would not become "/home" and the check below
    // would fail.
    spinUntil([&] { return router.currentLocation() == QLatin1String("/home"); });
    EXPECT_EQ(router.currentLocation(), QStringLiteral("/home"));
  }
}

// Covers one code request from both sides: repeated input must not add a second one, and the
// verification screen must take over its countdown instead of sending its own.
TEST_F(SignInEndToEndTest, RepeatedTapsWhileTheCodeRequestIsHeldAskForOneCode) {
  // The backend takes 2 s to answer the code request.
  demo::ScriptedAnswer slow = codeRequestAnswer();
  slow.hold = true;
  slow.delayMs = 2000;
  demo->script(slow);
  MyUserCubit myUser;
  SignInRouter router(myUser);
  auto *login = openLogin(router);
  ASSERT_NE(login, nullptr);
  QTest::keyClicks(login->phoneField()->input(), QStringLiteral("2015550123"));
  auto *button = login->findChild<MainButton *>(QStringLiteral("login-phone-button"));
  QTest::mouseClick(button, Qt::LeftButton);
  // Once the request has arrived, the answer is still held back, so the busy checks and the extra
  // inputs fall inside the 2 s delay.
  ASSERT_TRUE(spinUntil([&] { return demo->requestsTo(api("/auth/phone-login")).size() == 1; }));
  // Busy: the button is dimmed and the spinner shows; a second click and an Enter start nothing.
  EXPECT_TRUE(login->findChild<QWidget *>(QStringLiteral("login-phone-progress"))->isVisible());
  EXPECT_NE(button->graphicsEffect(), nullptr);
  QTest::mouseClick(button, Qt::LeftButton);
  QTest::keyClick(login->phoneField()->input(), Qt::Key_Return);

  auto *verification = pageAs<LoginVerificationScreen>(router);
  ASSERT_NE(verification, nullptr);
  spinUntil([&] { return std::holds_alternative<LoginVerificationCodeSent>(verification->cubit().state()); });
  EXPECT_EQ(demo->requestsTo(api("/auth/phone-login")).size(), 1u);
  // The pointer is null for any other state, so the assertion below also catches a wait that ran
  // out.
  const auto *sent = std::get_if<LoginVerificationCodeSent>(&verification->cubit().state());
  ASSERT_NE(sent, nullptr);
  // Counting 60 s from the request, the 2 s delay leaves about 58, and 57 allows one second more.
  EXPECT_GE(sent->secondsLeft, 57);  // counting from the login screen's request

  // Opened again once that countdown is over, the screen asks for a new code.
  const LoginVerificationScreenArguments late{QStringLiteral("+12015550123"),
                                              std::chrono::steady_clock::now() - std::chrono::seconds(60)};
  // Without this, the second code request could meet the delayed answer again.
  demo->clearScripts();
  // The router and arguments are passed as parameters because a coroutine keeps copies of those in
  // its own frame, while captures would live in the lambda object.
  auto reopen = [](AppRouter *appRouter, QVariant arguments) -> QCoro::Task<> {
    const QString location = QStringLiteral("/login-verification");
    co_await appRouter->push(location, arguments);
  };
  fireAndForget(reopen(router.router.get(), QVariant::fromValue(late)));
  ASSERT_TRUE(spinUntil([&] { return demo->requestsTo(api("/auth/phone-login")).size() == 2; }));
}

// Talks to the backend's routes directly, without screens, to pin down the answers the other tests
// build on.
TEST_F(SignInEndToEndTest, TheDemoSignInRoutesCheckTheCodeAndLimitRequests) {
  const auto post = [this](const QString &path, const Json &body) { return demo.requestJson("POST", path, body); };
  const QString phone = QStringLiteral("+4930111222");
  EXPECT_EQ(post(api("/auth/phone-login"), Json{{"phoneNumber", phone.toStdString()}}).status, 200);
  // The wrong code is sent before the right one, so the success below also shows that a failed
  // attempt does not use up the code.
  const auto wrong = post(api("/auth/phone-verification"), Json{{"phoneNumber", phone.toStdString()}, {"verificationCode", "000000"}});
  EXPECT_EQ(wrong.status, 400);
  EXPECT_EQ(wrong.json()["error"]["code"], "INVALID_CODE");
  const auto right =
      post(api("/auth/phone-verification"), Json{{"phoneNumber", phone.toStdString()}, {"verificationCode", demo->signInCode().toStdString()}});
  ASSERT_EQ(right.status, 200);
  const Json data = right.json()["data"];
  EXPECT_TRUE(data["isNewUser"].get<bool>());
  EXPECT_EQ(data["user"]["phoneNumber"], phone.toStdString());
  EXPECT_FALSE(data["token"].get<std::string>().empty());

  // Asking again and again gives the rate-limit answer.
  int status = 200;
  // Stops at the first answer other than 200. With the request at the top of the test, the limit
  // has to be reached within 13 requests for this number.
  for (int i = 0; i < 12 && status == 200; ++i) status = post(api("/auth/phone-login"), Json{{"phoneNumber", phone.toStdString()}}).status;
  EXPECT_EQ(status, 429);
  const auto limited = post(api("/auth/phone-login"), Json{{"phoneNumber", phone.toStdString()}});
  EXPECT_EQ(limited.json()["error"]["code"], "TOO_MANY_ATTEMPTS");

  // The same route that the fixture's set-up names for the country lookup.
  const auto geo = demo.request("GET", QStringLiteral("/geoip/json"));
  EXPECT_EQ(geo.json()["countryCode"], "US");
}

TEST_F(SignInEndToEndTest, ADroppedCodeRequestBlamesTheNetworkNotTheNumberAndCanBeRetried) {
  demo::ScriptedAnswer dropped = codeRequestAnswer();
  dropped.dropConnection = true;
  // Only the first request is dropped; the retry below gets the backend's normal answer.
  dropped.times = 1;
  demo->script(dropped);
  MyUserCubit myUser;
  SignInRouter router(myUser);
  auto *login = openLogin(router);
  ASSERT_NE(login, nullptr);
  // A number the parser doubts but the entry rule lets through: Enter ends
  // the editing (the field shows its note) and sends it.
  QLineEdit *input = login->phoneField()->input();
  QTest::keyClicks(input, QStringLiteral("5550143"));
  QTest::keyClick(input, Qt::Key_Return);
  auto *error = login->findChild<QLabel *>(QStringLiteral("login-error"));
  ASSERT_TRUE(spinUntil([&] { return error->isVisible(); }));
  EXPECT_EQ(error->text(), QString::fromLatin1(LoginService::kNetworkFailedText));
  EXPECT_FALSE(login->phoneField()->errorLabel()->isVisible());
  EXPECT_EQ(demo->requestsTo(api("/auth/phone-login")).size(), 1u);  // a dropped POST is not sent twice

  // The button tries again, and this time the code is sent.
  input->clear();
  // The field was emptied first, because typed keys are added to the text already there.
  QTest::keyClicks(input, QStringLiteral("2015550123"));
  QTest::mouseClick(login->findChild<MainButton *>(QStringLiteral("login-phone-button")), Qt::LeftButton);
  EXPECT_NE(pageAs<LoginVerificationScreen>(router), nullptr);
  // One dropped request and one answered retry make two.
  EXPECT_EQ(demo->requestsTo(api("/auth/phone-login")).size(), 2u);
}

// The preferences file holds the cached profile (phone number, e-mail): after
// a sign-in it is readable by its owner only, in a folder only they can enter.
TEST_F(SignInEndToEndTest, ThePreferencesFileOfASignedInUserIsTheirsAlone) {
  // With mask 022, new files would normally get 644 and new folders 755, so the 600 and 700
  // expected below can't be a side effect of a strict mask in the calling shell.
  const mode_t previousMask = ::umask(022);
  const QTemporaryDir home;
  const QString path = home.filePath(QStringLiteral(".config/Tarvolo/preferences.json"));
  // The file-backed store must be registered before the environment is reset and initialised
  // again, so that the new initialisation finds it.
  platform::PlatformRegistry::instance().provide<platform::PreferencesStore>(
      std::make_shared<platform::JsonFilePreferences>(path));
  Environment::instance().resetForTesting();
  runTask(Environment::instance().init());

  MyUserCubit myUser;
  {
    SignInRouter router(myUser);
    auto *login = openLogin(router);
    ASSERT_NE(login, nullptr);
    QTest::keyClicks(login->phoneField()->input(), QStringLiteral("2015550123"));
    QTest::mouseClick(login->findChild<MainButton *>(QStringLiteral("login-phone-button")), Qt::LeftButton);
    auto *verification = pageAs<LoginVerificationScreen>(router);
    ASSERT_NE(verification, nullptr);
    spinUntil([&] { return std::holds_alternative<LoginVerificationCodeSent>(verification->cubit().state()); });
    QTest::keyClicks(verification->findChild<QLineEdit *>(QStringLiteral("verification-code")), demo->signInCode());
    QTest::keyClick(verification->findChild<QLineEdit *>(QStringLiteral("verification-code")), Qt::Key_Return);
    // Reaching the onboarding shows that the code was accepted and the session exists, which the
    // profile request below depends on.
    ASSERT_NE(pageAs<OnboardingScreen>(router), nullptr);
  }
  // The profile the signed-in app loads next is cached in the file.
  const User me = runTask(UserService::instance().getProfile());
  ASSERT_TRUE(me.phoneNumber.has_value());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  // Finding the phone number proves that the file really holds personal data, so the permission
  // checks are not made on an empty file.
  EXPECT_TRUE(text.contains(me.phoneNumber->toUtf8())) << text.toStdString();
  // Asks the stat command for the octal mode and trims the newline. If the command can't run, the
  // result is empty and the comparison fails.
  const auto statMode = [](const QString &target) {
    QProcess stat;
    stat.start(QStringLiteral("stat"), {QStringLiteral("-c"), QStringLiteral("%a"), target});
    stat.waitForFinished();
    return QString::fromLatin1(stat.readAllStandardOutput()).trimmed();
  };
  EXPECT_EQ(statMode(path), QStringLiteral("600"));
  EXPECT_EQ(statMode(QFileInfo(path).absolutePath()), QStringLiteral("700"));
  ::umask(previousMask);
}

}  // namespace
}  // namespace tarvolo::testing
