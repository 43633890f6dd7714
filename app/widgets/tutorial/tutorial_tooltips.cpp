/*
 * Draws two tappable bubbles that bob up and down, a wrapping title with subtitle and a one-line
 * pill with a chevron, on a shared base. The base turns bounce distance and shadow blur into
 * margins around the bubble; each sizeHint adds them to its content, and placeIn sets the geometry
 * from that. While the widget is shown, a looping animation writes the offset and asks for a
 * repaint, and each paintEvent shifts the resting rectangle up by it. The widget itself therefore
 * stays put during the bounce, and measuring and painting must use the same fonts and paddings.
 */
#include "widgets/tutorial/tutorial_tooltips.h"

#include "style/palette.h"
#include "style/typography.h"
#include "themes/app_theme.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "widgets/icons/font_awesome_icon.h"

#include <QEasingCurve>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace tarvolo {

namespace {

// The list hint.
constexpr double kListRadius = 16;
constexpr double kListPadH = 16;
constexpr double kListPadV = 10;
constexpr double kListGap = 2;
// Kept free on both sides, so sizeFor subtracts it twice.
constexpr double kListSideSpace = 24;
constexpr int kListMaxWidth = 360;
constexpr int kListMinWidth = 160;
constexpr double kListShadowOpacity = 0.25;
constexpr double kListShadowBlur = 12;
constexpr double kSubtitleSize = 11;
constexpr double kSubtitleOpacity = 0.8;
constexpr int kSubtitleLines = 3;
// The home prompt.
constexpr double kPromptRadius = 24;
constexpr double kPromptPadH = 20;
constexpr double kPromptPadV = 12;
constexpr double kPromptGap = 8;
constexpr double kPromptIcon = 20;
constexpr double kPromptShadowOpacity = 0.3;
constexpr double kPromptShadowBlur = 8;
// Used twice: paintShadow moves the shadow down by it and boxMargins adds it below the bubble. The
// margin truncates it to an int, so a whole number keeps the two equal.
constexpr double kShadowDrop = 4;
constexpr FontAwesomeGlyph kChevronDown{FontAwesomeGlyph::Style::solid, 0xf078};

QFont listTitleFont(const AppTheme &theme) {
  return toQFont(theme.text(style::TextRole::bodyMedium).withWeight(style::weight::semiBold), theme);
}

QFont listSubtitleFont(const AppTheme &theme) {
  return toQFont(theme.text(style::TextRole::bodySmall).withSize(kSubtitleSize), theme);
}

QFont promptFont(const AppTheme &theme) {
  return toQFont(theme.text(style::TextRole::bodyMedium).withWeight(style::weight::semiBold), theme);
}

}  // namespace

// Folds the time into one up-and-down period of 2400 ms, then mirrors the second half. With a
// distance of 12, 300 ms is phase 0.25, eased to 0.125, so 1.5 px; 600 ms and 1800 ms both give 6
// px. The second modulo brings negative times into range: -600 becomes 1800.
double TutorialBounce::offsetAt(double distance, qint64 elapsedMs) {
  const qint64 period = 2 * kSweepMs;
  const qint64 within = ((elapsedMs % period) + period) % period;
  const double phase = within <= kSweepMs ? double(within) / kSweepMs : double(period - within) / kSweepMs;
  return distance * QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(phase);
}

BouncingBubble::BouncingBubble(double distance, double shadowBlur, std::function<void()> onTap, QWidget *parent)
    : QAbstractButton(parent), distance_(distance), shadowBlur_(shadowBlur) {
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_TranslucentBackground, true);
  // An empty callback is not connected, since calling an empty std::function throws; `clicked` is
  // still emitted.
  if (onTap) connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] { onTap(); });
  // Up and back, without end, while shown; only the offset changes per tick.
  animation_ = new QVariantAnimation(this);
  animation_->setStartValue(0);  // ints: the animation interpolates no 64-bit values
  // End value and duration are equal, so with the default linear easing the value is the elapsed
  // time in ms. The curve is applied once, in offsetAt.
  animation_->setEndValue(2 * TutorialBounce::kSweepMs);
  animation_->setDuration(2 * TutorialBounce::kSweepMs);
  animation_->setLoopCount(-1);
  connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
    offset_ = TutorialBounce::offsetAt(distance_, value.toInt());
    update();
  });
}

bool BouncingBubble::isBouncing() const { return animation_->state() == QAbstractAnimation::Running; }

// A start after a stop begins again at 0 ms, which fits the offset of 0 that hideEvent leaves.
void BouncingBubble::showEvent(QShowEvent *event) {
  QAbstractButton::showEvent(event);
  if (!isBouncing()) animation_->start();
}

void BouncingBubble::hideEvent(QHideEvent *event) {
  animation_->stop();
  // Stopping keeps the last offset, so without this the bubble would reappear in mid-bounce.
  offset_ = 0;
  QAbstractButton::hideEvent(event);
}

