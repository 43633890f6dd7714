/*
 * Draws the star and passes clicks and ticker changes to its cubit, which holds the state. Each
 * state change comes back through refreshLook(), which updates the button and emits
 * favoriteStateChanged; that signal in turn starts or stops the spinner's timer.
 */
#include "widgets/favorites/ticker_favorite_icon_button.h"

#include "models/user/user_model.h"
#include "services/user/user_service.h"
#include "style/palette.h"
#include "themes/app_theme.h"
#include "themes/theme_context.h"
#include "utils/async/async.h"
#include "widgets/icons/glyph_icon.h"

#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <cmath>
#include <exception>

namespace tarvolo {

namespace {
constexpr char16_t kStarGlyph = 0xf005;  // the icon font's star
constexpr int kSpinStepMs = 16;
}  // namespace

TickerFavoriteIconButton::TickerFavoriteIconButton(QString ticker, UserService *users, QWidget *parent)
    : QAbstractButton(parent),
      cubit_(new TickerFavoriteCubit(users ? *users : UserService::instance(), this)),
      ticker_(std::move(ticker)) {
  setObjectName(QStringLiteral("ticker-favorite-button"));
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
  const int side = int(std::lround(kBox));
  setFixedSize(side, side);
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (!isLoading() && !isToggling()) fireAndForget(cubit_->toggleFavorite(ticker_));
  });
  auto *spinner = new QTimer(this);
  spinner->setInterval(kSpinStepMs);
  connect(spinner, &QTimer::timeout, this, [this] {
    // 12 degrees a tick makes a full turn in 30 ticks, about 480 ms at 16 ms each; the modulo
    // keeps the angle between 0 and 348.
    spin_ = (spin_ + 12) % 360;
    update();
  });
  connect(this, &TickerFavoriteIconButton::favoriteStateChanged, spinner, [this, spinner] {
    if (isToggling()) spinner->start();
    else spinner->stop();
  });
  // Connected before the load starts, so no state it publishes is missed. The initial state
  // already has `loading` set, so the first refreshLook() leaves the button disabled.
  connect(cubit_, &CubitBase::stateChanged, this, &TickerFavoriteIconButton::refreshLook);
  refreshLook();
  fireAndForget(cubit_->loadFavorite(ticker_));
}

// As a child, the cubit would be deleted only by the base destructor, after this class's own
// members are gone; closing it here comes before that.
TickerFavoriteIconButton::~TickerFavoriteIconButton() { cubit_->closeNow(); }

QString TickerFavoriteIconButton::normalized(const QString &ticker) { return TickerFavoriteCubit::normalized(ticker); }

QSize TickerFavoriteIconButton::sizeHint() const {
  const int side = int(std::lround(kBox));
  return QSize(side, side);
}

void TickerFavoriteIconButton::setTicker(QString ticker) {
  // Another ticker, not the same one written otherwise.
  const bool reload = normalized(ticker) != normalized(ticker_);
  // Stored even without a reload: going from "abc" to " ABC" changes what ticker() returns but
  // keeps the state already read.
  ticker_ = std::move(ticker);
  if (reload) fireAndForget(cubit_->loadFavorite(ticker_));
}

// The signal goes out last, so its listeners find the enabled state and tooltip already matching
// the cubit.
void TickerFavoriteIconButton::refreshLook() {
  setEnabled(!isLoading() && !isToggling());
  setToolTip(isFavorite() ? kRemoveTooltip : kAddTooltip);
  setAccessibleName(isFavorite() ? kRemoveTooltip : kAddTooltip);
  update();
  Q_EMIT favoriteStateChanged();
}

void TickerFavoriteIconButton::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  const AppTheme &theme = themeOf(this);
  const QRectF box(rect());
  if (isToggling()) {
    const QRectF spinner(box.center().x() - kSpinner / 2, box.center().y() - kSpinner / 2, kSpinner, kSpinner);
    p.setPen(QPen(theme.scheme.primary.toQColor(), 2, Qt::SolidLine, Qt::RoundCap));
    // Angles are in sixteenths of a degree and run counter-clockwise, so the negated start turns
    // the arc clockwise; 270 * 16 leaves a quarter open. The inset of 1 is half the pen's width
    // and keeps the stroke inside the box.
    p.drawArc(spinner.adjusted(1, 1, -1, -1), -spin_ * 16, 270 * 16);
    return;
  }
  const QRectF star(box.center().x() - kStar / 2, box.center().y() - kStar / 2, kStar, kStar);
  QColor color = isFavorite() ? style::palette::kAmber500.toQColor() : theme.scheme.onPrimary.toQColor();
  if (!isEnabled()) color.setAlphaF(color.alphaF() * 0.5);
  p.setFont(glyphFont(kStar * 0.8, isFavorite()));
  p.setPen(color);
  p.drawText(star, Qt::AlignCenter, QString(QChar(kStarGlyph)));
}

}  // namespace tarvolo
