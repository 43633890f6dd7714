/*
 * Builds the code-entry page from the route's arguments and keeps it in step with the cubit's
 * state. The constructor reads the phone number and send time, lays out the widgets once,
 * subscribes to state changes and only then starts the cubit. Taps go to the cubit as background
 * tasks. Results return through onState, which handles one-off effects such as messages and
 * navigation, then calls render for the lasting look. Without a phone number the page shows the
 * e-mail notice instead of the code field, and its buttons start no request.
 */
#include "features/auth/login_verification/screens/login_verification_screen.h"

#include "navigation/navigation.h"
#include "features/auth/auth_styles.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "features/auth/login/models/login_verification_screen_arguments.h"
#include "features/auth/login/widgets/phone_verification_failed_dialog.h"
#include "features/auth/login_verification/blocs/login_verification_cubit.h"
#include "features/auth/shared/sign_in_steps.h"
#include "services/auth/auth_service.h"
#include "utils/async/async.h"
#include "environment/environment.h"
#include "widgets/buttons/main_button.h"
#include "widgets/buttons/secondary_button.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/loaders/progress_spinner.h"
#include "widgets/navigation/custom_sliver_app_bar_widget.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace tarvolo {

std::optional<QString> LoginVerificationScreen::phoneNumberFrom(const QVariant &arguments) {
  try {
    // A type that merely converts to the arguments struct also passes canConvert; the exact type
    // comparison keeps it out.
    if (arguments.canConvert<LoginVerificationScreenArguments>() &&
        arguments.metaType() == QMetaType::fromType<LoginVerificationScreenArguments>()) {
      return arguments.value<LoginVerificationScreenArguments>().phoneNumber;
    }
    if (arguments.metaType() == QMetaType::fromType<QVariantMap>()) {
      const QVariant phone = arguments.toMap().value(QStringLiteral("phoneNumber"));
      // No conversion is done: a number stored as an integer, or a missing key, fails this check
      // and yields no phone number. An empty string passes and counts as one.
      if (phone.metaType() == QMetaType::fromType<QString>()) return phone.toString();
    }
  } catch (...) {
  }
  return std::nullopt;
}

// The map form carries no send time, so a route opened that way leaves the cubit no earlier
// request to resume from.
std::optional<std::chrono::steady_clock::time_point> LoginVerificationScreen::codeSentAtFrom(const QVariant &arguments) {
  if (arguments.metaType() != QMetaType::fromType<LoginVerificationScreenArguments>()) return std::nullopt;
  return arguments.value<LoginVerificationScreenArguments>().codeSentAt;
}

LoginVerificationScreen::LoginVerificationScreen(QVariant arguments, QWidget *parent)
    : LoginVerificationScreen(std::move(arguments), nullptr, parent) {}

LoginVerificationScreen::LoginVerificationScreen(QVariant arguments, std::unique_ptr<LoginVerificationCubit> cubit,
                                                 QWidget *parent)
    : ScreenBackground(parent),
      phone_(phoneNumberFrom(arguments)),
      codeSentAt_(codeSentAtFrom(arguments)),
      cubit_(std::move(cubit)) {
  setObjectName(QStringLiteral("login-verification-screen"));
  if (!cubit_) cubit_ = std::make_unique<LoginVerificationCubit>();
  build();
  // Must sit between build and start: onState ends in render, which uses the resend button and
  // countdown label unchecked, and start can change the state before it first suspends, which a
  // later connection would miss.
  connect(cubit_.get(), &CubitBase::stateChanged, this, &LoginVerificationScreen::onState);

  Environment::instance().trackScreenOpen(QStringLiteral("Phone Verification Screen"));
  if (phone_) fireAndForget(cubit_->start(*phone_, codeSentAt_));
  // Sets the first look even when no state change has arrived, as on the e-mail variant, where
  // start is not called.
  render();
}

// Show events come again whenever the screen is hidden and reshown; the flag stops later ones from
// pulling the focus back to the code field.
void LoginVerificationScreen::showEvent(QShowEvent *event) {
  ScreenBackground::showEvent(event);
  if (focusedOnce_ || !codeField_) return;
  focusedOnce_ = true;
  codeField_->setFocus(Qt::OtherFocusReason);
}

