/*
 * Shows a user's feed or what stands in for it: loading, failure, an unfinished profile or no
 * posts. The SocialCubit holds the feed; MyUserCubit, looked up when the screen is shown, supplies
 * the user unless one was given. A change in either runs render, which picks the page and fills
 * model_. A feed change then runs react, for what should happen once per state, such as messages
 * and the reload after a deletion. Scrolling near the end asks the cubit for the next page.
 */
#include "features/social/screens/feed_screen.h"

#include "app_services/user/my_user_cubit.h"
#include "widgets/social/feed_post_cell.h"
#include "widgets/social/feed_post_list.h"
#include "navigation/navigation.h"
#include "navigation/push_route.h"
#include "services/api/api_client.h"
#include "state/holder_provider.h"
#include "style/metrics.h"
#include "utils/async/async.h"
#include "widgets/buttons/main_button.h"
#include "widgets/buttons/secondary_button.h"
#include "widgets/dialogs/confirm_dialog.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/icons/font_awesome_icon.h"
#include "widgets/lists/record_list_view.h"
#include "widgets/loaders/progress_spinner.h"
#include "widgets/sections/page_frame.h"
#include "widgets/sections/section_text.h"

#include <QLabel>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvolo {

namespace {

constexpr FontAwesomeGlyph kFindUsersGlyph{FontAwesomeGlyph::Style::solid, 0xf002};
constexpr FontAwesomeGlyph kCreatePostGlyph{FontAwesomeGlyph::Style::solid, 0xf067};
constexpr double kNearEnd = 0.9;  // of the greatest scroll offset

// Callers append buttons to this box by casting its layout to QVBoxLayout, so the layout type must
// stay.
QWidget *messageColumn(QWidget *parent, const QString &heading, const QStringList &lines) {
  auto *box = new QWidget(parent);
  auto *column = new QVBoxLayout(box);
  column->setContentsMargins(int(style::metrics::space16), int(style::metrics::space24), int(style::metrics::space16), 0);
  column->setSpacing(int(style::metrics::space12));
  auto *title = new sections::ToneLabel(heading, style::TextRole::headlineSmall, Tone::plain, Figures::proportional, box);
  title->setAlignment(Qt::AlignCenter);
  column->addWidget(title);
  for (const QString &line : lines) {
    auto *text = new sections::ToneLabel(line, style::TextRole::bodyMedium, Tone::neutral, Figures::proportional, box);
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
  }
  return box;
}

}  // namespace

// A username with text is required, plus either a display name or both first and last name. "ann"
// with only a first name is incomplete.
bool FeedScreen::isSocialProfileComplete(const std::optional<User> &user) {
  if (!user || !user->username || user->username->isEmpty()) return false;
  return user->displayName.has_value() || (user->firstName.has_value() && user->lastName.has_value());
}

