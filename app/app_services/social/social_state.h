#pragma once

#include "models/social/user_post_model.h"
#include "models/user/user_model.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace tarvolo {

// Nothing loaded, or the search was cleared.
struct SocialInitialV2 {
  bool operator==(const SocialInitialV2 &) const = default;
};

// A first page, a search, suggestions, a profile or a deletion is running.
struct SocialLoadingV2 {
  bool operator==(const SocialLoadingV2 &) const = default;
};

// The feed as loaded so far.
struct FeedLoadedV2 {
  QList<UserPost> posts;
  bool hasMore = false;
  int nextOffset = 0;
  QDateTime loadedAt;
  // Why the next page did not come (the list stays, paging stops); empty
  // while every page came.
  QString pageError;
  bool operator==(const FeedLoadedV2 &) const = default;
};

// One user's posts as loaded so far, with the user once known.
struct UserPostsLoadedV2 {
  QString userId;
  QList<UserPost> posts;
  bool hasMore = false;
  int nextOffset = 0;
  std::optional<User> user;
  bool operator==(const UserPostsLoadedV2 &) const = default;
};

// Base of the user search results; never a state of its own.
struct UsersSearchedV2 {
  QString query;
  QList<User> users;
  bool hasMore = false;
  int nextOffset = 0;
  bool operator==(const UsersSearchedV2 &) const = default;
};

struct UserSearchResultsV2 : UsersSearchedV2 {
  bool operator==(const UserSearchResultsV2 &) const = default;
};

struct FollowSuggestionsLoadedV2 {
  QList<User> users;
  bool operator==(const FollowSuggestionsLoadedV2 &) const = default;
};

struct PostLikedV2 {
  UserPost post;
  bool operator==(const PostLikedV2 &) const = default;
};

struct PostUnlikedV2 {
  UserPost post;
  bool operator==(const PostUnlikedV2 &) const = default;
};

struct PostDeletedV2 {
  QString postId;
  bool operator==(const PostDeletedV2 &) const = default;
};

struct UserFollowedV2 {
  UserFollow follow;
  bool operator==(const UserFollowedV2 &) const = default;
};

struct UserUnfollowedV2 {
  QString userId;
  bool operator==(const UserUnfollowedV2 &) const = default;
};

// The last operation failed; the failure's text form.
struct SocialErrorV2 {
  QString message;
  bool operator==(const SocialErrorV2 &) const = default;
};

using SocialState =
    std::variant<SocialInitialV2, SocialLoadingV2, FeedLoadedV2, UserPostsLoadedV2, UserSearchResultsV2,
                 FollowSuggestionsLoadedV2, PostLikedV2, PostUnlikedV2, PostDeletedV2, UserFollowedV2,
                 UserUnfollowedV2, SocialErrorV2>;

}  // namespace tarvolo