// For a distance of 12 and a blur of 8 this gives 8 left and right, 20 above and 12 below. At the
// top of the bounce the blur's 8 px are still free above the bubble.
QMargins BouncingBubble::boxMargins() const {
  const int blur = int(std::ceil(shadowBlur_));
  return QMargins(blur, int(std::ceil(distance_)) + blur, blur, blur + int(kShadowDrop));
}

QRectF BouncingBubble::restRect() const { return QRectF(rect().marginsRemoved(boxMargins())); }

void BouncingBubble::placeIn(const QRect &area, int bottomGap) {
  const QSize size = sizeHint();
  const int w = std::min(size.width(), area.width());
  // The bubble's own bottom, not its box's, stands `bottomGap` above the edge.
  const int bottom = area.bottom() + 1 - bottomGap + boxMargins().bottom();
  // QRect::bottom() is the last row inside, hence the + 1 above. For an 800 px area from 0, a gap
  // of 150 and a bottom margin of 16, the box ends at 666 and the bubble at 650.
  setGeometry(area.left() + (area.width() - w) / 2, bottom - size.height(), w, size.height());
  raise();
}

void BouncingBubble::paintShadow(QPainter &painter, const QRectF &bubble, double radius, double opacity,
                                 double blur) const {
  // A soft shadow: rings of falling opacity around the dropped shape.
  const QRectF dropped = bubble.translated(0, kShadowDrop);
  // At least one ring, so that a blur below 2 does not divide by zero.
  const int rings = std::max(1, int(blur / 2));
  painter.setPen(Qt::NoPen);
  for (int i = rings; i >= 1; --i) {
    const double grow = blur * i / rings / 2;
    // The rings overlap and their alphas add up to a little over `opacity` near the shape. For
    // opacity 0.25 and blur 12 there are six, from 0.014 on the widest (6 px out) to 0.083 on the
    // narrowest. The cap matters for a single ring, whose alpha is twice the opacity.
    const double alpha = opacity * (1.0 - double(i - 1) / rings) / rings * 2;
    painter.setBrush(style::palette::kBlack.withAlpha(std::min(1.0, alpha)).toQColor());
    painter.drawRoundedRect(dropped.adjusted(-grow, -grow, grow, grow), radius + grow, radius + grow);
  }
}

// --- the list hint ------------------------------------------------------------

CompaniesListTooltip::CompaniesListTooltip(QString title, QString subtitle, QWidget *parent)
    : CompaniesListTooltip(std::move(title), std::move(subtitle), {}, parent) {}

CompaniesListTooltip::CompaniesListTooltip(QString title, QString subtitle, std::function<void()> onTap,
                                           QWidget *parent)
    : BouncingBubble(kBounce, kListShadowBlur, std::move(onTap), parent),
      title_(std::move(title)),
      subtitle_(std::move(subtitle)) {
  setObjectName(QStringLiteral("tutorial-tooltip"));
  setAccessibleName(title_);
}

void CompaniesListTooltip::setTexts(QString title, QString subtitle) {
  title_ = std::move(title);
  subtitle_ = std::move(subtitle);
  setAccessibleName(title_);
  // Only informs a layout. A bubble positioned by placeIn keeps its old size until placeIn runs
  // again.
  updateGeometry();
  update();
}

// Breaks the text with QTextLayout instead of letting drawText wrap it, so that sizeFor can count
// the same lines that paintEvent draws.
QStringList CompaniesListTooltip::subtitleLines(int available) const {
  const QFont font = listSubtitleFont(themeOf(this));
  const QFontMetricsF metrics(font);
  QTextLayout layout(subtitle_, font);
  layout.beginLayout();
  QStringList lines;
  for (;;) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    // The width decides where the line ends, so it must be set before the text length is read or
    // the next line is created.
    line.setLineWidth(available);
    if (int(lines.size()) == kSubtitleLines - 1) {
      // The last line takes the rest of the text, cut with an ellipsis.
      const QString rest = subtitle_.mid(line.textStart());
      // simplified() turns line breaks in the rest into spaces, which keeps it on one line. A rest
      // that fits stays uncut.
      lines.append(metrics.elidedText(rest.simplified(), Qt::ElideRight, available));
      break;
    }
    lines.append(subtitle_.mid(line.textStart(), line.textLength()).trimmed());
  }
  layout.endLayout();
  return lines;
}

QSize CompaniesListTooltip::sizeFor(int available) const {
  const AppTheme &theme = themeOf(this);
  const QMargins box = boxMargins();
  // A parent 400 wide gives a bubble of 352 and, with 12 px of shadow margin on each side, a box
  // of 376. At 500 the bubble stops at 360.
  const int bubbleWidth = std::clamp(int(available - 2 * kListSideSpace), kListMinWidth, kListMaxWidth);
  const double inner = bubbleWidth - 2 * kListPadH;
  const QFontMetricsF titleMetrics(listTitleFont(theme));
  // The height of 10000 is just ample room, so only the width limits the wrapping.
  const QRectF title = titleMetrics.boundingRect(QRectF(0, 0, inner, 10000), Qt::TextWordWrap, title_);
  const double subtitle = subtitleLines(int(inner)).size() * QFontMetricsF(listSubtitleFont(theme)).lineSpacing();
  const double height = 2 * kListPadV + title.height() + kListGap + subtitle;
  return QSize(bubbleWidth + box.left() + box.right(), int(std::ceil(height)) + box.top() + box.bottom());
}

