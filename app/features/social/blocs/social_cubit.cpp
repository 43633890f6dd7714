#include "features/social/blocs/social_cubit.h"

#include "services/user/user_service.h"
#include "utils/diagnostics/stack_trace.h"

namespace tarvolo {

SocialCubit::SocialCubit(QObject *parent) : SocialCubit(SocialService(), UserService::instance(), parent) {}

SocialCubit::SocialCubit(SocialService service, UserService &userService, QObject *parent)
    : SafeCubit<SocialState>(SocialInitialV2{}, parent), service_(std::move(service)), userService_(userService) {}

void SocialCubit::fail(const std::exception_ptr &error) { emit(SocialErrorV2{exceptionMessage(error)}); }

QCoro::Task<> SocialCubit::loadUserProfile(QString userId) {
  CubitGuard<SocialCubit> guard(this);
  emit(SocialLoadingV2{});
  std::optional<User> user;
  std::exception_ptr failure;
  try {
    user = co_await userService_.getUserById(userId);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!guard.alive()) co_return;
  if (failure) {
    fail(failure);
    co_return;
  }
  co_await loadUserPosts(userId);
  if (!guard.alive()) co_return;
  if (const auto *loaded = std::get_if<UserPostsLoadedV2>(&state())) {
    UserPostsLoadedV2 withUser = *loaded;
    withUser.user = user;
    emit(std::move(withUser));
  }
}

QCoro::Task<> SocialCubit::loadUserPosts(QString userId, bool loadMore, int offset) {
  CubitGuard<SocialCubit> guard(this);
  if (!loadMore) emit(SocialLoadingV2{});
  QList<UserPost> page;
  std::exception_ptr failure;
  try {
    page = co_await service_.getUserPosts(userId, offset);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!guard.alive()) co_return;
  const auto *current = std::get_if<UserPostsLoadedV2>(&state());
  const std::optional<User> user = current ? current->user : std::nullopt;
  if (failure) {
    const QString text = exceptionMessage(failure);
    if (text.contains(QLatin1String("404")) || text.contains(QLatin1String("NOT_FOUND"))) {
      emit(UserPostsLoadedV2{userId, {}, false, 0, user});
    } else {
      emit(SocialErrorV2{text});
    }
    co_return;
  }
  const bool hasMore = page.size() == SocialService::kPageSize;
  if (loadMore && current) {
    QList<UserPost> posts = current->posts;
    posts.append(page);
    emit(UserPostsLoadedV2{userId, std::move(posts), hasMore, offset + int(page.size()), user});
  } else {
    const int loaded = int(page.size());
    emit(UserPostsLoadedV2{userId, std::move(page), hasMore, loaded, user});
  }
}

QCoro::Task<> SocialCubit::loadMoreUserPosts(QString userId) {
  const auto *loaded = std::get_if<UserPostsLoadedV2>(&state());
  if (!loaded || !loaded->hasMore) co_return;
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
  CubitGuard<SocialCubit> guard(this);
  std::optional<UserPost> updated;
  std::exception_ptr failure;
  try {
    if (like) {
      updated = co_await service_.likePost(postId);
    } else {
      updated = co_await service_.unlikePost(postId);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (!guard.alive()) co_return;
  if (failure) {
    fail(failure);
    co_return;
  }
  const SocialState noted = state();
  if (like) {
    emit(PostLikedV2{*updated});
  } else {
    emit(PostUnlikedV2{*updated});
  }
  if (std::optional<SocialState> next = replacePost(noted, *updated)) emit(std::move(*next));
}

QCoro::Task<> SocialCubit::deletePost(QString postId) {
  CubitGuard<SocialCubit> guard(this);
  emit(SocialLoadingV2{});
  std::exception_ptr failure;
  try {
    co_await service_.deletePost(postId);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!guard.alive()) co_return;
  if (failure) {
    fail(failure);
  } else {
    emit(PostDeletedV2{postId});
  }
}

QCoro::Task<> SocialCubit::followUser(QString userId) { return changeFollow(std::move(userId), true); }
QCoro::Task<> SocialCubit::unfollowUser(QString userId) { return changeFollow(std::move(userId), false); }

QCoro::Task<> SocialCubit::changeFollow(QString userId, bool follow) {
  CubitGuard<SocialCubit> guard(this);
  std::optional<UserFollow> record;
  std::exception_ptr failure;
  try {
    if (follow) {
      record = co_await service_.follow(userId);
    } else {
      co_await service_.unfollow(userId);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (!guard.alive()) co_return;
  if (failure) {
    fail(failure);
    co_return;
  }
  if (std::optional<SocialState> next = updateFollowState(state(), userId, follow)) {
    emit(std::move(*next));
    co_return;
  }
  if (follow) {
    emit(UserFollowedV2{*record});
  } else {
    emit(UserUnfollowedV2{userId});
  }
}

}  // namespace tarvolo
