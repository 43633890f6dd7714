/*
 * Turns calls to the social and user services into states. A coroutine here awaits its request
 * through guardedCall with a callback that emits the failure, and returns early when nothing came
 * back, so the code below the await deals with success. The current state is also the store:
 * paging reads the posts loaded so far from it, and likes and follows patch a copy of the list it
 * holds. A state must therefore be read or copied before the next emit replaces it.
 */
#include "features/social/blocs/social_cubit.h"

#include "services/api/api_failure.h"
#include "services/user/user_service.h"
#include "state/guarded_call.h"
#include "utils/diagnostics/stack_trace.h"

namespace tarvolo {

SocialCubit::SocialCubit(QObject *parent) : SocialCubit(SocialService(), UserService::instance(), parent) {}

SocialCubit::SocialCubit(SocialService service, UserService &userService, QObject *parent)
    : SafeCubit<SocialState>(SocialInitialV2{}, parent), service_(std::move(service)), userService_(userService) {}

void SocialCubit::fail(const std::exception_ptr &error) { emit(SocialErrorV2{exceptionMessage(error)}); }

// Fetches the user first and the posts second, so a failed user request ends here without asking
// for posts. loadUserPosts emits its list without a user, because the loading state has none to
// carry over; the list is then emitted again with the user filled in.
QCoro::Task<> SocialCubit::loadUserProfile(QString userId) {
  CubitGuard<SocialCubit> guard(this);
  emit(SocialLoadingV2{});
  const auto failed = [this](const std::exception_ptr &error) { fail(error); };
  const std::optional<User> user = co_await guardedCall(this, userService_.getUserById(userId), failed);
  if (!user) co_return;
  co_await loadUserPosts(userId);
  // The cubit may be gone after the await, so the guard is asked before state() touches it.
  if (!guard.alive()) co_return;
  // When the posts failed the state is an error, which stays as it is, and the fetched user is
  // dropped.
  if (const auto *loaded = std::get_if<UserPostsLoadedV2>(&state())) {
    UserPostsLoadedV2 withUser = *loaded;
    withUser.user = user;
    emit(std::move(withUser));
  }
}

namespace {

// A user without posts answers 404 or "NOT_FOUND": an empty list, not an error.
bool isMissing(const std::exception_ptr &error) {
  // Rethrowing is how the type behind an exception_ptr can be examined.
  try {
    std::rethrow_exception(error);
  } catch (const ApiException &e) {
    return isNotFound(e);
  } catch (...) {
    return false;
  }
}

}  // namespace

// Loads one page: a first load replaces the list, a further one appends to it. Only the first load
// emits the loading state, since that would discard the posts that the next page has to be added
// to.
QCoro::Task<> SocialCubit::loadUserPosts(QString userId, bool loadMore, int offset) {
  if (!loadMore) emit(SocialLoadingV2{});
  const auto failed = [this, userId](const std::exception_ptr &error) {
    if (isMissing(error)) {
      const auto *current = std::get_if<UserPostsLoadedV2>(&state());
      emit(UserPostsLoadedV2{userId, {}, false, 0, current ? current->user : std::nullopt});
    } else {
      emit(SocialErrorV2{exceptionMessage(error)});
    }
  };
  const std::optional<QList<UserPost>> loaded = co_await guardedCall(this, service_.getUserPosts(userId, offset), failed);
  if (!loaded) co_return;
  QList<UserPost> page = *loaded;
  const auto *current = std::get_if<UserPostsLoadedV2>(&state());
  const std::optional<User> user = current ? current->user : std::nullopt;
  // A full page is taken as a sign of more. When the posts end exactly at a page border, one
  // further request brings an empty page, and that turns hasMore off.
  const bool hasMore = page.size() == SocialService::kPageSize;
  if (loadMore && current) {
    QList<UserPost> posts = current->posts;
    posts.append(page);
    // The next offset counts what has been received: offset 40 with a page of 15 posts gives 55.
    emit(UserPostsLoadedV2{userId, std::move(posts), hasMore, offset + int(page.size()), user});
  } else {
    // Read before the move below: the initialisers run from left to right, so page.size() would be
    // asked of a list already moved from.
    const int loaded = int(page.size());
    emit(UserPostsLoadedV2{userId, std::move(page), hasMore, loaded, user});
  }
}

QCoro::Task<> SocialCubit::loadMoreUserPosts(QString userId) {
  const auto *loaded = std::get_if<UserPostsLoadedV2>(&state());
  if (!loaded || !loaded->hasMore) co_return;
  // Copied out of the state, because `loaded` points into it and the coming emits replace it. User
  // and offset together identify the page, so repeated calls for it send one request.
  const std::pair<QString, int> request{userId, loaded->nextOffset};
  if (pageInFlight_ == request) co_return;  // that page is on its way already
  CubitGuard<SocialCubit> guard(this);
  pageInFlight_ = request;
  co_await loadUserPosts(userId, true, request.second);
  // Another user's page may have taken the marker during the wait; only the request still noted
  // there clears it.
  if (guard.alive() && pageInFlight_ == request) pageInFlight_.reset();
}

namespace {
// A copy of `state` changed by `change` when it is one of the two list states.
template <class First, class Second, class Change>
std::optional<SocialState> socialListCopy(const SocialState &state, Change change) {
  // The change works on a copy, so the given state stays intact. An empty result tells the caller
  // that neither list is showing.
  if (const auto *first = std::get_if<First>(&state)) {
    First copy = *first;
    change(copy);
    return SocialState(std::move(copy));
  }
  if (const auto *second = std::get_if<Second>(&state)) {
    Second copy = *second;
    change(copy);
    return SocialState(std::move(copy));
  }
  return std::nullopt;
}
}  // namespace

// Swaps in the whole post wherever the id matches. A list without that id still comes back,
// unchanged.
std::optional<SocialState> SocialCubit::replacePost(const SocialState &state, const UserPost &post) {
  return socialListCopy<FeedLoadedV2, UserPostsLoadedV2>(state, [&post](auto &list) {
    for (UserPost &p : list.posts)
      if (p.id == post.id) p = post;
  });
}

std::optional<SocialState> SocialCubit::updateFollowState(const SocialState &state, const QString &userId, bool following) {
  return socialListCopy<UserSearchResultsV2, FollowSuggestionsLoadedV2>(state, [&](auto &list) {
    for (User &u : list.users)
      if (u.id == userId) u = u.copyWith(std::nullopt, following);
  });
}

QCoro::Task<> SocialCubit::likePost(QString postId) { return changeLike(std::move(postId), true); }
QCoro::Task<> SocialCubit::unlikePost(QString postId) { return changeLike(std::move(postId), false); }

QCoro::Task<> SocialCubit::changeLike(QString postId, bool like) {
  const auto failed = [this](const std::exception_ptr &error) { fail(error); };
  // Named first: no conditional expression inside an awaited call (GCC 12).
  QCoro::Task<UserPost> request = like ? service_.likePost(postId) : service_.unlikePost(postId);
  const std::optional<UserPost> updated = co_await guardedCall(this, std::move(request), failed);
  if (!updated) co_return;
  // Kept before the emit: PostLikedV2 or PostUnlikedV2 replaces the list, and replacePost would
  // find none in it. Listeners get the event first and then the list with the updated post.
  const SocialState noted = state();
  if (like) {
    emit(PostLikedV2{*updated});
  } else {
    emit(PostUnlikedV2{*updated});
  }
  if (std::optional<SocialState> next = replacePost(noted, *updated)) emit(std::move(*next));
}

// The loading state replaces any list showing, and success leaves only the deleted id, so a list
// has to be loaded again to be shown.
QCoro::Task<> SocialCubit::deletePost(QString postId) {
  emit(SocialLoadingV2{});
  const auto failed = [this](const std::exception_ptr &error) { fail(error); };
  const bool deleted = co_await guardedCall(this, service_.deletePost(postId), failed);
  if (deleted) emit(PostDeletedV2{postId});
}

QCoro::Task<> SocialCubit::followUser(QString userId) { return changeFollow(std::move(userId), true); }
QCoro::Task<> SocialCubit::unfollowUser(QString userId) { return changeFollow(std::move(userId), false); }

QCoro::Task<> SocialCubit::changeFollow(QString userId, bool follow) {
  const auto failed = [this](const std::exception_ptr &error) { fail(error); };
  std::optional<UserFollow> record;
  if (follow) {
    std::optional<UserFollow> followed = co_await guardedCall(this, service_.follow(userId), failed);
    if (!followed) co_return;
    record = std::move(followed);
  } else {
    const bool unfollowed = co_await guardedCall(this, service_.unfollow(userId), failed);
    if (!unfollowed) co_return;
  }
  // Unlike a like, a follow emits one state: the patched user list when one is showing, otherwise
  // the event below.
  if (std::optional<SocialState> next = updateFollowState(state(), userId, follow)) {
    emit(std::move(*next));
    co_return;
  }
  if (follow) {
    // The record is set whenever `follow` is true, as a failed follow has returned above.
    emit(UserFollowedV2{*record});
  } else {
    emit(UserUnfollowedV2{userId});
  }
}

}  // namespace tarvolo
