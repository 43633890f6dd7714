/*
 * Lets a user search for people or ask for suggestions, then follow or open them from one list.
 * Typed text goes through onSearchChanged and the debounce timer to the SocialCubit, whose
 * stateChanged leads back to render; that picks the loading, empty or results page of body_ and
 * fills model_. Rows are painted, so the follow state lives in FollowButton objects kept by user
 * id in buttons_. isSearching_ decides whether search results may be shown and has to be set
 * before render runs.
 */
#include "features/social/find_users/find_users_screen.h"

#include "features/social/follow/follow_button.h"
#include "features/social/follow/follow_user_cell.h"
#include "widgets/social/social_styles.h"
#include "navigation/push_route.h"
#include "services/api/api_client.h"
#include "utils/async/async.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/icons/font_awesome_icon.h"
#include "widgets/lists/record_list_view.h"
#include "widgets/sections/page_frame.h"
#include "widgets/sections/section_text.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace tarvolo {

namespace {

constexpr FontAwesomeGlyph kSuggestionsGlyph{FontAwesomeGlyph::Style::solid, 0xf0c0};
constexpr FontAwesomeGlyph kUsersNoResultsGlyph{FontAwesomeGlyph::Style::solid, 0xf00e};
constexpr FontAwesomeGlyph kUsersPeopleGlyph{FontAwesomeGlyph::Style::solid, 0xf500};
constexpr double kUsersNearEnd = 0.9;  // of the greatest scroll offset

}  // namespace

// Takes the title only from a map whose "title" is a string with more than blanks in it, and
// returns it untrimmed. {"title": "Followers"} gives "Followers"; a title of "  " or 42, or an
// extra that is no map, gives "Find Users".
QString FindUsersScreen::titleOf(const QVariant &extra) {
  if (extra.typeId() == QMetaType::QVariantMap) {
    const QVariant title = extra.toMap().value(QStringLiteral("title"));
    if (title.typeId() == QMetaType::QString && !title.toString().trimmed().isEmpty()) return title.toString();
  }
  return QStringLiteral("Find Users");
}

