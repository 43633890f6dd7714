#include "features/profile/screens/user_profile_screen.h"

#include "navigation/navigation.h"
#include "features/profile/profile_style.h"
#include "widgets/loaders/loader_styles.h"
#include "themes/tarvolo_style.h"
#include "themes/text_styles.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "features/profile/widgets/profile_skeleton.h"
#include "features/social/blocs/social_cubit.h"
#include "features/social/widgets/feed_post_cell.h"
#include "features/social/widgets/scroll_position.h"
#include "features/user/blocs/my_user_cubit.h"
#include "services/user/user_service.h"
#include "utils/async/async.h"
#include "utils/diagnostics/stack_trace.h"
#include "environment/environment.h"
#include "widgets/buttons/main_button.h"
#include "widgets/buttons/secondary_button.h"
#include "widgets/dialogs/confirm_dialog.h"
#include "widgets/feedback/snack_bar.h"
#include "utils/scrolling/scroll_content_fit.h"
#include "widgets/icons/glyph_icon.h"
#include "widgets/images/network_image.h"
#include "widgets/loaders/progress_spinner.h"
#include "widgets/navigation/app_bar_title.h"
#include "widgets/navigation/custom_sliver_app_bar_widget.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QApplication>
#include <QChildEvent>
#include <QEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

namespace tarvolo {

namespace {

const style::ProfileScreen &profileStyle() { return style::kProfileScreen; }

QLabel *profileLabel(const QString &text, const style::TextStyle &st, const AppTheme &theme, QWidget *parent,
                     const char *name) {
  auto *label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  label->setTextFormat(Qt::PlainText);
  applyTextStyle(label, st, theme);
  return label;
}

void profileDim(QWidget *w, bool dimmed) {
  if (!dimmed) {
    w->setGraphicsEffect(nullptr);
    return;
  }
  if (qobject_cast<QGraphicsOpacityEffect *>(w->graphicsEffect())) return;
  auto *effect = new QGraphicsOpacityEffect(w);
  effect->setOpacity(profileStyle().dimmedAlpha);
  w->setGraphicsEffect(effect);
}

// The stand-in header of a profile that could not load.
User profilePlaceholderUser() {
  User user;
  user.displayName = QStringLiteral("User");
  user.username = QStringLiteral("username");
  user.followersCount = 0;
  user.followingCount = 0;
  user.postsCount = 0;
  user.createdAt = DateTime::now();
  return user;
}

// A column of the stats card: the number over its label, tappable.
class ProfileStatButton : public QAbstractButton {
 public:
  ProfileStatButton(const QString &label, QWidget *parent) : QAbstractButton(parent), label_(label) {
    setText(QStringLiteral("0"));
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(int(std::lround(profileStyle().statsHeight - profileStyle().statsPadding.vertical())));
  }
  QSize sizeHint() const override { return {0, minimumHeight()}; }

 protected:
  void changeEvent(QEvent *event) override {
    if (event->type() == QEvent::EnabledChange) setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QAbstractButton::changeEvent(event);
  }
  void paintEvent(QPaintEvent *) override {
    const AppTheme &theme = themeOf(this);
    QPainter p(this);
    const QRectF box(rect());
    const style::TextStyle number = theme.text(style::TextRole::titleLarge).withWeight(style::weight::bold);
    p.setFont(toQFont(number, theme));
    p.setPen(primaryTextColor(theme).toQColor());
    p.drawText(QRectF(box.left(), box.top(), box.width(), box.height() * 0.58), Qt::AlignHCenter | Qt::AlignBottom, text());
    p.setFont(toQFont(theme.text(style::TextRole::bodySmall), theme));
    p.setPen(resolveColor(profileStyle().statLabel, theme).toQColor());
    p.drawText(QRectF(box.left(), box.top() + box.height() * 0.6, box.width(), box.height() * 0.4), Qt::AlignHCenter | Qt::AlignTop,
               label_);
  }

 private:
  QString label_;
};

// The rounded card behind the three counts.
class ProfileStatsCard : public QWidget {
 public:
  explicit ProfileStatsCard(QWidget *parent) : QWidget(parent) {}

 protected:
  void paintEvent(QPaintEvent *) override {
    const auto &st = profileStyle();
    const AppTheme &theme = themeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setBrush(resolveColor(st.statsFill, theme).toQColor());
    p.setPen(QPen(resolveColor(st.statsBorder, theme).toQColor(), style::metrics::hairlineWidth));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), st.statsRadius, st.statsRadius);
  }
};

