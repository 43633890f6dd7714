/*
 * Assembles a fixed-height bar by handing an optional back button, a title and the actions to an
 * AppBarRow, which does the placing. This widget keeps the back callback and the bar's state
 * holder, and asks the row for the title and actions instead of storing them twice.
 */
#include "widgets/navigation/custom_app_bar_widget.h"

#include "widgets/navigation/app_bar_cubits.h"
#include "widgets/navigation/app_bar_row.h"
#include "widgets/navigation/app_bar_title.h"
#include "widgets/navigation/back_icon_button.h"

#include <QVBoxLayout>

#include <cmath>

namespace tarvolo {

CustomAppBarWidget::CustomAppBarWidget(QString title, QList<QWidget *> actions, bool showBackButton, QWidget *parent)
    : CustomAppBarWidget(style::kCustomAppBar, std::move(title), std::move(actions), showBackButton, parent) {}

CustomAppBarWidget::CustomAppBarWidget(const style::AppBar &st, QString title, QList<QWidget *> actions,
                                       bool showBackButton, QWidget *parent)
    : QWidget(parent), st_(st), cubit_(new CustomAppBarCubit(this)) {
  setAttribute(Qt::WA_TranslucentBackground, true);
  setAutoFillBackground(false);
  if (showBackButton) {
    // Created without a parent because the row adopts it; with no arrow the row gets a null
    // leading element and the left side starts at the padding.
    backButton_ = new BackIconButton(st_);
    connect(backButton_, &QAbstractButton::clicked, this, [this] {
      // Read at click time, so a callback set after construction works, and an empty one is
      // ignored.
      if (onBack_) onBack_();
    });
  }
  row_ = new AppBarRow(st_, backButton_, new AppBarTitle(st_, std::move(title)), std::move(actions), this);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(row_);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(int(std::lround(st_.height)));
}

// The holder is a child of this widget, which the base destructor deletes after this body, so it
// is still alive here.
CustomAppBarWidget::~CustomAppBarWidget() { cubit_->closeNow(); }

AppBarTitle *CustomAppBarWidget::titleWidget() const { return row_->title(); }

const QList<QWidget *> &CustomAppBarWidget::actions() const { return row_->actions(); }

QSize CustomAppBarWidget::sizeHint() const { return {QWidget::sizeHint().width(), int(std::lround(st_.height))}; }

}  // namespace tarvolo