// cubit_ owns the holder, so it is destroyed after this body but before the base class deletes the
// child widgets; no state change can reach render once the labels are gone.
LoginVerificationScreen::~LoginVerificationScreen() {
  // The countdown stops with the holder.
  if (cubit_) cubit_->closeNow();
}

// Runs once, from the constructor. Without a phone number codeField_, loginButton_ and spinner_
// stay null, so other methods must test them; resendButton_ and countdown_ are created in both
// variants.
void LoginVerificationScreen::build() {
  const auto &st = style::kSignInScreen;
  const AppTheme &theme = themeOf(this);
  auto *root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  auto *scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->viewport()->setAutoFillBackground(false);
  root->addWidget(scroll);

  auto *page = new QWidget;
  page->setAutoFillBackground(false);
  auto *pageColumn = new QVBoxLayout(page);
  pageColumn->setContentsMargins(0, 0, 0, 0);
  pageColumn->setSpacing(0);
  auto *bar = new CustomSliverAppBarWidget(QStringLiteral("Verification"), {}, Navigation::current().canPop(), page);
  bar->setObjectName(QStringLiteral("verification-app-bar"));
  bar->setOnBack([] { Navigation::current().pop(); });
  pageColumn->addWidget(bar);

  auto *content = new QWidget(page);
  content->setMaximumWidth(int(std::lround(st.contentMaxWidth)));
  auto *column = new QVBoxLayout(content);
  column->setContentsMargins(int(st.pagePadding.left), int(st.pagePadding.top), int(st.pagePadding.right),
                             int(st.pagePadding.bottom));
  column->setSpacing(int(st.sectionGap));
  auto *center = new QHBoxLayout;
  center->addStretch(1);
  // With stretches of 1:100:1, a 1020-pixel page offers the content about 1000 pixels. Once the
  // content reaches its maximum width, the two sides share the rest equally and keep it centred.
  center->addWidget(content, 100);
  center->addStretch(1);
  pageColumn->addLayout(center);
  pageColumn->addStretch(1);

  if (phone_) {
    auto *prompt = new QLabel(QStringLiteral("Please enter the SMS\nverification code below:"), content);
    prompt->setObjectName(QStringLiteral("verification-prompt"));
    prompt->setAlignment(Qt::AlignCenter);
    applyTextStyle(prompt, theme.text(style::TextRole::bodyLarge).withSize(st.promptSize), theme);
    column->addWidget(prompt);

    codeField_ = new QLineEdit(content);
    codeField_->setObjectName(QStringLiteral("verification-code"));
    codeField_->setPlaceholderText(QStringLiteral(" XXXXXX"));
    codeField_->setMaxLength(LoginVerificationCubit::kCodeLength);
    codeField_->setAlignment(Qt::AlignCenter);
    codeField_->setInputMethodHints(Qt::ImhDigitsOnly);
    // The pattern also accepts empty and short input, so Return still emits returnPressed with
    // three digits typed; a pattern demanding six would make the key do nothing. The upper limit
    // comes from setMaxLength. The input hint above affects just on-screen keyboards, so this is
    // what keeps letters out.
    codeField_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), codeField_));
    codeField_->setFixedWidth(int(std::lround(st.codeFieldWidth)));
    applyTextStyle(codeField_, theme.text(style::TextRole::bodyLarge).withSize(st.codeSize), theme);
    connect(codeField_, &QLineEdit::returnPressed, this, &LoginVerificationScreen::onLoginTapped);
    column->addWidget(codeField_, 0, Qt::AlignHCenter);

    loginButton_ = new MainButton(QStringLiteral("Login"), [this] { onLoginTapped(); }, GradientType::secondary, content);
    loginButton_->setObjectName(QStringLiteral("verification-login"));
    column->addWidget(loginButton_);
    spinner_ = new ProgressSpinner(content);
    spinner_->setObjectName(QStringLiteral("verification-progress"));
    column->addWidget(spinner_, 0, Qt::AlignHCenter);
  } else {
    auto *notice = new QLabel(
        QStringLiteral("We've sent you an email \nwith a magic login link.\n\nPlease click on the link\nfrom email to continue."),
        content);
    notice->setObjectName(QStringLiteral("verification-email-notice"));
    notice->setAlignment(Qt::AlignCenter);
    applyTextStyle(notice,
                   theme.text(style::TextRole::bodyLarge).withSize(st.emailNoticeSize).withWeight(st.emailNoticeWeight),
                   theme);
    column->addWidget(notice);
  }

  auto *resendRow = new QHBoxLayout;
  resendRow->setSpacing(int(st.smallGap));
  resendRow->addStretch(1);
  resendButton_ = new SecondaryButton(QStringLiteral("Resend Code"), [this] { onResendTapped(); }, content);
  resendButton_->setObjectName(QStringLiteral("verification-resend"));
  resendRow->addWidget(resendButton_);
  countdown_ = new QLabel(content);
  countdown_->setObjectName(QStringLiteral("verification-countdown"));
  applyTextStyle(countdown_, theme.text(style::TextRole::bodyMedium).withSize(st.countdownSize).withWeight(st.countdownWeight),
                 theme);
  resendRow->addWidget(countdown_);
  resendRow->addStretch(1);
  column->addLayout(resendRow);
  scroll->setWidget(page);
  page->setAutoFillBackground(false);  // setWidget turns it on; the screen background shows through
}