// The avatar with its camera badge; a click runs `onTap`.
class ProfileAvatar : public NetworkImageView {
 public:
  ProfileAvatar(std::function<void()> onTap, QWidget *parent) : NetworkImageView(profileStyle().avatarSize / 2, parent), onTap_(std::move(onTap)) {}

 protected:
  void mouseReleaseEvent(QMouseEvent *event) override {
    if (event->button() == Qt::LeftButton && onTap_) onTap_();
    NetworkImageView::mouseReleaseEvent(event);
  }

 private:
  std::function<void()> onTap_;
};

qint64 profileCount(const std::optional<qint64> &count) { return count.value_or(0); }

// The round camera badge at the avatar's corner in edit mode.
class ProfileCameraBadge : public QWidget {
 public:
  explicit ProfileCameraBadge(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

 protected:
  void paintEvent(QPaintEvent *) override {
    const auto &st = profileStyle();
    const AppTheme &theme = themeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(resolveColor(st.badgeFill, theme).toQColor());
    p.drawEllipse(QRectF(rect()));
    const double icon = width() * 0.55;
    paintGlyph(p, Glyph::camera, true, QRectF((width() - icon) / 2, (height() - icon) / 2, icon, icon),
               resolveColor(st.badgeIcon, theme).toQColor());
  }
};

// The box of the multi-line bio field, drawn like the app's single-line fields.
class ProfileBioFrame : public QWidget {
 public:
  explicit ProfileBioFrame(QWidget *parent) : QWidget(parent) {}

 protected:
  void paintEvent(QPaintEvent *) override {
    const AppTheme &theme = themeOf(this);
    const InputDecorationTheme &input = theme.inputDecoration;
    const bool focused = QApplication::focusWidget() && isAncestorOf(QApplication::focusWidget());
    const style::RoundedBorder &border = focused ? input.focusedBorder : input.enabledBorder;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setBrush(input.fill.toQColor());
    if (border.side) {
      p.setPen(QPen(border.side->color.toQColor(), border.side->width));
    } else {
      p.setPen(Qt::NoPen);
    }
    const double inset = border.side ? border.side->width / 2 : 0;
    // The radius of the app's single-line fields, so the three fields match.
    const double radius = border.radius > 0 ? border.radius : profileStyle().fieldRadius;
    p.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), radius, radius);
  }
  bool event(QEvent *event) override {
    if (event->type() == QEvent::ChildAdded) {
      // Follow the editor's focus to redraw the border.
      if (auto *child = static_cast<QChildEvent *>(event)->child(); child && child->isWidgetType())
        child->installEventFilter(this);
    }
    return QWidget::event(event);
  }
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) update();
    return QWidget::eventFilter(watched, event);
  }
};

}  // namespace

// --- UserProfileView ---------------------------------------------------------------

UserProfileView::UserProfileView(UserProfileScreenArguments arguments, QString targetId, SocialCubit &social,
                                 MyUserCubit &myUser, QWidget *parent)
    : ScreenBackground(parent), arguments_(std::move(arguments)), targetId_(std::move(targetId)), social_(social),
      myUser_(&myUser) {
  setObjectName(QStringLiteral("user-profile-view"));
  editMode_ = arguments_.startInEditMode;
  currentUser_ = myUser.state();
  build();
  connect(&social_, &CubitBase::stateChanged, this, &UserProfileView::onSocialState);
  connect(&myUser, &CubitBase::stateChanged, this, [this] {
    if (myUser_) currentUser_ = myUser_->state();
    render();
  });
  connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, &UserProfileView::onScroll);
  if (!currentUser_) {
    QString stored;
    try {
      stored = Environment::instance().userId().value_or(QString());
    } catch (...) {
      stored.clear();
    }
    // The screen loads the signed-in user itself when this is their profile.
    if (stored.isEmpty() || stored != targetId_) fireAndForget(myUser.loadUser());
  }
  onSocialState();
}

QString UserProfileView::pageUserId() const {
  if (arguments_.userId && !arguments_.userId->isEmpty()) return *arguments_.userId;
  if (arguments_.user) return arguments_.user->id;
  return targetId_;
}

