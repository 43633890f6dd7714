/*
 * Builds the sign-in page, collects phone input in entry_ and starts phone or Google sign-in on
 * cubit_. Field signals update entry_; restored and detected values go the other way, from entry_
 * into the field through setValue. State changes come back through onState, which does the
 * one-time reactions (navigation, dialog, field update) and then calls render to set visibility
 * from the current state and the stored last method. build has to run before restoring, state
 * handling and rendering, since these use the widgets it creates.
 */
#include "features/auth/login/screens/login_screen.h"

#include "config/api_config.h"
#include "navigation/navigation.h"
#include "features/auth/auth_styles.h"
#include "widgets/loaders/loader_styles.h"
#include "themes/tarvolo_style.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "features/auth/login/blocs/login_cubit.h"
#include "features/auth/login/models/login_verification_screen_arguments.h"
#include "features/auth/login/services/login_service.h"
#include "features/auth/login/widgets/phone_number_field.h"
#include "features/auth/login/widgets/phone_verification_failed_dialog.h"
#include "features/auth/shared/sign_in_steps.h"
#include "platform/platform_registry.h"
#include "platform/url_opener.h"
#include "platform/window_manager.h"
#include "services/auth/auth_service.h"
#include "utils/async/async.h"
#include "utils/diagnostics/stack_trace.h"
#include "environment/environment.h"
#include "widgets/buttons/main_button.h"
#include "widgets/images/rounded_picture.h"
#include "widgets/loaders/progress_spinner.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <stdexcept>

namespace tarvolo {

namespace {

constexpr char kLoginIconPath[] = ":/assets/app_icon/1024.png";

// The app icon cut to a circle.
QPixmap loginRoundIcon(double side, qreal ratio) {
  // Drawn in device pixels and then tagged with the ratio, which keeps it sharp on a scaled
  // display: side 100 at ratio 1.5 gives 150 px with a corner radius of 75, shown at 100 again.
  const int px = int(std::lround(side * ratio));
  QPixmap out = roundedPicture(QPixmap(QString::fromLatin1(kLoginIconPath)), QSize(px, px), px / 2.0);
  out.setDevicePixelRatio(ratio);
  return out;
}

// Google's "G", drawn in one colour.
QPixmap loginGoogleGlyph(double side, QColor color, qreal ratio) {
  const int px = int(std::lround(side * ratio));
  QPixmap out(px, px);
  out.fill(Qt::transparent);
  QPainter p(&out);
  p.setRenderHint(QPainter::Antialiasing, true);
  const double stroke = px * 0.18;
  // A pen is centred on its path, so the ring is inset by half the stroke to keep its outer edge
  // inside the pixmap. At px 100 the stroke is 18 and the ring runs from 9 to 91.
  const QRectF ring(stroke / 2, stroke / 2, px - stroke, px - stroke);
  p.setPen(QPen(color, stroke, Qt::SolidLine, Qt::FlatCap));
  // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock: the arc
  // goes from 45 to 315 degrees and leaves a 90-degree gap.
  p.drawArc(ring, 45 * 16, 270 * 16);  // open on the right, above the bar
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  // The bar runs from the centre to the right edge: at px 100 it covers x 50 to 100 and y 41 to
  // 59.
  p.drawRect(QRectF(px / 2.0, px / 2.0 - stroke / 2, px / 2.0, stroke));
  p.end();
  out.setDevicePixelRatio(ratio);
  return out;
}

QLabel *loginText(const QString &text, const style::TextStyle &st, const AppTheme &theme, QWidget *parent,
                  const char *name = nullptr) {
  auto *label = new QLabel(text, parent);
  if (name) label->setObjectName(QString::fromLatin1(name));
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  label->setTextFormat(Qt::PlainText);
  applyTextStyle(label, st, theme);
  return label;
}

// The error box: a faint red fill with a red border around the message.
class LoginErrorBox : public QLabel {
 public:
  explicit LoginErrorBox(QWidget *parent) : QLabel(parent) {}

