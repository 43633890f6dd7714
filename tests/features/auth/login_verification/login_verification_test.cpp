/*
 * Checks the step after the phone login: sending a code, counting down to the next resend and
 * verifying what the user typed, both on the cubit alone and through its screen. The countdown
 * does not run on real time: makeCubit() hands the cubit a ticker that the tests advance by hand,
 * while the requests go to a test server. An error state is mostly a passing message, followed by
 * a "code sent" state with the seconds left, so many checks look at the whole sequence in `states`
 * and not only at the last one. The ticker pointer is valid only as long as the cubit made last.
 */
#include "support/auth_fixture.h"

#include "features/auth/login/models/login_verification_screen_arguments.h"
#include "features/auth/login/widgets/phone_verification_failed_dialog.h"
#include "features/auth/login_verification/blocs/login_verification_cubit.h"
#include "features/auth/login_verification/screens/login_verification_screen.h"
#include "features/auth/shared/sign_in_steps.h"
#include "services/onboarding/onboarding_service.h"
#include "widgets/buttons/main_button.h"
#include "widgets/buttons/secondary_button.h"
#include "widgets/feedback/snack_bar.h"

#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

// A countdown stepped by the test.
class ManualTicker : public CountdownTicker {
 public:
  // Keeps the callback instead of starting a timer. The period and the number of starts are stored
  // only so that tests can check them; a second start replaces the first callback.
  void start(std::chrono::milliseconds period, std::function<void()> onTick) override {
    this->period = period;
    tick_ = std::move(onTick);
    ++starts;
  }
  // Dropping the callback is what makes the ticker inactive, and it also ends a tick() loop that
  // is under way.
  void stop() override { tick_ = nullptr; }
  bool isActive() const override { return bool(tick_); }
  // Runs the callback up to `times` times and stops early when the callback stops the ticker, as
  // happens when the countdown reaches 0.
  void tick(int times = 1) {
    for (int i = 0; i < times && tick_; ++i) {
      // Calls a copy, because the callback may call stop(), which clears tick_ while the function
      // is still running.
      auto run = tick_;
      run();
    }
  }
  std::chrono::milliseconds period{0};
  int starts = 0;

 private:
  std::function<void()> tick_;
};

const QString kPhone = QStringLiteral("+4930123456");

class LoginVerificationTest : public AuthTest {
 protected:
  // By default both requests succeed, so a test registers only the answer it wants to differ.
  void SetUp() override {
    AuthTest::SetUp();
    service = makeService();
    server.on("POST", api("/auth/phone-login"), CannedResponse::envelope(Json{{"message", "sent"}}));
    server.on("POST", api("/auth/phone-verification"), CannedResponse::envelope(signInAnswer("session-p", QStringLiteral("u-5"))));
  }

  // The cubit owns the ticker and the fixture keeps only a raw pointer, which each call replaces.
  // It dangles once that cubit is gone, so tests may tick only while the cubit or its screen is
  // alive.
  std::unique_ptr<LoginVerificationCubit> makeCubit() {
    auto ticker = std::make_unique<ManualTicker>();
    // Must be taken before the move below, which leaves the local pointer empty.
    this->ticker = ticker.get();
    auto cubit = std::make_unique<LoginVerificationCubit>(
        LoginVerificationCubit::Options{std::make_unique<LoginVerificationService>(service.get()), std::move(ticker)});
    QObject::connect(cubit.get(), &CubitBase::stateChanged, cubit.get(), [this, c = cubit.get()] { states.push_back(c->state()); });
    return cubit;
  }

  // Returns once the cubit has left its loading state, so a code request made on opening has been
  // answered by then. Those states are already in `states`, which is why tests clear it before the
  // part they examine.
  std::unique_ptr<LoginVerificationScreen> openScreen(const QVariant &arguments) {
    auto screen = std::make_unique<LoginVerificationScreen>(arguments, makeCubit());
    screen->resize(700, 760);
    screen->show();
    spinUntil([&] { return !std::holds_alternative<LoginVerificationLoading>(screen->cubit().state()); }, 2000);
    return screen;
  }