QSize CompaniesListTooltip::sizeHint() const {
  // Without a parent the assumed width is 408, which yields exactly the maximum bubble of 360.
  return sizeFor(parentWidget() ? parentWidget()->width() : kListMaxWidth + int(2 * kListSideSpace));
}

void CompaniesListTooltip::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  const AppTheme &theme = themeOf(this);
  // Shadow, fill and text all derive from this shifted rectangle and so move together.
  const QRectF bubble = restRect().translated(0, -bounceOffset());
  paintShadow(p, bubble, kListRadius, kListShadowOpacity, kListShadowBlur);
  p.setPen(Qt::NoPen);
  p.setBrush(theme.scheme.primary.toQColor());
  p.drawRoundedRect(bubble, kListRadius, kListRadius);
  const QRectF inner = bubble.adjusted(kListPadH, kListPadV, -kListPadH, -kListPadV);
  const QFont titleFont = listTitleFont(theme);
  // Measured as in sizeFor, since the subtitle starts below the title's wrapped height; a
  // different flag or width here would no longer match the box.
  const QRectF title =
      QFontMetricsF(titleFont).boundingRect(QRectF(0, 0, inner.width(), 10000), Qt::TextWordWrap, title_);
  p.setFont(titleFont);
  p.setPen(theme.scheme.onPrimary.toQColor());
  p.drawText(QRectF(inner.left(), inner.top(), inner.width(), title.height()), Qt::AlignHCenter | Qt::TextWordWrap,
             title_);
  const QFont subtitleFont = listSubtitleFont(theme);
  const double lineHeight = QFontMetricsF(subtitleFont).lineSpacing();
  p.setFont(subtitleFont);
  p.setPen(theme.scheme.onPrimary.withAlpha(kSubtitleOpacity).toQColor());
  double y = inner.top() + title.height() + kListGap;
  for (const QString &line : subtitleLines(int(inner.width()))) {
    p.drawText(QRectF(inner.left(), y, inner.width(), lineHeight), Qt::AlignHCenter | Qt::AlignTop, line);
    y += lineHeight;
  }
}

// --- the home prompt -------------------------------------------------------------

TutorialPromptTooltip::TutorialPromptTooltip(QString text, std::function<void()> onTap, QWidget *parent)
    : BouncingBubble(kBounce, kPromptShadowBlur, std::move(onTap), parent) {
  setObjectName(QStringLiteral("tutorial-prompt"));
  setText(text);
  setAccessibleName(text);
}

// The text is never wrapped, so its full advance sets the width. With text 100 wide and 17 high,
// the pill is 168 by 44, as the 20 px icon is the taller, and the box 184 by 76.
QSize TutorialPromptTooltip::sizeHint() const {
  const QFontMetricsF metrics(promptFont(themeOf(this)));
  const QMargins box = boxMargins();
  const double width = 2 * kPromptPadH + metrics.horizontalAdvance(text()) + kPromptGap + kPromptIcon;
  const double height = 2 * kPromptPadV + std::max(metrics.height(), kPromptIcon);
  return QSize(int(std::ceil(width)) + box.left() + box.right(), int(std::ceil(height)) + box.top() + box.bottom());
}

void TutorialPromptTooltip::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  const AppTheme &theme = themeOf(this);
  const QRectF pill = restRect().translated(0, -bounceOffset());
  // Half the height is the largest radius that makes sense: a pill 44 high gets 22, fully round
  // ends.
  const double radius = std::min(kPromptRadius, pill.height() / 2);
  paintShadow(p, pill, radius, kPromptShadowOpacity, kPromptShadowBlur);
  p.setPen(Qt::NoPen);
  p.setBrush(theme.scheme.primary.toQColor());
  p.drawRoundedRect(pill, radius, radius);
  const QRectF inner = pill.adjusted(kPromptPadH, kPromptPadV, -kPromptPadH, -kPromptPadV);
  p.setPen(theme.scheme.onPrimary.toQColor());
  p.setFont(promptFont(theme));
  // The right edge moves in by 28 px, the gap and icon that sizeHint added, so the text ends
  // before the chevron.
  p.drawText(inner.adjusted(0, 0, -(kPromptGap + kPromptIcon), 0), Qt::AlignVCenter | Qt::AlignLeft, text());
  p.setFont(fontAwesomeFont(kChevronDown.style, kPromptIcon * 0.75));
  p.drawText(QRectF(inner.right() - kPromptIcon, inner.center().y() - kPromptIcon / 2, kPromptIcon, kPromptIcon),
             Qt::AlignCenter, kChevronDown.text());
}

}  // namespace tarvolo
