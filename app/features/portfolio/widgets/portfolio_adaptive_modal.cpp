/*
 * Provides the portfolio dialogs' window: a painted card, a scaffold with header, scrolling body
 * and actions, and the modal that sizes and places them. The modal asks the scaffold for its
 * natural height at the chosen width and limits that to the room on screen. When the content is
 * taller, the body scrolls while the header and actions stay in view. A separate function chooses
 * between dialog and full screen by platform and size.
 */
#include "features/portfolio/widgets/portfolio_adaptive_modal.h"

#include "style/portfolio_style.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "widgets/backgrounds/screen_background.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tarvolo {

namespace {

// The least space left free on each side of the card; the top margin below is likewise kept both
// above and under it.
constexpr int kPortfolioModalSideMargin = 32;
constexpr int kPortfolioModalTopMargin = 24;
constexpr int kPortfolioModalGap = 24;
constexpr double kPortfolioModalRadius = 28;

// The frame of the dialog, radius 28 with a thin border: the surface at
// alpha 0.96, and on it the screen's background picture under a black layer
// at alpha 0.08, so the screen behind never shows through the form.
class PortfolioModalCard : public QWidget {
 public:
  PortfolioModalCard() : QWidget(nullptr) {}

 protected:
  void paintEvent(QPaintEvent *) override {
    const AppTheme &theme = themeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Moved in by half a pixel so the 1-pixel border falls on whole pixels: a 400 by 300 card gets
    // a frame from 0.5 to 399.5 across.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(frame, kPortfolioModalRadius, kPortfolioModalRadius);
    const double alpha = theme.isDark() ? 0.96 : 0.92;
    p.fillPath(shape, theme.scheme.surface.withAlpha(alpha).toQColor());
    // The clip keeps the background picture and the black layer inside the rounded corners. It is
    // lifted before the border is drawn, or the outer half of the line would be cut off.
    p.save();
    p.setClipPath(shape);
    ScreenBackground::paint(p, QRectF(rect()), this);
    p.fillRect(rect(), style::palette::kBlack.withAlpha(0.08).toQColor());
    p.restore();
    p.setPen(QPen(portfolioBorderColor(this, 0.08).toQColor(), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
  }
};

}  // namespace

// Desktop platforms get a dialog at any size; only Android and iOS go on to the size test.
PortfolioAdaptiveModalPresentation resolvePortfolioModalPresentation(PortfolioModalPlatform platform, QSize screen) {
  switch (platform) {
    case PortfolioModalPlatform::linuxDesktop:
    case PortfolioModalPlatform::macos:
    case PortfolioModalPlatform::windows: return PortfolioAdaptiveModalPresentation::dialog;
    case PortfolioModalPlatform::android:
    case PortfolioModalPlatform::ios: break;
  }
  // Both tests are needed: 800 by 500 is wide enough but its shorter side is under 600, so it goes
  // full screen, while 1024 by 768 stays a dialog.
  if (screen.width() < 720 || std::min(screen.width(), screen.height()) < 600)
    return PortfolioAdaptiveModalPresentation::fullScreen;
  return PortfolioAdaptiveModalPresentation::dialog;
}

style::Argb portfolioBorderColor(const QWidget *context, double alpha) {
  return themeOf(context).scheme.onSurface.withAlpha(alpha);
}

PortfolioAdaptiveModalScaffold::PortfolioAdaptiveModalScaffold(Parts parts, QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("portfolio-modal-scaffold"));
  const AppTheme &theme = themeOf(parent);
  auto *column = new QVBoxLayout(this);
  const style::Insets &in = parts.dialogInsets;
  column->setContentsMargins(int(in.left), int(in.top), int(in.left), int(in.bottom));
  column->setSpacing(kPortfolioModalGap);
  insets_ = parts.dialogInsets;
  header_ = parts.header;
  actions_ = parts.actions;
  if (parts.header) {
    parts.header->setParent(this);
    column->addWidget(parts.header);
  } else {
    auto *title = new QLabel(parts.title, this);
    title->setObjectName(QStringLiteral("portfolio-modal-title"));
    title->setWordWrap(true);
    applyTextStyle(title, style::kPortfolioCardTitle.withSize(22), theme);
    title_ = title;
    // The title stands in as the header, so naturalHeight measures it the same way as a supplied
    // one.
    header_ = title;
    column->addWidget(title);
  }
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("portfolio-modal-body"));
  scroll_->setFrameShape(QFrame::NoFrame);
  // The body follows the viewport's width, so its text wraps instead of needing the horizontal bar
  // that is switched off below.
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setAutoFillBackground(false);
  scroll_->viewport()->setAutoFillBackground(false);
  if (parts.body) {
    scroll_->setWidget(parts.body);
    parts.body->setAutoFillBackground(false);  // after: setWidget turns it on
  }
  column->addWidget(scroll_, 1);
  if (parts.actions) {
    parts.actions->setParent(this);
    column->addWidget(parts.actions);
  }
}