 protected:
  // Fill and border come first and QLabel's own painting last, so the message lies on top. The
  // colour is resolved at each paint, so the box uses the theme then in force.
  void paintEvent(QPaintEvent *event) override {
    const auto &st = style::kSignInScreen;
    const style::Argb red = resolveColor(st.errorColor, themeOf(this));
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The half-pixel inset puts a one-pixel border on pixel centres and keeps it inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(red.withAlpha(st.errorBorderAlpha).toQColor(), style::metrics::hairlineWidth));
    p.setBrush(red.withAlpha(st.errorFillAlpha).toQColor());
    p.drawRoundedRect(box, st.errorRadius, st.errorRadius);
    p.end();
    QLabel::paintEvent(event);
  }
};

// The widget owns the effect and deletes any earlier one, so a second call replaces the opacity
// instead of stacking it.
void loginDim(QWidget *w, double alpha) {
  auto *effect = new QGraphicsOpacityEffect(w);
  effect->setOpacity(alpha);
  w->setGraphicsEffect(effect);
}

}  // namespace

LoginScreen::LoginScreen(QWidget *parent) : LoginScreen(nullptr, parent) {}

LoginScreen::LoginScreen(std::unique_ptr<LoginCubit> cubit, QWidget *parent)
    : ScreenBackground(parent), cubit_(std::move(cubit)) {
  setObjectName(QStringLiteral("login-screen"));
  setUpWindow();
  // A null cubit, as the other constructor passes, is replaced here, before connect needs it as
  // the sender.
  if (!cubit_) cubit_ = std::make_unique<LoginCubit>();
  build();
  // Connected after build, because onState and render use the widgets without null checks.
  connect(cubit_.get(), &CubitBase::stateChanged, this, &LoginScreen::onState);

  auto &env = Environment::instance();
  // The screen can do without these steps: a std::exception from one of them skips the rest of the
  // block and is logged, and render still runs.
  try {
    env.trackScreenOpen(QStringLiteral("Login"));
    restoreStoredPhone();
    auto &prefs = env.prefs();
    // An absent value and a stored false both differ from an optional holding true, so either
    // leads to a write; a stored true does not.
    if (prefs.getBool(QStringLiteral("onboarding_shown")) != std::optional<bool>(true))
      prefs.setBool(QStringLiteral("onboarding_shown"), true);
  } catch (const std::exception &e) {
    env.logger().error(QStringLiteral("Login screen set-up failed: "), QString::fromUtf8(e.what()));
  }
  // Sets the first visibility without waiting for a state change; for one, it hides the Google
  // progress row, which build leaves visible.
  render();
}

LoginScreen::~LoginScreen() {
  // Runs while cubit_ and the child widgets still exist, as both are destroyed only after this
  // body.
  if (cubit_) cubit_->closeNow();
}

void LoginScreen::setUpWindow() {
  // The coroutine captures nothing of the screen, so it does not depend on the screen outliving
  // it.
  fireAndForget([]() -> QCoro::Task<> {
    co_await applyLoginWindowEffect();
    auto manager = platform::PlatformRegistry::instance().get<platform::WindowManager>();
    if (!manager) co_return;
    manager->waitUntilReadyToShow([manager] {
      // The size is set before centring, so the position fits the final size, and show comes last
      // so the window does not appear and then jump.
      manager->setSize(QSize(700, 760));
      manager->center();
      manager->setTitle(AppConfig::appName());
      manager->show();
    });
  });
}

// Works in two steps: the country at once, the number on a later pass of the event loop. A missing
// preference reads as an empty string and skips its step.
void LoginScreen::restoreStoredPhone() {
  auto &prefs = Environment::instance().prefs();
  const QString storedCountry = prefs.getString(QStringLiteral("phone_country_code")).value_or(QString());
  const QString storedPhone = prefs.getString(QStringLiteral("phone")).value_or(QString());
  if (!storedCountry.isEmpty()) {
    entry_.restoreCountry(storedCountry);
    if (phoneField_) phoneField_->setValue(entry_.value);
  }
  if (storedPhone.isEmpty()) return;
  // After the first frame, as the field exists by then.
  QTimer::singleShot(0, this, [this, storedPhone, storedCountry] {
    // Without a stored country the selected one is read only now, so a country detected in the
    // meantime counts.
    const QString region = storedCountry.isEmpty() ? entry_.selectedCountry : storedCountry;
    try {
      const std::optional<ParsedPhoneNumber> parsed = parsePhoneNumber(storedPhone, region);
      // Thrown so that an unreadable number takes the same path as other failures: captured, then
      // reset to the country alone.
      if (!parsed) throw std::invalid_argument("the stored phone number cannot be read");
      // The number's own region wins over the stored one: a German +49 number stored beside US is
      // restored as DE.
      entry_.restoreNumber(parsed->countryCode.isEmpty() ? storedCountry : parsed->countryCode, parsed->dialCode,
                           parsed->e164);
    } catch (...) {
      Environment::instance().captureException(std::current_exception(), currentStackTrace());
      entry_.restoreFailed();
    }
    // Reached after success and failure alike, so the field shows whatever entry_ ended up with.
    phoneField_->setValue(entry_.value);
  });
}

