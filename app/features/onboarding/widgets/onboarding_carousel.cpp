/*
 * Builds the paged introduction as a column: a skip control, a sideways pager, and a round button
 * whose ring shows the share of pages reached. Skipping and pressing forward on the last page both
 * end in the same onFinish_ callback, which may be empty. Page changes flow one way: the pager's
 * cubit signals, onPage drops repeats by comparing with shown_, then the ring and pageChanged
 * follow. goForward therefore only asks the pager to move and leaves the ring to that signal.
 */
#include "features/onboarding/widgets/onboarding_carousel.h"

#include "themes/tarvolo_style.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "widgets/icons/glyph_icon.h"
#include "widgets/pager/blocs/paginated_horizontal_scroll_cubit.h"
#include "widgets/pager/paginated_horizontal_scroll_widget.h"

#include <QHBoxLayout>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace tarvolo {

namespace {

// "Skip": text in the theme's primary colour at the carousel's size.
class OnboardingSkipButton : public QAbstractButton {
 public:
  OnboardingSkipButton(const style::OnboardingCarousel &st, QWidget *parent) : QAbstractButton(parent), st_(st) {
    setText(QStringLiteral("Skip"));
    setCursor(Qt::PointingHandCursor);
    // Tab focus only: a mouse click does not take focus, so it does not leave the text in the
    // lighter focus tint that paintEvent uses.
    setFocusPolicy(Qt::TabFocus);
  }
  // Measures with the same font that paintEvent draws with, then adds the padding. Rounding up
  // keeps a fractional text width from being cut off.
  QSize sizeHint() const override {
    const QFontMetricsF metrics(skipFont());
    return QSize(int(std::ceil(metrics.horizontalAdvance(text()) + style::metrics::space16)),
                 int(std::ceil(metrics.height() + style::metrics::space8)));
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setFont(skipFont());
    QColor color = resolveColor(style::ColorRef::ofRole(style::ColorRole::primary), themeOf(this)).toQColor();
    if (underMouse() || hasFocus()) color = color.lighter(120);
    p.setPen(color);
    p.drawText(rect(), Qt::AlignCenter, text());
  }

 private:
  QFont skipFont() const {
    const AppTheme &theme = themeOf(this);
    return toQFont(theme.text(style::TextRole::bodyLarge).withSize(st_.skipSize).withWeight(style::weight::medium), theme);
  }
  style::OnboardingCarousel st_;
};

}  // namespace

OnboardingForwardButton::OnboardingForwardButton(const style::OnboardingCarousel &st, QWidget *parent)
    : QWidget(parent), st_(st) {
  // The style holds a fractional size while widgets use whole pixels, so it is rounded once and
  // used for both sides to keep the control square.
  const int side = int(std::lround(st_.forwardSize));
  setFixedSize(side, side);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setProperty("focusRingRadius", st_.forwardSize / 2);  // the focus ring is a circle round it
  setAccessibleName(QStringLiteral("Next"));
}

// Values outside 0 to 1 are clamped, so the arc never exceeds a full turn. The repaint is only
// scheduled here.
void OnboardingForwardButton::setProgress(double progress) {
  progress_ = std::clamp(progress, 0.0, 1.0);
  update();
}

