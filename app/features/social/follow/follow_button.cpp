/*
 * Keeps the follow state of one user in step with the holder from two sides: handleFollowToggle
 * sends a press and applies its answer, and onHolderState takes the flag from the user lists the
 * holder emits. Both may run during one request, and `changed` tells the painted row to redraw.
 */
#include "features/social/follow/follow_button.h"

#include <QPointer>

namespace tarvolo {

FollowButton::FollowButton(User user, SocialCubit *cubit, std::function<void()> onFollowChanged, QObject *parent)
    : QObject(parent), user_(std::move(user)), cubit_(cubit), onFollowChanged_(std::move(onFollowChanged)) {
  isFollowing_ = user_.isFollowing.value_or(false);
  if (cubit_) connect(cubit_, &CubitBase::stateChanged, this, &FollowButton::onHolderState);
}

QString FollowButton::label() const {
  if (isLoading_) return {};
  return isFollowing_ ? QStringLiteral("Following") : QStringLiteral("Follow");
}

// After a successful follow isFollowing_ is true while user_ may still say false. A rebuilt row
// that says false again is no news and leaves the button at true.
void FollowButton::setUser(User user) {
  const bool differs = user.isFollowing != user_.isFollowing;
  user_ = std::move(user);
  if (differs && isFollowing_ != user_.isFollowing.value_or(false)) {
    isFollowing_ = user_.isFollowing.value_or(false);
    Q_EMIT changed();
  }
}

void FollowButton::onHolderState() {
  if (!cubit_) return;
  const SocialState &state = cubit_->state();
  const QList<User> *users = nullptr;
  if (const auto *results = std::get_if<UserSearchResultsV2>(&state)) users = &results->users;
  if (const auto *suggestions = std::get_if<FollowSuggestionsLoadedV2>(&state)) users = &suggestions->users;
  if (users) {
    const User *found = &user_;
    for (const User &u : *users) {
      if (u.id == user_.id) {
        found = &u;
        break;
      }
    }
    const bool following = found->isFollowing.value_or(false);
    if (following != isFollowing_) {
      isFollowing_ = following;
      Q_EMIT changed();
    }
  } else if (std::holds_alternative<SocialErrorV2>(state) && isLoading_) {
    isLoading_ = false;
    Q_EMIT changed();
  }
}

QCoro::Task<> FollowButton::handleFollowToggle() {
  if (isLoading_ || !cubit_) co_return;
  isLoading_ = true;
  Q_EMIT changed();
  // onHolderState can change isFollowing_ during the wait, so the answer is applied as the
  // opposite of this copy; flipping the field itself could undo a change already made.
  const bool wasFollowing = isFollowing_;
  QPointer<FollowButton> self(this);
  QPointer<SocialCubit> cubit = cubit_;
  // The holder answers true for success and for the backend's conflict.
  const QString id = user_.id;
  bool done = false;
  if (wasFollowing) {
    done = co_await cubit->unfollowUser(id);
  } else {
    done = co_await cubit->followUser(id);
  }
  // The button can be deleted during the wait, so no member may be touched before this test.
  if (!self) co_return;
  isLoading_ = false;
  if (done) {
    isFollowing_ = !wasFollowing;
    Q_EMIT changed();
    if (onFollowChanged_) onFollowChanged_();
    co_return;
  }
  Q_EMIT changed();
  Q_EMIT failed(wasFollowing ? QStringLiteral("Failed to unfollow") : QStringLiteral("Failed to follow"));
}

}  // namespace tarvolo
