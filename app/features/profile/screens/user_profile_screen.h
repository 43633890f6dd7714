#pragma once

#include "features/profile/models/user_profile_screen_arguments.h"
#include "features/social/blocs/social_state.h"
#include "widgets/backgrounds/screen_background.h"

#include <QPointer>

#include <memory>
#include <optional>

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
class MainButton;
class MyUserCubit;
class NetworkImageView;
class ProgressSpinner;
class SecondaryButton;
class SocialCubit;

// One user's profile over the screen's own SocialCubit: the header (avatar,
// username, join date, bio, counts) with the own-profile controls (settings,
// editing, a new post) or a follow control, and the user's posts, loaded a
// page at a time as the list is scrolled to its end.
class UserProfileView : public ScreenBackground {
  Q_OBJECT
 public:
  UserProfileView(UserProfileScreenArguments arguments, QString targetId, SocialCubit &social, MyUserCubit &myUser,
                  QWidget *parent = nullptr);

  bool isEditMode() const { return editMode_; }
  const std::optional<User> &profileUser() const { return profileUser_; }
  const std::optional<User> &currentUser() const { return currentUser_; }
  bool isOwnProfile() const;
  QScrollArea *scrollArea() const { return scroll_; }
  QList<FeedPostCell *> postCells() const;

  // The handlers of the controls.
  QCoro::Task<> onFollowToggle();
  void onStartEditMode();
  void onCancelEdit();
  QCoro::Task<> onSave();
  void onScroll();

 private:
  void build();
  void buildHeader(QVBoxLayout *column);
  void onSocialState();
  void render();
  void renderHeader();
  void renderPosts();
  void navigateToFollowers(bool followers);
  void onCreatePost();
  void onDeletePost(const UserPost &post);
  void onSettingsTapped();
  std::optional<User> shownUser() const;
  QString pageUserId() const;
  void showError(const QString &message);

  UserProfileScreenArguments arguments_;
  QString targetId_;
  SocialCubit &social_;
  QPointer<MyUserCubit> myUser_;

  bool editMode_ = false;
  std::optional<User> currentUser_;
  std::optional<User> profileUser_;
  bool followLoading_ = false;
  std::optional<QString> editedDisplayName_, editedUsername_, editedBio_;
  QList<UserPost> shownPosts_;  // the last loaded list, kept while the holder reports other results
  bool postsKnown_ = false;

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
  QVBoxLayout *postsLayout_ = nullptr;
  QLabel *noPosts_ = nullptr;
  QWidget *moreSpinner_ = nullptr;
};

// The profile screen at "/profile" and "/user/:userId": works out whose
// profile it shows, creates the SocialCubit that loads it and shows the view,
// or, with nobody to show, "Unable to load profile. Please try logging in again.".
class UserProfileScreen : public QWidget {
  Q_OBJECT
 public:
  UserProfileScreen(UserProfileScreenArguments arguments, MyUserCubit &myUser, QWidget *parent = nullptr);
  ~UserProfileScreen() override;

  // The id whose profile shows: the argument's, its user's, else the stored user id.
  static QString targetIdOf(const UserProfileScreenArguments &arguments);

  SocialCubit *social() const { return social_.get(); }
  UserProfileView *view() const { return view_; }
  // The arguments the screen was opened with, as the route handed them over.
  const UserProfileScreenArguments &arguments() const { return arguments_; }
  // The id of the profile shown; empty when there is nobody to show.
  const QString &targetId() const { return targetId_; }

 private:
  UserProfileScreenArguments arguments_;
  QString targetId_;
  std::unique_ptr<SocialCubit> social_;
  UserProfileView *view_ = nullptr;
};

}  // namespace tarvolo
