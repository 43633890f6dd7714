#pragma once

#include "style/style_types.h"

#include <QAbstractButton>
#include <QDialog>
#include <QPointer>

#include <optional>

class QVBoxLayout;

namespace tarvolo {

// A dialog drawn inside the app's window as a layer of its own: the page
// dimmed under a scrim and a card, by default the theme's dialog surface in
// the middle at the height its content needs. It needs no window manager or
// compositor, follows the window's size and closes (rejects) on Escape or,
// when dismissible, on a click beside the card. It deletes itself when closed.
class DialogLayer : public QDialog {
  Q_OBJECT
 public:
  // `card`: a card of the caller's (it is reparented); none gives the dialog surface.
  explicit DialogLayer(QWidget *context, bool dismissible = true, QWidget *card = nullptr);

  QWidget *card() const { return card_; }
  QVBoxLayout *cardLayout() const { return cardLayout_; }

  // The button Enter or Return presses wherever the focus is in the dialog.
  // None set: the button the dialog focused before it was shown, if any.
  void setDefaultButton(QAbstractButton *button) { defaultButton_ = button; }
  QAbstractButton *defaultButton() const { return defaultButton_; }

 protected:
  // Where the card goes within `area` (the window's rectangle).
  virtual QRect cardGeometry(const QRect &area) const;

  void showEvent(QShowEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

 private:
  void place();
  void takeFocus();

  QWidget *card_ = nullptr;
  QVBoxLayout *cardLayout_ = nullptr;
  QPointer<QAbstractButton> defaultButton_;
  bool dismissible_;
};

// A flat text button of a dialog, its label in `color` (the theme's primary when none).
class DialogTextButton : public QAbstractButton {
  Q_OBJECT
 public:
  DialogTextButton(const QString &label, std::optional<style::Argb> color, QWidget *parent = nullptr);
  QSize sizeHint() const override;
  // The label's colour; none: the theme's primary.
  std::optional<style::Argb> color() const { return color_; }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;

 private:
  std::optional<style::Argb> color_;
  bool hover_ = false;
};

}  // namespace tarvolo
