/*
 * Builds the profile page's widget tree once and then updates it in place from the cubit's state
 * on each change. Input runs the other way: buttons, typed text and scrolling call the cubit, and
 * the outcome comes back as a new state for render() or as a notice for a snack bar. Routes and
 * dialogs are awaited in coroutines, and those that need the view afterwards hold it through a
 * QPointer. The screen class at the end resolves whose profile to show, owns the cubit, and starts
 * it only once the view is connected.
 */
#include "features/profile/screens/user_profile_screen.h"

#include "utils/formatting/number_format.h"
#include "navigation/navigation.h"
#include "features/profile/profile_style.h"
#include "widgets/loaders/loader_styles.h"
#include "themes/tarvolo_style.h"
#include "themes/text_styles.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "features/profile/widgets/profile_skeleton.h"
#include "features/profile/blocs/user_profile_cubit.h"
#include "widgets/social/feed_post_cell.h"
#include "widgets/social/feed_post_list.h"
#include "utils/scrolling/scroll_position.h"
#include "app_services/user/my_user_cubit.h"
#include "utils/async/async.h"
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
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

namespace tarvolo {

namespace {

const style::ProfileScreen &profileStyle() { return style::kProfileScreen; }

// Makes a centred, wrapping label for the header and the page's messages; `name` becomes the
// object name.
QLabel *profileLabel(const QString &text, const style::TextStyle &st, const AppTheme &theme, QWidget *parent,
                     const char *name) {
  auto *label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  // Usernames and bios are written by users; with the default automatic format, text that looks
  // like HTML would be rendered as markup.
  label->setTextFormat(Qt::PlainText);
  applyTextStyle(label, st, theme);
  return label;
}

// Switches the half-transparent look on or off and can be called repeatedly with the same value.
// The widget owns its effect, and setting a null effect deletes the installed one.
void profileDim(QWidget *w, bool dimmed) {
  if (!dimmed) {
    w->setGraphicsEffect(nullptr);
    return;
  }
  // Rendering repeats on each state change, so an effect that is already there is kept instead of
  // being built again.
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
    // The button's own text is the number, which renderHeader() replaces; the caption stays fixed
    // in label_.
    setText(QStringLiteral("0"));
    setCursor(Qt::PointingHandCursor);
    // statsHeight includes the card's padding, so the button gets what remains after subtracting
    // it.
    setMinimumHeight(int(std::lround(profileStyle().statsHeight - profileStyle().statsPadding.vertical())));
  }
  // With a hinted width of 0, the equal stretch factors in the card's row decide the column
  // widths, and a long number does not widen its column.
  QSize sizeHint() const override { return {0, minimumHeight()}; }

 protected:
  void changeEvent(QEvent *event) override {
    if (event->type() == QEvent::EnabledChange) setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QAbstractButton::changeEvent(event);
  }
  // Splits the height in two: the number sits at the bottom of the upper 58%, the label at the top
  // of the lower 40%, with 2% between them. At a height of 50 the number's box ends at 29 and the
  // label's starts at 30.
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
    // A pen is centred on its path, so half of the outline would fall outside the widget and be
    // clipped; the half-pixel inset leaves room for a line one pixel wide.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), st.statsRadius, st.statsRadius);
  }
};

// The avatar with its camera badge; a click runs `onTap`.
class ProfileAvatar : public NetworkImageView {
 public:
  ProfileAvatar(std::function<void()> onTap, QWidget *parent) : NetworkImageView(profileStyle().avatarSize / 2, parent), onTap_(std::move(onTap)) {}

 protected:
  void mouseReleaseEvent(QMouseEvent *event) override {
    // Runs on each left-button release, in edit mode or not; the callback given by the view tests
    // the mode itself.
    if (event->button() == Qt::LeftButton && onTap_) onTap_();
    NetworkImageView::mouseReleaseEvent(event);
  }

 private:
  std::function<void()> onTap_;
};

// A count of the profile's header, "0" when absent, written as the backend counts it (no grouping).
QString profileCountText(const std::optional<qint64> &count) {
  // The conversion to double is exact for counts up to 2^53.
  return formatNumber(double(count.value_or(0)), {.grouping = false, .empty = QStringLiteral("0")});
}