bool UserProfileView::isOwnProfile() const {
  if (!currentUser_) return false;
  return (profileUser_ && currentUser_->id == profileUser_->id) || currentUser_->id == targetId_;
}

std::optional<User> UserProfileView::shownUser() const {
  if (profileUser_) return profileUser_;
  if (currentUser_ && currentUser_->id == targetId_) return currentUser_;
  return std::nullopt;
}

QList<FeedPostCell *> UserProfileView::postCells() const { return posts_->findChildren<FeedPostCell *>(); }

void UserProfileView::build() {
  const auto &st = profileStyle();
  const AppTheme &theme = themeOf(this);
  auto *root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("profile-scroll"));
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->viewport()->setAutoFillBackground(false);
  root->addWidget(scroll_);

  auto *page = new QWidget;
  auto *pageColumn = new QVBoxLayout(page);
  pageColumn->setContentsMargins(0, 0, 0, 0);
  pageColumn->setSpacing(0);
  settingsButton_ = new GlyphButton(Glyph::gear, style::metrics::appBarIconSize * 0.8,
                                    style::ColorRef::ofRole(style::ColorRole::onPrimary), true, page);
  settingsButton_->setObjectName(QStringLiteral("profile-settings"));
  settingsButton_->setToolTip(QStringLiteral("Settings"));
  settingsButton_->setAccessibleName(QStringLiteral("Settings"));
  connect(settingsButton_, &QAbstractButton::clicked, this, &UserProfileView::onSettingsTapped);
  appBar_ = new CustomSliverAppBarWidget(QStringLiteral("User Profile"), {settingsButton_}, Navigation::current().canPop(), page);
  appBar_->setObjectName(QStringLiteral("profile-app-bar"));
  appBar_->setOnBack([] { Navigation::current().pop(); });
  pageColumn->addWidget(appBar_);

  auto *content = new QWidget(page);
  content->setMaximumWidth(int(std::lround(st.contentMaxWidth)));
  auto *column = new QVBoxLayout(content);
  column->setContentsMargins(int(st.pagePadding.left), 0, int(st.pagePadding.right), int(style::metrics::space24));
  column->setSpacing(int(st.gap));
  buildHeader(column);

  posts_ = new QWidget(content);
  posts_->setObjectName(QStringLiteral("profile-posts"));
  postsLayout_ = new QVBoxLayout(posts_);
  postsLayout_->setContentsMargins(0, int(st.gap), 0, 0);
  postsLayout_->setSpacing(int(st.postGap));
  column->addWidget(posts_);
  noPosts_ = profileLabel(QStringLiteral("No posts yet"), theme.text(style::TextRole::bodyMedium), theme, content, "profile-no-posts");
  profileDim(noPosts_, true);
  noPosts_->setMinimumHeight(int(st.avatarSize * 2));
  column->addWidget(noPosts_);
  moreSpinner_ = new QWidget(content);
  moreSpinner_->setObjectName(QStringLiteral("profile-more-spinner"));
  auto *spinnerRow = new QHBoxLayout(moreSpinner_);
  spinnerRow->addWidget(new ProgressSpinner(moreSpinner_), 0, Qt::AlignCenter);
  column->addWidget(moreSpinner_);
  column->addStretch(1);

  auto *centre = new QHBoxLayout;
  centre->addStretch(1);
  centre->addWidget(content, 100);
  centre->addStretch(1);
  pageColumn->addLayout(centre);
  scroll_->setWidget(page);
  page->setAutoFillBackground(false);  // setWidget turns it on; the screen background shows through
  followContentSize(scroll_);
}