// A missing or unreadable preference gives an empty string, which matches neither method in
// render, so no hint is shown.
QString LoginScreen::lastLoginMethod() const {
  try {
    return Environment::instance().prefs().getString(QStringLiteral("last_login_method")).value_or(QString());
  } catch (...) {
    return QString();
  }
}

// Creates the widgets once, from top to bottom. Their Qt parents own them, so the raw pointer
// members are never deleted here.
void LoginScreen::build() {
  const auto &st = style::kSignInScreen;
  const AppTheme &theme = themeOf(this);
  auto *root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("login-scroll"));
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->viewport()->setAutoFillBackground(false);
  root->addWidget(scroll_);

  // Made without a parent; scroll_ takes ownership in setWidget at the end.
  auto *page = new QWidget;
  page->setAutoFillBackground(false);
  auto *pageLayout = new QHBoxLayout(page);
  pageLayout->setContentsMargins(int(st.pagePadding.left), int(st.pagePadding.top), int(st.pagePadding.right),
                                 int(st.pagePadding.bottom));
  auto *content = new QWidget(page);
  content->setMaximumWidth(int(std::lround(st.contentMaxWidth)));
  pageLayout->addStretch(1);
  // A stretch of 100 against 1 on each side gives the content nearly all the width: 1020 px split
  // into 10, 1000 and 10 if its maximum allows. Past the maximum the outer stretches share the
  // rest, which centres it.
  pageLayout->addWidget(content, 100);
  pageLayout->addStretch(1);
  auto *column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // Together with the stretch at the end, this centres the column vertically when the page is
  // taller than its content.
  column->addStretch(1);

  // 1. Header.
  auto *icon = new QLabel(content);
  icon->setObjectName(QStringLiteral("login-icon"));
  icon->setPixmap(loginRoundIcon(st.iconSize, devicePixelRatioF()));
  icon->setAlignment(Qt::AlignCenter);
  column->addWidget(icon);
  column->addSpacing(int(st.iconToTitle));
  column->addWidget(loginText(AppConfig::appName(),
                              theme.text(style::TextRole::headlineLarge).withSize(st.titleSize).withWeight(st.titleWeight),
                              theme, content, "login-title"));
  column->addSpacing(int(st.titleToTagline));
  column->addWidget(loginText(QStringLiteral("Login to understand your portfolio\nand make better investment decisions"),
                              theme.text(st.taglineRole), theme, content, "login-tagline"));
  column->addSpacing(int(st.taglineToPitch));
  QLabel *pitch = loginText(QStringLiteral("One click login. No registration forms."), theme.text(style::TextRole::bodyMedium),
                            theme, content, "login-pitch");
  loginDim(pitch, st.pitchAlpha);
  column->addWidget(pitch);
  column->addSpacing(int(st.sectionGap));

  // 2. The error box.
  const style::Argb red = resolveColor(st.errorColor, theme);
  auto *errorBox = new LoginErrorBox(content);
  error_ = errorBox;
  error_->setObjectName(QStringLiteral("login-error"));
  error_->setAlignment(Qt::AlignCenter);
  error_->setWordWrap(true);
  error_->setTextFormat(Qt::PlainText);
  applyTextStyle(error_, theme.text(style::TextRole::bodyMedium).withColor(red), theme);
  error_->setContentsMargins(int(st.errorPadding.left), int(st.errorPadding.top), int(st.errorPadding.right),
                             int(st.errorPadding.bottom));
  error_->hide();
  column->addWidget(error_);
  column->addSpacing(int(st.smallGap));

  // 3. The phone field.
  phoneField_ = new PhoneNumberField(content);
  // Set before the connections below, so a signal raised by this call cannot write back into
  // entry_. When the constructor runs build, entry_ still holds its defaults, as restoring comes
  // later.
  phoneField_->setValue(entry_.value);
  connect(phoneField_, &PhoneNumberField::changed, this, [this](const PhoneFieldReport &report) { entry_.onChanged(report); });
  connect(phoneField_, &PhoneNumberField::verdict, this, [this](bool valid) { entry_.onVerdict(valid); });
  connect(phoneField_->input(), &QLineEdit::returnPressed, this, &LoginScreen::onPhoneLoginTapped);
  column->addWidget(phoneField_);
  column->addSpacing(int(st.smallGap));

  // 4. Phone sign-in.
  phoneButton_ = new MainButton(QStringLiteral("Login with phone number"), [this] { onPhoneLoginTapped(); },
                                GradientType::secondary, content);
  phoneButton_->setObjectName(QStringLiteral("login-phone-button"));
  column->addWidget(phoneButton_);
  // While the code request runs: the button dimmed, a spinner below it.
  phoneProgress_ = new QWidget(content);
  phoneProgress_->setObjectName(QStringLiteral("login-phone-progress"));
  auto *phoneProgressRow = new QHBoxLayout(phoneProgress_);
  phoneProgressRow->setContentsMargins(0, int(st.smallGap), 0, 0);
  phoneProgressRow->addStretch(1);
  phoneProgressRow->addWidget(new ProgressSpinner(style::kSmallSpinner, phoneProgress_));
  phoneProgressRow->addWidget(loginText(QStringLiteral("Sending code..."), theme.text(style::TextRole::bodyMedium), theme,
                                        phoneProgress_));
  phoneProgressRow->addStretch(1);
  phoneProgress_->hide();
  column->addWidget(phoneProgress_);
  column->addSpacing(int(st.smallGap));
  const style::TextStyle hint = theme.text(st.hintRole);
  lastPhone_ = loginText(QStringLiteral("Last time you logged in with phone number."), hint, theme, content, "login-last-phone");
  loginDim(lastPhone_, st.hintAlpha);
  column->addWidget(lastPhone_);
  column->addSpacing(int(st.smallGap));

  // 6. "- OR -".
  QLabel *orLine = loginText(QStringLiteral("- OR -"), hint, theme, content, "login-or");
  loginDim(orLine, st.hintAlpha);
  column->addWidget(orLine);
  column->addSpacing(int(st.smallGap));

  // 7. Google.
  googleButton_ = new QPushButton(QStringLiteral("Login with Google"), content);
  googleButton_->setObjectName(QStringLiteral("login-google-button"));
  googleButton_->setFixedHeight(int(std::lround(st.googleButtonHeight)));
  googleButton_->setIcon(QIcon(loginGoogleGlyph(st.googleIconSize, st.googleIcon.toQColor(), devicePixelRatioF())));
  googleButton_->setIconSize(QSize(int(st.googleIconSize), int(st.googleIconSize)));
  googleButton_->setCursor(Qt::PointingHandCursor);
  setButtonVariant(googleButton_, ButtonVariant::filled);
  // A slot cannot await, so the sign-in runs detached and its outcome arrives through
  // stateChanged.
  connect(googleButton_, &QPushButton::clicked, this, [this] { fireAndForget(cubit_->loginWithGoogle()); });
  column->addWidget(googleButton_);

  googleProgress_ = new QWidget(content);
  googleProgress_->setObjectName(QStringLiteral("login-google-progress"));
  auto *progressRow = new QHBoxLayout(googleProgress_);
  progressRow->setContentsMargins(0, 0, 0, 0);
  progressRow->addStretch(1);
  progressRow->addWidget(new ProgressSpinner(style::kSmallSpinner, googleProgress_));
  progressRow->addWidget(loginText(QStringLiteral("Logging in with Google..."), theme.text(style::TextRole::bodyMedium),
                                   theme, googleProgress_));
  auto *cancel = new QPushButton(QStringLiteral("Cancel"), googleProgress_);
  cancel->setObjectName(QStringLiteral("login-google-cancel"));
  setButtonVariant(cancel, ButtonVariant::text);
  connect(cancel, &QPushButton::clicked, this, [this] { cubit_->cancelGoogleSignIn(); });
  progressRow->addWidget(cancel);
  progressRow->addStretch(1);
  // As high as the Google button it replaces, so the swap in render does not move what lies below.
  googleProgress_->setFixedHeight(int(std::lround(st.googleButtonHeight)));
  column->addWidget(googleProgress_);
  column->addSpacing(int(st.smallGap));
  lastGoogle_ = loginText(QStringLiteral("Last time you logged in with Google."), hint, theme, content, "login-last-google");
  loginDim(lastGoogle_, st.hintAlpha);
  column->addWidget(lastGoogle_);

  // 8. Privacy policy.
  column->addSpacing(int(st.privacyGap));
  auto *privacy = new QPushButton(QStringLiteral("Privacy Policy"), content);
  privacy->setObjectName(QStringLiteral("login-privacy"));
  setButtonVariant(privacy, ButtonVariant::text);
  connect(privacy, &QPushButton::clicked, this, &LoginScreen::openPrivacyPolicy);
  column->addWidget(privacy, 0, Qt::AlignHCenter);
  column->addStretch(1);
  scroll_->setWidget(page);
  page->setAutoFillBackground(false);  // setWidget turns it on; the screen background shows through
}

