/*
 * Draws one social post as a card made of nested widgets: author row, highlighted text with
 * images, shared trade, and a bar of counts. FeedPostCell keeps copies of the post, the style and
 * the callbacks, builds the sections once in its constructor and wraps them in FeedCellContainer.
 * Data flows down as constructor arguments; taps flow back up through std::function callbacks,
 * while links in the text are handled by the post section itself. Sections that lack data are not
 * created, so the matching accessors return null. Styles are copied into widgets that paint
 * themselves, because painting happens long after construction.
 */
#include "widgets/social/feed_post_cell.h"

#include "navigation/navigation.h"
#include "themes/text_styles.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "widgets/social/post_text.h"
#include "models/trade/trade_enums.h"
#include "platform/platform_registry.h"
#include "platform/url_opener.h"
#include "utils/async/async.h"
#include "utils/formatting/number_format.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/images/network_image.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace tarvolo {

namespace {

// Plain text is forced because QLabel otherwise guesses the format: a display name such as
// "<b>Bob</b>" must show its tags as typed, not turn bold. The optional name becomes the object
// name, by which the label can be found in the widget tree.
QLabel *cellLabel(const QString &text, const style::TextStyle &st, const AppTheme &theme, QWidget *parent,
                  const char *name = nullptr) {
  auto *label = new QLabel(text, parent);
  if (name) label->setObjectName(QString::fromLatin1(name));
  label->setTextFormat(Qt::PlainText);
  applyTextStyle(label, st, theme);
  return label;
}

// The switch has no default label, so a compiler with switch warnings on can point out a status
// added later. The return after it covers a value outside the enum.
style::Argb tradeStatusColor(TradeStatus status, const style::FeedPostCell &st) {
  switch (status) {
    case TradeStatus::OPEN: return st.gain;
    case TradeStatus::CLOSED: return style::palette::kNeutral;
    case TradeStatus::EXPIRED: return st.soon;
    case TradeStatus::ASSIGNED: return style::palette::kInfo;
    case TradeStatus::CANCELLED: return st.loss;
  }
  return style::palette::kNeutral;
}

// The trade card's figures: fixed decimals without grouping, "-" for a value
// that cannot be shown.
QString cellFigure(double value, int decimals) { return formatFixed(value, decimals, {.empty = QString::fromLatin1(kDash)}); }
// Two decimals and no sign of its own, so 12.5 gives "12.50". Callers add the "$" or "%", and the
// P&L percentage goes through here as well.
QString cellMoney(double value) { return cellFigure(value, 2); }

// A tappable tag: the status on its colour at 20 %.
class TradeStatusBadge : public QLabel {
 public:
  TradeStatusBadge(const QString &text, style::Argb color, double fillAlpha, QWidget *parent)
      : QLabel(text, parent), color_(color), fillAlpha_(fillAlpha) {
    // The margins enter the label's size hint, which leaves room around the text for the pill that
    // paintEvent fills.
    setContentsMargins(int(style::metrics::space8), int(style::metrics::space2), int(style::metrics::space8),
                       int(style::metrics::space2));
  }

 protected:
  void paintEvent(QPaintEvent *event) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(color_.withAlpha(fillAlpha_).toQColor());
    // Half the height as radius turns both ends into semicircles at whatever size the layout
    // gives.
    const double r = height() / 2.0;
    p.drawRoundedRect(QRectF(rect()), r, r);
    // The painter has to end here: QLabel::paintEvent opens its own on the same widget, and Qt
    // allows one active painter per device. The text comes second so that it lies on top of the
    // fill.
    p.end();
    QLabel::paintEvent(event);
  }

 private:
  style::Argb color_;
  double fillAlpha_;
};

}  // namespace

// --- FeedCellContainer -------------------------------------------------------------

FeedCellContainer::FeedCellContainer(const style::FeedPostCell &st, QWidget *child, QWidget *parent)
    : QWidget(parent), st_(st) {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(int(st_.padding.left), int(st_.padding.top), int(st_.padding.right), int(st_.padding.bottom));
  // Adding the child to the layout reparents it to this container, which from then on owns and
  // deletes it.
  layout->addWidget(child);
}