// Adds up insets, parts and gaps for a given width. With insets of 24 above and below, a header of
// 30, a body of 200 and actions of 40, that is 48 + 270 + two gaps of 24 = 366. The gaps must
// match the layout's spacing, or the body would scroll without need.
int PortfolioAdaptiveModalScaffold::naturalHeight(int width) const {
  const int inner = std::max(0, width - int(insets_.left * 2));
  const auto heightOf = [inner](const QWidget *w) {
    if (!w) return 0;
    // Wrapped text grows taller as the width shrinks, so such widgets are measured at the inner
    // width rather than by their size hint.
    return w->hasHeightForWidth() ? w->heightForWidth(inner) : w->sizeHint().height();
  };
  const QWidget *body = scroll_->widget();
  int h = int(insets_.top + insets_.bottom) + heightOf(header_) + heightOf(body) + heightOf(actions_);
  h += kPortfolioModalGap * (actions_ ? 2 : 1);
  return h;
}

PortfolioAdaptiveModal::PortfolioAdaptiveModal(QWidget *context, int maxWidth, int wideMaxWidth)
    : DialogLayer(context, true, new PortfolioModalCard), maxWidth_(maxWidth), wideMaxWidth_(wideMaxWidth) {
  setObjectName(QStringLiteral("portfolio-modal"));
  cardLayout()->setContentsMargins(0, 0, 0, 0);
  // No text box stays focused behind the window.
  if (QWidget *focused = QApplication::focusWidget()) focused->clearFocus();
}

void PortfolioAdaptiveModal::setContent(QWidget *content) {
  content_ = content;
  content->setParent(card());
  cardLayout()->addWidget(content);
}

// The wide limit applies from a window width of 1200; without a parent the width counts as 0 and
// the normal limit is used.
int PortfolioAdaptiveModal::widthLimit() const {
  const QWidget *window = parentWidget();
  const int screenWidth = window ? window->width() : 0;
  return screenWidth >= 1200 ? wideMaxWidth_ : maxWidth_;
}

// Takes the smaller of wanted and available size, then centres it. In an area of 1000 by 800 with
// a limit of 640, the width is 640 and the room is min(720, 752) = 720, so content of 900 gets 720
// and scrolls.
QRect PortfolioAdaptiveModal::cardGeometry(const QRect &area) const {
  const int width = std::max(0, std::min(widthLimit(), area.width() - 2 * kPortfolioModalSideMargin));
  const int room = std::max(0, std::min(int(std::floor(area.height() * 0.9)), area.height() - 2 * kPortfolioModalTopMargin));
  const auto *scaffold = content_ ? content_->findChild<PortfolioAdaptiveModalScaffold *>() : nullptr;
  // findChild looks only at descendants, so content that is itself the scaffold needs this second
  // test.
  if (!scaffold) scaffold = qobject_cast<const PortfolioAdaptiveModalScaffold *>(content_);
  const int wanted = scaffold ? scaffold->naturalHeight(width) : cardLayout()->totalSizeHint().height();
  // The minimum of 120 yields to the room: with only 100 available the card is 100 high.
  const int height = std::min(room, std::max(wanted, 120));
  return QRect(area.center().x() - width / 2, area.center().y() - height / 2, width, height);
}

void PortfolioAdaptiveModal::reject() {
  if (!canClose()) return;  // busy: a refused close does nothing
  DialogLayer::reject();
}

}  // namespace tarvolo
