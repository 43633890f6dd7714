/*
 * Dims a window, cuts a rounded hole over one target at a time and places a title and description
 * beside it, as a chain of steps driven by taps, keys and timers. showIn starts the chain;
 * focusTarget measures a target, builds its text and animates the hole, and next leads to the
 * following focusTarget after a pause. from_, to_ and highlight_ hold the start, the end and the
 * present frame of a move; hit tests and text layout use to_, painting uses highlight_. closed_ is
 * a one-way flag that handlers and delayed calls test first, because deletion is deferred. An
 * event filter keeps the hole on its element when the window or the page moves.
 */
#include "widgets/tutorial/coach_mark_overlay.h"

#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "navigation/tutorial_keys.h"
#include "widgets/tutorial/coach_mark_style.h"
#include "utils/async/async.h"

#include <QCoro/QCoroSignal>
#include <QApplication>
#include <QEasingCurve>
#include <QKeyEvent>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QRegion>
#include <QTimer>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tarvolo {

namespace {

const style::CoachMark &coachStyle() { return style::kCoachMark; }

// Word wrap makes the label's height depend on its width, which layoutContent relies on when it
// asks the block for heightForWidth. A style without a colour falls back to the coach marks' text
// colour.
QLabel *coachLabel(const QString &text, const style::TextStyle &textStyle, QWidget *context, QWidget *parent) {
  auto *label = new QLabel(text, parent);
  label->setWordWrap(true);
  label->setFont(toQFont(textStyle, themeOf(context)));
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, textStyle.color.value_or(coachStyle().textColor).toQColor());
  label->setPalette(palette);
  return label;
}

// The theme is looked up from `parent`, while the labels belong to the new block. Gaps and
// paddings are cut to whole pixels, so 12.5 becomes 12.
QWidget *coachColumn(const QString &title, const QString &description, const style::TextStyle &titleStyle,
                     const style::TextStyle &descriptionStyle, double gap, double padH, double padV, QWidget *parent) {
  auto *block = new QWidget(parent);
  auto *layout = new QVBoxLayout(block);
  layout->setContentsMargins(int(padH), int(padV), int(padH), int(padV));
  layout->setSpacing(int(gap));
  auto *titleLabel = coachLabel(title, titleStyle, parent, block);
  titleLabel->setObjectName(QStringLiteral("coach-mark-title"));
  auto *descriptionLabel = coachLabel(description, descriptionStyle, parent, block);
  descriptionLabel->setObjectName(QStringLiteral("coach-mark-description"));
  layout->addWidget(titleLabel);
  layout->addWidget(descriptionLabel);
  return block;
}

// A card: rounded dark fill behind the column.
class CoachMarkCard : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(coachStyle().cardFill.toQColor());
    painter.drawRoundedRect(rect(), coachStyle().cardRadius, coachStyle().cardRadius);
  }
};

QWidget *coachCard(const QString &title, const QString &description, const style::TextStyle &titleStyle,
                   const style::TextStyle &descriptionStyle, QWidget *parent) {
  auto *card = new CoachMarkCard(parent);
  auto *layout = new QVBoxLayout(card);
  // The column brings its own padding, so margins here would add to it and widen the card's edge.
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(coachColumn(title, description, titleStyle, descriptionStyle, coachStyle().cardGap,
                                coachStyle().cardPadding, coachStyle().cardPadding, card));
  return card;
}

}  // namespace

style::TextStyle tutorialTitleStyle(const QWidget *context) {
  return themeOf(context).text(coachStyle().titleRole).withWeight(coachStyle().titleWeight).withColor(coachStyle().textColor);
}

style::TextStyle tutorialDescriptionStyle(const QWidget *context) {
  return themeOf(context)
      .text(coachStyle().descriptionRole)
      .withWeight(coachStyle().descriptionWeight)
      .withColor(coachStyle().textColor);
}

// Starts from an empty style, not from a theme role, so it needs no context widget.
style::TextStyle tradeTutorialDescriptionStyle() {
  return style::TextStyle{}
      .withSize(coachStyle().tradeDescriptionSize)
      .withWeight(style::weight::regular)
      .withColor(coachStyle().textColor.withAlpha(coachStyle().tradeDescriptionOpacity));
}