void FeedCellContainer::paintEvent(QPaintEvent *) {
  const AppTheme &theme = themeOf(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  // A pen is centred on its path, so half of a 1 px border falls outside it. Insetting by 0.5
  // keeps that half inside the widget: at width 100 the path runs from 0.5 to 99.5 and the stroke
  // covers 0 to 100.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QLinearGradient gradient(box.topLeft(), box.bottomLeft());
  gradient.setColorAt(0, resolveColor(st_.gradientTop, theme).toQColor());
  gradient.setColorAt(1, resolveColor(st_.gradientBottom, theme).toQColor());
  p.setBrush(gradient);
  p.setPen(QPen(resolveColor(st_.border, theme).toQColor(), st_.borderWidth));
  p.drawRoundedRect(box, st_.radius, st_.radius);
}

// --- FeedCellUserSection -----------------------------------------------------------

FeedCellUserSection::FeedCellUserSection(const style::FeedPostCell &st, std::optional<User> user, QDateTime createdAt,
                                         bool showMenu, std::function<void()> onTap, std::function<void()> onDelete,
                                         QWidget *parent)
    : QWidget(parent), onDelete_(std::move(onDelete)) {
  setObjectName(QStringLiteral("feed-cell-user"));
  const AppTheme &theme = themeOf(parent);
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(int(style::metrics::space10));
  // Without an author the row is just a name label. The early return leaves menu_ and caption_
  // null and onTap_ empty, so a click or tap() does nothing even if the caller passed a callback.
  if (!user) {
    name_ = cellLabel(QStringLiteral("Unknown User"), theme.text(style::TextRole::bodyMedium), theme, this, "feed-cell-name");
    row->addWidget(name_);
    row->addStretch(1);
    return;
  }
  onTap_ = std::move(onTap);
  setCursor(Qt::PointingHandCursor);

  auto *avatar = new NetworkImageView(st.avatarSize / 2, this);
  avatar->setObjectName(QStringLiteral("feed-cell-avatar"));
  avatar->setFixedSize(int(st.avatarSize), int(st.avatarSize));
  // The letter for the fallback picture comes from the display name alone: "bob" gives "B", while
  // a missing or empty display name gives "U" even when there is a username.
  const QString initial = user->displayName && !user->displayName->isEmpty() ? user->displayName->left(1).toUpper()
                                                                             : QStringLiteral("U");
  // The callback copies the initial and the style because it is kept by the avatar and can run
  // after the constructor's reference arguments are gone. It looks the theme up each time it runs.
  avatar->setFallback([initial, st, avatar](QPainter &p, const QRectF &box, NetworkImageView::Status) {
    const AppTheme &t = themeOf(avatar);
    p.fillRect(box, resolveColor(st.avatarFill, t).toQColor());
    QFont font = toQFont(t.text(style::TextRole::bodyLarge).withWeight(style::weight::bold), t);
    p.setFont(font);
    p.setPen(style::palette::kWhite.toQColor());
    p.drawText(box, Qt::AlignCenter, initial);
  });
  if (user->photoUrl && !user->photoUrl->isEmpty()) avatar->setUrl(*user->photoUrl);
  row->addWidget(avatar);

  auto *column = new QVBoxLayout;
  column->setSpacing(0);
  const QString name = user->displayName ? *user->displayName : user->username ? *user->username : QStringLiteral("Unknown");
  name_ = cellLabel(name, theme.text(style::TextRole::bodyMedium).withWeight(st.nameWeight), theme, this, "feed-cell-name");
  column->addWidget(name_);
  QString caption;
  // With the username "bob" the caption reads "@bob • " followed by the post's age; without a
  // username the age stands alone.
  if (user->username) caption = QStringLiteral("@") + *user->username + QStringLiteral(" • ");
  caption += formatRelativeTime(createdAt);
  caption_ = cellLabel(caption, theme.text(style::TextRole::bodySmall).withSize(st.captionSize).withColor(resolveColor(st.caption, theme)),
                       theme, this, "feed-cell-caption");
  // A long name or handle wraps in a narrow window instead of widening the cell past it.
  name_->setWordWrap(true);
  caption_->setWordWrap(true);
  column->addWidget(caption_);
  row->addLayout(column, 1);

  if (showMenu) {
    menu_ = new QToolButton(this);
    menu_->setObjectName(QStringLiteral("feed-cell-menu"));
    menu_->setAutoRaise(true);
    // InstantPopup opens the menu on press, without the hold delay of the default mode.
    menu_->setPopupMode(QToolButton::InstantPopup);
    // The dots are the whole control: no menu arrow beside them.
    menu_->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    menu_->setToolTip(QStringLiteral("More"));
    menu_->setText(QString(QChar(char16_t(Glyph::ellipsisVertical))));
    menu_->setFont(glyphFont(st.iconSize));
    // The button is given as parent because setMenu does not take ownership; this way the menu is
    // deleted along with the button.
    auto *menu = new QMenu(menu_);
    QAction *remove = menu->addAction(QStringLiteral("Delete"));
    remove->setObjectName(QStringLiteral("feed-cell-delete"));
    remove->setData(QStringLiteral("delete"));
    QPixmap icon(int(st.iconSize), int(st.iconSize));
    // A new QPixmap holds undefined pixels, so it is cleared before the glyph is drawn over it.
    icon.fill(Qt::transparent);
    {
      // The inner block ends the painter before the pixmap is copied into the QIcon; a pixmap
      // should not be copied while it is still being painted on.
      QPainter p(&icon);
      paintGlyph(p, Glyph::trash, true, QRectF(icon.rect()), st.danger.toQColor());
    }
    remove->setIcon(QIcon(icon));
    // The menu entry goes through the public chooseDelete, so code that calls the method directly
    // takes the same path as a real choice.
    connect(remove, &QAction::triggered, this, &FeedCellUserSection::chooseDelete);
    menu_->setMenu(menu);
    row->addWidget(menu_);
  }
}

void FeedCellUserSection::chooseDelete() {
  if (onDelete_) onDelete_();
}

void FeedCellUserSection::mouseReleaseEvent(QMouseEvent *event) {
  // The tap fires on release and only inside the section, so a user can press, drag off and let go
  // to cancel it. An empty onTap_ marks the row as not tappable.
  if (event->button() == Qt::LeftButton && onTap_ && rect().contains(event->position().toPoint())) onTap_();
  QWidget::mouseReleaseEvent(event);
}

// --- FeedCellPostSection -----------------------------------------------------------

QString FeedCellPostSection::richText(const QString &content, const style::FeedPostCell &st, const AppTheme &theme) {
  // QColor::name() yields "#rrggbb" and drops the alpha, so highlights come out opaque whatever
  // alpha the style colour has.
  const QString highlight = resolveColor(st.highlight, theme).toQColor().name();
  const QString ticker = st.ticker.toQColor().name();
  QString html;
  for (const PostTextPiece &piece : highlightPostText(content)) {
    // Escaping has to come before the line breaks are inserted, or the "<br>" tags would be
    // escaped too. "a<b" and "c" on two lines become "a&lt;b<br>c".
    const QString text = piece.text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    // Pieces without a type are ordinary text and go in escaped, without a link.
    if (!piece.type) {
      html += text;
      continue;
    }
    // The scheme written here is what activate() compares against, so a new match type needs a
    // case in both methods.
    QString scheme;
    QString css;
    switch (*piece.type) {
      case _MatchType::mention:
        scheme = QStringLiteral("mention");
        css = QStringLiteral("color:%1;font-weight:%2;text-decoration:none").arg(highlight).arg(st.highlightWeight);
        break;
      case _MatchType::hashtag:
        scheme = QStringLiteral("hashtag");
        css = QStringLiteral("color:%1;font-weight:%2;text-decoration:none").arg(highlight).arg(st.highlightWeight);
        break;
      case _MatchType::url:
        scheme = QStringLiteral("url");
        css = QStringLiteral("color:%1;text-decoration:underline").arg(highlight);
        break;
      case _MatchType::ticker:
        scheme = QStringLiteral("ticker");
        css = QStringLiteral("color:%1;font-weight:%2;text-decoration:underline").arg(ticker).arg(st.tickerWeight);
        break;
    }
    // The piece travels percent-encoded in the link, so no text can break out of it.
    const QString href = scheme + QLatin1Char(':') + QString::fromLatin1(QUrl::toPercentEncoding(piece.text));
    // The three-argument arg() fills all markers in one pass. That matters because the href is
    // full of percent signs: the piece "@bob" gives "mention:%40bob", and with chained arg() calls
    // the "%40" would itself be read as a place marker.
    html += QStringLiteral("<a href=\"%1\" style=\"%2\">%3</a>").arg(href, css, text);
  }
  return html;
}

void FeedCellPostSection::activate(const QString &link) {
  // The first colon is the separator: richText percent-encodes the piece, so a colon inside the
  // text arrives as "%3A". A link without a colon is ignored, and a scheme not listed below does
  // nothing.
  const int colon = link.indexOf(QLatin1Char(':'));
  if (colon < 0) return;
  const QString scheme = link.left(colon);
  const QString text = QUrl::fromPercentEncoding(link.mid(colon + 1).toLatin1());
  if (scheme == QLatin1String("mention")) {
    // mid(1) drops the leading sign that the piece still carries, so "@bob" is shown as "bob"
    // behind the "@" of the message. The hashtag and ticker branches do the same.
    SnackBar::showMessage(window(), QStringLiteral("User profile for @") + text.mid(1) + QStringLiteral(" coming soon"));
  } else if (scheme == QLatin1String("hashtag")) {
    SnackBar::showMessage(window(), QStringLiteral("Hashtag feed for #") + text.mid(1) + QStringLiteral(" coming soon"));
  } else if (scheme == QLatin1String("url")) {
    // When no opener is registered for the platform, the click has no effect.
    if (auto opener = platform::PlatformRegistry::instance().get<platform::UrlOpener>()) opener->open(QUrl(text));
  } else if (scheme == QLatin1String("ticker")) {
    // The sign is cut before the route is built: "$XYZ" leads to "/company/XYZ".
    const QString location = QStringLiteral("/company/") + text.mid(1);
    fireAndForget([location]() -> QCoro::Task<> { co_await Navigation::current().push(location); });
  }
}

FeedCellPostSection::FeedCellPostSection(const style::FeedPostCell &st, const QString &content,
                                         const QStringList &imageUrls, QWidget *parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("feed-cell-post"));
  const AppTheme &theme = themeOf(parent);
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(st.sectionGap));
  text_ = new QLabel(this);
  text_->setObjectName(QStringLiteral("feed-cell-text"));
  text_->setWordWrap(true);
  // Rich text is needed for the links, which is why richText escapes the post's own characters
  // first.
  text_->setTextFormat(Qt::RichText);
  text_->setTextInteractionFlags(Qt::TextBrowserInteraction);
  // With external opening switched on, QLabel would hand the links to the desktop and not emit
  // linkActivated, and activate() would never see the "mention:" or "ticker:" schemes.
  text_->setOpenExternalLinks(false);
  applyTextStyle(text_, theme.text(style::TextRole::bodyMedium), theme);
  text_->setText(richText(content, st, theme));
  connect(text_, &QLabel::linkActivated, this, &FeedCellPostSection::activate);
  column->addWidget(text_);

  // One image fills the width at a fixed height, two or more share a grid of two columns, and an
  // empty list adds nothing below the text.
  const int n = int(imageUrls.size());
  if (n == 1) {
    auto *image = new NetworkImageView(st.imageRadius, this);
    image->setObjectName(QStringLiteral("feed-cell-image"));
    image->setFixedHeight(int(st.singleImageHeight));
    image->setUrl(imageUrls.front());
    images_.append(image);
    column->addWidget(image);
  } else if (n >= 2) {
    auto *grid = new QGridLayout;
    grid->setSpacing(int(st.gridGap));
    // At most four tiles are created, so images_ can be shorter than the post's list of URLs.
    const int shown = std::min(n, 4);
    for (int i = 0; i < shown; ++i) {
      auto *tile = new NetworkImageView(st.imageRadius, this);
      tile->setObjectName(QStringLiteral("feed-cell-image"));
      tile->setMinimumSize(int(st.singleImageHeight / 2), int(st.singleImageHeight / 2));
      tile->setUrl(imageUrls[i]);
      images_.append(tile);
      // Row i / 2 and column i % 2 fill the grid row by row: tile 3 lands at row 1, column 1, and
      // with three images that cell stays empty.
      grid->addWidget(tile, i / 2, i % 2);
      // The fourth tile carries the number of images left out: with 7 images it reads "+3". With
      // exactly four there is no overlay and more_ stays null.
      if (i == 3 && n > 4) {
        more_ = new QLabel(QStringLiteral("+") + QString::number(n - 4), tile);
        more_->setObjectName(QStringLiteral("feed-cell-more"));
        more_->setAlignment(Qt::AlignCenter);
        applyTextStyle(more_, theme.text(style::TextRole::titleLarge).withWeight(style::weight::bold).withColor(style::palette::kWhite),
                       theme);
        more_->setAutoFillBackground(true);
        // Starting from the label's own palette changes the background alone and keeps the other
        // colours. The Window colour is painted only because autoFillBackground is on.
        QPalette palette = more_->palette();
        palette.setColor(QPalette::Window, st.overlay.toQColor());
        more_->setPalette(palette);
        // A layout without margins on the tile stretches the overlay over the whole image and
        // keeps it there when the tile is resized.
        auto *overlay = new QVBoxLayout(tile);
        overlay->setContentsMargins(0, 0, 0, 0);
        overlay->addWidget(more_);
      }
    }
    column->addLayout(grid);
  }
}

