#pragma once

#include "state/safe_cubit.h"
#include "app_services/social/social_state.h"
#include "services/social/social_service.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <utility>

namespace tarvolo {

class UserService;

// The social state holder: the feed, the user search and follow suggestions,
// one user's profile with that user's posts, likes, deletion, following and
// unfollowing. Each list loads on a lane of its own. Every operation catches its failures,
// logs and reports them, and shows SocialErrorV2 with the general text (the
// failure's own text goes to the log only).
class SocialCubit : public SafeCubit<SocialState> {
 public:
  explicit SocialCubit(QObject *parent = nullptr);
  SocialCubit(SocialService service, UserService &userService, QObject *parent = nullptr);

  // The feed's first page (loadMore false) or the page at `offset` appended.
  QCoro::Task<> loadFeed(bool loadMore = false, int offset = 0);
  // The feed's next page, only while more exist; one at a time. A failed
  // next page keeps the posts and stops the paging (FeedLoadedV2::pageError).
  QCoro::Task<> loadMoreFeed();
  // The users matching `query`: a newer search supersedes an older one, whose
  // answer is dropped.
  QCoro::Task<> searchUsers(QString query, bool loadMore = false, int offset = 0);
  // The next page of the search, only while more exist; one at a time.
  QCoro::Task<> loadMoreUsers(QString query);
  // Back to SocialInitialV2; a search on its way is dropped.
  void clearSearch();
  QCoro::Task<> loadFollowSuggestions();

  // The user, then the first page of their posts, then the posts with the user.
  QCoro::Task<> loadUserProfile(QString userId);
  QCoro::Task<> loadUserPosts(QString userId, bool loadMore = false, int offset = 0);
  // The next page, only while more exist; a page already on its way is not asked for again.
  QCoro::Task<> loadMoreUserPosts(QString userId);
  QCoro::Task<> likePost(QString postId);
  QCoro::Task<> unlikePost(QString postId);
  QCoro::Task<> deletePost(QString postId);
  // True when the user is now followed (unfollowed): the backend agreed, or
  // answered 409 / "CONFLICT" because it already was so. False on any other
  // failure, which shows as SocialErrorV2.
  QCoro::Task<bool> followUser(QString userId);
  QCoro::Task<bool> unfollowUser(QString userId);

  // `state` with every post of `post`'s id replaced, when it is a list of posts.
  static std::optional<SocialState> replacePost(const SocialState &state, const UserPost &post);
  // `state` with the follow flag of `userId` set, when it is a list of users.
  static std::optional<SocialState> updateFollowState(const SocialState &state, const QString &userId, bool following);

 private:
  QCoro::Task<> changeLike(QString postId, bool like);
  QCoro::Task<bool> changeFollow(QString userId, bool follow);
  void fail(const LoadError &error);
  static LoadFailure failure(const char *logLine);

  // The profile's user and the first page share no lane: a page reload
  // supersedes an older page, never the user's load.
  static constexpr int kUserLane = 0;
  static constexpr int kPostsLane = 1;
  static constexpr int kFeedLane = 2;
  static constexpr int kSearchLane = 3;
  static constexpr int kSuggestionsLane = 4;

  SocialService service_;
  UserService &userService_;
  std::optional<std::pair<QString, int>> pageInFlight_;  // (user id, offset) of a next page on its way
  std::optional<int> feedPageInFlight_;                  // offset of the feed's next page on its way
  std::optional<std::pair<QString, int>> usersPageInFlight_;  // (query, offset) of the search's next page
};

}  // namespace tarvolo
