#pragma once

#include "app_services/social/social_cubit.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QStackedWidget;

namespace tarvolo {

class FollowButton;
class FollowUsersModel;
class PageFrame;
class RecordListView;

// "/find-users": look for users by name or username (500 ms after the last
// key), page through the results as the list nears its end, ask for follow
// suggestions, follow or unfollow from a row and open a user's profile.
// Owns its SocialCubit.
class FindUsersScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kDebounceMs = 500;

  // `cubit` given: that holder (tests); none: a new one.
  // The extra may name the bar's "title" (a profile's "Followers"); its
  // "mode" and "userId" are read by no list yet: the search is shown.
  FindUsersScreen(const QVariant &extra, bool canGoBack, QWidget *parent = nullptr, SocialCubit *cubit = nullptr);
  static QString titleOf(const QVariant &extra);
  ~FindUsersScreen() override;

  SocialCubit *cubit() const { return cubit_; }
  QLineEdit *searchField() const { return search_; }
  RecordListView *userList() const { return list_; }
  FollowUsersModel *users() const { return model_; }
  QWidget *emptyView() const { return empty_; }
  QLabel *emptyTitle() const { return emptyTitle_; }
  QProgressBar *moreRow() const { return more_; }
  QWidget *suggestionsAction() const { return suggestions_; }
  bool isSearching() const { return isSearching_; }
  // The follow button of a user shown, made on first need.
  FollowButton *buttonFor(const User &user);

  void onSearchChanged(const QString &text);
  void showSuggestions();
  // Asks for the next page when the list is near its end.
  void onScroll();
  void openUser(int row);

 private:
  void render();
  const QList<User> *shownUsers() const;

  SocialCubit *cubit_ = nullptr;
  PageFrame *frame_ = nullptr;
  QLineEdit *search_ = nullptr;
  QWidget *suggestions_ = nullptr;
  QStackedWidget *body_ = nullptr;
  QWidget *loading_ = nullptr;
  QWidget *empty_ = nullptr;
  QWidget *noResultsIcon_ = nullptr;
  QWidget *peopleIcon_ = nullptr;
  QLabel *emptyTitle_ = nullptr;
  QLabel *emptyLine_ = nullptr;
  QWidget *results_ = nullptr;
  FollowUsersModel *model_ = nullptr;
  RecordListView *list_ = nullptr;
  QProgressBar *more_ = nullptr;
  QTimer debounce_;
  QString searchQuery_;
  bool isSearching_ = true;
  QHash<QString, FollowButton *> buttons_;
  // The users last shown: a failed next page or follow keeps them on screen.
  QList<User> kept_;
  bool keptFromSearch_ = false;
  SocialState reacted_ = SocialInitialV2{};
};

}  // namespace tarvolo