FindUsersScreen::FindUsersScreen(const QVariant &extra, bool canGoBack, QWidget *parent, SocialCubit *cubit) : QWidget(parent) {
  setObjectName(QStringLiteral("find-users-screen"));
  cubit_ = cubit ? cubit : new SocialCubit;
  // A cubit passed in changes hands too: from here on it is this screen's child and is deleted
  // with it.
  cubit_->setParent(this);

  frame_ = new PageFrame(this, {.scrollName = QStringLiteral("find-users-scroll"), .bar = PageFrame::Bar::fixed, .scrolls = false});
  QToolButton *suggestions = PageFrame::glyphAction(kSuggestionsGlyph, QStringLiteral("find-users-suggestions"),
                                                    QStringLiteral("Suggestions"));
  suggestions_ = suggestions;
  connect(suggestions, &QToolButton::clicked, this, &FindUsersScreen::showSuggestions);
  frame_->setAppBar(titleOf(extra), {suggestions}, canGoBack);

  QWidget *column = frame_->columnWidget();
  search_ = new QLineEdit(column);
  search_->setObjectName(QStringLiteral("find-users-search"));
  search_->setPlaceholderText(QStringLiteral("Search users by name or username"));
  search_->setClearButtonEnabled(true);
  search_->setMinimumHeight(40);
  frame_->column()->addWidget(search_);
  // textEdited is the user's typing; the clear button empties the field as a change too.
  connect(search_, &QLineEdit::textChanged, this, &FindUsersScreen::onSearchChanged);

  body_ = new QStackedWidget(column);
  loading_ = new QProgressBar(body_);
  static_cast<QProgressBar *>(loading_)->setRange(0, 0);
  static_cast<QProgressBar *>(loading_)->setTextVisible(false);
  static_cast<QProgressBar *>(loading_)->setMaximumHeight(4);
  auto *loadingPage = new QWidget(body_);
  auto *loadingColumn = new QVBoxLayout(loadingPage);
  loadingColumn->addWidget(loading_);
  loadingColumn->addStretch(1);
  loadingPage->setObjectName(QStringLiteral("find-users-loading"));
  body_->addWidget(loadingPage);
  // Up to here loading_ is the bar itself, which the casts above rely on. From now on it is the
  // page around the bar, since setCurrentWidget in render needs a direct page of the stack.
  loading_ = loadingPage;

  empty_ = new QWidget(body_);
  empty_->setObjectName(QStringLiteral("find-users-empty"));
  auto *emptyColumn = new QVBoxLayout(empty_);
  emptyColumn->addStretch(1);
  noResultsIcon_ = new FontAwesomeIcon(kUsersNoResultsGlyph, 64, style::ColorRef::of(style::palette::kGrey500), empty_);
  peopleIcon_ = new FontAwesomeIcon(kUsersPeopleGlyph, 64, style::ColorRef::of(style::palette::kGrey500), empty_);
  emptyTitle_ = new sections::ToneLabel(QString(), style::TextRole::titleMedium, Tone::plain, Figures::proportional, empty_);
  emptyTitle_->setAlignment(Qt::AlignCenter);
  emptyLine_ = new sections::ToneLabel(QString(), style::TextRole::bodyMedium, Tone::neutral, Figures::proportional, empty_);
  emptyLine_->setAlignment(Qt::AlignCenter);
  emptyColumn->addWidget(noResultsIcon_, 0, Qt::AlignHCenter);
  emptyColumn->addWidget(peopleIcon_, 0, Qt::AlignHCenter);
  emptyColumn->addWidget(emptyTitle_);
  emptyColumn->addWidget(emptyLine_);
  emptyColumn->addStretch(2);
  body_->addWidget(empty_);

  results_ = new QWidget(body_);
  auto *resultsColumn = new QVBoxLayout(results_);
  resultsColumn->setContentsMargins(0, 0, 0, 0);
  model_ = new FollowUsersModel(this);
  // The painter gets a button only if one was made already; otherwise it gets null and paints the
  // user's own flag. Painting thus creates no buttons.
  const auto buttonOf = [this](const User &user) -> const FollowButton * { return buttons_.value(user.id, nullptr); };
  list_ = new RecordListView(std::make_unique<FollowUserCellPainter>(model_, buttonOf), results_);
  list_->setObjectName(QStringLiteral("find-users-list"));
  list_->setModel(model_);
  list_->setFrameShape(QFrame::NoFrame);
  list_->setSelectionMode(QAbstractItemView::NoSelection);
  list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  list_->setStyleSheet(QStringLiteral("QListView#find-users-list { background: transparent; }"));
  resultsColumn->addWidget(list_, 1);
  more_ = new QProgressBar(results_);
  more_->setObjectName(QStringLiteral("find-users-more"));
  more_->setRange(0, 0);
  more_->setTextVisible(false);
  more_->setMaximumHeight(4);
  resultsColumn->addWidget(more_);
  body_->addWidget(results_);
  frame_->column()->addWidget(body_, 1);
  frame_->finish(false);

  connect(list_, &RecordListView::rowActivated, this, &FindUsersScreen::openUser);
  connect(list_, &RecordListView::areaActivated, this, [this](int row, const QString &area) {
    if (area != QLatin1String(FollowUserCellPainter::kFollowArea)) {
      openUser(row);
      return;
    }
    if (const User *user = model_->recordAt(row)) fireAndForget(buttonFor(*user)->handleFollowToggle());
  });
  connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, &FindUsersScreen::onScroll);

  debounce_.setSingleShot(true);
  debounce_.setInterval(kDebounceMs);
  // The timer carries the text it was started for, and a search runs only while that is still the
  // current query. Typing "a", "an", "ann" with less than 500 ms between keys restarts the timer
  // twice and sends one search, for "ann".
  connect(&debounce_, &QTimer::timeout, this, [this] {
    const QString query = debounce_.property("query").toString();
    if (query == searchQuery_) fireAndForget(cubit_->searchUsers(query));
  });
  connect(cubit_, &CubitBase::stateChanged, this, &FindUsersScreen::render);
  render();
  // Typing can start at once.
  QTimer::singleShot(0, search_, [field = search_] { field->setFocus(Qt::OtherFocusReason); });
}

FindUsersScreen::~FindUsersScreen() {
  debounce_.stop();
  cubit_->closeNow();
}

// Buttons stay in buttons_ as children of the screen, so a running request or a flipped relation
// survives its row leaving the list. A change repaints the whole viewport, as a row has no widget
// of its own; a failure is told only while the screen is visible.
FollowButton *FindUsersScreen::buttonFor(const User &user) {
  if (FollowButton *button = buttons_.value(user.id, nullptr)) return button;
  auto *button = new FollowButton(user, cubit_, {}, this);
  connect(button, &FollowButton::changed, list_->viewport(), qOverload<>(&QWidget::update));
  connect(button, &FollowButton::failed, this, [this](const QString &message) {
    if (isVisible()) SnackBar::showMessage(this, message, {}, style::kSocialErrorSnackBar);
  });
  buttons_.insert(user.id, button);
  return button;
}