QWidget *buildTutorialText(const QString &title, const QString &description, const style::TextStyle &titleStyle,
                           const style::TextStyle &descriptionStyle, QWidget *parent) {
  QWidget *block = coachColumn(title, description, titleStyle, descriptionStyle, coachStyle().textGap,
                               coachStyle().textPaddingH, coachStyle().textPaddingV, parent);
  // With the mouse passing through, a release over the text reaches the overlay's
  // mouseReleaseEvent. There it counts as a tap on the dim, or as a tap on the target where the
  // text stands over the highlight.
  block->setAttribute(Qt::WA_TransparentForMouseEvents);
  for (QWidget *child : block->findChildren<QWidget *>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
  return block;
}

QWidget *buildScrollableTutorialText(const QString &title, const QString &description,
                                     const style::TextStyle &titleStyle, const style::TextStyle &descriptionStyle,
                                     QWidget *parent) {
  auto *scroll = new QScrollArea(parent);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The text takes the viewport's width and wraps to it; without this it would keep its own size,
  // and the part beyond the right edge would be out of reach with the horizontal bar off.
  scroll->setWidgetResizable(true);
  scroll->setAttribute(Qt::WA_TranslucentBackground);
  scroll->viewport()->setAutoFillBackground(false);
  QWidget *text = buildTutorialText(title, description, titleStyle, descriptionStyle, scroll);
  text->setAutoFillBackground(false);
  scroll->setWidget(text);
  scroll->setAttribute(Qt::WA_TransparentForMouseEvents);
  scroll->viewport()->setAttribute(Qt::WA_TransparentForMouseEvents);
  return scroll;
}

QWidget *buildTutorialCard(const QString &title, const QString &description, const style::TextStyle &titleStyle,
                           const style::TextStyle &descriptionStyle, QWidget *parent) {
  return coachCard(title, description, titleStyle, descriptionStyle, parent);
}

// Takes no title style: the title is fixed here, so a titleStyle set in the content has no effect
// on a trade card.
QWidget *buildTradeTutorialCard(const QString &title, const QString &description,
                                const style::TextStyle &descriptionStyle, QWidget *parent) {
  const style::TextStyle titleStyle = style::TextStyle{}
                                          .withSize(coachStyle().tradeTitleSize)
                                          .withWeight(style::weight::bold)
                                          .withColor(coachStyle().textColor);
  return coachCard(title, description, titleStyle, descriptionStyle, parent);
}

// Styles set in the content win over the defaults. The default description depends on the kind,
// since the trade card has a fainter text of its own size.
QWidget *buildCoachMarkContent(const CoachMarkContent &content, QWidget *parent) {
  using Kind = CoachMarkContent::Kind;
  const style::TextStyle title = content.titleStyle.value_or(tutorialTitleStyle(parent));
  const style::TextStyle description = content.descriptionStyle.value_or(
      content.kind == Kind::tradeCard ? tradeTutorialDescriptionStyle() : tutorialDescriptionStyle(parent));
  switch (content.kind) {
    case Kind::text: return buildTutorialText(content.title, content.description, title, description, parent);
    case Kind::scrollableText:
      return buildScrollableTutorialText(content.title, content.description, title, description, parent);
    case Kind::card: return buildTutorialCard(content.title, content.description, title, description, parent);
    case Kind::tradeCard: return buildTradeTutorialCard(content.title, content.description, description, parent);
  }
  // Reached only if `kind` holds a value outside the enum. The switch has no default case, so a
  // compiler can warn when a new Kind is left out.
  return buildTutorialText(content.title, content.description, title, description, parent);
}

// --- overlay -----------------------------------------------------------------

CoachMarkOverlay::CoachMarkOverlay(QList<CoachMarkTarget> targets, Handlers handlers, CoachMarkSettings settings)
    : targets_(std::move(targets)), handlers_(std::move(handlers)), settings_(settings) {
  setObjectName(QStringLiteral("coach-mark-overlay"));
  // The keyboard works the coach marks too: the overlay holds the focus while
  // it is open (no ring: it covers the window).
  setFocusPolicy(Qt::StrongFocus);
  setProperty("noFocusRing", true);
  // The overlay paints no background of its own, so the page beneath shows through wherever
  // paintEvent leaves pixels untouched.
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_TranslucentBackground);
  hide();
  animation_ = new QVariantAnimation(this);
  animation_->setStartValue(0.0);
  animation_->setEndValue(1.0);
  animation_->setEasingCurve(QEasingCurve::InOutCubic);
  connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
    const double t = value.toDouble();
    // The hole of the last frame is kept so that its old rim is repainted as well; otherwise
    // traces of it would stay on the screen.
    const QRectF before = highlight_;
    // Position and size move in step. From x 0 and width 400 to x 100 and width 200, t = 0.5 gives
    // x 50 and width 300.
    highlight_ = QRectF(from_.topLeft() + (to_.topLeft() - from_.topLeft()) * t,
                        from_.size() + (to_.size() - from_.size()) * t);
    update(movedHighlightArea(before));
  });
}