void UserProfileView::buildHeader(QVBoxLayout *column) {
  const auto &st = profileStyle();
  const AppTheme &theme = themeOf(this);
  QWidget *content = column->parentWidget();
  headerStack_ = new QStackedWidget(content);
  skeleton_ = new ProfileSkeleton(st, headerStack_);
  headerStack_->addWidget(skeleton_);
  header_ = new QWidget(headerStack_);
  header_->setObjectName(QStringLiteral("profile-header"));
  headerStack_->addWidget(header_);
  column->addWidget(headerStack_);

  auto *h = new QVBoxLayout(header_);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(int(st.gap));

  // 1. Avatar (with the camera badge in edit mode).
  auto *avatarBox = new QWidget(header_);
  const int side = int(std::lround(st.avatarSize));
  avatarBox->setFixedSize(side, side);
  avatar_ = new ProfileAvatar(
      [this] {
        if (editMode_) SnackBar::showMessage(this, QStringLiteral("Photo picker not implemented yet"));
      },
      avatarBox);
  avatar_->setObjectName(QStringLiteral("profile-avatar"));
  avatar_->setGeometry(0, 0, side, side);
  avatar_->setFallback([this](QPainter &p, const QRectF &box, NetworkImageView::Status) {
    const auto &look = profileStyle();
    p.fillRect(box, resolveColor(look.avatarFill, themeOf(this)).toQColor());
    QFont emoji(QStringLiteral("Noto Color Emoji"));
    emoji.setPixelSize(int(std::lround(look.emojiSize)));
    p.setFont(emoji);
    p.setPen(style::palette::kWhite.toQColor());
    p.drawText(box, Qt::AlignCenter, QStringLiteral("😈"));
  });
  cameraBadge_ = new ProfileCameraBadge(avatarBox);
  cameraBadge_->setObjectName(QStringLiteral("profile-camera-badge"));
  const int badge = int(std::lround(st.badgeSize));
  cameraBadge_->setGeometry(side - badge, side - badge, badge, badge);
  h->addWidget(avatarBox, 0, Qt::AlignHCenter);

  // 2. Edit fields.
  editFields_ = new QWidget(header_);
  auto *fields = new QVBoxLayout(editFields_);
  fields->setContentsMargins(0, 0, 0, 0);
  fields->setSpacing(int(st.gap));
  displayNameField_ = new QLineEdit(editFields_);
  displayNameField_->setObjectName(QStringLiteral("profile-edit-display-name"));
  displayNameField_->setPlaceholderText(QStringLiteral("Display Name"));
  displayNameField_->setAccessibleName(QStringLiteral("Display Name"));
  fields->addWidget(displayNameField_);
  usernameField_ = new QLineEdit(editFields_);
  usernameField_->setObjectName(QStringLiteral("profile-edit-username"));
  usernameField_->setPlaceholderText(QStringLiteral("Username"));
  usernameField_->setAccessibleName(QStringLiteral("Username"));
  fields->addWidget(usernameField_);
  auto *bioFrame = new ProfileBioFrame(editFields_);
  auto *bioLayout = new QVBoxLayout(bioFrame);
  const style::Insets padding = theme.inputDecoration.contentPadding;
  bioLayout->setContentsMargins(int(padding.left) - int(style::metrics::space4), int(padding.top) - int(style::metrics::space4),
                                int(padding.right), int(padding.bottom) - int(style::metrics::space4));
  bioField_ = new QPlainTextEdit(bioFrame);
  bioField_->setObjectName(QStringLiteral("profile-edit-bio"));
  bioField_->setPlaceholderText(QStringLiteral("Bio"));
  bioField_->setAccessibleName(QStringLiteral("Bio"));
  bioField_->setFrameShape(QFrame::NoFrame);
  bioField_->viewport()->setAutoFillBackground(false);
  bioField_->setAutoFillBackground(false);
  applyTextStyle(bioField_, theme.text(style::TextRole::bodyMedium), theme);
  bioField_->setFixedHeight(int(bioField_->fontMetrics().lineSpacing() * st.bioLines + style::metrics::space12));
  bioLayout->addWidget(bioField_);
  fields->addWidget(bioFrame);
  connect(displayNameField_, &QLineEdit::textEdited, this, [this](const QString &text) { editedDisplayName_ = text; });
  connect(usernameField_, &QLineEdit::textEdited, this, [this](const QString &text) { editedUsername_ = text; });
  connect(bioField_, &QPlainTextEdit::textChanged, this, [this] {
    if (bioField_->property("filling").toBool()) return;
    editedBio_ = bioField_->toPlainText();
  });
  h->addWidget(editFields_);

  // 3 to 5. Username, join date, bio.
  username_ = profileLabel(QString(), theme.text(style::TextRole::titleMedium).withSize(st.usernameSize).withWeight(st.usernameWeight),
                           theme, header_, "profile-username");
  h->addWidget(username_);
  joined_ = profileLabel(QString(), theme.text(style::TextRole::bodySmall).withSize(st.joinedSize), theme, header_, "profile-joined");
  h->addWidget(joined_);
  bio_ = profileLabel(QString(), theme.text(style::TextRole::bodyMedium), theme, header_, "profile-bio");
  h->addWidget(bio_);

  // 6. Stats card.
  stats_ = new ProfileStatsCard(header_);
  stats_->setObjectName(QStringLiteral("profile-stats"));
  auto *statsRow = new QHBoxLayout(stats_);
  statsRow->setContentsMargins(int(st.statsPadding.left), int(st.statsPadding.top), int(st.statsPadding.right),
                               int(st.statsPadding.bottom));
  followersButton_ = new ProfileStatButton(QStringLiteral("Followers"), stats_);
  followersButton_->setObjectName(QStringLiteral("profile-followers"));
  connect(followersButton_, &QAbstractButton::clicked, this, [this] { navigateToFollowers(true); });
  statsRow->addWidget(followersButton_, 1);
  followingButton_ = new ProfileStatButton(QStringLiteral("Following"), stats_);
  followingButton_->setObjectName(QStringLiteral("profile-following"));
  connect(followingButton_, &QAbstractButton::clicked, this, [this] { navigateToFollowers(false); });
  statsRow->addWidget(followingButton_, 1);
  // The post count is no button.
  auto *postsColumn = new ProfileStatButton(QStringLiteral("Posts"), stats_);
  postsColumn->setObjectName(QStringLiteral("profile-posts-count"));
  postsColumn->setAttribute(Qt::WA_TransparentForMouseEvents);
  postsColumn->setFocusPolicy(Qt::NoFocus);
  postsColumn->setCursor(Qt::ArrowCursor);
  postsCount_ = nullptr;
  statsRow->addWidget(postsColumn, 1);
  postsColumn_ = postsColumn;
  h->addWidget(stats_);

  // 7. Own profile.
  editButton_ = new MainButton(QStringLiteral("Edit Profile"), [this] { onStartEditMode(); }, GradientType::primary, header_);
  editButton_->setObjectName(QStringLiteral("profile-edit"));
  h->addWidget(editButton_);
  createPostButton_ = new MainButton(QStringLiteral("Create a Post"), [this] { onCreatePost(); }, GradientType::secondary, header_);
  createPostButton_->setObjectName(QStringLiteral("profile-create-post"));
  h->addWidget(createPostButton_);

  // 8. Another user's profile.
  followButton_ = new MainButton(QStringLiteral("Follow"), [this] { fireAndForget(onFollowToggle()); }, GradientType::primary, header_);
  followButton_->setObjectName(QStringLiteral("profile-follow"));
  h->addWidget(followButton_);
  followSpinner_ = new ProgressSpinner(style::kSmallSpinner, header_);
  followSpinner_->setObjectName(QStringLiteral("profile-follow-progress"));
  h->addWidget(followSpinner_, 0, Qt::AlignHCenter);

  // 9. Edit mode.
  editActions_ = new QWidget(header_);
  auto *actions = new QHBoxLayout(editActions_);
  actions->setContentsMargins(0, 0, 0, 0);
  actions->setSpacing(int(st.gap));
  auto *cancel = new SecondaryButton(QStringLiteral("Cancel"), [this] { onCancelEdit(); }, editActions_);
  cancel->setObjectName(QStringLiteral("profile-edit-cancel"));
  actions->addWidget(cancel, 1);
  auto *save = new MainButton(QStringLiteral("Save"), [this] { fireAndForget(onSave()); }, GradientType::primary, editActions_);
  save->setObjectName(QStringLiteral("profile-edit-save"));
  actions->addWidget(save, 1);
  h->addWidget(editActions_);
}