// A user given here is fixed: showEvent then does not look for a MyUserCubit. userFixed_ is taken
// from user_, not from currentUser, which has been moved from by then.
FeedScreen::FeedScreen(bool canGoBack, QWidget *parent, std::optional<User> currentUser, SocialCubit *cubit)
    : QWidget(parent), user_(std::move(currentUser)), userFixed_(user_.has_value()) {
  setObjectName(QStringLiteral("feed-screen"));
  cubit_ = cubit ? cubit : new SocialCubit;
  // Even a cubit passed in becomes this screen's child and is deleted with it.
  cubit_->setParent(this);

  // The bar stays over the loading and failure pages: the way back is always there.
  // The list scrolls on its own: only the rows in view are painted.
  frame_ = new PageFrame(this, {.scrollName = QStringLiteral("feed-scroll"), .bar = PageFrame::Bar::fixed, .scrolls = false});
  QToolButton *find = PageFrame::glyphAction(kFindUsersGlyph, QStringLiteral("feed-find-users"), QStringLiteral("Find Users"));
  QToolButton *create = PageFrame::glyphAction(kCreatePostGlyph, QStringLiteral("feed-create-post"), QStringLiteral("Create Post"));
  connect(find, &QToolButton::clicked, this, [] { pushRoute(QStringLiteral("/find-users")); });
  connect(create, &QToolButton::clicked, this, [this] { openCreatePost(); });
  frame_->setAppBar(QStringLiteral("Your Feed"), {find, create}, canGoBack);

  QWidget *body = frame_->columnWidget();
  prompt_ = messageColumn(body, QStringLiteral("This is where your feed lives!"),
                          {QStringLiteral("However, it seems you did not complete your social profile yet."),
                           QStringLiteral("To make sure we are ready to go social, let's first make your user profile nice and tidy \U0001F60A")});
  prompt_->setObjectName(QStringLiteral("feed-profile-prompt"));
  auto *complete = new MainButton(QStringLiteral("Complete Profile"), [this] {
    // The id is read at the press, not while building, as the user may arrive later. Without one
    // the route is /profile.
    const QString id = user_ ? user_->id : QString();
    pushRoute(id.isEmpty() ? QStringLiteral("/profile") : QStringLiteral("/user/") + ApiClient::pathSegment(id));
  }, GradientType::primary, prompt_);
  static_cast<QVBoxLayout *>(prompt_->layout())->addWidget(complete, 0, Qt::AlignCenter);
  frame_->column()->addWidget(prompt_);

  empty_ = messageColumn(body, QStringLiteral("Nobody posted yet!"),
                         {QStringLiteral("Nothing to show here yet! You can follow more people to learn more about markets, or make a "
                                         "first post yourself!")});
  empty_->setObjectName(QStringLiteral("feed-empty"));
  auto *write = new MainButton(QStringLiteral("Write a post!"), [this] { openCreatePost(); }, GradientType::primary, empty_);
  auto *follow = new SecondaryButton(QStringLiteral("Follow people"), [] { pushRoute(QStringLiteral("/find-users")); }, empty_);
  static_cast<QVBoxLayout *>(empty_->layout())->addWidget(write, 0, Qt::AlignCenter);
  static_cast<QVBoxLayout *>(empty_->layout())->addWidget(follow, 0, Qt::AlignCenter);
  frame_->column()->addWidget(empty_);

  model_ = new FeedPostsModel(this);
  list_ = new PostListView(model_, [this](const UserPost &post, QWidget *host) { return makeCell(post, host); }, body);
  list_->setObjectName(QStringLiteral("feed-posts"));
  frame_->column()->addWidget(list_, 1);
  // The row that says more posts follow: a centred spinner under the list,
  // shown once the list is scrolled to its end, where the next page loads.
  more_ = new QWidget(body);
  more_->setObjectName(QStringLiteral("feed-more"));
  auto *moreRow = new QHBoxLayout(more_);
  moreRow->setContentsMargins(0, int(style::metrics::space8), 0, int(style::metrics::space8));
  moreRow->addStretch(1);
  moreRow->addWidget(new ProgressSpinner(more_));
  moreRow->addStretch(1);
  frame_->column()->addWidget(more_);
  frame_->finish(false);
  connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, &FeedScreen::onScroll);
  // A new page can make the list longer without moving the scroll position, so a change of range
  // has to update the spinner too.
  connect(list_->verticalScrollBar(), &QScrollBar::rangeChanged, this, &FeedScreen::showMoreRow);

  // render goes first so that the page is right before react shows a message or starts a reload,
  // which may change the state again.
  connect(cubit_, &CubitBase::stateChanged, this, [this] {
    render();
    react();
  });
  render();
  fireAndForget(cubit_->loadFeed());
}

FeedScreen::~FeedScreen() { cubit_->closeNow(); }

// If no holder is found now, the next show looks again; while a found one lives, no further lookup
// is made.
void FeedScreen::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (!userFixed_ && !myUser_) resolveUser();
}