void OnboardingForwardButton::paintEvent(QPaintEvent *) {
  const AppTheme &theme = themeOf(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  // A pen is centred on its outline, so the ring is inset by half its width to stay inside the
  // widget. A width of 4 would inset each side by 2.
  const double half = st_.forwardRing / 2;
  const QRectF ring = QRectF(rect()).adjusted(half, half, -half, -half);
  p.setPen(QPen(resolveColor(st_.ringTrack, theme).toQColor(), st_.forwardRing));
  p.drawEllipse(ring);
  p.setPen(QPen(resolveColor(st_.ringProgress, theme).toQColor(), st_.forwardRing, Qt::SolidLine, Qt::RoundCap));
  // Qt counts arcs in sixteenths of a degree, counter-clockwise from three o'clock. 90 * 16 starts
  // at the top and the negative span runs clockwise: progress 0.25 gives -1440, a quarter turn.
  p.drawArc(ring, 90 * 16, -int(std::lround(360 * 16 * progress_)));
  const QRectF button = QRectF(rect()).adjusted(st_.forwardInset, st_.forwardInset, -st_.forwardInset, -st_.forwardInset);
  p.setPen(Qt::NoPen);
  p.setBrush(resolveColor(st_.buttonFill, theme).toQColor());
  p.drawEllipse(button);
  const double icon = st_.forwardIconSize;
  paintGlyph(p, Glyph::arrowRight, true,
             QRectF(button.center().x() - icon / 2, button.center().y() - icon / 2, icon, icon),
             resolveColor(st_.buttonIcon, theme).toQColor());
}

// The click counts on release and only while the pointer is still inside, so dragging off the
// button cancels it.
void OnboardingForwardButton::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) Q_EMIT clicked();
}

// Gives the keyboard the same effect as a click. Other keys go on to the base class, which leaves
// them for the parent widgets.
void OnboardingForwardButton::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
    Q_EMIT clicked();
    return;
  }
  QWidget::keyPressEvent(event);
}

OnboardingCarousel::OnboardingCarousel(QList<OnboardingPage> pages, std::function<void()> onFinish, QWidget *parent)
    : OnboardingCarousel(style::kOnboardingCarousel, std::move(pages), std::move(onFinish), parent) {}

OnboardingCarousel::OnboardingCarousel(const style::OnboardingCarousel &st, QList<OnboardingPage> pages,
                                       std::function<void()> onFinish, QWidget *parent)
    : QWidget(parent), st_(st), pages_(std::move(pages)), onFinish_(std::move(onFinish)) {
  setObjectName(QStringLiteral("onboarding-carousel"));
  const AppTheme &theme = themeOf(parent);
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(int(st_.skipMargin.left), int(st_.skipMargin.top), int(st_.skipMargin.right),
                             int(st_.forwardBottomGap));
  auto *top = new QHBoxLayout;
  top->addStretch(1);
  skip_ = new OnboardingSkipButton(st_, this);
  skip_->setObjectName(QStringLiteral("onboarding-skip"));
  // The callback is tested at click time because calling an empty std::function throws.
  connect(skip_, &QAbstractButton::clicked, this, [this] {
    if (onFinish_) onFinish_();
  });
  top->addWidget(skip_);
  column->addLayout(top);

  QList<QWidget *> views;
  for (const OnboardingPage &page : pages_) views.append(buildPage(page));
  // Works on a copy of the shared pager style, so the onboarding's own settle time does not reach
  // other pagers.
  style::Pager pagerStyle = style::kPager;
  pagerStyle.settleMs = st_.pageMs;
  pager_ = new PaginatedHorizontalScrollWidget(pagerStyle, views, st_.pageHeight, style::Insets::all(0), false, this);
  pager_->setObjectName(QStringLiteral("onboarding-pages"));
  pager_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  column->addWidget(pager_, 1);
  // The page is read back from the pager on each state change; onPage ignores those that leave the
  // page as it was.
  connect(pager_->cubit(), &CubitBase::stateChanged, this, [this] { onPage(pager_->currentPage()); });

  forward_ = new OnboardingForwardButton(st_, this);
  forward_->setObjectName(QStringLiteral("onboarding-forward"));
  connect(forward_, &OnboardingForwardButton::clicked, this, &OnboardingCarousel::goForward);
  column->addWidget(forward_, 0, Qt::AlignHCenter);
  // shown_ already starts at 0, so onPage would skip the first page and the ring is set by hand
  // here. Four pages start at 0.25; an empty list gets 0 instead of a division by zero.
  forward_->setProgress(pages_.isEmpty() ? 0.0 : 1.0 / pages_.size());
  (void)theme;
}