void UserProfileView::onSocialState() {
  const SocialState &state = social_.state();
  if (const auto *error = std::get_if<SocialErrorV2>(&state)) {
    if (profileUser_) showError(error->message);
  } else if (const auto *loaded = std::get_if<UserPostsLoadedV2>(&state)) {
    if (loaded->user) {
      profileUser_ = loaded->user;
    } else if (!loaded->posts.isEmpty() && loaded->posts.front().user) {
      profileUser_ = loaded->posts.front().user;
    }
    shownPosts_ = loaded->posts;
    postsKnown_ = true;
  } else if (const auto *followed = std::get_if<UserFollowedV2>(&state)) {
    if (profileUser_ && profileUser_->id == followed->follow.followingId)
      profileUser_ = profileUser_->copyWith(profileCount(profileUser_->followersCount) + 1, true);
  } else if (const auto *unfollowed = std::get_if<UserUnfollowedV2>(&state)) {
    // The count never goes below zero.
    if (profileUser_ && profileUser_->id == unfollowed->userId)
      profileUser_ = profileUser_->copyWith(std::max<qint64>(0, profileCount(profileUser_->followersCount) - 1), false);
  } else if (std::holds_alternative<PostDeletedV2>(state)) {
    // The holder does not take the post out of its list: load the profile again.
    fireAndForget(social_.loadUserProfile(pageUserId()));
  }
  render();
}

