#include "features/auth/login/widgets/phone_verification_failed_dialog.h"

#include "core/style/account_styles.h"
#include "core/themes/apply_theme.h"
#include "core/themes/theme_context.h"
#include "core/themes/theme_painter.h"
#include "widgets/backgrounds/screen_background.h"
#include "widgets/buttons/main_button.h"
#include "widgets/dialogs/confirm_dialog.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

namespace tarvolo {

namespace {

// The card: the screen background clipped to a rounded box with a hairline border.
class FailedDialogCard : public QWidget {
 public:
  explicit FailedDialogCard(QWidget *parent) : QWidget(parent) {}

 protected:
  void paintEvent(QPaintEvent *) override {
    const auto &st = style::kSignInScreen;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath path;
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    path.addRoundedRect(box, st.dialogRadius, st.dialogRadius);
    p.save();
    p.setClipPath(path);
    ScreenBackground::paint(p, QRectF(rect()), this);
    p.restore();
    p.setPen(QPen(resolveColor(st.dialogBorder, themeOf(this)).toQColor(), style::metrics::hairlineWidth));
    p.drawPath(path);
  }
};

}  // namespace

PhoneVerificationFailedDialog::PhoneVerificationFailedDialog(QWidget *context)
    : QDialog(context ? context->window() : nullptr) {
  const auto &st = style::kSignInScreen;
  setObjectName(QStringLiteral("phone-verification-failed-dialog"));
  // Drawn inside the window over its content, as a layer of its own: no
  // window manager or compositor is needed for the dimmed page around the card.
  setWindowFlags(Qt::Widget);
  setAttribute(Qt::WA_DeleteOnClose);
  if (parentWidget()) parentWidget()->installEventFilter(this);
  const AppTheme &theme = themeOf(context);
  applyTheme(*this, theme);

  auto *outer = new QVBoxLayout(this);
  outer->setAlignment(Qt::AlignCenter);
  card_ = new FailedDialogCard(this);
  card_->setObjectName(QStringLiteral("phone-verification-failed-card"));
  card_->setFixedWidth(int(std::lround(st.dialogWidth)));
  outer->addWidget(card_, 0, Qt::AlignCenter);

  auto *column = new QVBoxLayout(card_);
  column->setContentsMargins(int(st.dialogPadding.left), int(st.dialogPadding.top), int(st.dialogPadding.right),
                             int(st.dialogPadding.bottom));
  column->setSpacing(int(st.sectionGap));
  auto *title = new QLabel(QString::fromLatin1(kTitle), card_);
  title->setObjectName(QStringLiteral("dialog-title"));
  title->setAlignment(Qt::AlignCenter);
  applyTextStyle(title, theme.text(style::TextRole::titleLarge).withSize(st.dialogTitleSize).withWeight(st.dialogTitleWeight),
                 theme);
  column->addWidget(title);
  auto *text = new QLabel(QString::fromUtf8(kText), card_);
  text->setObjectName(QStringLiteral("dialog-text"));
  text->setAlignment(Qt::AlignCenter);
  text->setWordWrap(true);
  applyTextStyle(text, theme.text(style::TextRole::bodyMedium), theme);
  column->addWidget(text);
  ok_ = new MainButton(QStringLiteral("OK"), [this] {
    acknowledged_ = true;
    accept();
  }, GradientType::secondary, card_);
  ok_->setObjectName(QStringLiteral("dialog-ok"));
  column->addWidget(ok_);
}

void PhoneVerificationFailedDialog::showEvent(QShowEvent *event) {
  if (QWidget *window = parentWidget()) setGeometry(window->rect());
  // The wrapped text decides the card's height at its width.
  card_->setFixedHeight(card_->layout()->totalHeightForWidth(card_->width()));
  raise();
  QDialog::showEvent(event);
  ok_->setFocus();
}

bool PhoneVerificationFailedDialog::eventFilter(QObject *watched, QEvent *event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  return QDialog::eventFilter(watched, event);
}

void PhoneVerificationFailedDialog::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.fillRect(rect(), style::kSignInScreen.scrim.toQColor());
}

void PhoneVerificationFailedDialog::mousePressEvent(QMouseEvent *event) {
  if (!card_->geometry().contains(event->position().toPoint())) {
    reject();
    return;
  }
  QDialog::mousePressEvent(event);
}

QCoro::Task<> showPhoneVerificationFailedDialog(QWidget *context, std::function<void()> onAcknowledge) {
  QPointer<PhoneVerificationFailedDialog> dialog = new PhoneVerificationFailedDialog(context);
  dialog->open();
  bool acknowledged = false;
  QObject::connect(dialog.data(), &QDialog::accepted, dialog.data(), [&acknowledged] { acknowledged = true; });
  co_await awaitDialogResult(dialog.data());
  if (acknowledged && onAcknowledge) onAcknowledge();
}

const char *const LegalText::kText =
    "None of this is meant to be construed as investment advice, and is for entertainment purposes only and does not "
    "constitute financial, accounting, or legal advice. We are not a certified financial planner/advisor nor a "
    "certified financial analyst nor an economist nor a CPA nor an accountant nor a lawyer. We are not a finance "
    "professional through formal education. We will not and cannot be held liable for any actions you take as a "
    "result of anything you read here. Conduct your own due diligence, or consult a licensed financial advisor or "
    "broker before making any and all investment decisions.";

LegalText::LegalText(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("legal-text"));
  const AppTheme &theme = themeOf(parent);
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(style::metrics::space6));
  auto *title = new QLabel(QString::fromLatin1(kTitle), this);
  applyTextStyle(title, theme.text(style::TextRole::titleSmall), theme);
  column->addWidget(title);
  auto *text = new QLabel(QString::fromLatin1(kText), this);
  text->setWordWrap(true);
  applyTextStyle(text, theme.text(style::TextRole::bodySmall), theme);
  auto *dim = new QGraphicsOpacityEffect(text);
  dim->setOpacity(0.5);
  text->setGraphicsEffect(dim);
  column->addWidget(text);
}

}  // namespace tarvolo