// Takes the user the holder has at hand, then follows its changes. A load is started only when
// there is no user yet.
void FeedScreen::resolveUser() {
  myUser_ = lookupHolder<MyUserCubit>(this);
  if (!myUser_) return;
  user_ = myUser_->state();
  connect(myUser_, &CubitBase::stateChanged, this, [this] {
    if (!myUser_) return;
    user_ = myUser_->state();
    render();
  });
  if (!user_) fireAndForget(myUser_->loadUser());
  render();
}

FeedPostRowPainter *FeedScreen::rowPainter() const { return list_->rowPainter(); }

// Loading and failure take over the frame and return early. Otherwise at most one of prompt, empty
// page and list is visible: an incomplete profile hides the posts even if there are some, and a
// state that is no feed, such as PostDeletedV2, hides all three.
void FeedScreen::render() {
  const SocialState &state = cubit_->state();
  if (std::holds_alternative<SocialLoadingV2>(state)) {
    frame_->showLoading();
    return;
  }
  if (const auto *error = std::get_if<SocialErrorV2>(&state)) {
    frame_->showFailure(QStringLiteral("Error loading feed\n") + error->message, [this] { fireAndForget(cubit_->loadFeed()); });
    return;
  }
  frame_->showContent();
  const auto *feed = std::get_if<FeedLoadedV2>(&state);
  const bool complete = isSocialProfileComplete(user_);
  prompt_->setVisible(feed && !complete);
  empty_->setVisible(feed && complete && feed->posts.isEmpty());
  list_->setVisible(feed && complete && !feed->posts.isEmpty());
  if (feed && complete) renderPosts(*feed);
  showMoreRow();
}

void FeedScreen::renderPosts(const FeedLoadedV2 &feed) {
  const QString viewer = user_ ? user_->id : QString();
  // Another viewer sees other menus: every cell is made again.
  if (viewer != shownViewer_) {
    model_->setRecords({});
    list_->rowPainter()->forgetCells();
  }
  // makeCell reads shownViewer_, so it must be current before the new posts reach the model.
  shownViewer_ = viewer;
  model_->showPosts(feed.posts);
}

// Builds the widget for one post. An empty viewer id is passed on as no viewer. The trade and like
// callbacks hold copies of what they need, so they do not depend on `post` after the call.
FeedPostCell *FeedScreen::makeCell(const UserPost &post, QWidget *host) {
  const std::optional<QString> currentId = shownViewer_.isEmpty() ? std::nullopt : std::optional<QString>(shownViewer_);
  FeedPostCell::Callbacks callbacks;
  callbacks.onDelete = [this](const UserPost &p) { confirmDelete(p); };
  callbacks.onUserTap = [](const User &author) {
    if (author.id.isEmpty()) return;
    pushRoute(QStringLiteral("/user/") + ApiClient::pathSegment(author.id), QVariant::fromValue(author));
  };
  if (post.trade) {
    try {
      // The route is built now rather than at the press: if the id is refused, no trade callback
      // is set at all.
      const QString location = QStringLiteral("/trade/") + ApiClient::pathSegment(post.trade->id);
      callbacks.onTradeTap = [location] { pushRoute(location); };
    } catch (const std::invalid_argument &) {
      // An id that cannot be one path segment opens nothing.
    }
  }
  QPointer<SocialCubit> cubit = cubit_;
  callbacks.onLikeTap = [cubit, id = post.id, liked = post.isLikedByUser] {
    if (!cubit) return;
    fireAndForget(liked ? cubit->unlikePost(id) : cubit->likePost(id));
  };
  return new FeedPostCell(post, currentId, std::move(callbacks), host);
}