CoachMarkOverlay::~CoachMarkOverlay() {
  if (parentWidget() && parentWidget()->window()) parentWidget()->window()->removeEventFilter(this);
  // With null there is no element to watch, so this just takes the filters off the widgets still
  // alive.
  watchPlaceOf(nullptr);
}

// Drops the filters of the previous target before setting new ones. The walk stops below the
// window, whose filter is set in showIn and must last through all targets; including the window
// here would remove that filter at the next target.
void CoachMarkOverlay::watchPlaceOf(QWidget *element) {
  for (const QPointer<QWidget> &w : placeWatched_)
    if (w) w->removeEventFilter(this);
  placeWatched_.clear();
  // The element and its ancestors below the window: a move or resize of any
  // of them can move the element in the window (a text above it wrapping
  // onto more lines, a page scrolled).
  for (QWidget *w = element; w && !w->isWindow(); w = w->parentWidget()) {
    w->installEventFilter(this);
    placeWatched_.emplace_back(w);
  }
}

// Does nothing once closed or without a context. The overlay becomes a child of the window, so if
// the window is destroyed before the timer fires, the overlay goes with it and the callback, bound
// to `this`, does not run.
void CoachMarkOverlay::showIn(QWidget *context) {
  if (closed_ || !context) return;
  QWidget *window = context->window();
  setParent(window);
  hide();
  QTimer::singleShot(0, this, [this, window] {
    if (closed_) return;
    window->installEventFilter(this);
    setGeometry(window->rect());
    // The first move starts from the whole window, so the highlight shrinks onto the first target.
    highlight_ = QRectF(rect());
    raise();
    // Must be read before setFocus below, or it would name the overlay itself; close gives the
    // focus back to this widget.
    previousFocus_ = QApplication::focusWidget();
    show();
    setFocus(Qt::OtherFocusReason);
    fireAndForget(focusTarget(0));
  });
}

// Returns the padded box in window coordinates, which are also the overlay's, since it covers the
// window from its top left corner. Nothing is returned when the target has neither a rect nor an
// anchor, or when the anchor's element is missing or hidden.
std::optional<QRectF> CoachMarkOverlay::targetRect(const CoachMarkTarget &target) const {
  const auto padded = [this](const QRect &box) {
    // With a padding of 10, a 40 by 20 box at (100, 50) becomes 60 by 40 at (90, 40).
    return QRectF(box).adjusted(-settings_.padding, -settings_.padding, settings_.padding, settings_.padding);
  };
  // A fixed rect wins unless the target has both an anchor and a shape; then the rect is just a
  // first measure, and the shape is computed again from the element's present box.
  if (target.rect && !(target.anchor && target.shape)) return padded(*target.rect);
  if (!target.anchor) return std::nullopt;
  QWidget *element = target.anchor->widget();
  if (!element || !element->isVisible() || !parentWidget()) return std::nullopt;
  const QPoint topLeft = element->mapTo(parentWidget()->window(), QPoint(0, 0));
  QSize size = element->size();
  if (target.shape) return padded(target.shape(QRect(topLeft, size)));
  // Cuts from the bottom, as the top left corner stays: a 500 high element with maxHeight 200
  // keeps its upper 200. A shape has returned above, so maxHeight does not apply to it.
  if (target.maxHeight) size.setHeight(std::min(size.height(), *target.maxHeight));
  return padded(QRect(topLeft, size));
}