// --- FeedCellTradeSection ----------------------------------------------------------

FeedCellTradeSection::FeedCellTradeSection(const style::FeedPostCell &st, const Trade &trade, std::function<void()> onTap,
                                           QWidget *parent)
    : QWidget(parent), st_(st), onTap_(std::move(onTap)) {
  setObjectName(QStringLiteral("feed-cell-trade"));
  // Whether onTap_ is set decides if the section looks tappable: it controls the hand cursor here
  // and the "View Details" row at the end.
  if (onTap_) setCursor(Qt::PointingHandCursor);
  const AppTheme &theme = themeOf(parent);
  const style::Argb primary = resolveColor(style::ColorRef::ofRole(style::ColorRole::primary), theme);
  const style::TextStyle small = theme.text(style::TextRole::bodySmall).withSize(st.smallSize);
  const style::TextStyle grey = small.withColor(style::palette::kNeutral);
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(int(st.tradePadding.left), int(st.tradePadding.top), int(st.tradePadding.right),
                             int(st.tradePadding.bottom));
  column->setSpacing(int(style::metrics::space8));

  auto *header = new QHBoxLayout;
  header->addWidget(new GlyphIcon(Glyph::trendUp, st.iconSize, style::ColorRef::ofRole(style::ColorRole::primary), true, this));
  header->addWidget(cellLabel(QStringLiteral("Trade Shared"), small.withWeight(style::weight::semiBold).withColor(primary), theme, this));
  header->addStretch(1);
  // One colour serves twice in the badge: at full strength for the text and with badgeFillAlpha
  // for the pill behind it.
  const style::Argb statusColor = tradeStatusColor(trade.status, st);
  status_ = new TradeStatusBadge(enumName(trade.status), statusColor, st.badgeFillAlpha, this);
  status_->setObjectName(QStringLiteral("feed-cell-trade-status"));
  applyTextStyle(status_, small.withWeight(style::weight::bold).withColor(statusColor), theme);
  header->addWidget(status_);
  column->addLayout(header);

  // Every status other than OPEN, so also EXPIRED, ASSIGNED and CANCELLED, takes the realized
  // figures. There is no fallback from one pair to the other: a closed trade without realizedPnl
  // shows no P&L.
  const bool closed = trade.status != TradeStatus::OPEN;
  const std::optional<double> pnl = closed ? trade.realizedPnl : trade.unrealizedPnl;
  const std::optional<double> percent = closed ? trade.realizedPnlPercent : trade.unrealizedPnlPercent;
  // The sign of the amount decides the colour and the plus for both labels, the percentage
  // included. A P&L of 12.5 with 4.2 per cent reads "+$12.50" and "+4.20%"; zero does not count as
  // positive and gets no plus.
  const bool positive = pnl && *pnl > 0;
  const style::Argb pnlColor = positive ? st.gain : st.loss;
  auto *middle = new QHBoxLayout;
  auto *left = new QVBoxLayout;
  left->setSpacing(0);
  left->addWidget(cellLabel(trade.ticker, theme.text(style::TextRole::bodyLarge).withWeight(style::weight::bold), theme, this,
                            "feed-cell-trade-ticker"));
  left->addWidget(cellLabel(trade.typeLabel(), grey, theme, this, "feed-cell-trade-type"));
  middle->addLayout(left, 1);
  // Without a P&L the right-hand column is left out, even if a percentage exists, and pnl_ and
  // pnlPercent_ stay null.
  if (pnl) {
    auto *right = new QVBoxLayout;
    right->setSpacing(0);
    pnl_ = cellLabel((positive ? QStringLiteral("+") : QString()) + QStringLiteral("$") + cellMoney(*pnl),
                     theme.text(style::TextRole::bodyLarge).withWeight(style::weight::bold).withColor(pnlColor), theme, this,
                     "feed-cell-trade-pnl");
    pnl_->setAlignment(Qt::AlignRight);
    right->addWidget(pnl_);
    if (percent) {
      pnlPercent_ = cellLabel((positive ? QStringLiteral("+") : QString()) + cellMoney(*percent) + QStringLiteral("%"),
                              small.withColor(pnlColor), theme, this, "feed-cell-trade-pnl-percent");
      pnlPercent_->setAlignment(Qt::AlignRight);
      right->addWidget(pnlPercent_);
    }
    middle->addLayout(right);
  }
  column->addLayout(middle);

  auto *statsRow = new QHBoxLayout;
  // Stacks a label over its value and records the pair in stats_, so the order of the calls below
  // is the order on screen and in stats(). The equal stretch shares the row's width evenly among
  // the figures present. It captures locals by reference and must not be kept beyond this
  // constructor.
  auto addStat = [&](const QString &label, const QString &value, std::optional<style::Argb> color) {
    auto *stat = new QVBoxLayout;
    stat->setSpacing(0);
    stat->addWidget(cellLabel(label, grey, theme, this));
    style::TextStyle valueStyle = small.withWeight(style::weight::semiBold);
    if (color) valueStyle = valueStyle.withColor(*color);
    QLabel *valueLabel = cellLabel(value, valueStyle, theme, this);
    stat->addWidget(valueLabel);
    statsRow->addLayout(stat, 1);
    stats_.append({label, valueLabel});
  };
  addStat(QStringLiteral("Entry"), QStringLiteral("$") + cellMoney(trade.entryPrice), std::nullopt);
  if (trade.exitPrice) addStat(QStringLiteral("Exit"), QStringLiteral("$") + cellMoney(*trade.exitPrice), std::nullopt);
  // Five days or fewer take the warning colour: 5 is coloured, 6 is not. Without an expiration the
  // figure is left out, like "Exit" and "PoP" when they have no value.
  if (const std::optional<std::int64_t> dte = trade.daysToNearestExpiration()) {
    addStat(QStringLiteral("DTE"), cellFigure(double(*dte), 0), *dte <= 5 ? std::optional<style::Argb>(st.soon) : std::nullopt);
  }
  // The record keeps the probability in per cent already (0 to 100).
  if (trade.probabilityOfProfit)
    addStat(QStringLiteral("PoP"), formatFixedUnit(*trade.probabilityOfProfit, 0, QStringLiteral("%"), {.empty = QString::fromLatin1(kDash)}),
           std::nullopt);
  column->addLayout(statsRow);

  if (onTap_) {
    auto *details = new QHBoxLayout;
    details->addStretch(1);
    details->addWidget(cellLabel(QStringLiteral("View Details"), small.withColor(primary), theme, this, "feed-cell-trade-details"));
    details->addWidget(new GlyphIcon(Glyph::arrowRight, st.smallSize, style::ColorRef::ofRole(style::ColorRole::primary), true, this));
    column->addLayout(details);
  }
}

