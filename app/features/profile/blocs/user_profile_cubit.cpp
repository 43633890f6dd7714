/*
 * Keeps the state of a user profile page: whose profile it is, the posts, the follow button and
 * the unsaved edits. resolve settles the target before construction, and start then begins
 * loading. Loads and post actions go to a SocialCubit made here, whose answers come back through
 * onSocialState and are folded into a copy of the state that is then emitted. Edits stay as
 * optional drafts beside the loaded user until save sends them or cancelEditing drops them.
 */
#include "features/profile/blocs/user_profile_cubit.h"

#include "environment/environment.h"
#include "app_services/social/social_cubit.h"
#include "app_services/user/my_user_cubit.h"
#include "services/api/api_client.h"
#include "services/user/user_service.h"
#include "utils/async/async.h"
#include "utils/diagnostics/stack_trace.h"

#include <algorithm>
#include <stdexcept>

namespace tarvolo {

namespace {

// Any failure to read the stored id counts as having none; resolve then falls back to the
// signed-in user.
QString storedUserId() {
  try {
    return Environment::instance().userId().value_or(QString());
  } catch (...) {
    return QString();
  }
}

qint64 countOf(const std::optional<qint64> &count) { return count.value_or(0); }

UserProfileState initialState(const UserProfileCubit::Opening &opening, const MyUserCubit &myUser) {
  UserProfileState initial;
  initial.targetId = opening.targetId;
  initial.ownControlsAsked = opening.arguments.isOwnProfile;
  initial.editMode = opening.arguments.startInEditMode;
  initial.currentUser = myUser.state();
  return initial;
}

}  // namespace

// An explicit user id wins over the id of a passed user, and the stored id comes last. Empty ids
// are passed over, so an empty userId with a user "42" gives "42".
QString UserProfileCubit::targetIdOf(const UserProfileScreenArguments &arguments) {
  if (arguments.userId && !arguments.userId->isEmpty()) return *arguments.userId;
  if (arguments.user && !arguments.user->id.isEmpty()) return arguments.user->id;
  return storedUserId();
}

std::optional<UserProfileCubit::Opening> UserProfileCubit::resolve(const UserProfileScreenArguments &arguments,
                                                                    const std::optional<User> &currentUser) {
  const QString target = targetIdOf(arguments);
  if (!target.isEmpty()) return Opening{arguments, target};
  // With no target and no signed-in user there is nothing to open, and the caller gets no value.
  if (!currentUser) return std::nullopt;
  // The fallback opens the signed-in user's profile with fresh arguments; just the edit mode and
  // own profile flags carry over from the request.
  UserProfileScreenArguments own;
  own.user = currentUser;
  own.startInEditMode = arguments.startInEditMode;
  own.isOwnProfile = arguments.isOwnProfile;
  return Opening{own, currentUser->id};
}

// An id that ApiClient::pathSegment rejects as an invalid argument gives no location instead of an
// exception.
std::optional<QString> UserProfileCubit::tradeLocation(const QString &tradeId) {
  try {
    return QStringLiteral("/trade/") + ApiClient::pathSegment(tradeId);
  } catch (const std::invalid_argument &) {
    return std::nullopt;
  }
}

UserProfileCubit::UserProfileCubit(Opening opening, MyUserCubit &myUser, QObject *parent)
    : UserProfileCubit(std::move(opening), myUser, UserService::instance(), parent) {}

// The base class is built before the members, so initialState still reads the whole opening; its
// arguments are moved out only afterwards.
UserProfileCubit::UserProfileCubit(Opening opening, MyUserCubit &myUser, UserService &users, QObject *parent)
    : SafeCubit<UserProfileState>(initialState(opening, myUser), parent),
      arguments_(std::move(opening.arguments)),
      myUser_(&myUser),
      users_(users),
      social_(std::make_unique<SocialCubit>()) {
  connect(social_.get(), &CubitBase::stateChanged, this, &UserProfileCubit::onSocialState);
  connect(&myUser, &CubitBase::stateChanged, this, &UserProfileCubit::onCurrentUser);
}

// The social holder closes first because its state changes feed this cubit. close keeps the same
// order.
UserProfileCubit::~UserProfileCubit() {
  social_->closeNow();
  closeNow();
}

QCoro::Task<> UserProfileCubit::close() {
  social_->closeNow();
  co_await SafeCubit::close();
}

// The id for reloads and further pages. The target in the state stands in when the arguments name
// nobody, as when the stored id was used to open the page.
QString UserProfileCubit::pageUserId() const {
  if (arguments_.userId && !arguments_.userId->isEmpty()) return *arguments_.userId;
  if (arguments_.user) return arguments_.user->id;
  return state().targetId;
}

// Does its work once; later calls, or a call after closing, do nothing. Neither load is awaited:
// the answers arrive through onCurrentUser and onSocialState.
void UserProfileCubit::start() {
  if (started_ || isClosed()) return;
  started_ = true;
  // The signed-in user is loaded once when the holder has none yet.
  if (myUser_ && !myUser_->state()) fireAndForget(myUser_->loadUser());
  fireAndForget(social_->loadUserProfile(state().targetId));
}

void UserProfileCubit::onCurrentUser() {
  if (!myUser_) return;
  UserProfileState next = state();
  next.currentUser = myUser_->state();
  emit(std::move(next));
}

void UserProfileCubit::onSocialState() {
  UserProfileState next = state();
  const SocialState &social = social_->state();
  std::optional<QString> failure;
  bool reload = false;
  // Answers without a phase of their own, such as a follow or a deleted post, leave the phase at
  // other.
  next.phase = ProfileLoadPhase::other;
  if (std::holds_alternative<SocialInitialV2>(social)) {
    next.phase = ProfileLoadPhase::initial;
  } else if (std::holds_alternative<SocialLoadingV2>(social)) {
    next.phase = ProfileLoadPhase::loading;
  } else if (const auto *error = std::get_if<SocialErrorV2>(&social)) {
    next.phase = ProfileLoadPhase::failed;
    // Before anyone is known the header shows the failure; later ones are a notice.
    if (next.profileUser) failure = error->message;
  } else if (const auto *loaded = std::get_if<UserPostsLoadedV2>(&social)) {
    next.phase = ProfileLoadPhase::postsLoaded;
    // The profile's user comes from the answer itself or else from the author of its first post.
    // When neither is there, the user already known stays.
    if (loaded->user) {
      next.profileUser = loaded->user;
    } else if (!loaded->posts.isEmpty() && loaded->posts.front().user) {
      next.profileUser = loaded->posts.front().user;
    }
    // The list is replaced, not added to, so each answer has to carry all the posts to show.
    next.posts = loaded->posts;
    next.postsKnown = true;
    next.hasMore = loaded->hasMore;
  } else if (const auto *followed = std::get_if<UserFollowedV2>(&social)) {
    // Follow answers for another user leave this profile alone. A missing count is taken as 0, so
    // a follow makes it 1 and an unfollow leaves it at 0.
    if (next.profileUser && next.profileUser->id == followed->follow.followingId)
      next.profileUser = next.profileUser->copyWith(countOf(next.profileUser->followersCount) + 1, true);
  } else if (const auto *unfollowed = std::get_if<UserUnfollowedV2>(&social)) {
    // The count never goes below zero.
    if (next.profileUser && next.profileUser->id == unfollowed->userId)
      next.profileUser = next.profileUser->copyWith(std::max<qint64>(0, countOf(next.profileUser->followersCount) - 1), false);
  } else if (std::holds_alternative<PostDeletedV2>(social)) {
    // The social holder keeps the deleted post in its list: the profile loads again.
    reload = true;
  }
  // The state goes out before the notice and the reload, so whoever hears the notice already finds
  // the failed phase in it.
  emit(std::move(next));
  if (failure) Q_EMIT notice(*failure, true);
  if (reload) fireAndForget(social_->loadUserProfile(pageUserId()));
}

void UserProfileCubit::setFollowLoading(bool loading) {
  UserProfileState next = state();
  next.followLoading = loading;
  emit(std::move(next));
}

// Follows or unfollows depending on the loaded user; an unknown follow state counts as not
// following. followLoading is set before the first wait, so a second tap meanwhile returns at
// once.
QCoro::Task<> UserProfileCubit::toggleFollow() {
  if (!state().profileUser || state().followLoading || isClosed()) co_return;
  CubitGuard<UserProfileCubit> guard(this);
  setFollowLoading(true);
  // Copied because the social holder's answer replaces the state while this coroutine waits.
  const QString id = state().profileUser->id;
  if (state().profileUser->isFollowing.value_or(false)) {
    co_await social_->unfollowUser(id);
  } else {
    co_await social_->followUser(id);
  }
  // The cubit may be gone after the wait, so the guard has to be asked before any member is
  // touched.
  if (!guard.alive()) co_return;
  // The counts and the label changed with the social holder's answer.
  setFollowLoading(false);
}

void UserProfileCubit::loadMorePosts() {
  if (isClosed() || !state().showsMorePosts()) return;
  fireAndForget(social_->loadMoreUserPosts(pageUserId()));
}

// The direction comes from the post as the caller holds it, not from the list in the state.
void UserProfileCubit::toggleLike(const UserPost &post) {
  if (isClosed()) return;
  if (post.isLikedByUser) {
    fireAndForget(social_->unlikePost(post.id));
  } else {
    fireAndForget(social_->likePost(post.id));
  }
}

// The list isn't changed here: the holder's deleted answer makes onSocialState load the profile
// again.
QCoro::Task<> UserProfileCubit::deletePost(QString postId) {
  if (isClosed()) co_return;
  co_await social_->deletePost(std::move(postId));
}

// The new post isn't put into the list here; the posts change when the answer to this reload
// reaches onSocialState.
void UserProfileCubit::postCreated() {
  if (isClosed()) return;
  QString id;
  if (arguments_.user) {
    id = arguments_.user->id;
  } else if (state().currentUser) {
    id = state().currentUser->id;
  }
  fireAndForget(social_->loadUserProfile(id));
}

// There are no arguments until the profile's user is loaded, since the list needs that user's id.
std::optional<QVariantMap> UserProfileCubit::followListArguments(bool followers) const {
  if (!state().profileUser) return std::nullopt;
  return QVariantMap{{QStringLiteral("mode"), followers ? QStringLiteral("followers") : QStringLiteral("following")},
                     {QStringLiteral("userId"), state().profileUser->id},
                     {QStringLiteral("title"), followers ? QStringLiteral("Followers") : QStringLiteral("Following")}};
}

void UserProfileCubit::startEditing() {
  UserProfileState next = state();
  next.editMode = true;
  emit(std::move(next));
}

// Dropping the drafts matters as much as leaving edit mode: a draft left behind would be sent by
// the next save.
void UserProfileCubit::cancelEditing() {
  UserProfileState next = state();
  next.editMode = false;
  next.editedDisplayName.reset();
  next.editedUsername.reset();
  next.editedBio.reset();
  emit(std::move(next));
}

// An empty text is still a draft: a field that was cleared is sent as empty, while one that was
// never touched is left out. The same holds for the username and the bio.
void UserProfileCubit::editDisplayName(const QString &text) {
  UserProfileState next = state();
  next.editedDisplayName = text;
  emit(std::move(next));
}

void UserProfileCubit::editUsername(const QString &text) {
  UserProfileState next = state();
  next.editedUsername = text;
  emit(std::move(next));
}

void UserProfileCubit::editBio(const QString &text) {
  UserProfileState next = state();
  next.editedBio = text;
  emit(std::move(next));
}

// Sends just the fields that have a draft: typing only a new bio "Hi" sends an object with bio
// alone. The request, its success and its failure are three functions handed to loadOn, which runs
// them on the save lane.
QCoro::Task<> UserProfileCubit::save() {
  if (isClosed()) co_return;
  Json fields = Json::object();
  if (state().editedDisplayName) fields["displayName"] = state().editedDisplayName->toStdString();
  if (state().editedUsername) fields["username"] = state().editedUsername->toStdString();
  if (state().editedBio) fields["bio"] = state().editedBio->toStdString();
  // A failure keeps edit mode and the typed values; the notice names no
  // exception text (the details go to the log).
  const auto failed = [this](const LoadError &failure) {
    Q_EMIT notice(QStringLiteral("Error updating profile: ") + userServiceMessage(failure.error, failure.userText), true);
  };
  // A save the user asked for goes through when the screen closes meanwhile.
  const auto start = runsToTheEnd([this, fields = std::move(fields)] { return users_.updateProfile(fields); });
  const auto apply = [this](User updated) {
    // The shared holder of the signed-in user gets the new data first, so other listeners to it
    // see the change too. updated is copied here and moved into the state only at the end.
    if (myUser_) myUser_->setUser(updated);
    fireAndForget(social_->loadUserProfile(pageUserId()));
    // Taken after the two calls above, because setUser can bring a new currentUser into the state
    // through onCurrentUser; an older copy would overwrite it.
    UserProfileState next = state();
    next.editMode = false;
    next.editedDisplayName.reset();
    next.editedUsername.reset();
    next.editedBio.reset();
    next.profileUser = std::move(updated);
    emit(std::move(next));
    Q_EMIT notice(QStringLiteral("Profile updated successfully"), false);
  };
  const LoadFailure how(QStringLiteral("Error updating profile: "));
  co_await loadOn(kSaveLane, start, apply, failed, how);
}

}  // namespace tarvolo
