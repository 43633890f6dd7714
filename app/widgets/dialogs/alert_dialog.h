#pragma once

#include <QDialog>
#include <QString>

class QPushButton;

namespace tarvolo {

// A modal alert in the theme's dialog look: a title, a text and one text
// button that closes it. It opens without blocking (QDialog::open) and
// deletes itself once closed; a click outside does not close it.
class AlertDialog : public QDialog {
  Q_OBJECT
 public:
  AlertDialog(const QString &title, const QString &text, const QString &buttonLabel, QWidget *parent);

  QPushButton *button() const { return button_; }

 private:
  QPushButton *button_ = nullptr;
};

}  // namespace tarvolo
