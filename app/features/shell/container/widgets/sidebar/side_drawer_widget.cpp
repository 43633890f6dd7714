/*
 * Builds the sidebar as a column of header, scrolling list, updater and toggle row, and replaces
 * all but the updater whenever its form changes. setExpanded(), the section headers and the end of
 * the tutorial change a flag and call rebuild(), which reads the flags, so lasting state belongs
 * in this class and not in the rows. Taps on entries go through navigateTo(), which calls the
 * owner's callback or Navigation. The updater and the forced-open flag must be set before the
 * first rebuild(), and the tutorial starts only after it, once the rows have attached to their
 * keys.
 */
#include "features/shell/container/widgets/sidebar/side_drawer_widget.h"

#include "state/holder_provider.h"
#include "navigation/navigation.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "features/shell/container/blocs/container_cubit.h"
#include "features/tutorial/sidebar_tutorial.h"
#include "navigation/tutorial_keys.h"
#include "services/api/api_client.h"
#include "utils/async/async.h"
#include "environment/environment.h"
#include "features/shell/container/widgets/sidebar/drawer_header.h"
#include "features/shell/container/widgets/sidebar/drawer_menu_item.h"
#include "features/updater/updater_widget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace tarvolo {

namespace {

// Rounds to the nearest pixel with halves away from zero: 19.5 becomes 20, where a plain cast
// would give 19.
int sideDrawerPx(double v) { return int(std::lround(v)); }

// The sidebar toggle's glyph (two panes, the left one narrow).
constexpr FontAwesomeGlyph kSidebarGlyph{FontAwesomeGlyph::Style::solid, 0xf0db};
constexpr FontAwesomeGlyph kChevronDown{FontAwesomeGlyph::Style::solid, 0xf078};
constexpr FontAwesomeGlyph kChevronRight{FontAwesomeGlyph::Style::solid, 0xf054};

}  // namespace

// --- section header ----------------------------------------------------------