  // Leaves out the time the code was sent, so the screen asks for a code itself. Tests that use it
  // therefore count one request from the opening.
  static QVariant argumentsFor(const QString &phone) { return QVariant::fromValue(LoginVerificationScreenArguments{phone, std::nullopt}); }

  std::unique_ptr<AuthService> service;
  ManualTicker *ticker = nullptr;
  std::vector<LoginVerificationState> states;
  RecordingNavigation navigation;
};

TEST_F(LoginVerificationTest, TheArgumentsNameThePhoneNumber) {
  EXPECT_EQ(LoginVerificationScreen::phoneNumberFrom(argumentsFor(kPhone)), kPhone);
  EXPECT_EQ(LoginVerificationScreen::phoneNumberFrom(QVariantMap{{QStringLiteral("phoneNumber"), kPhone}}), kPhone);
  // A number is refused, not turned into text, although QVariant could convert it. A bare string
  // is refused as well: the phone number must come in the argument type or under its key in a map.
  EXPECT_FALSE(LoginVerificationScreen::phoneNumberFrom(QVariantMap{{QStringLiteral("phoneNumber"), 49301}}).has_value());
  EXPECT_FALSE(LoginVerificationScreen::phoneNumberFrom(QVariant()).has_value());
  EXPECT_FALSE(LoginVerificationScreen::phoneNumberFrom(QVariant(kPhone)).has_value());
}

TEST_F(LoginVerificationTest, TheCountdownGatesResendsAndAShortCodeKeepsIt) {
  auto screen = openScreen(argumentsFor(kPhone));
  auto &cubit = screen->cubit();
  // The countdown starts at 59, which together with 00:00 makes up the sixty values of a minute.
  EXPECT_EQ(cubit.state(), LoginVerificationState(LoginVerificationCodeSent{kPhone, 59}));
  EXPECT_EQ(ticker->period, std::chrono::seconds(1));
  auto *countdown = screen->findChild<QLabel *>(QStringLiteral("verification-countdown"));
  auto *resend = screen->findChild<SecondaryButton *>(QStringLiteral("verification-resend"));
  EXPECT_EQ(countdown->text(), QStringLiteral("00:59"));
  EXPECT_NE(resend->graphicsEffect(), nullptr);  // drawn inactive

  // A five-character code is refused and the countdown goes on.
  ticker->tick(47);
  // 59 less 47 ticks leaves the 12 seconds expected below. The states from the opening and the
  // ticks are dropped, so that only the answer to the short code remains.
  states.clear();
  auto *code = screen->findChild<QLineEdit *>(QStringLiteral("verification-code"));
  QTest::keyClicks(code, QStringLiteral("12345"));
  QTest::mouseClick(screen->findChild<MainButton *>(QStringLiteral("verification-login")), Qt::LeftButton);
  // The error is followed at once by the previous state with its 12 seconds. The message stays
  // readable in the snack bar while the screen goes back to the countdown.
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states[0], LoginVerificationState(LoginVerificationError{QStringLiteral("Please enter a valid code"), std::nullopt}));
  EXPECT_EQ(states[1], LoginVerificationState(LoginVerificationCodeSent{kPhone, 12}));
  EXPECT_EQ(SnackBar::current(screen.get())->message(), QStringLiteral("Please enter a valid code"));

  // A resend asked of the holder with 12 seconds left is refused; the button itself does nothing.
  states.clear();
  QTest::mouseClick(resend, Qt::LeftButton);
  EXPECT_TRUE(states.empty());
  // Goes past the inactive button straight to the cubit, which has to refuse a resend by itself.
  // The server count stays at the one request made on opening.
  runTask(cubit.sendCode(kPhone, true));
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states[0], LoginVerificationState(LoginVerificationError{QStringLiteral("We can send another code in 12 seconds"), std::nullopt}));
  EXPECT_EQ(states[1], LoginVerificationState(LoginVerificationCodeSent{kPhone, 12}));
  EXPECT_EQ(server.count("POST", api("/auth/phone-login")), 1);
  // The refusals must not have stopped the countdown: one tick still takes it from 12 to 11.
  ticker->tick();
  EXPECT_EQ(cubit.state(), LoginVerificationState(LoginVerificationCodeSent{kPhone, 11}));

  // Once the countdown has run out, a resend sends a new code and starts again at 59.
  ticker->tick(11);
  EXPECT_EQ(cubit.state(), LoginVerificationState(LoginVerificationCodeSent{kPhone, 0}));
  // At 0 the countdown stops its own ticker, and the button loses the effect that drew it
  // inactive.
  EXPECT_FALSE(ticker->isActive());
  EXPECT_FALSE(countdown->isVisible());
  EXPECT_EQ(resend->graphicsEffect(), nullptr);
  states.clear();
  QTest::mouseClick(resend, Qt::LeftButton);
  // The click only starts the task, so the states have to be waited for.
  spinUntil([&] { return states.size() >= 3; });
  ASSERT_EQ(states.size(), 3u);
  EXPECT_EQ(states[0], LoginVerificationState(LoginVerificationLoading{}));
  // The error state also carries plain messages such as this confirmation, so its appearance alone
  // does not mean that something failed.
  EXPECT_EQ(states[1], LoginVerificationState(LoginVerificationError{QStringLiteral("New code has been sent"), std::nullopt}));
  EXPECT_EQ(states[2], LoginVerificationState(LoginVerificationCodeSent{kPhone, 59}));
  EXPECT_EQ(server.count("POST", api("/auth/phone-login")), 2);
  // One start for the code sent on opening and one for the resend.
  EXPECT_EQ(ticker->starts, 2);
}

