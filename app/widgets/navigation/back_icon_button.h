#pragma once

#include "style/widget_styles.h"

#include <QAbstractButton>

namespace tarvolo {

// The app's back arrow: the bundled "assets/icons/back.png" at the icon size
// when it is present, else an arrow drawn in the app bar's icon colour.
class BackIconButton : public QAbstractButton {
  Q_OBJECT
 public:
  explicit BackIconButton(const style::AppBar &st, QWidget *parent = nullptr);

  QSize sizeHint() const override;

  static constexpr const char *kIconResource = ":/assets/icons/back.png";

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  style::AppBar st_;
};

}  // namespace tarvolo
