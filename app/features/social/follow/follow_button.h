#pragma once

#include "app_services/social/social_cubit.h"
#include "models/user/user_model.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>

namespace tarvolo {

// The follow button of one user: its label follows the user lists the
// holder emits, a press follows or unfollows through the holder, and only
// success or the backend's conflict (the relation already stands) flips it.
// Any other failure keeps the label and tells `failed` "Failed to follow" or
// "Failed to unfollow". A press while its request runs is ignored. The
// button holds the state; the follow-user row paints it.
class FollowButton : public QObject {
  Q_OBJECT
 public:
  FollowButton(User user, SocialCubit *cubit, std::function<void()> onFollowChanged = {}, QObject *parent = nullptr);

  const User &user() const { return user_; }
  bool isFollowing() const { return isFollowing_; }
  bool isLoading() const { return isLoading_; }
  // "Following", "Follow", or empty while loading (the ring shows).
  QString label() const;
  // A rebuilt row's user: its flag wins when it differs from the previous user's.
  void setUser(User user);

  QCoro::Task<> handleFollowToggle();

 Q_SIGNALS:
  void changed();
  void failed(const QString &message);

 private:
  void onHolderState();

  User user_;
  QPointer<SocialCubit> cubit_;
  std::function<void()> onFollowChanged_;
  bool isFollowing_ = false;
  bool isLoading_ = false;
};

}  // namespace tarvolo