TEST_F(LoginVerificationTest, ACodeTheLoginScreenJustGotIsNotAskedForAgain) {
  using std::chrono::seconds;
  const auto now = std::chrono::steady_clock::now();
  struct Case {
    const char *name;
    // Empty when the screen was opened by another way than the login screen.
    std::optional<std::chrono::steady_clock::time_point> codeSentAt;
    int requests;
    int secondsLeft;
  };
  // The age of the code is taken off the 59 seconds: 5 seconds ago leaves 54, and no request is
  // sent. At 59 seconds nothing is left, so the screen asks for a new code and begins again at 59.
  const std::vector<Case> cases = {
      {"sent 5 s ago", now - seconds(5), 0, 54},
      {"sent just now", now, 0, 59},
      {"sent 59 s ago: the countdown is over", now - seconds(59), 1, 59},
      {"sent long ago", now - seconds(600), 1, 59},
      {"opened without the login screen", std::nullopt, 1, 59},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The server keeps its requests across cases, so the count has to start from zero for each.
    server.clearRequests();
    auto screen = openScreen(QVariant::fromValue(LoginVerificationScreenArguments{kPhone, c.codeSentAt}));
    EXPECT_EQ(server.count("POST", api("/auth/phone-login")), c.requests);
    const auto *sent = std::get_if<LoginVerificationCodeSent>(&screen->cubit().state());
    ASSERT_NE(sent, nullptr);
    // The time of sending is real clock time, and a little passes between `now` and the opening,
    // so one second of difference is allowed.
    EXPECT_NEAR(sent->secondsLeft, c.secondsLeft, 1);
    // The countdown runs from there, and the resend opens when it ends.
    ticker->tick(sent->secondsLeft);
    EXPECT_EQ(screen->cubit().state(), LoginVerificationState(LoginVerificationCodeSent{kPhone, 0}));
  }
}

TEST_F(LoginVerificationTest, ARepeatedLoginWhileTheCodeIsCheckedVerifiesOnce) {
  auto cubit = makeCubit();
  // The first verification has already started and stays open until its task is run to the end
  // below. The repeated login and the resend made meanwhile must return without a request or a
  // change to the outcome.
  auto first = cubit->verifyCode(kPhone, QStringLiteral("123456"));
  runTask(cubit->verifyCode(kPhone, QStringLiteral("123456")));
  runTask(cubit->sendCode(kPhone, true));
  runTask(std::move(first));
  EXPECT_EQ(cubit->state(), LoginVerificationState(LoginVerificationSuccess{}));
  EXPECT_EQ(server.count("POST", api("/auth/phone-verification")), 1);
  EXPECT_EQ(server.count("POST", api("/auth/phone-login")), 0);
}