void UserProfileView::showError(const QString &message) { SnackBar::showMessage(this, message, {}, style::kErrorSnackBar); }

void UserProfileView::render() {
  renderHeader();
  renderPosts();
}

void UserProfileView::renderHeader() {
  const auto &st = profileStyle();
  const SocialState &state = social_.state();
  const bool own = isOwnProfile();
  const bool ownControls = own || arguments_.isOwnProfile;
  std::optional<User> shown = shownUser();
  settingsButton_->setVisible(ownControls);
  appBar_->titleWidget()->setTitle(shown && shown->displayName && !shown->displayName->isEmpty() ? *shown->displayName
                                   : shown && shown->username && !shown->username->isEmpty()    ? *shown->username
                                                                                                : QStringLiteral("User Profile"));

  bool errorMode = false;
  if (std::holds_alternative<SocialLoadingV2>(state) && !profileUser_) {
    headerStack_->setCurrentWidget(skeleton_);
    return;
  }
  if (!shown && std::holds_alternative<SocialErrorV2>(state)) {
    shown = profilePlaceholderUser();
    errorMode = true;
  }
  if (!shown) {
    headerStack_->setCurrentWidget(skeleton_);
    return;
  }
  headerStack_->setCurrentWidget(header_);
  const User &user = *shown;

  avatar_->setUrl(user.photoUrl && !user.photoUrl->isEmpty() ? *user.photoUrl : QString());
  cameraBadge_->setVisible(editMode_);
  avatar_->setCursor(editMode_ ? Qt::PointingHandCursor : Qt::ArrowCursor);

  editFields_->setVisible(editMode_);
  if (editMode_) {
    // Untouched fields follow the user; typed values stay as typed.
    if (!editedDisplayName_) displayNameField_->setText(user.displayName.value_or(QString()));
    if (!editedUsername_) usernameField_->setText(user.username.value_or(QString()));
    if (!editedBio_) {
      bioField_->setProperty("filling", true);
      bioField_->setPlainText(user.bio.value_or(QString()));
      bioField_->setProperty("filling", false);
    }
  }
  const bool hasUsername = user.username && !user.username->isEmpty();
  username_->setVisible(!editMode_ && hasUsername);
  username_->setText(user.username.value_or(QString()));
  profileDim(username_, errorMode);
  joined_->setVisible(!editMode_);
  joined_->setText(QStringLiteral("Since ") +
                   QLocale(QLocale::English).toString(user.createdAt.toQDateTime().date(), QStringLiteral("MMM dd, yyyy")));
  profileDim(joined_, errorMode);
  const bool hasBio = user.bio && !user.bio->isEmpty();
  bio_->setVisible(!editMode_ && hasBio);
  bio_->setText(user.bio.value_or(QString()));

  followersButton_->setText(QString::number(profileCount(user.followersCount)));
  followingButton_->setText(QString::number(profileCount(user.followingCount)));
  postsColumn_->setText(QString::number(profileCount(user.postsCount)));
  profileDim(stats_, errorMode);
  followersButton_->setEnabled(!errorMode);
  followingButton_->setEnabled(!errorMode);

  editButton_->setVisible(!editMode_ && ownControls);
  createPostButton_->setVisible(!editMode_ && ownControls);
  const bool followControl = profileUser_.has_value() && !own;
  followSpinner_->setVisible(followControl && followLoading_);
  followButton_->setVisible(followControl && !followLoading_);
  if (followControl) {
    const bool following = profileUser_->isFollowing.value_or(false);
    followButton_->setLabel(following ? QStringLiteral("Unfollow") : QStringLiteral("Follow"));
    followButton_->setGradientType(following ? GradientType::secondary : GradientType::primary);
  }
  editActions_->setVisible(editMode_);
  (void)st;
}

