/*
 * Tells the user that phone verification failed and lets a caller wait for the answer. The
 * coroutine at the end builds the dialog, opens it, waits for it to close and runs the caller's
 * function if it was accepted. The card paints the screen background behind the text, and its
 * height follows from how the text wraps.
 */
#include "features/auth/login/widgets/phone_verification_failed_dialog.h"

#include "features/auth/auth_styles.h"
#include "themes/apply_theme.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "widgets/backgrounds/screen_background.h"
#include "widgets/buttons/main_button.h"
#include "widgets/dialogs/confirm_dialog.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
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
    // A line one pixel wide is centred on its path, so the half-pixel inset makes it cover 0 to 1
    // instead of lying half outside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    path.addRoundedRect(box, st.dialogRadius, st.dialogRadius);
    // The clip has to end before the border is drawn, or it would cut off the outer half of the
    // line.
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
    : DialogLayer(context, true, new FailedDialogCard(nullptr)) {
  const auto &st = style::kSignInScreen;
  setObjectName(QStringLiteral("phone-verification-failed-dialog"));
  card()->setObjectName(QStringLiteral("phone-verification-failed-card"));
  const AppTheme &theme = themeOf(context);
  QVBoxLayout *column = cardLayout();
  column->setContentsMargins(int(st.dialogPadding.left), int(st.dialogPadding.top), int(st.dialogPadding.right),
                             int(st.dialogPadding.bottom));
  column->setSpacing(int(st.sectionGap));
  auto *title = new QLabel(QString::fromLatin1(kTitle), card());
  title->setObjectName(QStringLiteral("dialog-title"));
  title->setAlignment(Qt::AlignCenter);
  applyTextStyle(title, theme.text(style::TextRole::titleLarge).withSize(st.dialogTitleSize).withWeight(st.dialogTitleWeight),
                 theme);
  column->addWidget(title);
  auto *text = new QLabel(QString::fromUtf8(kText), card());
  text->setObjectName(QStringLiteral("dialog-text"));
  text->setAlignment(Qt::AlignCenter);
  text->setWordWrap(true);
  applyTextStyle(text, theme.text(style::TextRole::bodyMedium), theme);
  column->addWidget(text);
  // acknowledged_ is set before accept, so a handler of the accepted signal already reads it as
  // true.
  ok_ = new MainButton(QStringLiteral("OK"), [this] {
    acknowledged_ = true;
    accept();
  }, GradientType::secondary, card());
  ok_->setObjectName(QStringLiteral("dialog-ok"));
  column->addWidget(ok_);
}

// The width is settled first because the text wraps to it: in a narrow window the text takes more
// lines and the card grows, up to the height of the area.
QRect PhoneVerificationFailedDialog::cardGeometry(const QRect &area) const {
  const int width = std::min(area.width(), int(std::lround(style::kSignInScreen.dialogWidth)));
  const int height = std::min(area.height(), cardLayout()->totalHeightForWidth(width));
  return QRect(area.center().x() - width / 2, area.center().y() - height / 2, width, height);
}

void PhoneVerificationFailedDialog::showEvent(QShowEvent *event) {
  DialogLayer::showEvent(event);
  ok_->setFocus();
}

QCoro::Task<> showPhoneVerificationFailedDialog(QWidget *context, std::function<void()> onAcknowledge) {
  QPointer<PhoneVerificationFailedDialog> dialog = new PhoneVerificationFailedDialog(context);
  dialog->open();
  bool acknowledged = false;
  // The flag lives in the coroutine's frame, so the reference holds through the wait, and the
  // outcome can be read afterwards without touching a dialog that may be deleted by then.
  QObject::connect(dialog.data(), &QDialog::accepted, dialog.data(), [&acknowledged] { acknowledged = true; });
  co_await awaitDialogResult(dialog.data());
  if (acknowledged && onAcknowledge) onAcknowledge();
}

}  // namespace tarvolo
