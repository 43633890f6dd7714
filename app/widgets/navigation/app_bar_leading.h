#pragma once

#include "style/widget_styles.h"

#include <QWidget>

#include <functional>

namespace tarvolo {

class BackIconButton;

// The floating bar's leading slot: with `showBackButton`, the back arrow below
// a top inset of 20; without, an empty box of zero width and height. Pressing
// the arrow calls `onBack` (the owner pops the current route).
class AppBarLeading : public QWidget {
  Q_OBJECT
 public:
  explicit AppBarLeading(bool showBackButton, std::function<void()> onBack = {}, QWidget *parent = nullptr);
  AppBarLeading(const style::AppBar &st, bool showBackButton, std::function<void()> onBack = {},
                QWidget *parent = nullptr);

  bool showBackButton() const { return backButton_ != nullptr; }
  BackIconButton *backButton() const { return backButton_; }
  void setOnBack(std::function<void()> onBack) { onBack_ = std::move(onBack); }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void resizeEvent(QResizeEvent *event) override;

 private:
  style::AppBar st_;
  BackIconButton *backButton_ = nullptr;
  std::function<void()> onBack_;
};

}  // namespace tarvolo