void UserProfileView::renderPosts() {
  const SocialState &state = social_.state();
  // The cells are built again only when the list itself changed.
  QList<UserPost> rendered;
  for (FeedPostCell *cell : postCells()) rendered.append(cell->post());
  const std::optional<QString> currentId = currentUser_ ? std::optional<QString>(currentUser_->id) : std::nullopt;
  if (rendered != shownPosts_ || posts_->property("viewer").toString() != currentId.value_or(QString())) {
    posts_->setProperty("viewer", currentId.value_or(QString()));
    while (QLayoutItem *item = postsLayout_->takeAt(0)) {
      if (QWidget *w = item->widget()) w->deleteLater();
      delete item;
    }
    for (const UserPost &post : shownPosts_) {
      FeedPostCell::Callbacks callbacks;
      callbacks.onDelete = [this](const UserPost &p) { onDeletePost(p); };
      callbacks.onUserTap = [](const User &) {};
      if (post.trade) {
        const QString location = QStringLiteral("/trade/") + post.trade->id;
        callbacks.onTradeTap = [location] {
          fireAndForget([location]() -> QCoro::Task<> { co_await Navigation::current().push(location); });
        };
      }
      const QString id = post.id;
      const bool liked = post.isLikedByUser;
      callbacks.onLikeTap = [this, id, liked] {
        if (liked) {
          fireAndForget(social_.unlikePost(id));
        } else {
          fireAndForget(social_.likePost(id));
        }
      };
      // No comment screen exists: the comment count is shown, not offered.
      postsLayout_->addWidget(new FeedPostCell(post, currentId, std::move(callbacks), posts_));
    }
  }
  const bool waiting = std::holds_alternative<SocialLoadingV2>(state) || std::holds_alternative<SocialInitialV2>(state);
  noPosts_->setVisible(shownPosts_.isEmpty() && (postsKnown_ || !waiting));
  const auto *loaded = std::get_if<UserPostsLoadedV2>(&state);
  moreSpinner_->setVisible(loaded && loaded->hasMore && !shownPosts_.isEmpty());
}

QCoro::Task<> UserProfileView::onFollowToggle() {
  if (!profileUser_ || followLoading_) co_return;
  QPointer<UserProfileView> self(this);
  followLoading_ = true;
  renderHeader();
  const QString id = profileUser_->id;
  if (profileUser_->isFollowing.value_or(false)) {
    co_await social_.unfollowUser(id);
  } else {
    co_await social_.followUser(id);
  }
  if (!self) co_return;
  followLoading_ = false;
  renderHeader();
}

void UserProfileView::navigateToFollowers(bool followers) {
  if (!profileUser_) return;
  const QVariantMap extra{{QStringLiteral("mode"), followers ? QStringLiteral("followers") : QStringLiteral("following")},
                          {QStringLiteral("userId"), profileUser_->id},
                          {QStringLiteral("title"), followers ? QStringLiteral("Followers") : QStringLiteral("Following")}};
  fireAndForget([extra]() -> QCoro::Task<> {
    const QString location = QStringLiteral("/find-users");
    const QVariant arguments(extra);
    co_await Navigation::current().push(location, arguments);
  });
}

void UserProfileView::onSettingsTapped() {
  fireAndForget([]() -> QCoro::Task<> {
    const QString location = QStringLiteral("/settings");
    co_await Navigation::current().push(location);
  });
}

void UserProfileView::onStartEditMode() {
  editMode_ = true;
  renderHeader();
}

void UserProfileView::onCancelEdit() {
  editMode_ = false;
  editedDisplayName_.reset();
  editedUsername_.reset();
  editedBio_.reset();
  renderHeader();
}

QCoro::Task<> UserProfileView::onSave() {
  QPointer<UserProfileView> self(this);
  Json fields = Json::object();
  if (editedDisplayName_) fields["displayName"] = editedDisplayName_->toStdString();
  if (editedUsername_) fields["username"] = editedUsername_->toStdString();
  if (editedBio_) fields["bio"] = editedBio_->toStdString();
  std::optional<User> updated;
  QString failure;
  try {
    updated = co_await UserService::instance().updateProfile(std::move(fields));
  } catch (...) {
    failure = exceptionMessage(std::current_exception());
  }
  if (!self) co_return;  // the screen has gone
  if (!updated) {
    showError(QStringLiteral("Error updating profile: ") + failure);
    co_return;
  }
  if (myUser_) myUser_->emit(*updated);
  fireAndForget(social_.loadUserProfile(pageUserId()));
  editMode_ = false;
  editedDisplayName_.reset();
  editedUsername_.reset();
  editedBio_.reset();
  profileUser_ = updated;
  render();
  SnackBar::showMessage(this, QStringLiteral("Profile updated successfully"));
}

