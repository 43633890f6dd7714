/*
 * Keeps an optional back arrow in a slot of its own. The constructor decides once whether the
 * arrow exists, and sizeHint and resizeEvent treat a null backButton_ as an empty slot. A click
 * reads onBack_ at that moment, so setOnBack needs no new connection.
 */
#include "widgets/navigation/app_bar_leading.h"

#include "widgets/navigation/back_icon_button.h"

#include <cmath>

namespace tarvolo {

AppBarLeading::AppBarLeading(bool showBackButton, std::function<void()> onBack, QWidget *parent)
    : AppBarLeading(style::kSliverAppBar, showBackButton, std::move(onBack), parent) {}

AppBarLeading::AppBarLeading(const style::AppBar &st, bool showBackButton, std::function<void()> onBack,
                             QWidget *parent)
    : QWidget(parent), st_(st), onBack_(std::move(onBack)) {
  if (showBackButton) {
    backButton_ = new BackIconButton(st_, this);
    connect(backButton_, &QAbstractButton::clicked, this, [this] {
      if (onBack_) onBack_();
    });
    // AppBarRow gives the full height only to a leading element whose vertical policy is not
    // Fixed.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  } else {
    setFixedSize(0, 0);
  }
}

QSize AppBarLeading::sizeHint() const {
  if (!backButton_) return {0, 0};
  const QSize b = backButton_->sizeHint();
  return {b.width(), b.height() + int(std::lround(st_.leadingTopInset))};
}

void AppBarLeading::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  if (!backButton_) return;
  // Centred on the slot, so on the line of the bar's centred title, and never
  // above the top inset.
  const QSize b = backButton_->sizeHint();
  const int inset = int(std::lround(st_.leadingTopInset));
  const int x = (width() - b.width()) / 2;
  // A 48 high arrow in an 80 high slot would sit at 16; an inset of 20 moves it to 20.
  const int y = std::max(inset, (height() - b.height()) / 2);
  backButton_->setGeometry(x, y, b.width(), b.height());
}

}  // namespace tarvolo