// Makes the target at `index` the current one. index_ changes only after the wait and a successful
// measure, so until then the overlay still paints and answers for the previous target.
QCoro::Task<> CoachMarkOverlay::focusTarget(int index) {
  // The overlay may be deleted while the coroutine is suspended. After the wait this pointer has
  // to be tested before any member, closed_ included, is read.
  QPointer<CoachMarkOverlay> self(this);
  // A copy, so it lives in the coroutine's frame across the wait. value() gives a default target
  // for an index past the end, which the next check then turns into a finish.
  const CoachMarkTarget target = targets_.value(index);
  if (index >= targets_.size()) {
    finish();
    co_return;
  }
  if (handlers_.beforeFocus) {
    // The local copy keeps the callable and its captures alive while its task is suspended, even
    // if the overlay and handlers_ are gone by then.
    auto beforeFocus = handlers_.beforeFocus;
    co_await beforeFocus(target);
    if (!self || closed_) co_return;
  }
  // Measured after beforeFocus has completed, so that any scrolling or page change it made is
  // already counted.
  const std::optional<QRectF> rect = targetRect(target);
  if (!rect) {
    // The element of the next target cannot be found: as if the tutorial ended.
    finish();
    co_return;
  }
  index_ = index;
  moving_ = false;
  watchedElement_ = target.anchor ? target.anchor->widget() : nullptr;
  watchPlaceOf(watchedElement_);
  if (watchedElement_) {
    // Connections of earlier targets remain, so the index check makes the loss of an element that
    // is no longer current go unnoticed.
    connect(watchedElement_, &QObject::destroyed, this, [this, index] {
      if (index_ == index && !closed_) skip();
    });
  }
  buildContent(target);
  // A move starts from where the hole is now, even partway through an earlier move. An empty
  // highlight is replaced by the whole overlay.
  from_ = highlight_.isEmpty() ? QRectF(this->rect()) : highlight_;
  to_ = *rect;
  animation_->stop();
  animation_->setDuration(std::max(1, settings_.focusMs));
  animation_->start();
  layoutContent();
}

void CoachMarkOverlay::buildContent(const CoachMarkTarget &target) {
  // Deleted at once, so the old text is gone before the new block appears; for the first target
  // the pointer is null and nothing happens.
  delete content_;
  content_ = buildCoachMarkContent(target.content, this);
  content_->setObjectName(QStringLiteral("coach-mark-content"));
  // A child added to a parent that is already visible stays hidden until it is shown.
  content_->show();
}

// Places the text against to_, the end of the move, so it stands still at its final place while
// the highlight is still travelling. Needs index_, content_ and to_ to be set already.
void CoachMarkOverlay::layoutContent() {
  if (!content_ || index_ < 0) return;
  const CoachMarkTarget &target = targets_[index_];
  const double margin = coachStyle().contentMargin;
  const QRectF anchorRect = to_;
  QRectF area;
  if (target.align == CoachMarkContentAlign::right) {
    area = QRectF(anchorRect.right() + margin, anchorRect.top(), width() - anchorRect.right() - 2 * margin,
                  height() - anchorRect.top() - margin);
  } else {
    // The block starts at the highlight's left edge but keeps the margin to the window. With a
    // margin of 20, a window 400 wide and a highlight starting at 5, it starts at 20 and has 360
    // to use.
    area = QRectF(std::max(margin, anchorRect.left()), anchorRect.bottom() + margin, 0,
                  height() - anchorRect.bottom() - 2 * margin);
    area.setWidth(width() - area.left() - margin);
  }
  const int blockWidth = int(std::max(0.0, std::min(coachStyle().contentMaxWidth, area.width())));
  // Wrapped text is measured at the width it will really get; a block without height for width,
  // such as the scroll area, gives its size hint.
  const int wanted = content_->hasHeightForWidth() ? content_->heightForWidth(blockWidth) : content_->sizeHint().height();
  if (target.align == CoachMarkContentAlign::bottom && wanted > area.height()) {
    // No room below a tall highlight: above it when there is more room there,
    // else over its lower edge, so that the text is never cut.
    const double above = anchorRect.top() - 2 * margin;
    // With a margin of 20, a window 800 high and a highlight from 300 to 700, 60 is left below. A
    // text of 150 does not fit there, but 260 is free above, so its top goes to 300 - 20 - 150 =
    // 130 and it ends 20 above the highlight.
    if (above >= wanted || above > area.height()) area.moveTop(std::max(margin, anchorRect.top() - margin - wanted));
    else area.moveTop(std::max(margin, height() - margin - wanted));
    area.setHeight(wanted);
  }
  const int blockHeight = std::max(0, std::min(wanted, int(area.height())));
  content_->setGeometry(int(area.left()), int(area.top()), blockWidth, blockHeight);
}

