#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class QDialog;
class QWidget;

namespace tarvolo {

// A question with two answers: the dialog's title, text and buttons. The
// confirming button may be drawn as destructive (red text).
struct ConfirmDialogContent {
  QString objectName;    // the dialog's element key
  QString title;
  QString text;
  QString cancelLabel;   // answers false
  QString confirmLabel;  // answers true
  bool destructive = false;
  bool confirmFirst = false;  // "Yes" before "No"
  double buttonGap = -1;      // space between the buttons; < 0: the dialog theme's
  // The confirming button leaves the dialog open (the caller closes it).
  bool keepOpenOnConfirm = false;
  // The cancelling button is the default (focused, pressed by Return): for
  // questions whose confirmation cannot be taken back.
  bool cancelIsDefault = false;
};

// The dialog, a layer inside the window of `parent` themed like it, not yet
// shown. Its buttons are "dialog-cancel" and "dialog-confirm"; the default
// one (confirm unless `cancelIsDefault`) has the focus.
QDialog *makeConfirmDialog(QWidget *parent, const ConfirmDialogContent &question);

// Completes with the dialog's result when it finishes, or with
// QDialog::Rejected when it is destroyed first.
QCoro::Task<int> awaitDialogResult(QDialog *dialog);

// Shows the dialog and completes with true when "confirm" was chosen (or,
// with keepOpenOnConfirm, pressed), false when it was cancelled or closed.
QCoro::Task<bool> showConfirmDialog(QWidget *parent, ConfirmDialogContent question);

}  // namespace tarvolo
