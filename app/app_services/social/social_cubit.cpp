/*
 * Runs the social requests and folds their answers into one SocialState. An operation builds a
 * start, an apply and a failed closure; reads pass them to loadOn with a lane, while likes,
 * deletions and follows go through callDetached, wrapped in runsToTheEnd. Since a single variant
 * holds whatever is on show, the closures look at the current state when the answer arrives, not
 * when the request was made. The next-page methods take their offset from that state and remember
 * the page they asked for, so a repeated call does not fetch it twice.
 */
#include "app_services/social/social_cubit.h"

#include "services/api/api_failure.h"
#include "services/user/user_service.h"
#include "utils/diagnostics/stack_trace.h"

#include <QDateTime>

namespace tarvolo {

SocialCubit::SocialCubit(QObject *parent) : SocialCubit(SocialService(), UserService::instance(), parent) {}

SocialCubit::SocialCubit(SocialService service, UserService &userService, QObject *parent)
    : SafeCubit<SocialState>(SocialInitialV2{}, parent), service_(std::move(service)), userService_(userService) {}

void SocialCubit::fail(const LoadError &error) { emit(SocialErrorV2{userServiceMessage(error.error, error.userText)}); }

namespace {

// A user without posts answers 404 or "NOT_FOUND": an empty list, not an error.
bool isMissing(const std::exception_ptr &error) {
  // Rethrowing is how the type behind an exception_ptr is found out. The pointer must not be null,
  // as rethrowing a null one is undefined. Anything but an ApiException counts as a real error.
  try {
    std::rethrow_exception(error);
  } catch (const ApiException &e) {
    return isNotFound(e);
  } catch (...) {
    return false;
  }
}

}  // namespace

LoadFailure SocialCubit::failure(const char *logLine) {
  LoadFailure how;
  how.logLine = QString::fromLatin1(logLine);
  return how;
}

QCoro::Task<> SocialCubit::loadFeed(bool loadMore, int offset) {
  if (!loadMore) emit(SocialLoadingV2{});
  const auto apply = [this, loadMore, offset](QList<UserPost> page) {
    const auto *current = std::get_if<FeedLoadedV2>(&state());
    // A full page is taken to mean that more may follow. When the total is an exact multiple of
    // the page size, one further load brings an empty page, which sets this to false.
    const bool hasMore = page.size() == SocialService::kPageSize;
    const QDateTime now = QDateTime::currentDateTime();
    if (loadMore && current) {
      QList<UserPost> posts = current->posts;
      posts.append(page);
      // The next offset counts from the one requested: offset 20 with 7 posts received gives 27.
      // The empty last value clears any earlier pageError.
      emit(FeedLoadedV2{std::move(posts), hasMore, offset + int(page.size()), now, {}});
    } else {
      const int loaded = int(page.size());
      emit(FeedLoadedV2{std::move(page), hasMore, loaded, now, {}});
    }
  };
  const auto failed = [this, loadMore](const LoadError &error) {
    const auto *current = std::get_if<FeedLoadedV2>(&state());
    if (loadMore && current) {
      // The posts already shown stay; paging stops and the screen says why.
      FeedLoadedV2 kept = *current;
      kept.hasMore = false;
      // A missing answer to a next page is read as the end of the feed and gets its own wording;
      // other failures get the general text.
      kept.pageError = isMissing(error.error) ? QStringLiteral("No more posts") : userServiceMessage(error.error, error.userText);
      emit(std::move(kept));
    } else {
      fail(error);
    }
  };
  const auto start = [this, offset] { return service_.getFeed(offset); };
  const LoadFailure how = failure("Error loading the feed: ");
  co_await loadOn(kFeedLane, start, apply, failed, how);
}

QCoro::Task<> SocialCubit::loadMoreFeed() {
  const auto *loaded = std::get_if<FeedLoadedV2>(&state());
  if (!loaded || !loaded->hasMore) co_return;
  // Copied before the wait, because `loaded` points into the state and the next emit invalidates
  // what it refers to.
  const int offset = loaded->nextOffset;
  if (feedPageInFlight_ == offset) co_return;  // that page is on its way already
  CubitGuard<SocialCubit> guard(this);
  feedPageInFlight_ = offset;
  co_await loadFeed(true, offset);
  // The liveness check has to come first, since the cubit may have been destroyed during the wait
  // and the member could then not be read. The comparison leaves the mark alone if a later call
  // has set it to a different page.
  if (guard.alive() && feedPageInFlight_ == offset) feedPageInFlight_.reset();
}

QCoro::Task<> SocialCubit::searchUsers(QString query, bool loadMore, int offset) {
  if (!loadMore) emit(SocialLoadingV2{});
  const auto apply = [this, query, loadMore, offset](QList<User> page) {
    const auto *current = std::get_if<UserSearchResultsV2>(&state());
    const bool hasMore = page.size() == SocialService::kPageSize;
    UserSearchResultsV2 next;
    next.query = query;
    next.hasMore = hasMore;
    // Users are appended only while search results are still the current state, as loadMore alone
    // does not prove there is a list to extend.
    if (loadMore && current) {
      next.users = current->users;
      next.users.append(page);
      next.nextOffset = offset + int(page.size());
    } else {
      next.nextOffset = int(page.size());
      next.users = std::move(page);
    }
    emit(std::move(next));
  };
  const auto failed = [this](const LoadError &error) { fail(error); };
  const auto start = [this, query, offset] { return service_.searchUsers(query, offset); };
  const LoadFailure how = failure("Error searching users: ");
  co_await loadOn(kSearchLane, start, apply, failed, how);
}

QCoro::Task<> SocialCubit::loadMoreUsers(QString query) {
  const auto *loaded = std::get_if<UserSearchResultsV2>(&state());
  if (!loaded || !loaded->hasMore) co_return;
  // The query is part of the key, so page 20 of one search does not block page 20 of another.
  const std::pair<QString, int> request{query, loaded->nextOffset};
  if (usersPageInFlight_ == request) co_return;
  CubitGuard<SocialCubit> guard(this);
  usersPageInFlight_ = request;
  co_await searchUsers(query, true, request.second);
  if (guard.alive() && usersPageInFlight_ == request) usersPageInFlight_.reset();
}

void SocialCubit::clearSearch() {
  // A search still on its way would otherwise bring its results back.
  { const RequestTicket supersede = startRequest(kSearchLane); }
  // Without this, repeating the same search and asking for its next page could be refused as
  // already in flight while the dropped request is still finishing.
  usersPageInFlight_.reset();
  emit(SocialInitialV2{});
}

QCoro::Task<> SocialCubit::loadFollowSuggestions() {
  emit(SocialLoadingV2{});
  const auto apply = [this](QList<User> users) { emit(FollowSuggestionsLoadedV2{std::move(users)}); };
  const auto failed = [this](const LoadError &error) { fail(error); };
  const auto start = [this] { return service_.getSuggestions(); };
  const LoadFailure how = failure("Error loading follow suggestions: ");
  co_await loadOn(kSuggestionsLane, start, apply, failed, how);
}

QCoro::Task<> SocialCubit::loadUserProfile(QString userId) {
  CubitGuard<SocialCubit> guard(this);
  emit(SocialLoadingV2{});
  std::optional<User> user;
  const auto start = [this, userId] { return userService_.getUserById(userId); };
  // Writes into this coroutine's local through a reference, which holds because loadOn is awaited
  // below before the local goes away.
  const auto keep = [&user](User loaded) { user = std::move(loaded); };
  const auto failed = [this](const LoadError &error) { fail(error); };
  const LoadFailure how = failure("Error loading the user profile: ");
  const bool loaded = co_await loadOn(kUserLane, start, keep, failed, how);
  // Without the user the posts are not requested, and the state is left as the failed load set it.
  if (!loaded) co_return;
  co_await loadUserPosts(userId);
  if (!guard.alive()) co_return;
  // loadUserPosts passes through SocialLoadingV2, which discards any user held in the state, so
  // its result arrives without one and is emitted a second time with the user filled in. If the
  // posts failed, the state is SocialErrorV2, this test does not match and the error stays on
  // show.
  if (const auto *posts = std::get_if<UserPostsLoadedV2>(&state())) {
    UserPostsLoadedV2 withUser = *posts;
    withUser.user = user;
    emit(std::move(withUser));
  }
}

QCoro::Task<> SocialCubit::loadUserPosts(QString userId, bool loadMore, int offset) {
  if (!loadMore) emit(SocialLoadingV2{});
  const auto failed = [this, userId](const LoadError &error) {
    if (isMissing(error.error)) {
      const auto *current = std::get_if<UserPostsLoadedV2>(&state());
      emit(UserPostsLoadedV2{userId, {}, false, 0, current ? current->user : std::nullopt});
    } else {
      fail(error);
    }
  };
  const auto apply = [this, userId, loadMore, offset](QList<UserPost> page) {
    const auto *current = std::get_if<UserPostsLoadedV2>(&state());
    // A next page carries the user over from the state it extends. A first page has just replaced
    // that state with SocialLoadingV2, so there is normally none to carry and loadUserProfile adds
    // it afterwards.
    const std::optional<User> user = current ? current->user : std::nullopt;
    const bool hasMore = page.size() == SocialService::kPageSize;
    if (loadMore && current) {
      QList<UserPost> posts = current->posts;
      posts.append(page);
      emit(UserPostsLoadedV2{userId, std::move(posts), hasMore, offset + int(page.size()), user});
    } else {
      const int loaded = int(page.size());
      emit(UserPostsLoadedV2{userId, std::move(page), hasMore, loaded, user});
    }
  };
  const auto start = [this, userId, offset] { return service_.getUserPosts(userId, offset); };
  LoadFailure how = failure("Error loading posts: ");
  // The same test that `failed` uses, so an account without posts is passed on as an expected
  // outcome.
  how.expected = &isMissing;
  co_await loadOn(kPostsLane, start, apply, failed, how);
}

QCoro::Task<> SocialCubit::loadMoreUserPosts(QString userId) {
  const auto *loaded = std::get_if<UserPostsLoadedV2>(&state());
  if (!loaded || !loaded->hasMore) co_return;
  // Holds copies of both values, because the state behind `loaded` may be replaced while the page
  // is loading.
  const std::pair<QString, int> request{userId, loaded->nextOffset};
  if (pageInFlight_ == request) co_return;  // that page is on its way already
  CubitGuard<SocialCubit> guard(this);
  pageInFlight_ = request;
  co_await loadUserPosts(userId, true, request.second);
  if (guard.alive() && pageInFlight_ == request) pageInFlight_.reset();
}

namespace {
// A copy of `state` changed by `change` when it is one of the two list states.
template <class First, class Second, class Change>
std::optional<SocialState> socialListCopy(const SocialState &state, Change change) {
  // The change is applied to a copy because the state is const and a new one has to be emitted
  // whole. It is compiled for both list types, so both need the members it touches.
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
  // Tells the caller that the state holds neither list, so there is nothing to emit in its place.
  return std::nullopt;
}
}  // namespace

std::optional<SocialState> SocialCubit::replacePost(const SocialState &state, const UserPost &post) {
  // A list without the post's id still comes back as an unchanged copy; nullopt means the state is
  // not a list of posts.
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
  const auto start =
      runsToTheEnd([this, postId, like] { return like ? service_.likePost(postId) : service_.unlikePost(postId); });
  const auto apply = [this, like](UserPost updated) {
    // Taken before the emit below, which overwrites the state. Listeners first see PostLikedV2 or
    // PostUnlikedV2, then the earlier list with the updated post in it. If no list was on show,
    // the first of these remains the state.
    const SocialState noted = state();
    if (like) {
      emit(PostLikedV2{updated});
    } else {
      emit(PostUnlikedV2{updated});
    }
    if (std::optional<SocialState> next = replacePost(noted, updated)) emit(std::move(*next));
  };
  const auto failed = [this](const LoadError &error) { fail(error); };
  const LoadFailure how = failure(like ? "Error liking a post: " : "Error unliking a post: ");
  co_await callDetached(start, apply, failed, how);
}

QCoro::Task<> SocialCubit::deletePost(QString postId) {
  // Unlike a like, this replaces the list on show, and success ends in PostDeletedV2 without
  // putting a list back.
  emit(SocialLoadingV2{});
  const auto start = runsToTheEnd([this, postId] { return service_.deletePost(postId); });
  const auto apply = [this, postId] { emit(PostDeletedV2{postId}); };
  const auto failed = [this](const LoadError &error) { fail(error); };
  const LoadFailure how = failure("Error deleting a post: ");
  co_await callDetached(start, apply, failed, how);
}

QCoro::Task<bool> SocialCubit::followUser(QString userId) { return changeFollow(std::move(userId), true); }
QCoro::Task<bool> SocialCubit::unfollowUser(QString userId) { return changeFollow(std::move(userId), false); }

namespace {
// The backend's word that the follow already stands (or is already gone).
bool isConflict(const std::exception_ptr &error) {
  try {
    std::rethrow_exception(error);
  } catch (const ApiException &e) {
    // Either sign is enough: status 409 with any code, or the code in any letter case, such as
    // "conflict", with another status.
    return e.statusCode() == 409 || e.code().compare(QLatin1String("CONFLICT"), Qt::CaseInsensitive) == 0;
  } catch (...) {
    return false;
  }
}
}  // namespace

QCoro::Task<bool> SocialCubit::changeFollow(QString userId, bool follow) {
  // Set through a reference by `changed` and read after the request has been awaited, so it must
  // live in this coroutine and not in a closure.
  bool done = false;
  const auto changed = [this, userId, follow, &done](std::optional<UserFollow> record) {
    done = true;
    // A list of users on show is updated in place and stays the state. Otherwise the result
    // becomes a state of its own, and a follow confirmed without a record gets one that has just
    // followingId filled in.
    if (std::optional<SocialState> next = updateFollowState(state(), userId, follow)) {
      emit(std::move(*next));
    } else if (follow) {
      UserFollow standing;
      standing.followingId = userId;
      emit(UserFollowedV2{record ? *record : standing});
    } else {
      emit(UserUnfollowedV2{userId});
    }
  };
  const auto failed = [this, &changed](const LoadError &error) {
    if (isConflict(error.error)) {
      // A conflict means the wanted relation already holds, so it takes the success path:
      // following someone already followed answers 409, `done` becomes true and the caller gets
      // true.
      changed(std::nullopt);
    } else {
      fail(error);
    }
  };
  CubitGuard<SocialCubit> guard(this);
  if (follow) {
    const auto start = runsToTheEnd([this, userId] { return service_.follow(userId); });
    const auto apply = [changed](UserFollow record) { changed(std::move(record)); };
    LoadFailure how = failure("Error following a user: ");
    how.expected = &isConflict;
    co_await callDetached(start, apply, failed, how);
  } else {
    const auto start = runsToTheEnd([this, userId] { return service_.unfollow(userId); });
    const auto apply = [changed] { changed(std::nullopt); };
    LoadFailure how = failure("Error unfollowing a user: ");
    how.expected = &isConflict;
    co_await callDetached(start, apply, failed, how);
  }
  // A cubit destroyed during the request yields false, even if the backend accepted the change.
  co_return guard.alive() && done;
}

}  // namespace tarvolo