// The round camera badge at the avatar's corner in edit mode.
class ProfileCameraBadge : public QWidget {
 public:
  // The badge lies on top of the avatar, so it lets mouse events through; otherwise a click on the
  // camera would never reach the avatar's handler.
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
    // The glyph takes 55% of the badge and is centred: a badge of 30 gives an icon of 16.5 with
    // 6.75 free on each side.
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
    // The editor inside takes the keyboard focus, not the frame, so the frame looks for the
    // application's focus widget among its descendants.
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
    // Half the pen's width keeps the whole stroke inside the widget: a border of 2 is drawn 1
    // pixel in. Without a border the fill reaches the edge.
    const double inset = border.side ? border.side->width / 2 : 0;
    // The radius of the app's single-line fields, so the three fields match.
    const double radius = border.radius > 0 ? border.radius : profileStyle().fieldRadius;
    p.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), radius, radius);
  }
  // ChildAdded arrives while the child is still being constructed, so nothing here may rely on it
  // being the editor yet. The frame's layout is a child too, and the widget test leaves it out.
  bool event(QEvent *event) override {
    if (event->type() == QEvent::ChildAdded) {
      // Follow the editor's focus to redraw the border.
      if (auto *child = static_cast<QChildEvent *>(event)->child(); child && child->isWidgetType())
        child->installEventFilter(this);
    }
    return QWidget::event(event);
  }
  // Only schedules a repaint; paintEvent() then looks up the focus itself. The base result is
  // returned so that the event still reaches the editor.
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) update();
    return QWidget::eventFilter(watched, event);
  }
};

}  // namespace

// --- UserProfileView ---------------------------------------------------------------

UserProfileView::UserProfileView(UserProfileCubit &cubit, QWidget *parent) : ScreenBackground(parent), cubit_(cubit) {
  setObjectName(QStringLiteral("user-profile-view"));
  // Creates the widgets that the connections below and render() use, so it has to come first.
  build();
  connect(&cubit_, &CubitBase::stateChanged, this, &UserProfileView::render);
  connect(&cubit_, &UserProfileCubit::notice, this, &UserProfileView::onNotice);
  connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, &UserProfileView::onScroll);
  // The cubit holds a state before it signals any change, so the first drawing is asked for here.
  render();
}

int UserProfileView::postCount() const { return postsModel_->rowCount(); }

FeedPostCell *UserProfileView::postCell(int row) const { return postList_->rowPainter()->cellFor(row, postList_->viewport()->width()); }

// Lays out the page from top to bottom inside one scroll area: the app bar at full width, then a
// centred column with the header, the post list, the empty-posts text and the spinner row.
// Visibility is left to render(), which the constructor calls after this.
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

  // Created without a parent; setWidget() below hands it to the scroll area, which owns it from
  // then on.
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
  auto *postsColumn = new QVBoxLayout(posts_);
  postsColumn->setContentsMargins(0, int(st.gap), 0, 0);
  postsColumn->setSpacing(0);
  // The list is as tall as its rows and scrolls with the page; only the rows
  // in the page's view are painted.
  postsModel_ = new FeedPostsModel(this);
  // The list is given a factory instead of finished cells: makeCell() builds one for a post when
  // the list asks for it, with the host the list supplies.
  postList_ = new PostListView(postsModel_, [this](const UserPost &post, QWidget *host) { return makeCell(post, host); }, posts_);
  postList_->setObjectName(QStringLiteral("profile-post-list"));
  postList_->setGrowsWithRows(true);
  postsColumn->addWidget(postList_);
  column->addWidget(posts_);
  noPosts_ = profileLabel(QStringLiteral("No posts yet"), theme.text(style::TextRole::bodyMedium), theme, content, "profile-no-posts");
  profileDim(noPosts_, true);
  // Gives the message a block of 200 pixels to be centred in, so that it does not stick to the
  // header.
  noPosts_->setMinimumHeight(int(st.avatarSize * 2));
  column->addWidget(noPosts_);
  moreSpinner_ = new QWidget(content);
  moreSpinner_->setObjectName(QStringLiteral("profile-more-spinner"));
  auto *spinnerRow = new QHBoxLayout(moreSpinner_);
  spinnerRow->addWidget(new ProgressSpinner(moreSpinner_), 0, Qt::AlignCenter);
  column->addWidget(moreSpinner_);
  // Takes up the spare height of a short profile, which would otherwise be spread between the
  // header and the posts.
  column->addStretch(1);

  auto *centre = new QHBoxLayout;
  centre->addStretch(1);
  // The weight of 100 against 1 and 1 gives the content about 98% of the width until it reaches
  // its maximum. Past that the two stretches share the rest equally: a page 1000 wide leaves 160
  // on each side of the 680.
  centre->addWidget(content, 100);
  centre->addStretch(1);
  pageColumn->addLayout(centre);
  scroll_->setWidget(page);
  page->setAutoFillBackground(false);  // setWidget turns it on; the screen background shows through
  followContentSize(scroll_);
}

