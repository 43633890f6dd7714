#pragma once

#include "style/widget_styles.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QTimer;

namespace tarvolo {

// An optional action at the end of a snack bar ("Undo", "Retry").
struct SnackBarAction {
  QString label;
  std::function<void()> onPressed;
};

// A floating message over the bottom of a page: a flat surface with the
// hairline border and rounded corners of the theme's snack bar theme, the
// message in on primary and an optional action in primary. It sits `margin`
// above the page's bottom edge, centred, follows the page's size and goes
// after its duration, when its action is pressed or on dismiss(). A new bar on
// the same page replaces the one shown.
class SnackBar : public QWidget {
  Q_OBJECT
 public:
  static SnackBar *showMessage(QWidget *page, const QString &message, SnackBarAction action = {},
                        const style::SnackBar &st = style::kSnackBar);
  // The bar shown on `page`, if any.
  static SnackBar *current(QWidget *page);

  SnackBar(const style::SnackBar &st, QWidget *page, const QString &message, SnackBarAction action);
  ~SnackBar() override;

  QString message() const;
  QPushButton *actionButton() const { return action_; }
  QLabel *messageLabel() const { return label_; }
  // Stops the auto-dismiss timer (screenshots, tests); dismiss() still works.
  void keepShown();
  void dismiss();

  QSize sizeHint() const override;

 Q_SIGNALS:
  void dismissed();

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  void changeEvent(QEvent *event) override;

 private:
  void reposition();
  void applyStyles();

  style::SnackBar st_;
  QPointer<QWidget> page_;
  QLabel *label_ = nullptr;
  QPushButton *action_ = nullptr;
  QTimer *timer_ = nullptr;
  std::function<void()> onAction_;
  bool dismissing_ = false;
  bool styling_ = false;
};

}  // namespace tarvolo
