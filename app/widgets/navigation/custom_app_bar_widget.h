#pragma once

#include "style/widget_styles.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

namespace tarvolo {

class AppBarRow;
class AppBarTitle;
class BackIconButton;
class CustomAppBarCubit;

// The fixed top bar of screens whose body does not scroll as a whole: full
// width by 80 high, transparent, the title centred in on surface, the back
// arrow at the start when asked for (no leading element otherwise) and the
// actions at the end. The arrow calls `onBack` (the owner pops the screen).
class CustomAppBarWidget : public QWidget {
  Q_OBJECT
 public:
  CustomAppBarWidget(QString title, QList<QWidget *> actions, bool showBackButton, QWidget *parent = nullptr);
  CustomAppBarWidget(const style::AppBar &st, QString title, QList<QWidget *> actions, bool showBackButton,
                     QWidget *parent = nullptr);
  ~CustomAppBarWidget() override;

  void setOnBack(std::function<void()> onBack) { onBack_ = std::move(onBack); }

  AppBarTitle *titleWidget() const;
  BackIconButton *backButton() const { return backButton_; }  // null without a back arrow
  const QList<QWidget *> &actions() const;
  CustomAppBarCubit *cubit() const { return cubit_; }

  QSize sizeHint() const override;

 private:
  style::AppBar st_;
  CustomAppBarCubit *cubit_ = nullptr;
  BackIconButton *backButton_ = nullptr;
  AppBarRow *row_ = nullptr;
  std::function<void()> onBack_;
};

}  // namespace tarvolo