void LoginScreen::onPhoneLoginTapped() {
  // A missing or empty number ends the tap here, before any request starts.
  const std::optional<QString> number = entry_.numberToSend();
  if (!number) return;
  fireAndForget(cubit_->loginWithPhone(*number, entry_.selectedCountry));
}

void LoginScreen::openPrivacyPolicy() {
  const QString address = AppConfig::webBase() + QStringLiteral("/privacy-policy");
  auto opener = platform::PlatformRegistry::instance().get<platform::UrlOpener>();
  if (!opener || !opener->open(QUrl(address)))
    throw std::runtime_error(("Could not launch " + address).toStdString());
}

void LoginScreen::onState() {
  const LoginState &state = cubit_->state();
  if (const auto *detected = std::get_if<LoginCountryDetected>(&state)) {
    entry_.onCountryDetected(detected->countryCode);
    // entry_ does not notify the field, so a change made on this side has to be handed over.
    phoneField_->setValue(entry_.value);
  } else if (std::holds_alternative<LoginAuthenticated>(state)) {
    Navigation::current().go(locationAfterSignIn());
  } else if (const auto *validated = std::get_if<LoginPhoneNumberValidated>(&state)) {
    // Copied out of the state, because the cubit may hold another state by the time the push is
    // awaited.
    const LoginVerificationScreenArguments next{validated->phoneNumber, validated->codeSentAt};
    fireAndForget([next]() -> QCoro::Task<> {
      // Arguments built before the await: GCC 12 destroys temporaries of an await's operands twice.
      const QString location = QStringLiteral("/login-verification");
      const QVariant arguments = QVariant::fromValue(next);
      co_await Navigation::current().push(location, arguments);
    });
  } else if (const auto *error = std::get_if<LoginError>(&state); error && isPhoneAuthRateLimited(error->errorCode)) {
    // The dialog comes on top of the error box, which render shows for any LoginError.
    fireAndForget(showPhoneVerificationFailedDialog(this));
  } else if (error && error->errorCode == QLatin1String(LoginService::kNetworkFailedCode)) {
    // The request never got an answer: the error box names the network, and
    // no note under the field blames the number.
    phoneField_->hideError();
  }
  // Runs after the branches for states with no reaction of their own too, such as LoginLoading.
  render();
}

