#pragma once

#include "features/profile/models/user_profile_screen_arguments.h"
#include "models/social/user_post_model.h"
#include "widgets/backgrounds/screen_background.h"


#include <memory>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace tarvolo {

class CustomSliverAppBarWidget;
class FeedPostCell;
class FeedPostsModel;
class MainButton;
class MyUserCubit;
class NetworkImageView;
class PostListView;
class ProgressSpinner;
class SecondaryButton;
class UserProfileCubit;

// One user's profile, rendered from its UserProfileCubit: the header (avatar,
// username, join date, bio, counts) with the own-profile controls (settings,
// editing, a new post) or a follow control, and the user's posts, the next
// page asked for as the list is scrolled to its end. The controls go to the
// holder; the view itself only navigates, asks before a deletion and shows
// the holder's notices.
class UserProfileView : public ScreenBackground {
  Q_OBJECT
 public:
  explicit UserProfileView(UserProfileCubit &cubit, QWidget *parent = nullptr);

  QScrollArea *scrollArea() const { return scroll_; }
  // The posts, as rows of a painted list: cells are made only for the rows in view.
  PostListView *postList() const { return postList_; }
  int postCount() const;
  // The cell of a post's row (made on need).
  FeedPostCell *postCell(int row) const;

 private:
  void build();
  void buildHeader(QVBoxLayout *column);
  void render();
  void renderHeader();
  void renderPosts();
  FeedPostCell *makeCell(const UserPost &post, QWidget *host);
  void onScroll();
  void navigateToFollowers(bool followers);
  void onCreatePost();
  void onDeletePost(const UserPost &post);
  void onSettingsTapped();
  void onNotice(const QString &text, bool failure);

  UserProfileCubit &cubit_;

  QScrollArea *scroll_ = nullptr;
  CustomSliverAppBarWidget *appBar_ = nullptr;
  QAbstractButton *settingsButton_ = nullptr;
  QStackedWidget *headerStack_ = nullptr;
  QWidget *skeleton_ = nullptr;
  QWidget *header_ = nullptr;
  NetworkImageView *avatar_ = nullptr;
  QWidget *cameraBadge_ = nullptr;
  QWidget *editFields_ = nullptr;
  QLineEdit *displayNameField_ = nullptr;
  QLineEdit *usernameField_ = nullptr;
  QPlainTextEdit *bioField_ = nullptr;
  QLabel *username_ = nullptr;
  QLabel *joined_ = nullptr;
  QLabel *bio_ = nullptr;
  QWidget *stats_ = nullptr;
  QAbstractButton *followersButton_ = nullptr;
  QAbstractButton *followingButton_ = nullptr;
  QLabel *postsCount_ = nullptr;
  QAbstractButton *postsColumn_ = nullptr;
  MainButton *editButton_ = nullptr;
  MainButton *createPostButton_ = nullptr;
  MainButton *followButton_ = nullptr;
  ProgressSpinner *followSpinner_ = nullptr;
  QWidget *editActions_ = nullptr;
  QWidget *posts_ = nullptr;
  FeedPostsModel *postsModel_ = nullptr;
  PostListView *postList_ = nullptr;
  QString shownViewer_;  // whose menus the cells show
  QLabel *noPosts_ = nullptr;
  QWidget *moreSpinner_ = nullptr;
};

// The profile screen at "/profile" and "/user/:userId": works out whose
// profile it shows, creates the UserProfileCubit that loads it and shows the
// view, or, with nobody to show, "Unable to load profile. Please try logging
// in again." (and no holder).
class UserProfileScreen : public QWidget {
  Q_OBJECT
 public:
  UserProfileScreen(UserProfileScreenArguments arguments, MyUserCubit &myUser, QWidget *parent = nullptr);
  ~UserProfileScreen() override;

  UserProfileCubit *cubit() const { return cubit_.get(); }
  UserProfileView *view() const { return view_; }
  // The arguments the screen was opened with, as the route handed them over.
  const UserProfileScreenArguments &arguments() const { return arguments_; }
  // The id of the profile shown; empty when there is nobody to show.
  const QString &targetId() const { return targetId_; }

 private:
  UserProfileScreenArguments arguments_;
  QString targetId_;
  std::unique_ptr<UserProfileCubit> cubit_;
  UserProfileView *view_ = nullptr;
};

}  // namespace tarvolo