DrawerSectionHeader::DrawerSectionHeader(QString title, bool isOpen, QWidget *parent)
    : QAbstractButton(parent), open_(isOpen) {
  setObjectName(QStringLiteral("drawer-section-header"));
  setText(title);
  setAccessibleName(title);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize DrawerSectionHeader::sizeHint() const {
  // The line is as high as the taller of title and chevron: 13 * 1.5 = 19.5 wins over 18. Changing
  // either size can therefore change which one decides.
  const double h = std::max(st_.sectionTitleSize * 1.5, st_.chevronSize) + st_.sectionPadding.vertical();
  return {sideDrawerPx(st_.sectionPadding.horizontal() + st_.chevronSize), sideDrawerPx(h)};
}

void DrawerSectionHeader::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  const AppTheme &theme = themeOf(this);
  if (underMouse() || isDown()) {
    p.setPen(Qt::NoPen);
    p.setBrush(resolveColor(isDown() ? st_.itemPressed : st_.itemHover, theme).toQColor());
    p.drawRoundedRect(QRectF(rect()), st_.sectionRadius, st_.sectionRadius);
  }
  const QRectF inner = QRectF(rect()).adjusted(st_.sectionPadding.left, st_.sectionPadding.top, -st_.sectionPadding.right,
                                               -st_.sectionPadding.bottom);
  style::TextStyle title{st_.sectionTitleSize, st_.sectionTitleWeight};
  title.letterSpacing = st_.sectionLetterSpacing;
  p.setFont(toQFont(title, theme));
  p.setPen(theme.scheme.onPrimary.withAlpha(st_.sectionTitleAlpha).toQColor());
  // The title gives up the chevron's width on the right, so it is not laid out under the glyph.
  p.drawText(inner.adjusted(0, 0, -st_.chevronSize, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
  const FontAwesomeGlyph chevron = open_ ? kChevronDown : kChevronRight;
  // The glyph is drawn at three quarters of its box, 13.5 in 18, which leaves some air around it.
  p.setFont(fontAwesomeFont(chevron.style, st_.chevronSize * 0.75));
  p.setPen(theme.scheme.onPrimary.withAlpha(st_.chevronAlpha).toQColor());
  const QRectF box(inner.right() - st_.chevronSize, inner.center().y() - st_.chevronSize / 2, st_.chevronSize,
                   st_.chevronSize);
  p.drawText(box, Qt::AlignCenter, chevron.text());
}

// --- sidebar -----------------------------------------------------------------

SideDrawerWidget::SideDrawerWidget(OnItemSelected onItemSelected, std::function<void()> onToggle, bool isExpanded,
                                   QWidget *parent)
    : QWidget(parent), onItemSelected_(std::move(onItemSelected)), onToggle_(std::move(onToggle)), expanded_(isExpanded) {
  setObjectName(QStringLiteral("side-drawer"));
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  // Made once here and never in rebuild(), which only puts it into the layout again, so its state
  // survives a change of form.
  updater_ = new UpdaterWidget(this);

  // The first-run tutorial: "Advanced" stays open until it is over.
  container_ = lookupHolder<ContainerCubit>(parent);
  TutorialService tutorials(Environment::instance().sharedPrefs(), TutorialProgressRemoteService(ApiClient::instance()));
  // Has to be known before the first rebuild(), which reads it through isAdvancedOpen().
  forceAdvancedOpen_ = !tutorials.isCompleted(QString::fromLatin1(SidebarTutorial::kKey));
  // The callbacks hold a QPointer, so one that arrives after the sidebar is gone does nothing.
  QPointer<SideDrawerWidget> self(this);
  tutorial_ = std::make_unique<SidebarTutorial>(
      this, tutorials, expanded_, [self] { if (self) self->setNavbarVisible(false); },
      [self] { if (self) self->setNavbarVisible(true); },
      [self] {
        if (!self) return;
        // Cleared before the rebuild, which reads it. Header taps are ignored while the flag is
        // set, so advancedExpanded_ is still false here and the section closes.
        self->forceAdvancedOpen_ = false;
        self->rebuild();
      });
  rebuild();
  // On a first run the push opt-in dialog comes first: the tutorial starts
  // once it is answered.
  if (container_ && !container_->isPushOptInSettled()) {
    // With this as the context the connection ends with the sidebar, and as a single shot it
    // cannot start the tutorial twice.
    connect(container_, &ContainerCubit::pushOptInSettled, this, [this] {
      if (tutorial_) tutorial_->start();
    }, Qt::SingleShotConnection);
  } else {
    tutorial_->start();
  }
}

SideDrawerWidget::~SideDrawerWidget() {
  // Disposed in the body, while the members still exist: a callback made from here still finds the
  // sidebar and can reach container_.
  if (tutorial_) tutorial_->dispose();
}

void SideDrawerWidget::setNavbarVisible(bool visible) {
  // container_ is null when no cubit was found above the parent or when it has been destroyed; the
  // request is then dropped.
  if (container_) container_->hideNavbar().visible().setValue(visible);
}

void SideDrawerWidget::refreshHover(QPoint globalPos) {
  if (!scroll_) return;
  const QWidget *viewport = scroll_->viewport();
  // Rows scrolled out of view keep their geometry and still count as visible. Without this test, a
  // pointer over the header or the toggle could light up a row clipped behind it.
  const bool overList = viewport->rect().contains(viewport->mapFromGlobal(globalPos));
  for (DrawerMenuItem *item : menuItems())
    item->setHovered(overList && item->isVisible() && item->rect().contains(item->mapFromGlobal(globalPos)));
}

void SideDrawerWidget::setExpanded(bool expanded) {
  // Without this return, setting the same form again would replace every row for nothing.
  if (expanded_ == expanded) return;
  expanded_ = expanded;
  rebuild();
}

void SideDrawerWidget::navigateTo(const DrawerMenuConfig &entry, const OnItemSelected &onItemSelected) {
  auto &navigation = Navigation::current();
  // Entry indexes and branch numbers are separate: the profile has index 9 but is branch 3 for the
  // callback. With an empty callback, 0 and 9 fall back to their routes, while 1 does nothing. A
  // new entry needs no case here if pushing its route is enough.
  switch (entry.index) {
    case 0:
      if (onItemSelected) {
        onItemSelected(0);
      } else {
        navigation.go(QStringLiteral("/home"));
      }
      return;
    case 1:
      if (onItemSelected) onItemSelected(1);
      return;
    case 2: navigation.go(entry.route); return;
    case 9:
      if (onItemSelected) {
        onItemSelected(3);
      } else {
        navigation.go(QStringLiteral("/profile"));
      }
      return;
    default: {
      // An entry without arguments sends an invalid QVariant, which differs from an empty map.
      const QVariant extra = entry.arguments ? QVariant(*entry.arguments) : QVariant();
      const QString route = entry.route;
      fireAndForget([route, extra]() -> QCoro::Task<> { co_await Navigation::current().push(route, extra); });
      return;
    }
  }
}

DrawerMenuItem *SideDrawerWidget::buildMenuItem(const DrawerMenuConfig &entry, QWidget *parent) {
  DrawerMenuItem::Icon icon;
  icon.glyph = entry.icon;
  icon.size = expanded_ ? st_.iconSizeExpanded : st_.iconSizeCollapsed;
  icon.color = st_.iconColor;
  // The tap handler owns a copy, so the row does not depend on how long the caller's entry lives.
  // The callback, in contrast, is read from the member at the time of the tap.
  const DrawerMenuConfig copy = entry;
  return new DrawerMenuItem(entry.title, icon, [this, copy] { navigateTo(copy, onItemSelected_); }, expanded_,
                            entry.tutorialKey, entry.badge, parent);
}

QWidget *SideDrawerWidget::buildSection(const QString &title, const std::vector<DrawerMenuConfig> &entries, bool open,
                                        std::function<void()> onHeader, QWidget *parent) {
  auto *block = new QWidget(parent);
  block->setObjectName(QStringLiteral("drawer-section"));
  auto *layout = new QVBoxLayout(block);
  const int margin = sideDrawerPx(st_.sectionMargin);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto *header = new DrawerSectionHeader(title, open, block);
  connect(header, &QAbstractButton::clicked, this, std::move(onHeader));
  auto *headerRow = new QVBoxLayout;
  // Only the header gets side margins from the layout; the rows below bring their own through
  // contentRect().
  headerRow->setContentsMargins(margin, 0, margin, 0);
  headerRow->addWidget(header);
  layout->addLayout(headerRow);
  // A closed section creates no rows at all, so menuItems() and menuItem() do not find its entries
  // until it is opened.
  if (open)
    for (const DrawerMenuConfig &entry : entries) layout->addWidget(buildMenuItem(entry, block));
  return block;
}

namespace {

// What names a control of the sidebar across a rebuild: its kind and its text.
QString controlKey(const QWidget *w) {
  // Rows are buttons too, so they must be tested first to get the "item:" form, such as
  // "item:Feed". Titles are kept in collapsed rows, so this key also matches across a change of
  // form. Other buttons get their class name and text, and anything else an empty key, which means
  // the focus is not restored.
  if (const auto *item = qobject_cast<const DrawerMenuItem *>(w))
    return QStringLiteral("item:") + item->title();
  if (const auto *button = qobject_cast<const QAbstractButton *>(w))
    return QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(':') + button->text();
  return {};
}

}  // namespace

void SideDrawerWidget::rebuild() {
  // The control that had the focus and the list's position come back in the
  // new form: a section opened from the keyboard keeps the user's place.
  QWidget *focused = QApplication::focusWidget();
  // Read before the teardown, because hiding the focused control takes the focus away from it.
  const QString focusKey = focused && isAncestorOf(focused) ? controlKey(focused) : QString();
  const int scrolled = scroll_ ? scroll_->verticalScrollBar()->value() : 0;

  // Out with the previous form (deleted later: a tap inside it may be running).
  while (QLayoutItem *item = layout_->takeAt(0)) {
    // Deleting a layout item leaves its widget alone, so the updater stays a child of the sidebar
    // and is added again further down.
    if (QWidget *w = item->widget(); w && w != updater_) {
      w->hide();
      w->deleteLater();
    }
    delete item;
  }

  // The settings button takes the same way as a row: its index 10 has no case of its own, so the
  // route is pushed.
  header_ = new DrawerHeader(expanded_, [this] { navigateTo(drawerSettingsEntry(), onItemSelected_); }, this);
  layout_->addWidget(header_);

  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("drawer-list"));
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setFocusPolicy(Qt::NoFocus);  // no tab stop of its own: it scrolls to the focused entry
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The icon strip has no room for a bar; it scrolls by wheel and keys.
  scroll_->setVerticalScrollBarPolicy(expanded_ ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  // The viewport and the content stay unfilled so that the surface colour painted by paintEvent()
  // shows through.
  scroll_->viewport()->setAutoFillBackground(false);
  connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { refreshHover(QCursor::pos()); });
  // Has no parent until setWidget() below hands it to the scroll area, which then owns it and
  // deletes it along with itself.
  listContent_ = new QWidget;
  listContent_->setAutoFillBackground(false);
  auto *list = new QVBoxLayout(listContent_);
  list->setContentsMargins(0, 0, 0, 0);
  list->setSpacing(0);
  for (const DrawerMenuConfig &entry : drawerMainEntries()) list->addWidget(buildMenuItem(entry, listContent_));
  // The section flags count only in the expanded form. The collapsed strip lists every entry, and
  // the flags keep their values for the next expansion.
  if (expanded_) {
    QWidget *advanced = buildSection(QString::fromLatin1(kAdvanced), drawerAdvancedEntries(), isAdvancedOpen(),
                                     [this] {
                                       // Returning before the toggle keeps a tap during the
                                       // tutorial from changing the flag unseen and surfacing once
                                       // the tutorial ends.
                                       if (forceAdvancedOpen_) return;
                                       advancedExpanded_ = !advancedExpanded_;
                                       rebuild();
                                     },
                                     listContent_);
    // Each expanded rebuild makes a new block, so the anchor has to be attached again every time.
    TutorialKeys::instance().menuAdvancedFeatures.attach(advanced);
    list->addWidget(advanced);
    list->addWidget(buildSection(QString::fromLatin1(kSocial), drawerSocialEntries(), socialExpanded_,
                                 [this] {
                                   socialExpanded_ = !socialExpanded_;
                                   rebuild();
                                 },
                                 listContent_));
  } else {
    for (const DrawerMenuConfig &entry : drawerAdvancedEntries()) list->addWidget(buildMenuItem(entry, listContent_));
    for (const DrawerMenuConfig &entry : drawerSocialEntries()) list->addWidget(buildMenuItem(entry, listContent_));
  }
  list->addSpacing(sideDrawerPx(st_.listBottomGap));
  // Takes up the spare height, so the rows stay together at the top when the list is shorter than
  // its view.
  list->addStretch(1);
  scroll_->setWidget(listContent_);
  listContent_->setAutoFillBackground(false);  // setWidget turns it on
  // The stretch of 1 gives the list all the height the other parts leave, which keeps the updater
  // and the toggle at the bottom.
  layout_->addWidget(scroll_, 1);

  layout_->addWidget(updater_);

  DrawerMenuItem::Icon icon;
  icon.glyph = kSidebarGlyph;
  icon.size = expanded_ ? st_.toggleIconExpanded : st_.toggleIconCollapsed;
  icon.color = st_.toggleIconColor;
  icon.drop = st_.toggleIconDrop;
  // A child of the sidebar and not of listContent_, which is why menuItems() leaves it out
  // although it is the same kind of row.
  toggle_ = new DrawerMenuItem(QString::fromLatin1(kHideSidebar), icon,
                               [this] {
                                 if (onToggle_) onToggle_();
                               },
                               expanded_, nullptr, std::nullopt, this);
  toggle_->setObjectName(QStringLiteral("drawer-toggle"));
  layout_->addWidget(toggle_);
  layout_->addSpacing(sideDrawerPx(st_.bottomGap));

  // The first build has no old place to restore, so it ends here.
  if (focusKey.isEmpty() && scrolled == 0) return;
  // After the new controls are shown and laid out (both are posted).
  QMetaObject::invokeMethod(
      this,
      [this, focusKey, scrolled, list = QPointer<QScrollArea>(scroll_)] {
        if (!list || list != scroll_) return;  // rebuilt again since
        // A scroll bar clamps a value to its range, so the rows need their sizes first; too early,
        // the position could end up at 0. If the new list is shorter, clamping is what is wanted:
        // 300 with a maximum of 180 lands on 180.
        if (listContent_->layout()) listContent_->layout()->activate();
        list->verticalScrollBar()->setValue(scrolled);
        if (focusKey.isEmpty()) return;
        for (QAbstractButton *control : findChildren<QAbstractButton *>()) {
          // Controls of the previous form may still await deletion and carry the same keys; having
          // been hidden, they are skipped here.
          if (!control->isVisibleTo(this) || controlKey(control) != focusKey) continue;
          control->setFocus(Qt::OtherFocusReason);
          // Comes after the position is restored, so the list moves further only if the control is
          // still out of view. The header and the toggle lie outside the list and need no
          // scrolling.
          if (listContent_->isAncestorOf(control)) list->ensureWidgetVisible(control, 0, 0);
          break;
        }
      },
      Qt::QueuedConnection);
}

QList<DrawerMenuItem *> SideDrawerWidget::menuItems() const {
  if (!listContent_) return {};
  QList<DrawerMenuItem *> items;
  // In layout order: the content's own rows and those of its sections.
  std::function<void(QLayout *)> walk = [&](QLayout *layout) {
    for (int i = 0; i < layout->count(); ++i) {
      QLayoutItem *item = layout->itemAt(i);
      if (auto *row = qobject_cast<DrawerMenuItem *>(item->widget())) {
        items.append(row);
      } else if (item->widget() && item->widget()->layout()) {
        walk(item->widget()->layout());
      } else if (item->layout()) {
        walk(item->layout());
      }
    }
  };
  walk(listContent_->layout());
  return items;
}

DrawerMenuItem *SideDrawerWidget::menuItem(const QString &title) const {
  // Compares the exact title and returns null when there is no match.
  for (DrawerMenuItem *item : menuItems())
    if (item->title() == title) return item;
  return nullptr;
}

DrawerSectionHeader *SideDrawerWidget::sectionHeader(const QString &title) const {
  if (!listContent_) return nullptr;
  // Searches only the current content, so a header left over from an earlier form is not found. In
  // the collapsed form there are no headers and the result is null.
  for (auto *header : listContent_->findChildren<DrawerSectionHeader *>())
    if (header->text() == title) return header;
  return nullptr;
}

void SideDrawerWidget::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.fillRect(rect(), themeOf(this).scheme.surface.toQColor());
}

}  // namespace tarvolo
