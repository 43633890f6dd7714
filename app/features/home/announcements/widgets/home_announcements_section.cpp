/*
 * Shows one announcement card at a time and moves on to the next when it is dismissed. current()
 * picks the first announcement whose id is not in dismissedIds_, and rebuild() brings the card in
 * the slot in line with it. A dismissal runs in two steps: dismissCurrent() notes the id and
 * starts the fade, then the timer stores the id, adds it to dismissedIds_ and rebuilds. A change
 * of dismissedIds_ or announcements_ must be followed by rebuild() and reportVisibility(), or the
 * card and the owner's view of it fall behind.
 */
#include "features/home/announcements/widgets/home_announcements_section.h"

#include "features/home/announcements/models/announcement_links.h"
#include "widgets/buttons/main_button.h"
#include "widgets/buttons/secondary_button.h"
#include "widgets/cards/surface_card.h"
#include "widgets/images/network_image.h"
#include "widgets/layout/cross_fade_slot.h"
#include "widgets/sections/section_text.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QTimer>
#include <QVBoxLayout>

namespace tarvolo {

namespace {

constexpr int kVisual = 56;
// A card replacing another cross-fades in over this time; a dismissed card
// fades out over kDismissFadeMs.
constexpr int kSwitchMs = 300;
constexpr int kDismissFadeMs = 260;
constexpr double kPictureRadius = 12;

// Builds the card without a parent; rebuild() hands it to the slot. The two callbacks move into
// the buttons and carry no announcement, so a click acts on whatever is current at that time.
QWidget *announcementCard(const AppAnnouncement &a, std::function<void()> dismiss, std::function<void()> open) {
  auto *content = new QWidget;
  auto *column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  auto *row = new QHBoxLayout;
  row->setSpacing(16);
  // The picture when it may be loaded (https only); else, and while it
  // loads or when it fails, the emoji (or the megaphone) stands for it.
  const QString emoji = a.emoji && !a.emoji->isEmpty() ? *a.emoji : QStringLiteral("\U0001F4E3");
  auto *visual = sections::text(emoji, style::TextRole::headlineLarge);
  visual->setObjectName(QStringLiteral("announcement-visual"));
  visual->setAlignment(Qt::AlignCenter);
  visual->setFixedSize(kVisual, kVisual);
  if (const std::optional<QUrl> image = announcementImage(a)) {
    // A child of the emoji label with the same 56 by 56 area, so a loaded picture covers the emoji
    // without shifting the layout.
    auto *picture = new NetworkImageView(kPictureRadius, visual);
    picture->setObjectName(QStringLiteral("announcement-image"));
    picture->setGeometry(0, 0, kVisual, kVisual);
    // Transparent until the picture is there: the emoji under it shows.
    picture->setFallback([](QPainter &, const QRectF &, NetworkImageView::Status) {});
    picture->setUrl(image->toString());
  }
  row->addWidget(visual, 0, Qt::AlignTop);
  auto *texts = new QVBoxLayout;
  texts->setSpacing(6);
  auto *title = sections::text(a.title, style::TextRole::titleLarge);
  title->setWordWrap(true);
  auto *body = sections::text(a.text, style::TextRole::bodyMedium, Tone::neutral);
  body->setWordWrap(true);
  texts->addWidget(title);
  texts->addWidget(body);
  row->addLayout(texts, 1);
  column->addLayout(row);
  auto *buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  buttons->addStretch(1);
  auto *cancel = new SecondaryButton(a.cancelLabel, std::move(dismiss));
  cancel->setObjectName(QStringLiteral("announcement-dismiss"));
  auto *cta = new MainButton(a.ctaLabel, std::move(open));
  cta->setObjectName(QStringLiteral("announcement-open"));
  buttons->addWidget(cancel);
  buttons->addWidget(cta);
  column->addLayout(buttons);
  auto *card = new SurfaceCard(content);
  card->setObjectName(QStringLiteral("announcement-card"));
  return card;
}

}  // namespace

HomeAnnouncementsSection::HomeAnnouncementsSection(OnOpen onOpen, OnVisibilityChanged onVisibilityChanged, QWidget *parent,
                                                   std::optional<AnnouncementDismissalStore> store,
                                                   std::chrono::milliseconds dismissDelay)
    : QWidget(parent),
      onOpen_(std::move(onOpen)),
      onVisibilityChanged_(std::move(onVisibilityChanged)),
      store_(store ? *store : AnnouncementDismissalStore()) {
  setObjectName(QStringLiteral("home-announcements"));
  // current() asks this set and not the preferences, so an id dismissed through another store
  // object while the section lives is not noticed here.
  for (const QString &id : store_.dismissedIds()) dismissedIds_.insert(id);
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  slot_ = new CrossFadeSlot(kSwitchMs, this);
  layout_->addWidget(slot_);
  // A child timer: removing the section cancels a pending dismissal.
  dismissTimer_ = new QTimer(this);
  dismissTimer_->setSingleShot(true);
  dismissTimer_->setInterval(int(dismissDelay.count()));
  // The id must be in dismissedIds_ before rebuild(), since current() would otherwise return the
  // same announcement and the faded card would stay.
  connect(dismissTimer_, &QTimer::timeout, this, [this] {
    store_.dismiss(dismissingId_);
    dismissedIds_.insert(dismissingId_);
    isDismissing_ = false;
    rebuild();
    reportVisibility();
  });
  rebuild();
  // The first report waits for the event loop, so the callback does not run inside the
  // constructor. If setAnnouncements() reports before that, this one is dropped unless the answer
  // has changed.
  QTimer::singleShot(0, this, [this] { reportVisibility(); });
}

HomeAnnouncementsSection::~HomeAnnouncementsSection() = default;

void HomeAnnouncementsSection::setAnnouncements(std::vector<AppAnnouncement> announcements) {
  announcements_ = std::move(announcements);
  rebuild();
  reportVisibility();
}

// The order given to setAnnouncements() decides. The pointer leads into announcements_ and is good
// only until that list is replaced.
const AppAnnouncement *HomeAnnouncementsSection::current() const {
  for (const AppAnnouncement &a : announcements_)
    if (!dismissedIds_.contains(a.id)) return &a;
  return nullptr;
}

void HomeAnnouncementsSection::dismissCurrent() {
  const AppAnnouncement *a = current();
  // A second click during the fade is ignored; it would otherwise restart the timer and the
  // animations.
  if (!a || isDismissing_) return;
  isDismissing_ = true;
  // The id is copied because the list may be replaced before the timer fires; the timer then still
  // stores the announcement that was dismissed.
  dismissingId_ = a->id;
  if (card_) {
    auto *fade = new QGraphicsOpacityEffect(card_);
    card_->setGraphicsEffect(fade);
    auto *anim = new QPropertyAnimation(fade, "opacity", card_);
    anim->setDuration(kDismissFadeMs);
    anim->setStartValue(1.0);
    anim->setEndValue(0.0);
    anim->start(QAbstractAnimation::DeleteWhenStopped);
    // It sinks by a twenty-fifth of its height as it fades.
    auto *slide = new QPropertyAnimation(card_, "pos", card_);
    slide->setDuration(kDismissFadeMs);
    slide->setStartValue(card_->pos());
    // Whole-number division: a card 160 high sinks by 6 pixels, one under 25 not at all.
    slide->setEndValue(card_->pos() + QPoint(0, card_->height() / 25));
    slide->setEasingCurve(QEasingCurve::InOutCubic);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
  }
  // With the default delay of 1000 ms the id is stored about 740 ms after the 260 ms fade has
  // ended.
  dismissTimer_->start();
}

// Opening does not dismiss: the card stays until the user dismisses it or the list changes.
void HomeAnnouncementsSection::openCurrent() {
  if (const AppAnnouncement *a = current(); a && onOpen_) onOpen_(*a);
}

void HomeAnnouncementsSection::rebuild() {
  const AppAnnouncement *a = current();
  const QString id = a ? a->id : QString();
  // The same id keeps its card, so a new list with the same first announcement does not cut short
  // a running fade.
  if (card_ && a && id == cardId_) return;
  cardId_ = id;
  if (!a) {
    slot_->setContent(nullptr, false);
    card_ = nullptr;
    setVisible(false);
    return;
  }
  // Another announcement in place of a shown one: the old card's picture
  // fades out over the new card, which fades in.
  const bool replacing = card_ && isVisible();
  card_ = announcementCard(*a, [this] { dismissCurrent(); }, [this] { openCurrent(); });
  slot_->setContent(card_, replacing);
  if (replacing) {
    auto *effect = new QGraphicsOpacityEffect(card_);
    effect->setOpacity(0);
    card_->setGraphicsEffect(effect);
    auto *anim = new QPropertyAnimation(effect, "opacity", card_);
    anim->setDuration(kSwitchMs);
    anim->setStartValue(0.0);
    anim->setEndValue(1.0);
    anim->setEasingCurve(QEasingCurve::OutCubic);
    // Copied because card_ may already point to a later card when the animation ends. With the
    // card as context, the connection also goes when the card does.
    QWidget *card = card_;
    connect(anim, &QPropertyAnimation::finished, card, [card] { card->setGraphicsEffect(nullptr); });
    anim->start(QAbstractAnimation::DeleteWhenStopped);
  }
  setVisible(true);
}

// Tells the owner whether there is an announcement, not whether the widget is on screen.
// lastReportedVisible_ starts empty, so the first answer is passed on even when it is false; after
// that only changes are.
void HomeAnnouncementsSection::reportVisibility() {
  const bool visible = current() != nullptr;
  if (lastReportedVisible_ == visible) return;
  lastReportedVisible_ = visible;
  if (onVisibilityChanged_) onVisibilityChanged_(visible);
}

}  // namespace tarvolo
