#pragma once

#include "features/profile/blocs/user_profile_state.h"
#include "features/profile/models/user_profile_screen_arguments.h"
#include "state/safe_cubit.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace tarvolo {

class MyUserCubit;
class SocialCubit;
class UserService;

// The profile screen's one state holder. It owns the screen's SocialCubit
// (the profile, the posts a page at a time, likes, deletion, following) and
// folds what that reports into UserProfileState, follows the signed-in user
// of the current-user holder, and holds edit mode and the save through the
// user service. The screen renders the state, forwards its controls here and
// shows the notices.
class UserProfileCubit : public SafeCubit<UserProfileState> {
  Q_OBJECT
 public:
  // Whose profile a screen opened with `arguments` shows.
  struct Opening {
    UserProfileScreenArguments arguments;
    QString targetId;
  };

  // The argument's id, its user's id, else the stored user id.
  static QString targetIdOf(const UserProfileScreenArguments &arguments);
  // The opening for `arguments`; with no target id, the signed-in user's
  // own profile; none when there is nobody to show.
  static std::optional<Opening> resolve(const UserProfileScreenArguments &arguments,
                                        const std::optional<User> &currentUser);
  // Where a post's trade opens: "/trade/" and the id as one path segment;
  // none for an id that is no path segment.
  static std::optional<QString> tradeLocation(const QString &tradeId);

  UserProfileCubit(Opening opening, MyUserCubit &myUser, QObject *parent = nullptr);
  UserProfileCubit(Opening opening, MyUserCubit &myUser, UserService &users, QObject *parent = nullptr);
  ~UserProfileCubit() override;

  const UserProfileScreenArguments &arguments() const { return arguments_; }
  const SocialCubit &social() const { return *social_; }

  // Loads the signed-in user when the holder has none, and the profile. Once.
  void start();

  // Follows or unfollows the shown user; nothing while one runs or before the user is known.
  QCoro::Task<> toggleFollow();
  // The next page, when the list shows more and is not empty (the end of the list came into view).
  void loadMorePosts();
  // Likes the post, or takes the like back when the user liked it.
  void toggleLike(const UserPost &post);
  // Deletes the post (the screen asked first); the profile loads again.
  QCoro::Task<> deletePost(QString postId);
  // A new post was published from this profile: the profile loads again.
  void postCreated();
  // The extra of "/find-users" for the shown user's followers or followings; none before the user is known.
  std::optional<QVariantMap> followListArguments(bool followers) const;

  void startEditing();
  // Leaves edit mode and forgets the typed values.
  void cancelEditing();
  void editDisplayName(const QString &text);
  void editUsername(const QString &text);
  void editBio(const QString &text);
  // Sends the changed fields only (an emptied field as the empty text) and,
  // on success, hands the user to the current-user holder, loads the profile
  // again and leaves edit mode. A failure keeps edit mode and the typed values.
  QCoro::Task<> save();

  QCoro::Task<> close() override;

 Q_SIGNALS:
  // A text for a snack bar: a later failure of the social holder, the save's outcome.
  void notice(const QString &text, bool failure);

 private:
  static constexpr int kSaveLane = 0;
  void onSocialState();
  void onCurrentUser();
  void setFollowLoading(bool loading);
  // The id the page's reloads and next pages use: the argument's id, its user's, else the target id.
  QString pageUserId() const;

  UserProfileScreenArguments arguments_;
  QPointer<MyUserCubit> myUser_;
  UserService &users_;
  std::unique_ptr<SocialCubit> social_;
  bool started_ = false;
};

}  // namespace tarvolo