// Serves both the button and Return in the field. Return still works while render hides the button
// during a request, and the text goes on with no length check here, so both matters are left to
// the cubit.
void LoginVerificationScreen::onLoginTapped() {
  if (!phone_ || !codeField_) return;
  fireAndForget(cubit_->verifyCode(*phone_, codeField_->text()));
}

void LoginVerificationScreen::onResendTapped() {
  // The button is dimmed but never disabled, so the tap is tested here against the same condition
  // render uses: 12 seconds left ignores it, 0 lets it through, and so does a state without a
  // countdown, such as an error.
  const auto *sent = std::get_if<LoginVerificationCodeSent>(&cubit_->state());
  if (sent && sent->secondsLeft != 0) return;  // inactive
  if (!phone_) return;
  fireAndForget(cubit_->sendCode(*phone_, true));
}

void LoginVerificationScreen::onState() {
  const LoginVerificationState &state = cubit_->state();
  if (const auto *error = std::get_if<LoginVerificationError>(&state)) {
    // A rate limit gets a dialog that leads back to the login screen; other errors, and plain
    // notices sent as errors, appear in the snack bar.
    if (isPhoneAuthRateLimited(error->errorCode)) {
      fireAndForget(showPhoneVerificationFailedDialog(this, [] { Navigation::current().go(QStringLiteral("/login")); }));
    } else {
      SnackBar::showMessage(this, error->message);
    }
  } else if (std::holds_alternative<LoginVerificationSuccess>(state)) {
    // Focus is cleared only if it lies inside this screen, so a widget elsewhere keeps its own.
    if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) focused->clearFocus();
    Navigation::current().go(locationAfterSignIn());
  }
  // render reads the cubit's state afresh, so it shows what is current after the effects above.
  render();
}

void LoginVerificationScreen::render() {
  const LoginVerificationState &state = cubit_->state();
  const bool loading = std::holds_alternative<LoginVerificationLoading>(state);
  if (loginButton_) loginButton_->setVisible(!loading);
  if (spinner_) spinner_->setVisible(loading);
  const auto *sent = std::get_if<LoginVerificationCodeSent>(&state);
  const bool active = !(sent && sent->secondsLeft != 0);
  // The installed effect doubles as the record of being dimmed, so countdown ticks from 59 to 1
  // reuse one effect instead of creating one per second.
  auto *effect = qobject_cast<QGraphicsOpacityEffect *>(resendButton_->graphicsEffect());
  if (!active && !effect) {
    effect = new QGraphicsOpacityEffect(resendButton_);
    effect->setOpacity(style::kSignInScreen.inactiveAlpha);
    resendButton_->setGraphicsEffect(effect);
  } else if (active && effect) {
    // Qt deletes the old effect when it is replaced, so it needs no delete here.
    resendButton_->setGraphicsEffect(nullptr);
  }
  resendButton_->setCursor(active ? Qt::PointingHandCursor : Qt::ArrowCursor);
  const bool counting = sent && sent->secondsLeft > 0;
  countdown_->setVisible(counting);
  // The fixed minutes part holds because the countdown starts at 59 or less: 42 reads "00:42". A
  // period of 60 seconds or more would need real minutes.
  if (counting) countdown_->setText(QStringLiteral("00:") + LoginVerificationCubit::twoDigits(sent->secondsLeft));
}

}  // namespace tarvolo
