#pragma once

#include "models/social/user_post_model.h"
#include "models/user/user_model.h"

#include <QList>
#include <QString>

#include <optional>

namespace tarvolo {

// Where the loading of the profile stands, as the social holder last reported it.
enum class ProfileLoadPhase {
  initial,      // nothing asked yet
  loading,      // the profile or the list is on its way
  postsLoaded,  // a list of the user's posts arrived
  failed,       // the last operation failed
  other,        // another result (a follow, an unfollow, a deletion, a like)
};

// What the header shows.
enum class ProfileHeaderLook {
  skeleton,     // still loading, or nobody known to show yet
  placeholder,  // the profile failed before anyone was known: a dimmed stand-in user
  user,         // the shown user
};

// The profile screen's state: whose profile it is, the signed-in user, the
// user shown with the counts, the posts and paging, the follow request,
// edit mode with the typed values.
struct UserProfileState {
  QString targetId;               // the id whose profile shows
  bool ownControlsAsked = false;  // the arguments ask for the own-profile controls
  ProfileLoadPhase phase = ProfileLoadPhase::initial;
  std::optional<User> currentUser;  // the signed-in user, from the current-user holder
  std::optional<User> profileUser;  // the user shown, once loaded
  QList<UserPost> posts;            // the last loaded list, kept while the social holder reports other results
  bool postsKnown = false;          // a list has arrived at least once
  bool hasMore = false;             // the last list has a next page
  bool followLoading = false;       // a follow or unfollow request is running
  bool editMode = false;
  std::optional<QString> editedDisplayName, editedUsername, editedBio;  // none until changed

  bool operator==(const UserProfileState &) const = default;

  // The signed-in user's own profile: by the loaded user's id or the target id.
  bool isOwnProfile() const {
    return currentUser && ((profileUser && currentUser->id == profileUser->id) || currentUser->id == targetId);
  }
  // The settings button, "Edit Profile" and "Create a Post".
  bool showsOwnControls() const { return isOwnProfile() || ownControlsAsked; }
  // "Follow" / "Unfollow" (or its spinner): a loaded user who is someone else.
  bool showsFollowControl() const { return profileUser.has_value() && !isOwnProfile(); }
  // The loaded user, else on the own profile (by target id) the signed-in user.
  std::optional<User> shownUser() const {
    if (profileUser) return profileUser;
    if (currentUser && currentUser->id == targetId) return currentUser;
    return std::nullopt;
  }
  // The app bar's title: the display name, else the username, else "User Profile".
  QString title() const {
    const std::optional<User> shown = shownUser();
    if (shown && shown->displayName && !shown->displayName->isEmpty()) return *shown->displayName;
    if (shown && shown->username && !shown->username->isEmpty()) return *shown->username;
    return QStringLiteral("User Profile");
  }
  ProfileHeaderLook headerLook() const {
    if (phase == ProfileLoadPhase::loading && !profileUser) return ProfileHeaderLook::skeleton;
    if (shownUser()) return ProfileHeaderLook::user;
    return phase == ProfileLoadPhase::failed ? ProfileHeaderLook::placeholder : ProfileHeaderLook::skeleton;
  }
  // "No posts yet": an empty list once one arrived, or once loading ended without one.
  bool showsNoPosts() const {
    const bool waiting = phase == ProfileLoadPhase::loading || phase == ProfileLoadPhase::initial;
    return posts.isEmpty() && (postsKnown || !waiting);
  }
  // The spinner row after the last post, and whether the end of the list asks for the next page.
  bool showsMorePosts() const { return phase == ProfileLoadPhase::postsLoaded && hasMore && !posts.isEmpty(); }
};

}  // namespace tarvolo