// Builds one page without a parent, to be handed to the pager. The equal stretches at the top and
// bottom keep the image and texts vertically centred.
QWidget *OnboardingCarousel::buildPage(const OnboardingPage &page) {
  const AppTheme &theme = themeOf(this);
  auto *view = new QWidget;
  auto *column = new QVBoxLayout(view);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addStretch(1);
  auto *image = new QLabel(view);
  image->setObjectName(QStringLiteral("onboarding-image"));
  image->setAlignment(Qt::AlignCenter);
  QPixmap picture(QStringLiteral(":/") + page.imageAsset);
  // A picture that cannot be loaded leaves the label empty, but its fixed height below still holds
  // the texts in place.
  if (!picture.isNull()) {
    const qreal ratio = devicePixelRatioF();
    // Scaling is done in device pixels to stay sharp: a 200 by 100 image at ratio 2 is fitted into
    // 400 by 200. The corner radius is multiplied likewise, and setDevicePixelRatio brings the
    // result back to its logical size.
    const QSize box = page.imageSize * ratio;
    QPixmap scaled = picture.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Sized to the scaled picture, not to the box, so the rounded corners sit on the picture's own
    // edges when its proportions differ from the box.
    QPixmap rounded(scaled.size());
    rounded.fill(Qt::transparent);
    QPainter p(&rounded);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rounded.rect()), st_.imageRadius * ratio, st_.imageRadius * ratio);
    p.setClipPath(clip);
    p.drawPixmap(0, 0, scaled);
    // Painting ends before the pixmap is altered and given to the label.
    p.end();
    rounded.setDevicePixelRatio(ratio);
    image->setPixmap(rounded);
  }
  image->setFixedHeight(page.imageSize.height());
  column->addWidget(image);
  column->addSpacing(int(st_.titleGap));
  auto *title = new QLabel(page.title, view);
  title->setObjectName(QStringLiteral("onboarding-title"));
  title->setAlignment(Qt::AlignCenter);
  title->setWordWrap(true);
  applyTextStyle(title, theme.text(style::TextRole::headlineLarge).withSize(page.titleSize).withWeight(st_.titleWeight), theme);
  column->addWidget(title);
  column->addSpacing(int(st_.subtitleGap));
  auto *subtitle = new QLabel(page.subtitle, view);
  subtitle->setObjectName(QStringLiteral("onboarding-subtitle"));
  subtitle->setAlignment(Qt::AlignCenter);
  subtitle->setWordWrap(true);
  subtitle->setMaximumWidth(int(std::lround(st_.textMaxWidth)));
  applyTextStyle(subtitle, theme.text(style::TextRole::bodyLarge).withSize(page.subtitleSize), theme);
  // The side stretches centre the subtitle. It gets about ten twelfths of the row until it meets
  // its maximum width, and the rest goes to the sides.
  auto *row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(subtitle, 10);
  row->addStretch(1);
  column->addLayout(row);
  column->addStretch(1);
  return view;
}

int OnboardingCarousel::currentPage() const { return pager_->currentPage(); }

// With three pages, indexes 0 and 1 move on and index 2 finishes. With no pages the last index is
// -1, so index 0 finishes at once.
void OnboardingCarousel::goForward() {
  const int index = currentPage();
  if (index >= pageCount() - 1) {
    if (onFinish_) onFinish_();
    return;
  }
  pager_->animateToPage(index + 1);
}

void OnboardingCarousel::onPage(int index) {
  if (index == shown_) return;
  // Stored before the signal goes out, so a listener that triggers another state change for the
  // same page is not notified again.
  shown_ = index;
  forward_->setProgress(pages_.isEmpty() ? 0.0 : double(index + 1) / pages_.size());
  Q_EMIT pageChanged(index);
}

void OnboardingCarousel::paintEvent(QPaintEvent *) {
  // The surface colour of the theme's scheme.
  QPainter p(this);
  p.fillRect(rect(), themeOf(this).scheme.surface.toQColor());
}

}  // namespace tarvolo
