#pragma once

#include <QPointer>
#include <QWidget>

class QBoxLayout;
class QResizeEvent;

namespace tarvolo {

// Columns side by side in a wide window, one under the other in a narrow one
// (the layouts switch at a window width of `wideWidth`).
class ResponsiveRow : public QWidget {
  Q_OBJECT
 public:
  explicit ResponsiveRow(int spacing, QWidget *parent = nullptr, int wideWidth = kWideWidth);
  void addColumn(QWidget *column);
  bool isStacked() const;

  static constexpr int kWideWidth = 1024;

 protected:
  void resizeEvent(QResizeEvent *event) override;
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void updateDirection();
  QBoxLayout *layout_;
  int wideWidth_;
  // The window whose resizes the row follows: side by side, the columns'
  // minimum widths keep the row as wide as it is, so a narrowing window
  // alone would never resize (and so never stack) it.
  QPointer<QWidget> watchedWindow_;
};

}  // namespace tarvolo