// Acts once per state: one equal to the last is ignored. The copy and the early update of reacted_
// matter because loadFeed can change the holder's state while this still runs; a nested call then
// compares with the right one.
void FeedScreen::react() {
  const SocialState state = cubit_->state();
  if (state == reacted_) return;
  const SocialState before = reacted_;
  reacted_ = state;
  if (const auto *error = std::get_if<SocialErrorV2>(&state)) {
    SnackBar::showMessage(this, error->message);
  } else if (std::holds_alternative<PostDeletedV2>(state)) {
    SnackBar::showMessage(this, QStringLiteral("Post deleted"));
    fireAndForget(cubit_->loadFeed());
  } else if (const auto *feed = std::get_if<FeedLoadedV2>(&state)) {
    // A page error can stay in the feed state over several changes, so it is announced only when
    // it differs from the one before: none, then "x", then "x" again gives one message.
    const auto *was = std::get_if<FeedLoadedV2>(&before);
    if (!feed->pageError.isEmpty() && (!was || was->pageError != feed->pageError)) SnackBar::showMessage(this, feed->pageError);
  }
}

// With a maximum of 1000 the end begins at 900. A list with nothing to scroll counts as at its
// end.
bool FeedScreen::listAtEnd() const {
  const QScrollBar *bar = list_->verticalScrollBar();
  return bar->maximum() <= 0 || bar->value() >= kNearEnd * bar->maximum();
}

void FeedScreen::showMoreRow() {
  const auto *feed = std::get_if<FeedLoadedV2>(&cubit_->state());
  const bool more = feed && isSocialProfileComplete(user_) && feed->hasMore && !feed->posts.isEmpty();
  // While more may follow the row keeps its room, so that showing it at the
  // end does not change the list's height and with it what "the end" is.
  QSizePolicy policy = more_->sizePolicy();
  // Once no page is left, the room is given back to the list.
  policy.setRetainSizeWhenHidden(more);
  more_->setSizePolicy(policy);
  more_->setVisible(more && listAtEnd());
}

// The spinner is updated first, even when there is no next page to ask for. Near the end, further
// scroll steps can ask again while hasMore holds, so loadMoreFeed may be called more than once for
// a page.
void FeedScreen::onScroll() {
  showMoreRow();
  const QScrollBar *bar = list_->verticalScrollBar();
  const auto *feed = std::get_if<FeedLoadedV2>(&cubit_->state());
  if (!feed || !feed->hasMore || feed->posts.isEmpty()) return;
  if (bar->maximum() > 0 && bar->value() >= kNearEnd * bar->maximum()) fireAndForget(cubit_->loadMoreFeed());
}

// The dialog is awaited, so only the id is kept from the post, and the screen is held by a
// QPointer that turns null if it is deleted meanwhile. The outcome is not handled here: it comes
// back as a state, and react answers PostDeletedV2 with a message and a reload.
void FeedScreen::confirmDelete(const UserPost &post) {
  QPointer<FeedScreen> self(this);
  const QString id = post.id;
  fireAndForget([self, id]() -> QCoro::Task<> {
    ConfirmDialogContent question;
    question.objectName = QStringLiteral("feed-delete-dialog");
    question.title = QStringLiteral("Delete post");
    question.text = QStringLiteral("Are you sure you want to delete this post?");
    question.cancelLabel = QStringLiteral("Cancel");
    question.confirmLabel = QStringLiteral("Delete");
    question.destructive = true;
    const bool confirmed = co_await showConfirmDialog(self, question);
    if (!self || !confirmed) co_return;
    co_await self->cubit_->deletePost(id);
  });
}

// Without a user nothing opens. The pushed route is awaited for its result: one that converts to
// true reloads the feed, an empty one leaves it alone.
void FeedScreen::openCreatePost() {
  if (!user_) {
    SnackBar::showMessage(this, QStringLiteral("Please complete your profile first"));
    return;
  }
  QPointer<FeedScreen> self(this);
  fireAndForget([self]() -> QCoro::Task<> {
    const QVariant result = co_await Navigation::current().push(QStringLiteral("/new-post"));
    if (self && result.toBool()) co_await self->cubit_->loadFeed();
  });
}

}  // namespace tarvolo