TEST_F(LoginVerificationTest, AVerifiedCodeStoresThePhoneSessionAndGoesOn) {
  // Marked as done beforehand; the route expected after the sign-in is /home.
  OnboardingService().markCompleted();
  auto screen = openScreen(argumentsFor(kPhone));
  QTest::keyClicks(screen->findChild<QLineEdit *>(QStringLiteral("verification-code")), QStringLiteral("123456"));
  // Return in the code field submits the code just as the login button does.
  QTest::keyClick(screen->findChild<QLineEdit *>(QStringLiteral("verification-code")), Qt::Key_Return);
  spinUntil([&] { return std::holds_alternative<LoginVerificationSuccess>(screen->cubit().state()); });
  EXPECT_EQ(secure->value(QStringLiteral("user_access_token_nodejs")), QStringLiteral("session-p"));
  EXPECT_EQ(prefs->getString(QStringLiteral("user_id_nodejs")), QStringLiteral("u-5"));
  EXPECT_EQ(prefs->getString(QStringLiteral("last_login_method")), QStringLiteral("phone"));
  EXPECT_EQ(navigation.targets(QStringLiteral("go")), QStringList{QStringLiteral("/home")});
  // Success must stop the countdown, or its next tick would replace the success with a "code sent"
  // state.
  EXPECT_FALSE(ticker->isActive());
  EXPECT_EQ(server.requestsTo("POST", api("/auth/phone-verification")).front().json()["verificationCode"], "123456");
  EXPECT_EQ(server.count("POST", api("/auth/phone-login")), 1);  // opened without the login screen's time
}