void FeedCellTradeSection::paintEvent(QPaintEvent *) {
  const AppTheme &theme = themeOf(this);
  const style::Argb primary = resolveColor(style::ColorRef::ofRole(style::ColorRole::primary), theme);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  // The half-pixel inset keeps the outline inside the widget, as in FeedCellContainer.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QLinearGradient gradient(box.topLeft(), box.bottomRight());
  // The primary colour fades from the top left to the bottom right, ending at a third of the
  // starting alpha. An alpha of 0.15 would end at 0.05.
  gradient.setColorAt(0, primary.withAlpha(st_.tradeFillAlpha).toQColor());
  gradient.setColorAt(1, primary.withAlpha(st_.tradeFillAlpha / 3).toQColor());
  p.setBrush(gradient);
  p.setPen(QPen(primary.withAlpha(st_.tradeBorderAlpha).toQColor(), style::metrics::hairlineWidth));
  p.drawRoundedRect(box, st_.tradeRadius, st_.tradeRadius);
}

void FeedCellTradeSection::mouseReleaseEvent(QMouseEvent *event) {
  // This follows the author row's rule: a left release inside the section counts as a tap, and an
  // empty callback makes it inert.
  if (event->button() == Qt::LeftButton && onTap_ && rect().contains(event->position().toPoint())) onTap_();
  QWidget::mouseReleaseEvent(event);
}