QRegion CoachMarkOverlay::movedHighlightArea(const QRectF &before) const {
  // Outside both holes the dim is the same, and so is the inside of both
  // away from their rounded edges: only the band between them changes. The
  // whole overlay repainted every frame of the move repainted the page under it.
  if (index_ < 0) return QRegion(rect());
  // The hole before may have had the previous target's corners.
  double radius = 0;
  // The largest radius of all targets covers the corners of whichever hole was drawn before.
  for (const CoachMarkTarget &t : targets_) radius = std::max(radius, t.radius);
  const double edge = 2;  // the antialiased rim
  const QRect outer = before.united(highlight_).adjusted(-edge, -edge, edge, edge).toAlignedRect();
  const QRectF both = before.intersected(highlight_);
  const double in = radius + edge;
  QRegion area(outer);
  // With a radius of 8, `in` is 10, so the shared part must exceed 20 both ways before a middle
  // can be left out. If the holes do not overlap that much, the whole outer box is repainted.
  if (both.width() > 2 * in && both.height() > 2 * in) {
    const QRectF inner = both.adjusted(in, in, -in, -in);
    // Rounds inwards, so no pixel that is only partly inside is left out. The corner is inclusive
    // in this QRect constructor, hence the - 1: an inner span of 10 to 90 excludes pixels 10 to
    // 89.
    area -= QRegion(QRect(QPoint(int(std::ceil(inner.left())), int(std::ceil(inner.top()))),
                          QPoint(int(std::floor(inner.right())) - 1, int(std::floor(inner.bottom())) - 1)));
  }
  // The text block's fill follows whether it stands over the highlight.
  if (content_ && content_->isVisible()) {
    const QRectF block(content_->geometry());
    if (block.intersects(before) || block.intersects(highlight_)) area += content_->geometry();
  }
  return area;
}

// Until the first target is focused, index_ is negative and the dim has no hole. Afterwards the
// hole is subtracted from the path, not painted over, so the element shows at full brightness.
void CoachMarkOverlay::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath dim;
  dim.addRect(QRectF(rect()));
  if (index_ >= 0) {
    const double radius = targets_[index_].radius;
    QPainterPath hole;
    hole.addRoundedRect(highlight_, radius, radius);
    dim = dim.subtracted(hole);
  }
  painter.fillPath(dim, coachStyle().shadow.withAlpha(coachStyle().shadowOpacity).toQColor());
  // A text block that had to stand over the highlight gets the card's fill
  // behind it, so that it stays readable over the element.
  if (content_ && content_->isVisible() && QRectF(content_->geometry()).intersects(highlight_)) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(coachStyle().cardFill.toQColor());
    painter.drawRoundedRect(QRectF(content_->geometry()), coachStyle().cardRadius, coachStyle().cardRadius);
  }
}

// Ignored while a change of target is under way, so a quick second tap cannot skip a target.
void CoachMarkOverlay::mouseReleaseEvent(QMouseEvent *event) {
  if (closed_ || moving_ || index_ < 0 || event->button() != Qt::LeftButton) return;
  const CoachMarkTarget target = targets_[index_];
  // Tests the end of the move, padding included, so a tap on the element counts even before the
  // highlight has arrived there.
  if (to_.contains(event->position())) {
    if (!target.advanceOnTargetTap) return;
    if (handlers_.onClickTarget) handlers_.onClickTarget(target);
  } else {
    if (!target.advanceOnOverlayTap) return;
    if (handlers_.onClickOverlay) handlers_.onClickOverlay(target);
  }
  // The click handler may have closed the overlay through finish or remove.
  if (!closed_) next();
}