void UserProfileView::onCreatePost() {
  QPointer<UserProfileView> self(this);
  fireAndForget([self]() -> QCoro::Task<> {
    const QString location = QStringLiteral("/new-post");
    const QVariant result = co_await Navigation::current().push(location);
    if (!self || !result.toBool()) co_return;
    QString id;
    if (self->arguments_.user) {
      id = self->arguments_.user->id;
    } else if (self->currentUser_) {
      id = self->currentUser_->id;
    }
    fireAndForget(self->social_.loadUserProfile(id));
  });
}

void UserProfileView::onDeletePost(const UserPost &post) {
  QPointer<UserProfileView> self(this);
  const QString id = post.id;
  fireAndForget([self, id]() -> QCoro::Task<> {
    if (!self) co_return;
    ConfirmDialogContent question;
    question.objectName = QStringLiteral("delete-post-dialog");
    question.title = QStringLiteral("Delete post");
    question.text = QStringLiteral("Are you sure you want to delete this post?");
    question.cancelLabel = QStringLiteral("Cancel");
    question.confirmLabel = QStringLiteral("Delete");
    question.destructive = true;
    const bool confirmed = co_await showConfirmDialog(self.data(), question);
    if (self && confirmed) co_await self->social_.deletePost(id);
  });
}

void UserProfileView::onScroll() {
  if (!isNearBottom(scroll_)) return;
  const auto *loaded = std::get_if<UserPostsLoadedV2>(&social_.state());
  if (!loaded || !loaded->hasMore || loaded->posts.isEmpty()) return;
  fireAndForget(social_.loadMoreUserPosts(pageUserId()));
}

// --- UserProfileScreen -------------------------------------------------------------

QString UserProfileScreen::targetIdOf(const UserProfileScreenArguments &arguments) {
  if (arguments.userId && !arguments.userId->isEmpty()) return *arguments.userId;
  if (arguments.user && !arguments.user->id.isEmpty()) return arguments.user->id;
  try {
    return Environment::instance().userId().value_or(QString());
  } catch (...) {
    return QString();
  }
}

UserProfileScreen::UserProfileScreen(UserProfileScreenArguments arguments, MyUserCubit &myUser, QWidget *parent)
    : QWidget(parent), arguments_(arguments) {
  setObjectName(QStringLiteral("user-profile-screen"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  QString target = targetIdOf(arguments);
  if (target.isEmpty()) {
    if (!myUser.state()) {
      auto *page = new ScreenBackground(this);
      page->setObjectName(QStringLiteral("profile-unavailable"));
      auto *column = new QVBoxLayout(page);
      column->setContentsMargins(0, 0, 0, 0);
      auto *bar = new CustomSliverAppBarWidget(QStringLiteral("Profile"), {}, Navigation::current().canPop(), page);
      bar->setOnBack([] { Navigation::current().pop(); });
      column->addWidget(bar);
      const AppTheme &theme = themeOf(this);
      column->addWidget(profileLabel(QStringLiteral("Unable to load profile. Please try logging in again."),
                                     theme.text(style::TextRole::bodyMedium), theme, page, "profile-unavailable-text"),
                        1);
      layout->addWidget(page);
      return;
    }
    UserProfileScreenArguments own;
    own.user = myUser.state();
    own.startInEditMode = arguments.startInEditMode;
    own.isOwnProfile = arguments.isOwnProfile;
    arguments = own;
    target = own.user->id;
  }
  targetId_ = target;
  social_ = std::make_unique<SocialCubit>();
  view_ = new UserProfileView(arguments, target, *social_, myUser, this);
  layout->addWidget(view_);
  QString stored;
  try {
    stored = Environment::instance().userId().value_or(QString());
  } catch (...) {
    stored.clear();
  }
  if (target == stored && !myUser.state()) fireAndForget(myUser.loadUser());
  fireAndForget(social_->loadUserProfile(target));
}

UserProfileScreen::~UserProfileScreen() {
  if (social_) social_->closeNow();
}

}  // namespace tarvolo
