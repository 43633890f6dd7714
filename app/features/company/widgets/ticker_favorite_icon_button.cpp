/*
 * A star button that shows whether a ticker is on the user's watchlist and adds or removes it on a
 * click. Loading and toggling run as coroutines, each marked by a flag that disables the button
 * meanwhile. Whoever changes a flag or the favourite state calls `refreshLook`, whose signal also
 * starts and stops the spinner timer. The coroutines may outlast the widget, so they check a
 * QPointer before touching it again.
 */
#include "features/company/widgets/ticker_favorite_icon_button.h"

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
    : QAbstractButton(parent), users_(users ? *users : UserService::instance()), ticker_(std::move(ticker)) {
  setObjectName(QStringLiteral("ticker-favorite-button"));
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
  const int side = int(std::lround(kBox));
  setFixedSize(side, side);
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (!loading_ && !toggling_) fireAndForget(toggleFavorite());
  });
  auto *spinner = new QTimer(this);
  spinner->setInterval(kSpinStepMs);
  connect(spinner, &QTimer::timeout, this, [this] {
    // 12 degrees every 16 ms: 30 ticks, or about half a second, make a full turn.
    spin_ = (spin_ + 12) % 360;
    update();
  });
  // Connected before the first `refreshLook` below. Only a toggle spins; a load just dims the
  // star.
  connect(this, &TickerFavoriteIconButton::favoriteStateChanged, spinner, [this, spinner] {
    if (toggling_) spinner->start();
    else spinner->stop();
  });
  refreshLook();
  fireAndForget(loadFavorite());
}

TickerFavoriteIconButton::~TickerFavoriteIconButton() = default;

QString TickerFavoriteIconButton::normalized(const QString &ticker) { return ticker.trimmed().toUpper(); }

QSize TickerFavoriteIconButton::sizeHint() const {
  const int side = int(std::lround(kBox));
  return QSize(side, side);
}

// " abc" and "ABC" count as the same ticker, so such a change stores the new spelling without
// another load.
void TickerFavoriteIconButton::setTicker(QString ticker) {
  // Another ticker, not the same one written otherwise.
  const bool reload = normalized(ticker) != normalized(ticker_);
  ticker_ = std::move(ticker);
  if (reload) fireAndForget(loadFavorite());
}

void TickerFavoriteIconButton::refreshLook() {
  setEnabled(!loading_ && !toggling_);
  setToolTip(favorite_ ? kRemoveTooltip : kAddTooltip);
  setAccessibleName(favorite_ ? kRemoveTooltip : kAddTooltip);
  update();
  Q_EMIT favoriteStateChanged();
}

QCoro::Task<> TickerFavoriteIconButton::loadFavorite() {
  // Each load takes a new number, so an older one still waiting can tell that it has been
  // overtaken.
  const std::uint64_t request = ++request_;
  const QString wanted = normalized(ticker_);
  loading_ = true;
  refreshLook();
  QPointer<TickerFavoriteIconButton> self(this);
  UserService &users = users_;
  bool found = false;
  bool failed = false;
  try {
    const User user = co_await users.getProfile();
    for (const QString &entry : user.watchlist)
      if (normalized(entry) == wanted) found = true;
  } catch (...) {
    failed = true;
  }
  // An overtaken load leaves `loading_` set, because the newer load is still running and will
  // clear it.
  if (!self || self->request_ != request) co_return;
  // A failed load shows the ticker as not a favourite rather than keeping the former value.
  self->favorite_ = failed ? false : found;
  self->loading_ = false;
  self->refreshLook();
}

// `toggling_` is set before the first await, so a second click is refused while the request runs.
QCoro::Task<> TickerFavoriteIconButton::toggleFavorite() {
  toggling_ = true;
  refreshLook();
  QPointer<TickerFavoriteIconButton> self(this);
  UserService &users = users_;
  const QString ticker = normalized(ticker_);
  // Held from the start, so that the request sent and the state shown afterwards agree.
  const bool wasFavorite = favorite_;
  bool ok = true;
  try {
    if (wasFavorite) co_await users.removeFromWatchlist(ticker);
    else co_await users.addToWatchlist(ticker);
  } catch (...) {
    ok = false;  // nothing is shown: the star keeps its look
  }
  if (!self) co_return;
  if (ok) self->favorite_ = !wasFavorite;
  // Cleared after success and failure alike; otherwise the button would stay disabled.
  self->toggling_ = false;
  self->refreshLook();
}

void TickerFavoriteIconButton::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  const AppTheme &theme = themeOf(this);
  const QRectF box(rect());
  if (toggling_) {
    const QRectF spinner(box.center().x() - kSpinner / 2, box.center().y() - kSpinner / 2, kSpinner, kSpinner);
    p.setPen(QPen(theme.scheme.primary.toQColor(), 2, Qt::SolidLine, Qt::RoundCap));
    // Angles are in sixteenths of a degree, and a negative start turns clockwise. The inset of 1
    // keeps the 2 wide stroke inside the box.
    p.drawArc(spinner.adjusted(1, 1, -1, -1), -spin_ * 16, 270 * 16);
    return;
  }
  const QRectF star(box.center().x() - kStar / 2, box.center().y() - kStar / 2, kStar, kStar);
  QColor color = favorite_ ? style::palette::kAmber500.toQColor() : theme.scheme.onPrimary.toQColor();
  if (!isEnabled()) color.setAlphaF(color.alphaF() * 0.5);
  p.setFont(glyphFont(kStar * 0.8, favorite_));
  p.setPen(color);
  p.drawText(star, Qt::AlignCenter, QString(QChar(kStarGlyph)));
}

}  // namespace tarvolo
