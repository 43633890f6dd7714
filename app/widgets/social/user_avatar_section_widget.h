#pragma once

#include "widgets/social/social_styles.h"

#include <QPointer>
#include <QWidget>

class QLabel;

namespace tarvolo {

class MyUserCubit;
class NetworkImageView;

// The signed-in user's block: the round picture (or the emoji disc) and the
// display name, or the stored login when there is none; with an optional
// trailing control at the right end of the name line. It follows the
// current user of MyUserCubit; without one (no app-wide holder above it)
// it shows the stored login only. A trailing control keeps its line even
// when there is no name to show.
class UserAvatarSectionWidget : public QWidget {
  Q_OBJECT
 public:
  UserAvatarSectionWidget(MyUserCubit *cubit, QWidget *trailing = nullptr, QWidget *parent = nullptr);
  UserAvatarSectionWidget(const style::UserAvatarSection &st, MyUserCubit *cubit, QWidget *trailing, QWidget *parent);

  NetworkImageView *picture() const { return picture_; }
  // The name shown in full (the label may cut it); empty when the line is left out.
  QString name() const { return name_; }
  QWidget *nameLine() const { return nameLine_; }

 protected:
  void resizeEvent(QResizeEvent *event) override;
  // The name is cut to the label's own width, known once the label is laid out.
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void render();
  void elide();

  style::UserAvatarSection st_;
  QPointer<MyUserCubit> cubit_;
  NetworkImageView *picture_ = nullptr;
  QWidget *nameLine_ = nullptr;
  QLabel *nameLabel_ = nullptr;
  QString name_;
  bool hasTrailing_ = false;
};

}  // namespace tarvolo