// The query is stored before clearSearch, because a state change leads to render, which reads it.
// An empty field clears at once and starts no timer. Typing also ends the suggestions mode.
void FindUsersScreen::onSearchChanged(const QString &text) {
  searchQuery_ = text;
  isSearching_ = true;
  debounce_.stop();
  if (text.isEmpty()) {
    cubit_->clearSearch();
  } else {
    debounce_.setProperty("query", text);
    debounce_.start();
  }
  render();
}

// Leaving search mode first makes shownUsers refuse search results still in the holder, so the old
// list goes away before suggestions are asked for.
void FindUsersScreen::showSuggestions() {
  isSearching_ = false;
  render();
  fireAndForget(cubit_->loadFollowSuggestions());
}

// The pointer leads into the holder's current state and is good only until that state changes.
// Null means there is no list to show, which includes search results while suggestions are wanted.
const QList<User> *FindUsersScreen::shownUsers() const {
  const SocialState &state = cubit_->state();
  if (const auto *results = std::get_if<UserSearchResultsV2>(&state); results && isSearching_) return &results->users;
  if (const auto *suggestions = std::get_if<FollowSuggestionsLoadedV2>(&state)) return &suggestions->users;
  return nullptr;
}

void FindUsersScreen::render() {
  const SocialState state = cubit_->state();
  // render also runs on typing, so an error is announced only when the state differs from the last
  // one seen. An error, then loading, then the same error is announced twice, as loading was
  // recorded in between.
  const bool fresh = state != reacted_;
  reacted_ = state;
  const auto *error = std::get_if<SocialErrorV2>(&state);
  if (error && fresh) SnackBar::showMessage(this, error->message, {}, style::kSocialErrorSnackBar);

  if (std::holds_alternative<SocialLoadingV2>(state)) {
    body_->setCurrentWidget(loading_);
    return;
  }
  const QList<User> *users = shownUsers();
  bool hasMore = false;
  // A list from the holder replaces the kept copy. Only search results can have a further page;
  // suggestions and a kept list leave hasMore false.
  if (users) {
    kept_ = *users;
    keptFromSearch_ = std::holds_alternative<UserSearchResultsV2>(state);
    if (const auto *results = std::get_if<UserSearchResultsV2>(&state)) hasMore = results->hasMore;
  } else if (error && !kept_.isEmpty() && (!keptFromSearch_ || isSearching_)) {
    // A failed next page or follow keeps what was shown; paging stops.
    users = &kept_;
  } else if (!error) {
    // Neither a list to show nor an error: the old users are dropped, so that a later error cannot
    // bring them back.
    kept_.clear();
  }
  if (!users || users->isEmpty()) {
    const bool noResults = isSearching_ && !searchQuery_.isEmpty();
    noResultsIcon_->setVisible(noResults);
    peopleIcon_->setVisible(!noResults);
    emptyTitle_->setText(noResults ? QStringLiteral("No users found") : QStringLiteral("Start searching for users"));
    emptyLine_->setText(noResults ? QStringLiteral("Try a different search term") : QStringLiteral("Use the search bar above"));
    body_->setCurrentWidget(empty_);
    model_->setRecords({});
    return;
  }
  // Buttons already made learn the new flags before the rows are repainted.
  for (const User &user : *users) {
    if (FollowButton *button = buttons_.value(user.id, nullptr)) button->setUser(user);
  }
  // The check is true when the new list starts with the shown users in the same order: a, b
  // against a, b, c passes, against b, a, c it does not.
  model_->extendRecords(*users, [](const QList<User> &shown, const QList<User> &taken) {
    for (qsizetype i = 0; i < shown.size(); ++i)
      if (shown[i].id != taken[i].id) return false;
    return true;
  });
  list_->viewport()->update();
  more_->setVisible(hasMore);
  body_->setCurrentWidget(results_);
}

// With a maximum of 1000 the next page is asked for from 900 on. A list that fits has a maximum of
// 0, where 0 >= 0.9 * 0 would hold, hence the test for more than 0.
void FindUsersScreen::onScroll() {
  const QScrollBar *bar = list_->verticalScrollBar();
  const auto *results = std::get_if<UserSearchResultsV2>(&cubit_->state());
  if (!results || !results->hasMore || !isSearching_ || searchQuery_.isEmpty()) return;
  if (bar->maximum() > 0 && bar->value() >= kUsersNearEnd * bar->maximum()) fireAndForget(cubit_->loadMoreUsers(searchQuery_));
}

void FindUsersScreen::openUser(int row) {
  const User *user = model_->recordAt(row);
  if (!user || user->id.isEmpty()) return;
  try {
    pushRoute(QStringLiteral("/user/") + ApiClient::pathSegment(user->id), QVariant::fromValue(*user));
  } catch (const std::invalid_argument &) {
    // An id that cannot be one path segment opens nothing.
  }
}

}  // namespace tarvolo
