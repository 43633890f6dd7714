#pragma once

#include "widgets/focus/focus_style.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class QDialog;

namespace tarvolo {

// The ring drawn around the control that has the keyboard focus: a widget of
// its own laid over the focused control's window, transparent to the mouse,
// kept on the control as it moves and clipped to what of it can be seen.
class FocusRingOverlay : public QWidget {
  Q_OBJECT
 public:
  explicit FocusRingOverlay(QWidget *window, const style::FocusRing &st = style::kFocusRing);

  void follow(QWidget *target);
  QWidget *target() const { return target_; }
  // The ring's rectangle in the window's coordinates (empty when hidden).
  QRectF ringRect() const { return ring_; }
  void place();

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  style::FocusRing st_;
  QPointer<QWidget> target_;
  QRectF ring_;
};

// The app's keyboard use, installed once on the application:
// - Enter or Return presses the focused button;
// - a dialog shown takes the focus, and when it closes the focus goes back to
//   the control that had it (the button that opened the dialog);
// - the focused control shows a ring (`FocusRingOverlay`) while the focus
//   came from the keyboard;
// - Alt+Left goes back on a pushed page, Ctrl+Q quits. A page whose back
//   control does more than go back (asks first, say) registers that control's
//   action with `setBackAction`: Alt+Left then does what the control does.
class KeyboardNavigation : public QObject {
  Q_OBJECT
 public:
  static KeyboardNavigation &install();
  static KeyboardNavigation *installed();

  // What Alt+Left does while `owner` is shown (the newest shown owner of the
  // window wins); an empty action removes the owner. Owners are forgotten
  // when they are destroyed.
  static void setBackAction(QWidget *owner, std::function<void()> action);
  // The back action of the shown owner in `window`, empty when there is none.
  static std::function<void()> backActionIn(const QWidget *window);

  // What Ctrl+Q does (quitting the application by default); tests replace it.
  void setOnQuit(std::function<void()> onQuit) { onQuit_ = std::move(onQuit); }
  FocusRingOverlay *ringOf(QWidget *window) const;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  KeyboardNavigation();
  void onFocusChanged(QWidget *old, QWidget *now);
  void updateRing(QWidget *focused);
  bool handleKey(QWidget *receiver, QKeyEvent *key);
  void dialogShown(QDialog *dialog);
  void dialogHidden(QDialog *dialog);

  std::function<void()> onQuit_;
  QHash<QDialog *, QPointer<QWidget>> returnFocus_;
  QPointer<QWidget> previousFocus_;  // what had the focus before the last change
  QPointer<QWidget> currentFocus_;   // what the last change gave the focus to
  bool focusFromKeyboard_ = false;
};

}  // namespace tarvolo