// Builds two pages in a stack, the skeleton and the real header, of which renderHeader() shows
// one. The column must already be the layout of a widget, because that widget becomes the parent
// of the stack. The numbered parts follow their order on screen; edit mode and the kind of profile
// decide which of them are visible.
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
  // The box has no layout because the avatar and the badge overlap; both are placed by hand, so
  // its size is fixed.
  avatarBox->setFixedSize(side, side);
  avatar_ = new ProfileAvatar(
      [this] {
        if (cubit_.state().editMode) SnackBar::showMessage(this, QStringLiteral("Photo picker not implemented yet"));
      },
      avatarBox);
  avatar_->setObjectName(QStringLiteral("profile-avatar"));
  avatar_->setGeometry(0, 0, side, side);
  // Ignores the status it is handed, so the same picture is drawn for whichever one the image view
  // reports. Style and theme are read at paint time, which lets a repaint pick up a changed theme.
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
  // Puts the badge flush with the lower right corner: 100 minus 30 places it at 70, 70. It is
  // created after the avatar and therefore stacks above it.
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
  // QPlainTextEdit keeps a margin of its own around its document, so left, top and bottom give up
  // a little of the theme's padding; with the full padding the bio would start further in than the
  // text of the single-line fields.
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
  // Fixes the box at three lines of text plus some slack, so a longer bio scrolls inside it. The
  // text style is applied before this because the height is measured from the field's font.
  bioField_->setFixedHeight(int(bioField_->fontMetrics().lineSpacing() * st.bioLines + style::metrics::space12));
  bioLayout->addWidget(bioField_);
  fields->addWidget(bioFrame);
  // textEdited fires for typing but not for setText(), so filling the two fields from
  // renderHeader() does not count as an edit.
  connect(displayNameField_, &QLineEdit::textEdited, &cubit_, &UserProfileCubit::editDisplayName);
  connect(usernameField_, &QLineEdit::textEdited, &cubit_, &UserProfileCubit::editUsername);
  connect(bioField_, &QPlainTextEdit::textChanged, this, [this] {
    // QPlainTextEdit has no signal for typing alone, and textChanged also fires for
    // setPlainText(). renderHeader() sets this property while it fills the field, so only the
    // user's own changes reach the cubit.
    if (bioField_->property("filling").toBool()) return;
    cubit_.editBio(bioField_->toPlainText());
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
  // The column reuses the button class to look like its neighbours, but clicks pass through it.
  postsColumn->setAttribute(Qt::WA_TransparentForMouseEvents);
  // Ignoring the mouse does not take a widget out of the Tab order; this does.
  postsColumn->setFocusPolicy(Qt::NoFocus);
  postsColumn->setCursor(Qt::ArrowCursor);
  postsCount_ = nullptr;
  statsRow->addWidget(postsColumn, 1);
  postsColumn_ = postsColumn;
  h->addWidget(stats_);

  // 7. Own profile.
  editButton_ = new MainButton(QStringLiteral("Edit Profile"), [this] { cubit_.startEditing(); }, GradientType::primary, header_);
  editButton_->setObjectName(QStringLiteral("profile-edit"));
  h->addWidget(editButton_);
  createPostButton_ = new MainButton(QStringLiteral("Create a Post"), [this] { onCreatePost(); }, GradientType::secondary, header_);
  createPostButton_->setObjectName(QStringLiteral("profile-create-post"));
  h->addWidget(createPostButton_);

  // 8. Another user's profile.
  followButton_ = new MainButton(QStringLiteral("Follow"), [this] { fireAndForget(cubit_.toggleFollow()); }, GradientType::primary, header_);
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
  auto *cancel = new SecondaryButton(QStringLiteral("Cancel"), [this] { cubit_.cancelEditing(); }, editActions_);
  cancel->setObjectName(QStringLiteral("profile-edit-cancel"));
  actions->addWidget(cancel, 1);
  // The outcome arrives as a notice and a state change, so the click handler needs no result.
  auto *save = new MainButton(QStringLiteral("Save"), [this] { fireAndForget(cubit_.save()); }, GradientType::primary, editActions_);
  save->setObjectName(QStringLiteral("profile-edit-save"));
  actions->addWidget(save, 1);
  h->addWidget(editActions_);
}

// Notices are events and not part of the state; if they were kept there, each later render would
// show the snack bar again.
void UserProfileView::onNotice(const QString &text, bool failure) {
  if (failure) {
    SnackBar::showMessage(this, text, {}, style::kErrorSnackBar);
  } else {
    SnackBar::showMessage(this, text);
  }
}

// Runs for each state change, whatever changed, so both halves must be repeatable without side
// effects on the cubit.
void UserProfileView::render() {
  renderHeader();
  renderPosts();
}

// Sets the app bar and the header from the state. Visibility is worked out anew for each part on
// each pass, so a part that one state hides comes back without any record of the previous state.
void UserProfileView::renderHeader() {
  const UserProfileState &state = cubit_.state();
  const bool ownControls = state.showsOwnControls();
  // The app bar lies outside the stack, so its button and title are set before the skeleton case
  // returns.
  settingsButton_->setVisible(ownControls);
  appBar_->titleWidget()->setTitle(state.title());

  const ProfileHeaderLook look = state.headerLook();
  if (look == ProfileHeaderLook::skeleton) {
    // The hidden header keeps its old values meanwhile; the rest of this method sets them again
    // once another look applies.
    headerStack_->setCurrentWidget(skeleton_);
    return;
  }
  const bool errorMode = look == ProfileHeaderLook::placeholder;
  // Dereferencing is valid here: headerLook() answers `user` only when shownUser() has a value,
  // and the skeleton case has returned. The user is copied because shownUser() returns a
  // temporary.
  const User user = errorMode ? profilePlaceholderUser() : *state.shownUser();
  headerStack_->setCurrentWidget(header_);
  const bool editMode = state.editMode;

  // A missing photo and an empty address are both passed on as an empty string.
  avatar_->setUrl(user.photoUrl && !user.photoUrl->isEmpty() ? *user.photoUrl : QString());
  cameraBadge_->setVisible(editMode);
  avatar_->setCursor(editMode ? Qt::PointingHandCursor : Qt::ArrowCursor);

  editFields_->setVisible(editMode);
  // Rewriting a field the user is typing in would move the cursor on each keystroke, since each
  // one changes the state and renders again. Once the cubit forgets the typed values, the next
  // render in edit mode fills the fields from the user again.
  if (editMode) {
    // Untouched fields follow the user; typed values stay as typed.
    if (!state.editedDisplayName) displayNameField_->setText(user.displayName.value_or(QString()));
    if (!state.editedUsername) usernameField_->setText(user.username.value_or(QString()));
    if (!state.editedBio) {
      // setPlainText() emits textChanged before it returns. Without this mark the loaded bio would
      // be recorded as a typed value, and the state would change in the middle of a render.
      bioField_->setProperty("filling", true);
      bioField_->setPlainText(user.bio.value_or(QString()));
      bioField_->setProperty("filling", false);
    }
  }
  const bool hasUsername = user.username && !user.username->isEmpty();
  username_->setVisible(!editMode && hasUsername);
  username_->setText(user.username.value_or(QString()));
  profileDim(username_, errorMode);
  joined_->setVisible(!editMode);
  // The English locale is named explicitly so that the month does not follow the system's
  // language. The day has two digits: the fifth is written 05.
  joined_->setText(QStringLiteral("Since ") +
                   QLocale(QLocale::English).toString(user.createdAt.toQDateTime().date(), QStringLiteral("MMM dd, yyyy")));
  profileDim(joined_, errorMode);
  const bool hasBio = user.bio && !user.bio->isEmpty();
  bio_->setVisible(!editMode && hasBio);
  bio_->setText(user.bio.value_or(QString()));

  followersButton_->setText(profileCountText(user.followersCount));
  followingButton_->setText(profileCountText(user.followingCount));
  postsColumn_->setText(profileCountText(user.postsCount));
  profileDim(stats_, errorMode);
  followersButton_->setEnabled(!errorMode);
  followingButton_->setEnabled(!errorMode);

  // Own controls and the follow control do not exclude each other: when the arguments ask for own
  // controls and the loaded user is someone else, both show.
  editButton_->setVisible(!editMode && ownControls);
  createPostButton_->setVisible(!editMode && ownControls);
  const bool followControl = state.showsFollowControl();
  // At most one of spinner and button is visible, and neither on the user's own profile.
  followSpinner_->setVisible(followControl && state.followLoading);
  followButton_->setVisible(followControl && !state.followLoading);
  if (followControl) {
    // showsFollowControl() requires a loaded user, so profileUser has a value here. A user without
    // follow information counts as not followed and gets "Follow".
    const bool following = state.profileUser->isFollowing.value_or(false);
    followButton_->setLabel(following ? QStringLiteral("Unfollow") : QStringLiteral("Follow"));
    followButton_->setGradientType(following ? GradientType::secondary : GradientType::primary);
  }
  editActions_->setVisible(editMode);
}

// Brings the list in line with the state. The usual path hands the posts to the model and keeps
// the existing cells; only a change of the signed-in user empties the list first.
void UserProfileView::renderPosts() {
  const UserProfileState &state = cubit_.state();
  // Another viewer sees other menus: every cell is made again. A like or a
  // further page keeps the rows (and the scroll position).
  const QString viewer = state.currentUser ? state.currentUser->id : QString();
  if (viewer != shownViewer_) {
    // Rows and cells go before the new posts arrive, because the old cells were made for the
    // former viewer. shownViewer_ has to be set before showPosts(), since makeCell() takes the
    // viewer's id from it.
    postsModel_->setRecords({});
    postList_->rowPainter()->forgetCells();
    shownViewer_ = viewer;
  }
  postsModel_->showPosts(state.posts);
  postList_->setVisible(!state.posts.isEmpty());
  // List, message and spinner can all be hidden at once: during the first load there are no posts,
  // none are known to have arrived and the phase is still loading, so showsNoPosts() is false and
  // the page does not claim to be empty too early.
  noPosts_->setVisible(state.showsNoPosts());
  moreSpinner_->setVisible(state.showsMorePosts());
}

// Builds one post's cell and wires its taps to the view, the cubit or the navigation. The
// callbacks run long after this method has returned, so they keep copies and not references to its
// arguments.
FeedPostCell *UserProfileView::makeCell(const UserPost &post, QWidget *host) {
  // With nobody signed in the stored id is empty; the cell is then told that there is no viewer,
  // not that the viewer has an empty id.
  const std::optional<QString> currentId = shownViewer_.isEmpty() ? std::nullopt : std::optional<QString>(shownViewer_);
  FeedPostCell::Callbacks callbacks;
  callbacks.onDelete = [this](const UserPost &p) { onDeletePost(p); };
  // The list holds the posts of the user whose profile is already open, so a tap on the author
  // leads nowhere.
  callbacks.onUserTap = [](const User &) {};
  if (post.trade) {
    // A trade whose id cannot form a path segment has no location, and the tap callback stays
    // unset for it.
    if (const std::optional<QString> trade = UserProfileCubit::tradeLocation(post.trade->id)) {
      callbacks.onTradeTap = [location = *trade] {
        fireAndForget([location]() -> QCoro::Task<> { co_await Navigation::current().push(location); });
      };
    }
  }
  // The copy is the post as it stood when the cell was made, and that is what toggleLike()
  // receives.
  callbacks.onLikeTap = [this, post] { cubit_.toggleLike(post); };
  // No comment screen exists: the comment count is shown, not offered.
  return new FeedPostCell(post, currentId, std::move(callbacks), host);
}

// Opens the same route for both columns; `followers` only selects which list the arguments ask
// for.
void UserProfileView::navigateToFollowers(bool followers) {
  const std::optional<QVariantMap> extra = cubit_.followListArguments(followers);
  // Without a known user there is no list to open, and the tap does nothing.
  if (!extra) return;
  fireAndForget([extra = *extra]() -> QCoro::Task<> {
    const QString location = QStringLiteral("/find-users");
    const QVariant arguments(extra);
    co_await Navigation::current().push(location, arguments);
  });
}

// The coroutine captures nothing and ignores the route's result, so it does not matter whether the
// view still exists when the settings close.
void UserProfileView::onSettingsTapped() {
  fireAndForget([]() -> QCoro::Task<> {
    const QString location = QStringLiteral("/settings");
    co_await Navigation::current().push(location);
  });
}

// Waits for the new-post route and reloads only if it returns a true value; a route left without a
// result gives an invalid QVariant, which converts to false. The view can be destroyed while that
// route is open, hence the QPointer and the test after the wait.
void UserProfileView::onCreatePost() {
  QPointer<UserProfileView> self(this);
  fireAndForget([self]() -> QCoro::Task<> {
    const QString location = QStringLiteral("/new-post");
    const QVariant result = co_await Navigation::current().push(location);
    if (self && result.toBool()) self->cubit_.postCreated();
  });
}

void UserProfileView::onDeletePost(const UserPost &post) {
  QPointer<UserProfileView> self(this);
  // The reference belongs to the caller and may be gone before the dialog is answered, so the id
  // is copied.
  const QString id = post.id;
  fireAndForget([self, id]() -> QCoro::Task<> {
    if (!self) co_return;
    ConfirmDialogContent question{.objectName = QStringLiteral("delete-post-dialog"),
                                  .title = QStringLiteral("Delete post"),
                                  .text = QStringLiteral("Are you sure you want to delete this post?"),
                                  .cancelLabel = QStringLiteral("Cancel"),
                                  .confirmLabel = QStringLiteral("Delete"),
                                  .destructive = true};
    const bool confirmed = co_await showConfirmDialog(self.data(), question);
    // The dialog can stay open for any length of time, so the view is tested again before its
    // cubit is used.
    if (self && confirmed) co_await self->cubit_.deletePost(id);
  });
}

void UserProfileView::onScroll() {
  // Scrolling near the end calls this for each step of the bar. The cubit decides whether a page
  // is really fetched, so no flag is kept here.
  if (isNearBottom(scroll_)) cubit_.loadMorePosts();
}

// --- UserProfileScreen -------------------------------------------------------------

UserProfileScreen::UserProfileScreen(UserProfileScreenArguments arguments, MyUserCubit &myUser, QWidget *parent)
    : QWidget(parent), arguments_(arguments) {
  setObjectName(QStringLiteral("user-profile-screen"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The signed-in user is read once, at construction; a later sign-in does not turn the
  // unavailable page into a profile.
  std::optional<UserProfileCubit::Opening> opening = UserProfileCubit::resolve(arguments, myUser.state());
  if (!opening) {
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
    // No cubit is created on this path, which is why the destructor tests for one.
    return;
  }
  // Copied before the next line moves the opening into the cubit.
  targetId_ = opening->targetId;
  cubit_ = std::make_unique<UserProfileCubit>(std::move(*opening), myUser);
  // The view keeps only a reference; the cubit stays owned by this screen.
  view_ = new UserProfileView(*cubit_, this);
  layout->addWidget(view_);
  // Comes last so that the view is already connected and sees the state changes and notices that
  // loading brings.
  cubit_->start();
}

// Closes the cubit before the members are destroyed. As a member it goes before QWidget's
// destructor deletes the child widgets, so the view must not use its cubit reference while it is
// being destroyed.
UserProfileScreen::~UserProfileScreen() {
  if (cubit_) cubit_->closeNow();
}

}  // namespace tarvolo