TEST_F(LoginVerificationTest, FailuresKeepTheUserOnTheScreenWithAUsableResend) {
  struct Case {
    const char *name;
    CannedResponse answer;
    QString message;
  };
  // A refused code gets a fixed text and the backend's "wrong" is not shown. An answer without a
  // session token passes its exception text on behind a numbered prefix. #18 marks verification,
  // while #17 further down marks the request for a code.
  const std::vector<Case> cases = {
      {"refused code", CannedResponse::failure(400, QStringLiteral("INVALID_CODE"), QStringLiteral("wrong")),
       QStringLiteral("Something went wrong. Please request new code")},
      {"no session token", CannedResponse::envelope(signInAnswer(nullptr)),
       QStringLiteral("Login Verification Error #18: Exception: ") + QString::fromLatin1(kNoSessionText)},
      // No answer says nothing of the code: the network is named, not the code.
      {"dropped connection", CannedResponse::dropped(), QString::fromLatin1(kSignInNoAnswerText)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    server.on("POST", api("/auth/phone-verification"), c.answer);
    auto cubit = makeCubit();
    states.clear();
    runTask(cubit->verifyCode(kPhone, QStringLiteral("123456")));
    // The second state is the message and the third makes the screen usable again. It has 0
    // seconds because no countdown has run in this new cubit, so a resend is possible straight
    // away.
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(states[1], LoginVerificationState(LoginVerificationError{c.message, std::nullopt}));
    EXPECT_EQ(states[2], LoginVerificationState(LoginVerificationCodeSent{kPhone, 0}));
    EXPECT_FALSE(secure->value(QStringLiteral("user_access_token_nodejs")).has_value());
  }
  // A wrong code is the user's slip, not a crash; an answer without a session is the server's fault.
  EXPECT_EQ(ownReports(), QStringList{QStringLiteral("Exception: ") + QString::fromLatin1(kNoSessionText)});

  // A code request that fails.
  server.on("POST", api("/auth/phone-login"), CannedResponse::failure(400, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("bad")));
  // A fresh cubit, so that no countdown stands in the way of the request. It is used for the
  // remaining steps as well, which shows that a failed send does not block the next one.
  auto cubit = makeCubit();
  states.clear();
  runTask(cubit->sendCode(kPhone));
  ASSERT_EQ(states.size(), 3u);
  EXPECT_EQ(states[1], LoginVerificationState(LoginVerificationError{
                           QStringLiteral("Login Verification Error #17: Exception: Failed to send verification code"), std::nullopt}));
  EXPECT_EQ(states[2], LoginVerificationState(LoginVerificationCodeSent{kPhone, 0}));
  runTask(cubit->verifyCode(QString(), QStringLiteral("123456")));
  // Without a number there is no "code sent" state to go back to, so the error stays as the last
  // one.
  EXPECT_EQ(cubit->state(), LoginVerificationState(LoginVerificationError{QStringLiteral("Phone Number is missing"), std::nullopt}));

  // A resend whose request gets no answer names the network as well.
  server.on("POST", api("/auth/phone-login"), CannedResponse::dropped());
  states.clear();
  runTask(cubit->sendCode(kPhone));
  ASSERT_EQ(states.size(), 3u);
  EXPECT_EQ(states[1], LoginVerificationState(LoginVerificationError{QString::fromLatin1(kSignInNoAnswerText), std::nullopt}));
  EXPECT_EQ(states[2], LoginVerificationState(LoginVerificationCodeSent{kPhone, 0}));
}

TEST_F(LoginVerificationTest, ARateLimitShowsTheDialogWhoseOkLeadsToLogin) {
  auto screen = openScreen(argumentsFor(kPhone));
  // Registered after the opening; the first code request uses another path and has already
  // succeeded.
  server.on("POST", api("/auth/phone-verification"), CannedResponse::failure(429, QStringLiteral("RATE_LIMIT"), QStringLiteral("slow")));
  runTask(screen->cubit().verifyCode(kPhone, QStringLiteral("123456")));
  // Unlike other failures, a rate limit keeps the error as the last state, because the user is led
  // away from this screen.
  EXPECT_EQ(screen->cubit().state(), LoginVerificationState(LoginVerificationError{QString::fromUtf8(kSmsTroubleText),
                                                                                   QStringLiteral("PHONE_AUTH_RATE_LIMITED")}));
  QList<QDialog *> dialogs = openDialogs(QStringLiteral("phone-verification-failed-dialog"));
  ASSERT_EQ(dialogs.size(), 1);
  auto *dialog = static_cast<PhoneVerificationFailedDialog *>(dialogs.front());
  EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("dialog-title"))->text(), QStringLiteral("Phone Verification Failed"));
  // On this screen "OK" goes back to the login, whereas on the login screen it merely closes the
  // dialog.
  QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
  spinUntil([&] { return !navigation.targets(QStringLiteral("go")).isEmpty(); });
  EXPECT_EQ(navigation.targets(QStringLiteral("go")), QStringList{QStringLiteral("/login")});
}

// Without a phone number there is nothing to verify, so the code field and the login button are
// not created at all. The resend button exists but has no number to send to.
TEST_F(LoginVerificationTest, WithoutANumberOnlyTheEmailNoticeAndAnInertResendShow) {
  auto screen = openScreen(QVariant());
  EXPECT_EQ(screen->findChild<QLineEdit *>(QStringLiteral("verification-code")), nullptr);
  EXPECT_EQ(screen->findChild<MainButton *>(QStringLiteral("verification-login")), nullptr);
  EXPECT_TRUE(screen->findChild<QLabel *>(QStringLiteral("verification-email-notice"))->text().startsWith(
      QStringLiteral("We've sent you an email")));
  QTest::mouseClick(screen->findChild<SecondaryButton *>(QStringLiteral("verification-resend")), Qt::LeftButton);
  // Leaves time for a request sent by mistake to arrive before the count is checked.
  spinFor(std::chrono::milliseconds(20));
  EXPECT_EQ(server.count("POST", api("/auth/phone-login")), 0);
  EXPECT_EQ(propertiesOf(QStringLiteral("Screen Open")).at(0)["screen"], "Phone Verification Screen");
}

}  // namespace
}  // namespace tarvolo::testing
