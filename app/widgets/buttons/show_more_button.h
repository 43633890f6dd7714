#pragma once

#include "widgets/buttons/button_styles.h"

#include <QAbstractButton>
#include <QString>

#include <functional>

namespace tarvolo {

// The toggle under a section that expands or collapses it: the collapsed or
// the expanded label as brand-gradient text in the theme's small body text,
// then an arrow (down while collapsed, up while expanded), centred in the
// width it is given, 20 below the content above it and 20 from the right.
class ShowMoreButton : public QAbstractButton {
  Q_OBJECT
 public:
  ShowMoreButton(QString collapsedLabel, QString expandedLabel, bool isCollapsed, std::function<void()> onPressed,
                 QWidget *parent = nullptr);
  ShowMoreButton(const style::ShowMoreButton &st, QString collapsedLabel, QString expandedLabel, bool isCollapsed,
                 std::function<void()> onPressed, QWidget *parent = nullptr);

  bool isCollapsed() const { return collapsed_; }
  void setCollapsed(bool collapsed);
  // The label shown now.
  QString currentLabel() const;
  void setOnPressed(std::function<void()> onPressed) { onPressed_ = std::move(onPressed); }

  // Where the label and the arrow are painted, in widget coordinates.
  QRectF labelRect() const;
  QRectF arrowRect() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  bool hitButton(const QPoint &pos) const override;

 private:
  QFont labelFont() const;
  QRectF buttonRect() const;

  style::ShowMoreButton st_;
  QString collapsedLabel_;
  QString expandedLabel_;
  bool collapsed_;
  std::function<void()> onPressed_;
};

}  // namespace tarvolo