void CoachMarkOverlay::keyPressEvent(QKeyEvent *event) {
  // Return, Enter, Space or Right: as a tap that moves on; Escape ends the
  // tutorial as its last step would.
  if (closed_) return;
  switch (event->key()) {
    case Qt::Key_Escape:
      finish();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Right: {
      if (moving_ || index_ < 0) return;
      const CoachMarkTarget target = targets_[index_];
      // At most one handler runs. The target's comes first; the overlay's is used when target taps
      // do not advance or have no handler.
      if (target.advanceOnTargetTap && handlers_.onClickTarget) handlers_.onClickTarget(target);
      else if (target.advanceOnOverlayTap && handlers_.onClickOverlay) handlers_.onClickOverlay(target);
      if (!closed_) next();
      return;
    }
    default:
      QWidget::keyPressEvent(event);
  }
}

bool CoachMarkOverlay::focusNextPrevChild(bool) { return true; }  // Tab stays on the overlay

void CoachMarkOverlay::next() {
  if (closed_ || moving_) return;
  if (index_ + 1 >= targets_.size()) {
    finish();
    return;
  }
  // Stays set through the pause and the wait for beforeFocus until focusTarget clears it, which
  // blocks further taps and keys meanwhile.
  moving_ = true;
  const int following = index_ + 1;
  QTimer::singleShot(std::max(0, settings_.unfocusMs), this, [this, following] {
    if (closed_) return;
    fireAndForget(focusTarget(following));
  });
}

void CoachMarkOverlay::finish() {
  if (closed_) return;
  // Set before the handler runs, so a call from it to finish, remove or next returns at once and
  // onFinish cannot run twice.
  closed_ = true;
  if (handlers_.onFinish) handlers_.onFinish();
  close();
}

void CoachMarkOverlay::remove() {
  if (closed_) return;
  closed_ = true;
  close();
}

// Without an onSkip handler a lost target closes the overlay. If the handler returns false, the
// overlay stays open on the same index. onFinish is not run on this path.
void CoachMarkOverlay::skip() {
  if (closed_) return;
  const bool shouldClose = handlers_.onSkip ? handlers_.onSkip() : true;
  if (shouldClose) remove();
}

// Reached through finish and remove, which have already checked closed_. Focus goes back only to a
// widget that still exists and is visible.
void CoachMarkOverlay::close() {
  closed_ = true;
  animation_->stop();
  hide();
  if (previousFocus_ && previousFocus_->isVisible()) previousFocus_->setFocus(Qt::OtherFocusReason);
  // Deferred because this can run inside one of the overlay's own event handlers or its coroutine,
  // which still have to return.
  deleteLater();
}

// If the element cannot be measured just now, to_ keeps its last value and the text is laid out
// against that.
void CoachMarkOverlay::followTarget() {
  if (closed_ || index_ < 0) return;
  if (auto rect = targetRect(targets_[index_])) {
    to_ = *rect;
    // During a move only to_ changes, and the following frames steer to the new end from the same
    // from_. At rest no frame would come, so the highlight is set directly.
    if (animation_->state() != QAbstractAnimation::Running) highlight_ = to_;
  }
  layoutContent();
  update();
}

bool CoachMarkOverlay::eventFilter(QObject *watched, QEvent *event) {
  if (closed_) return QWidget::eventFilter(watched, event);
  if (event->type() == QEvent::Resize && parentWidget() && watched == parentWidget()->window()) {
    // A resized window is followed at once, as the overlay must cover it and the text's room is
    // computed from the overlay's size.
    setGeometry(parentWidget()->window()->rect());
    followTarget();
  } else if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
             std::any_of(placeWatched_.begin(), placeWatched_.end(), [watched](const QPointer<QWidget> &w) { return w == watched; })) {
    // The page lays itself out again after a resize, over as many turns as
    // its texts take to wrap: the highlight follows once the moves of a turn
    // are done.
    followTargetLater_.request();
  }
  // The filter only observes: the base class lets the event through to the watched widget.
  return QWidget::eventFilter(watched, event);
}

}  // namespace tarvolo
