#pragma once

// A spin box and a multi-line text box in the house input look: the theme's
// input decoration (fill, border by state, radius) as the line edits have it,
// with the input content padding. Qt's own QSpinBox and QPlainTextEdit draw
// the platform frame instead.

#include <QPlainTextEdit>
#include <QSpinBox>

namespace tarvolo {

class StyledSpinBox : public QSpinBox {
  Q_OBJECT
 public:
  explicit StyledSpinBox(QWidget *parent = nullptr);

 protected:
  void paintEvent(QPaintEvent *event) override;
};

class TextBox : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit TextBox(QWidget *parent = nullptr);

 protected:
  bool event(QEvent *event) override;
  void focusInEvent(QFocusEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;
};

}  // namespace tarvolo