// --- FeedActionButton --------------------------------------------------------------

FeedActionButton::FeedActionButton(const style::FeedPostCell &st, Glyph glyph, bool solid, qint64 count,
                                   std::optional<style::Argb> color, QWidget *parent)
    : QAbstractButton(parent), st_(st), glyph_(glyph), solid_(solid), count_(count), color_(color) {
  // A plain whole number ("1500"); a negative count from the backend reads 0.
  setText(formatFixed(double(count), 0, {.range = Range::nonNegative, .empty = QStringLiteral("0")}));
}

// Adds up what paintEvent lays out: padding, icon, gap and number. Font and gap must stay the same
// in both methods, or the number is cut off or sits loosely. Rounding up matters for the same
// reason: a width of 60.2 needs 61 pixels.
QSize FeedActionButton::sizeHint() const {
  const AppTheme &theme = themeOf(this);
  const QFont font = toQFont(theme.text(style::TextRole::bodySmall).withWeight(style::weight::medium), theme);
  const QFontMetricsF metrics(font);
  const double w = st_.actionPadding.horizontal() + st_.actionIconSize + style::metrics::space6 + metrics.horizontalAdvance(text());
  const double h = st_.actionPadding.vertical() + std::max(st_.actionIconSize, metrics.height());
  return QSize(int(std::ceil(w)), int(std::ceil(h)));
}

