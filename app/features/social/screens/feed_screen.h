#pragma once

#include "app_services/social/social_cubit.h"
#include "models/user/user_model.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QVBoxLayout;

namespace tarvolo {

class FeedPostCell;
class FeedPostRowPainter;
class FeedPostsModel;
class MyUserCubit;
class PageFrame;
class PostListView;
class RecordListView;

// "/feed": the posts the backend picks for the signed-in user, further pages
// as the list nears its end, likes, deleting one's own posts, and the ways
// to write a post and to find people. Loads its own SocialCubit at once.
class FeedScreen : public QWidget {
  Q_OBJECT
 public:
  // `currentUser` set: that user (tests); none: the app-wide current user.
  FeedScreen(bool canGoBack, QWidget *parent = nullptr, std::optional<User> currentUser = std::nullopt,
             SocialCubit *cubit = nullptr);
  ~FeedScreen() override;

  // A social profile is complete with a username and a name to show.
  static bool isSocialProfileComplete(const std::optional<User> &user);

  SocialCubit *cubit() const { return cubit_; }
  PageFrame *frame() const { return frame_; }
  // The posts shown, as rows of a painted list; cells are made only for rows in view.
  FeedPostsModel *posts() const { return model_; }
  PostListView *postList() const { return list_; }
  FeedPostRowPainter *rowPainter() const;
  QWidget *profilePrompt() const { return prompt_; }
  QWidget *emptyView() const { return empty_; }
  QWidget *moreSpinner() const { return more_; }
  // Asks for the next page when the list is scrolled near its end.
  void onScroll();
  bool listAtEnd() const;
  void showMoreRow();

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  void render();
  void react();
  void resolveUser();
  void renderPosts(const FeedLoadedV2 &feed);
  FeedPostCell *makeCell(const UserPost &post, QWidget *host);
  void confirmDelete(const UserPost &post);
  void openCreatePost();

  SocialCubit *cubit_ = nullptr;
  std::optional<User> user_;
  bool userFixed_ = false;
  QPointer<MyUserCubit> myUser_;
  PageFrame *frame_ = nullptr;
  QWidget *prompt_ = nullptr;
  QWidget *empty_ = nullptr;
  FeedPostsModel *model_ = nullptr;
  PostListView *list_ = nullptr;
  QWidget *more_ = nullptr;
  QString shownViewer_;
  SocialState reacted_ = SocialInitialV2{};
};

}  // namespace tarvolo