void LoginScreen::render() {
  const LoginState &state = cubit_->state();
  const auto *error = std::get_if<LoginError>(&state);
  // Any state other than LoginError hides the box, so an old message goes as soon as the next step
  // starts.
  error_->setVisible(error != nullptr);
  if (error) error_->setText(error->message);
  const auto *loading = std::get_if<LoginLoading>(&state);
  const bool googleRunning = loading && loading->method == QLatin1String("google");
  const bool phoneRunning = loading && loading->method == QLatin1String("phone");
  googleButton_->setVisible(!googleRunning);
  googleProgress_->setVisible(googleRunning);
  phoneProgress_->setVisible(phoneRunning);
  // Dimmed while a sign-in runs; a tap or Enter meanwhile starts nothing
  // (the holder runs one sign-in at a time).
  if (bool(loading) != (phoneButton_->graphicsEffect() != nullptr)) {
    // Reached only when the dimming and the state disagree, so repeated renders during one sign-in
    // do not build a new effect each time. The presence of an effect is itself the record that the
    // button is dimmed.
    if (loading) {
      loginDim(phoneButton_, style::kSignInScreen.busyAlpha);
    } else {
      phoneButton_->setGraphicsEffect(nullptr);
    }
  }
  // Read again at each render, so the hints follow a change of the stored method; a value other
  // than "phone" or "google" hides both.
  const QString last = lastLoginMethod();
  lastPhone_->setVisible(last == QLatin1String("phone"));
  lastGoogle_->setVisible(last == QLatin1String("google"));
}

}  // namespace tarvolo