void FeedActionButton::enterEvent(QEnterEvent *event) {
  // The flag alone changes nothing on screen; update() schedules the repaint that shows or removes
  // the hover pill.
  hover_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void FeedActionButton::leaveEvent(QEvent *event) {
  hover_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

void FeedActionButton::paintEvent(QPaintEvent *) {
  const AppTheme &theme = themeOf(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  // The hand cursor doubles as the sign that the button can be pressed. FeedPostCell sets it on
  // actions that have an effect, so a count that is only shown gets no hover pill; a new action
  // needs the cursor too.
  if (hover_ && isEnabled() && cursor().shape() == Qt::PointingHandCursor) {
    p.setPen(Qt::NoPen);
    p.setBrush(resolveColor(st_.actionHover, theme).toQColor());
    p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
  }
  // Without a fixed colour, the icon and number take the theme's body text colour, looked up on
  // each paint.
  const QColor color = color_ ? color_->toQColor() : bodyTextColor(theme).toQColor();
  const QRectF content = QRectF(rect()).adjusted(st_.actionPadding.left, st_.actionPadding.top, -st_.actionPadding.right,
                                                 -st_.actionPadding.bottom);
  // The icon sits at the left edge of the padded area, centred vertically, so it stays in line
  // with the number when the layout makes the button taller than its hint.
  const QRectF icon(content.left(), content.center().y() - st_.actionIconSize / 2, st_.actionIconSize, st_.actionIconSize);
  paintGlyph(p, glyph_, solid_, icon, color);
  p.setPen(color);
  p.setFont(toQFont(theme.text(style::TextRole::bodySmall).withWeight(style::weight::medium), theme));
  p.drawText(content.adjusted(st_.actionIconSize + style::metrics::space6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
}

// --- FeedPostCell ------------------------------------------------------------------

FeedPostCell::FeedPostCell(UserPost post, std::optional<QString> currentUserId, Callbacks callbacks, QWidget *parent)
    : FeedPostCell(style::kFeedPostCell, std::move(post), std::move(currentUserId), std::move(callbacks), parent) {}

FeedPostCell::FeedPostCell(const style::FeedPostCell &st, UserPost post, std::optional<QString> currentUserId,
                           Callbacks callbacks, QWidget *parent)
    : QWidget(parent), st_(st), post_(std::move(post)), callbacks_(std::move(callbacks)) {
  setObjectName(QStringLiteral("feed-post-cell"));
  // The parameters post and callbacks have been moved from by now, so everything below reads post_
  // and callbacks_.
  const AppTheme &theme = themeOf(parent);
  // The body starts without a parent and collects all sections; the container at the end of the
  // constructor takes ownership of it.
  auto *body = new QWidget;
  auto *column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(st_.sectionGap));

  // The menu appears when the viewer's id equals the post's author id; without a current user id
  // there is none.
  const bool showMenu = currentUserId && *currentUserId == post_.userId;
  user_ = new FeedCellUserSection(
      st_, post_.user, post_.createdAt.toQDateTime(), showMenu,
      [this] {
        // The lambdas look at callbacks_ when the tap happens and pass the cell's own copy of the
        // user or post, so the author row needs to know neither.
        if (callbacks_.onUserTap && post_.user) callbacks_.onUserTap(*post_.user);
      },
      [this] {
        if (callbacks_.onDelete) callbacks_.onDelete(post_);
      },
      body);
  column->addWidget(user_);
  if (!post_.content.isEmpty()) {
    text_ = new FeedCellPostSection(st_, post_.content, post_.imageUrls, body);
    column->addWidget(text_);
  }
  if (post_.trade) {
    // The callback is passed on as it is, not wrapped in a lambda: a lambda would make a non-empty
    // function, and the section would offer "View Details" with nothing behind it.
    trade_ = new FeedCellTradeSection(st_, *post_.trade, callbacks_.onTradeTap, body);
    column->addWidget(trade_);
  }

  auto *divider = new QWidget(body);
  divider->setFixedHeight(1);
  // A plain QWidget does not paint its palette background as a child unless this is set, and the
  // line would stay invisible.
  divider->setAutoFillBackground(true);
  QPalette palette = divider->palette();
  palette.setColor(QPalette::Window, resolveColor(st_.divider, theme).toQColor());
  divider->setPalette(palette);
  column->addWidget(divider);

  // The gaps between the actions give way in a narrow window, so the row never
  // widens the cell past it.
  auto *actions = new QHBoxLayout;
  actions->setSpacing(0);
  const auto gap = [&] {
    actions->addSpacerItem(new QSpacerItem(int(st_.actionGap), 0, QSizePolicy::Preferred, QSizePolicy::Minimum));
  };
  const bool liked = post_.isLikedByUser;
  // A liked post gets the solid heart in the liked colour, another the outline in the text colour.
  // Heart and count are fixed at construction: a click only calls the callback, so showing a new
  // like state takes a new cell.
  like_ = new FeedActionButton(st_, Glyph::heart, liked, post_.likesCount, liked ? std::optional<style::Argb>(st_.liked) : std::nullopt, body);
  like_->setObjectName(QStringLiteral("feed-cell-like"));
  like_->setCursor(Qt::PointingHandCursor);
  connect(like_, &QAbstractButton::clicked, this, [this] {
    if (callbacks_.onLikeTap) callbacks_.onLikeTap();
  });
  actions->addWidget(like_);
  gap();
  comment_ = new FeedActionButton(st_, Glyph::comment, false, post_.commentsCount, std::nullopt, body);
  comment_->setObjectName(QStringLiteral("feed-cell-comment"));
  // With a callback the count acts as a button. Without one it takes no focus and lets mouse
  // events through to the widget behind it, while looking otherwise the same.
  if (callbacks_.onCommentTap) {
    comment_->setCursor(Qt::PointingHandCursor);
    // No check for an empty function is needed at click time: the connection is made only in this
    // branch, and the cell does not change callbacks_ afterwards.
    connect(comment_, &QAbstractButton::clicked, this, [this] { callbacks_.onCommentTap(); });
  } else {
    comment_->setFocusPolicy(Qt::NoFocus);
    comment_->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  actions->addWidget(comment_);
  gap();
  share_ = new FeedActionButton(st_, Glyph::share, false, post_.sharesCount, std::nullopt, body);
  share_->setObjectName(QStringLiteral("feed-cell-share"));
  // The share count is for display only: it takes neither focus nor mouse and has no callback.
  share_->setFocusPolicy(Qt::NoFocus);
  share_->setAttribute(Qt::WA_TransparentForMouseEvents);
  actions->addWidget(share_);
  // The stretch takes up the spare width and pushes the view count to the right edge, away from
  // the actions.
  actions->addStretch(1);
  // With zero or fewer views, both the eye and the number are left out and viewCount() returns
  // null.
  if (post_.viewsCount > 0) {
    gap();
    actions->addWidget(new GlyphIcon(Glyph::eye, st_.actionIconSize, style::ColorRef::of(style::palette::kNeutral), false, body));
    gap();
    views_ = cellLabel(formatCount(post_.viewsCount),
                       theme.text(style::TextRole::bodySmall).withSize(st_.captionSize).withColor(style::palette::kNeutral),
                       theme, body, "feed-cell-views");
    actions->addWidget(views_);
  }
  column->addLayout(actions);

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The container adopts the finished body and draws the card around it; the cell itself adds no
  // margins and paints nothing.
  layout->addWidget(new FeedCellContainer(st_, body, this));
}

}  // namespace tarvolo
