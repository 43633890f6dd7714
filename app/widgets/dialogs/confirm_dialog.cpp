/*
 * Builds a two-button question as a DialogLayer and lets a coroutine wait for the answer.
 * showConfirmDialog() makes the dialog, opens it without blocking and suspends in
 * awaitDialogResult() until the dialog finishes or is destroyed. The dialog deletes itself on
 * closing, so the code after the wait uses only the result.
 */
#include "widgets/dialogs/confirm_dialog.h"

#include "style/palette.h"
#include "themes/apply_theme.h"
#include "themes/tarvolo_style.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "widgets/dialogs/dialog_layer.h"

#include <QCoro/QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace tarvolo {

QDialog *makeConfirmDialog(QWidget *parent, const ConfirmDialogContent &question) {
  const AppTheme &theme = themeOf(parent);
  auto *dialog = new DialogLayer(parent);
  dialog->setObjectName(question.objectName);
  dialog->setWindowTitle(question.title);
  QWidget *card = dialog->card();
  QVBoxLayout *layout = dialog->cardLayout();

  auto *title = new QLabel(question.title, card);
  title->setObjectName(QStringLiteral("dialog-title"));
  applyTextStyle(title, theme.dialog.title, theme);
  layout->addWidget(title);
  auto *text = new QLabel(question.text, card);
  text->setObjectName(QStringLiteral("dialog-text"));
  text->setWordWrap(true);
  text->setTextFormat(Qt::PlainText);
  applyTextStyle(text, theme.dialog.content, theme);
  layout->addWidget(text);

  auto *buttons = new QHBoxLayout;
  // 0 is a real gap; only a negative value leaves the layout's own spacing in place.
  if (question.buttonGap >= 0) buttons->setSpacing(int(std::lround(question.buttonGap)));
  buttons->addStretch(1);
  auto *cancel = new DialogTextButton(question.cancelLabel, std::nullopt, card);
  cancel->setObjectName(QStringLiteral("dialog-cancel"));
  auto *confirm = new DialogTextButton(
      question.confirmLabel, question.destructive ? std::optional<style::Argb>(style::palette::kDanger) : std::nullopt, card);
  confirm->setObjectName(QStringLiteral("dialog-confirm"));
  if (question.confirmFirst) {
    buttons->addWidget(confirm);
    buttons->addWidget(cancel);
  } else {
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
  }
  layout->addLayout(buttons);
  QObject::connect(cancel, &QAbstractButton::clicked, dialog, &QDialog::reject);
  // With keepOpenOnConfirm the click is not tied to accept(), so the caller has to connect to
  // "dialog-confirm" and close the dialog itself; until then a waiting coroutine stays suspended.
  if (!question.keepOpenOnConfirm) QObject::connect(confirm, &QAbstractButton::clicked, dialog, &QDialog::accept);
  QAbstractButton *preferred = question.cancelIsDefault ? static_cast<QAbstractButton *>(cancel) : confirm;
  dialog->setDefaultButton(preferred);
  // Set before the dialog is shown; DialogLayer::takeFocus() finds this choice and keeps it.
  preferred->setFocus();
  return dialog;
}

QCoro::Task<int> awaitDialogResult(QDialog *dialog) {
  auto promise = std::make_shared<QPromise<int>>();
  promise->start();
  QFuture<int> done = promise->future();
  // Both signals below lead here, and the promise is shared because either handler may outlive the
  // other. A closed dialog emits finished and later destroyed, so the check keeps the first result
  // and drops the second.
  auto settle = [promise](int result) {
    if (promise->future().isFinished()) return;
    promise->addResult(result);
    promise->finish();
  };
  QObject::connect(dialog, &QDialog::finished, dialog, settle);
  QObject::connect(dialog, &QObject::destroyed, [settle] { settle(QDialog::Rejected); });
  co_return co_await done;
}

QCoro::Task<bool> showConfirmDialog(QWidget *parent, ConfirmDialogContent question) {
  QDialog *dialog = makeConfirmDialog(parent, question);
  // open() returns at once, and the signals are connected before control goes back to the event
  // loop, so an answer from the user cannot be missed.
  dialog->open();
  const int result = co_await awaitDialogResult(dialog);
  co_return result == QDialog::Accepted;
}

}  // namespace tarvolo
