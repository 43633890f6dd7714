/*
 * Shows trades as mobile cells, table rows or a grid of cards, and falls back from rows to mobile
 * cells when the width is too small. One model and one view serve all three: a layout change swaps
 * the delegate and the view's settings, then render passes on the trades and sets what is visible.
 * The delegate fetches a trade through the model, turns it into texts and paints them straight
 * onto the view, without a widget per trade. Row painting, the header and the minimum row width
 * read the same column widths, so a new column has to be added to all three.
 */
#include "widgets/trading/trades_list/trades_list_widget.h"

#include "environment/environment.h"
#include "widgets/trading/trades_list/blocs/trades_list_cubit.h"
#include "widgets/trading/trades_list/trade_cell_texts.h"
#include "style/typography.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "widgets/badges/bad_trade_tag.h"
#include "widgets/icons/font_awesome_icon.h"
#include "widgets/trading/trade_strikes_ladder.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <cmath>

namespace tarvolo {

namespace {

constexpr FontAwesomeGlyph kCellChevron{FontAwesomeGlyph::Style::solid, 0xf054};

QFont cellFont(const AppTheme &theme, double size, int weight) {
  return toQFont(theme.text(style::TextRole::bodyMedium).withSize(size).withWeight(weight), theme);
}

// The figures of a cell (premium, points, expiration) take tabular digits,
// so that the rows' columns line up.
QFont cellFigureFont(const AppTheme &theme, double size, int weight) {
  return toQFont(style::tabularFigures(theme.text(style::TextRole::bodyMedium).withSize(size).withWeight(weight)), theme);
}

QColor textColor(const AppTheme &theme, double alpha = 1.0) { return theme.scheme.onPrimary.withAlpha(alpha).toQColor(); }

void drawText(QPainter &p, const QRectF &r, const QString &text, const QFont &font, const QColor &color,
              int flags = Qt::AlignLeft | Qt::AlignVCenter) {
  // The font and pen stay set on the painter afterwards, so code that draws a shape next has to
  // set its own pen.
  p.setFont(font);
  p.setPen(color);
  p.drawText(r, flags | Qt::TextSingleLine, QFontMetricsF(font).elidedText(text, Qt::ElideRight, r.width()));
}

// The strategy's picture: letters on a tinted disc while no image is at hand.
void drawPicture(QPainter &p, const QRectF &r, const trade_cells::CellTexts &cell, const AppTheme &theme) {
  p.setPen(Qt::NoPen);
  p.setBrush(theme.scheme.primary.withAlpha(0.18).toQColor());
  // Corner radius and letter size follow the picture's size: a 40 wide row picture gets a radius
  // of 8 and letters of size 12.
  p.drawRoundedRect(r, r.width() * 0.2, r.width() * 0.2);
  if (cell.pictureLetters.isEmpty()) return;
  drawText(p, r, cell.pictureLetters, cellFont(theme, r.height() * 0.3, style::weight::bold), textColor(theme), Qt::AlignCenter);
}

void drawChevron(QPainter &p, const QRectF &r, const AppTheme &theme, double size) {
  p.setFont(fontAwesomeFont(kCellChevron.style, size));
  p.setPen(textColor(theme, 0.6));
  p.drawText(r, Qt::AlignCenter, kCellChevron.text());
}

}  // namespace

// --- model -------------------------------------------------------------------

QString TradesListModel::accessibleText(const Trade &t) const {
  return t.ticker + QStringLiteral(" ") + t.strategyName.value_or(QString());
}

// --- delegate ----------------------------------------------------------------

TradeCellDelegate::TradeCellDelegate(TradeCellType type, QObject *parent) : QStyledItemDelegate(parent), type_(type) {}

int TradeCellDelegate::cellHeight(const Trade &trade) const {
  switch (type_) {
    // Three legs or more take the tall cell, 120 instead of 100, to give the strikes more room.
    // Heights therefore differ within one list.
    case TradeCellType::mobileCell: return int(trade.legs.size() > 2 ? st_.mobileTallHeight : st_.mobileHeight);
    case TradeCellType::desktopRow: return int(st_.rowHeight);
    case TradeCellType::desktopCard: return int(st_.cardHeight);
  }
  return int(st_.mobileHeight);
}

QSize TradeCellDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
  const auto *model = qobject_cast<const TradesListModel *>(index.model());
  const Trade *found = model ? model->recordAt(index.row()) : nullptr;
  // An index without a trade, or one from another kind of model, gets an invalid size here and is
  // left unpainted by paint.
  if (!found) return {};
  const Trade &trade = *found;
  const int gap = int(st_.cellSpacing);
  // The gap is part of the item: 310 by 170 becomes 318 by 178. The paint method draws the card at
  // the top left of that area, which leaves the gap to the right and below.
  if (type_ == TradeCellType::desktopCard) return {int(st_.cardWidth + st_.gridGap), int(st_.cardHeight + st_.gridGap)};
  // A row is as wide as the list's viewport, whatever width the view last
  // laid it out with (the vertical scroll bar appearing narrows the viewport).
  int width = option.rect.width();
  if (const auto *view = qobject_cast<const QAbstractItemView *>(option.widget)) width = view->viewport()->width();
  // Only mobile cells have a gap below them, and paint takes the same amount off again before
  // drawing. Both have to use cellSpacing, or the cells would be stretched or cut short.
  return {width, cellHeight(trade) + (type_ == TradeCellType::mobileCell ? gap : 0)};
}

void TradeCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const {
  const auto *model = qobject_cast<const TradesListModel *>(index.model());
  const Trade *found = model ? model->recordAt(index.row()) : nullptr;
  if (!found) return;
  const Trade &trade = *found;
  // The paint methods leave pens, fonts and, for a row, a clip behind. This save and the restore
  // at the end keep them from reaching the next item.
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  QRectF r(option.rect);
  switch (type_) {
    case TradeCellType::mobileCell: paintMobile(*painter, r.adjusted(0, 0, 0, -st_.cellSpacing), trade, option.widget); break;
    case TradeCellType::desktopRow: paintRow(*painter, r, trade, option.widget); break;
    case TradeCellType::desktopCard:
      paintCard(*painter, QRectF(r.topLeft(), QSizeF(st_.cardWidth, st_.cardHeight)), trade, option.widget);
      break;
  }
  // The hover tint goes on after the content, so it lies over pictures and texts as well as the
  // background; at 4 percent opacity they remain readable.
  if (option.state & QStyle::State_MouseOver) {
    painter->setPen(Qt::NoPen);
    painter->setBrush(themeOf(option.widget).scheme.onPrimary.withAlpha(0.04).toQColor());
    painter->drawRoundedRect(r, st_.cellRadius, st_.cellRadius);
  }
  painter->restore();
}

void TradeCellDelegate::paintMobile(QPainter &p, const QRectF &r, const Trade &trade, const QWidget *context) const {
  const AppTheme &theme = themeOf(context);
  const trade_cells::CellTexts cell = trade_cells::cellTextsOf(trade, DateTime::now());
  p.setPen(Qt::NoPen);
  p.setBrush(theme.scheme.surface.toQColor());
  p.drawRoundedRect(r, st_.cellRadius, st_.cellRadius);
  const double pad = style::metrics::space10;
  const QRectF picture(r.left() + pad, r.center().y() - st_.mobilePicture / 2, st_.mobilePicture, st_.mobilePicture);
  drawPicture(p, picture.adjusted(4, 4, -4, -4), cell, theme);
  // Keeps 16 free for the chevron inside the right padding. With a padding of 10, a cell 360 wide
  // has its picture from 10 to 90, texts from 100, the premium column from 244 to 334 and the
  // chevron from 334 to 350.
  const double right = r.right() - pad - 16;
  const double premiumWidth = 90;
  const double left = picture.right() + st_.mobileGap;
  // The texts get what the picture and premium column leave, 144 in that example. The lower bound
  // keeps the width from going negative in a very narrow cell.
  const double middleWidth = std::max(0.0, right - premiumWidth - left);
  double y = r.top() + pad;
  const QFont name = cellFont(theme, st_.nameSize, st_.nameWeight);
  const double nameHeight = QFontMetricsF(name).height();
  // The tag sits right behind the name, so this is the width of the text itself, capped at the
  // column's width for a name that gets elided.
  const double nameWidth = std::min(middleWidth, QFontMetricsF(name).horizontalAdvance(cell.strategyName));
  drawText(p, QRectF(left, y, middleWidth, nameHeight), cell.strategyName, name, textColor(theme));
  if (cell.isBad) {
    const QFont mark = toQFont(theme.text(style::TextRole::bodySmall), theme);
    const QSizeF tag = FlaggedTradeTag::size(mark);
    FlaggedTradeTag::paint(p, QPointF(left + nameWidth + st_.badTagGap, y + (nameHeight - tag.height()) / 2), mark, textColor(theme));
  }
  // Each line starts where the font height of the one above ends, so a larger font pushes the
  // strikes down and leaves them less height.
  y += nameHeight;
  const QFont under = cellFont(theme, st_.underlyingSize, st_.lightWeight);
  drawText(p, QRectF(left, y, middleWidth, QFontMetricsF(under).height()), cell.underlying, under, textColor(theme, 0.8));
  y += QFontMetricsF(under).height();
  const trade_strikes::Options strikes = trade_strikes::Options::tags(14);
  if (cell.hasLegs) {
    // The strikes take all the height left down to the cell's lower edge, which is where the tall
    // cell's extra 20 goes.
    TradeStrikesWidget::paint(p, QRectF(left, y, middleWidth, r.bottom() - y), strikes_, theme, trade, strikes);
  } else {
    drawText(p, QRectF(left, y, middleWidth, 20), QStringLiteral("No strikes"), cellFont(theme, 12, 400), textColor(theme));
  }
  // Premium column above the points.
  const QColor side = (cell.isShort ? st_.credit : st_.debit).toQColor();
  const QRectF column(right - premiumWidth, r.top() + pad, premiumWidth, r.height() - 2 * pad);
  const QFont premium = cellFigureFont(theme, st_.premiumSize, style::weight::bold);
  const double ph = QFontMetricsF(premium).height();
  drawText(p, QRectF(column.left(), column.top(), column.width(), ph), cell.premium, premium, side, Qt::AlignRight | Qt::AlignVCenter);
  const QFont word = cellFont(theme, st_.premiumWordSize, st_.lightWeight);
  const double wh = QFontMetricsF(word).height();
  drawText(p, QRectF(column.left(), column.top() + ph, column.width(), wh), cell.premiumWord, word, side, Qt::AlignRight | Qt::AlignVCenter);
  // Both points lines reuse the height of the credit or debit word: their font, at 12, is smaller
  // than the word's 13, so it fits and the lines stay evenly spaced.
  const QFont points = cellFigureFont(theme, st_.pointsSize, 400);
  drawText(p, QRectF(column.left(), column.top() + ph + wh, column.width(), wh), cell.pointsValue, points, textColor(theme),
           Qt::AlignRight | Qt::AlignVCenter);
  drawText(p, QRectF(column.left(), column.top() + ph + 2 * wh, column.width(), wh), QStringLiteral("points"),
           cellFont(theme, st_.pointsSize, st_.lightWeight), textColor(theme, 0.7), Qt::AlignRight | Qt::AlignVCenter);
  drawChevron(p, QRectF(right, r.top(), 16, r.height()), theme, 13);
}

void TradeCellDelegate::paintRow(QPainter &p, const QRectF &r, const Trade &trade, const QWidget *context) const {
  const AppTheme &theme = themeOf(context);
  const trade_cells::CellTexts cell = trade_cells::cellTextsOf(trade, DateTime::now());
  // Drawn before the clip is set, because a line one unit wide lies half outside the row's lower
  // edge and the clip would cut that half off.
  p.setPen(QPen(theme.scheme.onPrimary.withAlpha(0.08).toQColor(), 1));
  p.drawLine(r.bottomLeft(), r.bottomRight());
  // Keeps the content inside the row. There is no save here: the restore in paint removes this
  // clip.
  p.setClipRect(r);
  double x = r.left() + st_.rowLead;
  drawPicture(p, QRectF(x, r.center().y() - st_.rowPicture / 2, st_.rowPicture, st_.rowPicture), cell, theme);
  x += st_.rowPicture + st_.rowPicturePad;
  // Each call hands out the next column and moves x past it and its gap, so the order of the calls
  // is the order on screen. The first column starts 75 from the row's left edge, the second at 75
  // + 70 + 8 = 153.
  auto column = [&](double width) {
    const QRectF c(x, r.top(), width, r.height());
    x += width + st_.columnGap;
    return c;
  };
  const QColor side = (cell.isShort ? st_.credit : st_.debit).toQColor();
  drawText(p, column(st_.pointsWidth), cell.pointsValue, cellFigureFont(theme, st_.pointsSize, 400), textColor(theme));
  drawText(p, column(st_.premiumWidth), cell.premium, cellFigureFont(theme, st_.smallColumnSize, style::weight::bold), side);
  drawText(p, column(st_.strategyWidth), cell.strategyName, cellFont(theme, st_.smallColumnSize, st_.nameWeight), textColor(theme));
  drawText(p, column(st_.underlyingWidth), cell.underlying, cellFont(theme, st_.smallUnderlyingSize, st_.lightWeight), textColor(theme, 0.8));
  // Taken before the test for legs so that x moves on in either case and the expiration stays in
  // its column for a trade without strikes.
  const QRectF strikes = column(st_.strikesWidth);
  if (cell.hasLegs) {
    const trade_strikes::Options options = trade_strikes::Options::row(14);
    // The block is measured first so that it can be centred: at a height of 20 in a row of 55 it
    // starts 27.5 - 10 = 17.5 below the top.
    const QSizeF size = TradeStrikesWidget::measure(strikes_, theme, trade, options);
    TradeStrikesWidget::paint(p, QRectF(strikes.left(), strikes.center().y() - size.height() / 2, strikes.width(), size.height()),
                              strikes_, theme, trade, options);
  } else {
    drawText(p, strikes, QStringLiteral("No strikes"), cellFont(theme, 12, 400), textColor(theme));
  }
  drawText(p, column(st_.expirationWidth), cell.expiration, cellFigureFont(theme, st_.expirationSize, 400), textColor(theme));
  // Placed from the right edge instead of the running x, so it stays at the edge when the row is
  // wider than its columns.
  drawChevron(p, QRectF(r.right() - st_.chevronWidth, r.top(), st_.chevronWidth, r.height()), theme, 12);
}

void TradeCellDelegate::paintCard(QPainter &p, const QRectF &r, const Trade &trade, const QWidget *context) const {
  const AppTheme &theme = themeOf(context);
  const trade_cells::CellTexts cell = trade_cells::cellTextsOf(trade, DateTime::now());
  const bool dark = theme.isDark();
  QPainterPath shape;
  shape.addRoundedRect(r, st_.cellRadius, st_.cellRadius);
  p.fillPath(shape, theme.scheme.surface.toQColor());
  // The outline is for dark themes only, and it is drawn before the clip below, which would
  // otherwise cut away the outer half of the stroke.
  if (dark) {
    p.setPen(QPen(theme.scheme.onPrimary.withAlpha(0.15).toQColor(), 1));
    p.drawPath(shape);
  }
  // Limits the clip to the card's content; the matching restore lifts it before paint adds the
  // hover tint.
  p.save();
  p.setClipPath(shape);
  const double pad = st_.cardPadding;
  const QRectF inner = r.adjusted(pad, pad, -pad, -pad);
  drawPicture(p, QRectF(inner.left(), inner.top(), st_.cardPicture, st_.cardPicture), cell, theme);
  // With a padding of 12 the inner width is 286 and this area 228. The right-aligned name then
  // gets 208, or 180 when the band needs its corner.
  const QRectF texts(inner.left() + st_.cardPicture + 8, inner.top(), inner.width() - st_.cardPicture - 8, st_.cardPicture);
  const QFont name = cellFont(theme, st_.nameSize, st_.nameWeight);
  const double nh = QFontMetricsF(name).height();
  // The corner band of a failed trade crosses the name's line: the name ends before it.
  const double nameRoom = texts.width() - (cell.isBad ? st_.cardBandRoom : 20);
  drawText(p, QRectF(texts.left(), texts.top(), nameRoom, nh), cell.strategyName, name, textColor(theme), Qt::AlignRight | Qt::AlignVCenter);
  drawText(p, QRectF(texts.left(), texts.top() + nh, texts.width() - 20, nh), cell.underlying,
           cellFont(theme, st_.underlyingSize, st_.lightWeight), textColor(theme, 0.8), Qt::AlignRight | Qt::AlignVCenter);
  // The rest of the card below the picture, 88 high with a padding of 12. It is split into three
  // equal columns: points, strikes and premium.
  const QRectF bottom(inner.left(), inner.top() + st_.cardPicture + 8, inner.width(), inner.bottom() - inner.top() - st_.cardPicture - 8);
  const double third = bottom.width() / 3;
  const QFont points = cellFigureFont(theme, st_.pointsSize, 400);
  const double lh = QFontMetricsF(points).height();
  // The figure ends at the middle line and its word starts there, so the pair stays centred
  // whatever the font height. The premium and its word are placed the same way.
  drawText(p, QRectF(bottom.left(), bottom.center().y() - lh, third, lh), cell.pointsValue, points, textColor(theme));
  drawText(p, QRectF(bottom.left(), bottom.center().y(), third, lh), QStringLiteral("points"), cellFont(theme, st_.pointsSize, st_.lightWeight),
           textColor(theme, 0.7));
  const QRectF strikes(bottom.left() + third, bottom.top(), third, bottom.height());
  if (cell.hasLegs) {
    TradeStrikesWidget::paint(p, strikes, strikes_, theme, trade, trade_strikes::Options::tags(14));
  } else {
    drawText(p, strikes, QStringLiteral("No strikes"), cellFont(theme, 12, 400), textColor(theme));
  }
  const QColor side = (cell.isShort ? st_.credit : st_.debit).toQColor();
  const QFont premium = cellFigureFont(theme, st_.premiumSize, style::weight::bold);
  const double ph = QFontMetricsF(premium).height();
  drawText(p, QRectF(bottom.right() - third, bottom.center().y() - ph, third, ph), cell.premium, premium, side, Qt::AlignRight | Qt::AlignVCenter);
  drawText(p, QRectF(bottom.right() - third, bottom.center().y(), third, lh), cell.premiumWord,
           cellFont(theme, st_.premiumWordSize, st_.lightWeight), side, Qt::AlignRight | Qt::AlignVCenter);
  // Painted last and while the clip still holds, so the band lies over the texts and ends at the
  // rounded corner.
  if (cell.isBad) paintBadTradeBand(p, r, cellFont(theme, 12, 400), textColor(theme));
  p.restore();
}

// --- header ------------------------------------------------------------------

TradesListHeader::TradesListHeader(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("trades-list-header"));
  // The layout may stretch the header sideways, but its height stays at the one sizeHint gives.
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QStringList TradesListHeader::labels() {
  // These six labels have to match the widths array in paintEvent in number and order: the loop
  // there runs over the labels, and a seventh would read past the end of the array.
  return {QStringLiteral("Trade Points"), QStringLiteral("Premium"), QStringLiteral("Strategy"), QStringLiteral("Underlying, $"),
          QStringLiteral("Strikes"), QStringLiteral("Expiration")};
}

QSize TradesListHeader::sizeHint() const { return {400, int(st_.headerHeight)}; }

void TradesListHeader::paintEvent(QPaintEvent *) {
  QPainter p(this);
  const AppTheme &theme = themeOf(this);
  p.fillRect(rect(), theme.scheme.surface.toQColor());
  const double widths[] = {st_.pointsWidth, st_.premiumWidth, st_.strategyWidth, st_.underlyingWidth, st_.strikesWidth, st_.expirationWidth};
  double x = st_.rowLead + st_.rowPicture + st_.rowPicturePad + 8;  // 83
  const QFont font = cellFont(theme, st_.headerTextSize, st_.headerWeight);
  const QStringList names = labels();
  for (int i = 0; i < names.size(); ++i) {
    // The gap goes between columns, not before the first, and x builds up from label to label, so
    // changing one width moves all the columns after it.
    if (i > 0) x += st_.columnGap;
    drawText(p, QRectF(x, 0, widths[i], height()), names[i], font, textColor(theme, st_.headerAlpha));
    x += widths[i];
  }
  drawChevron(p, QRectF(width() - st_.chevronWidth, 0, st_.chevronWidth, height()), theme, 10);
}

// --- list --------------------------------------------------------------------

TradesListWidget::TradesListWidget(QList<Trade> trades, TradeCellType cellType, TradesListCubit *cubit,
                                   std::function<void(const Trade &)> onTap, QWidget *parent)
    : QWidget(parent), trades_(std::move(trades)), cellType_(cellType), shownType_(cellType), cubit_(cubit), onTap_(std::move(onTap)) {
  setObjectName(QStringLiteral("trades-list"));
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  empty_ = new QLabel(QString::fromLatin1(kEmptyText), this);
  empty_->setObjectName(QStringLiteral("trades-list-empty"));
  empty_->setAlignment(Qt::AlignCenter);
  const int pad = int(style::kTradeCells.emptyPadding);
  empty_->setContentsMargins(0, pad, 0, pad);
  applyTextStyle(empty_, themeOf(this).text(style::TextRole::bodyMedium), themeOf(this));
  column->addWidget(empty_);
  header_ = new TradesListHeader(this);
  column->addWidget(header_);
  model_ = new TradesListModel(this);
  view_ = new QListView(this);
  view_->setObjectName(QStringLiteral("trades-list-view"));
  view_->setModel(model_);
  view_->setFrameShape(QFrame::NoFrame);
  view_->setMouseTracking(true);
  // Mobile cells come in two heights. With uniform sizes the view would take one item's height for
  // all of them.
  view_->setUniformItemSizes(false);
  view_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  view_->viewport()->setAutoFillBackground(false);
  view_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
  view_->setSelectionMode(QAbstractItemView::NoSelection);
  view_->setCursor(Qt::PointingHandCursor);
  column->addWidget(view_, 1);
  connect(view_, &QListView::clicked, this, [this](const QModelIndex &index) { activate(index.row()); });
  connect(view_, &QListView::activated, this, [this](const QModelIndex &index) { activate(index.row()); });
  // Each new state of the cubit leads to a render. Without a cubit the list shows just the trades
  // it was given.
  if (cubit_) connect(cubit_, &CubitBase::stateChanged, this, &TradesListWidget::render);
  // Has to come last: it applies the layout and renders, which uses the label, header, model and
  // view created above.
  setCellType(cellType_);
}

void TradesListWidget::setTrades(QList<Trade> trades) {
  trades_ = std::move(trades);
  render();
}

int TradesListWidget::desktopRowWidth() {
  const auto &st = style::kTradeCells;
  const double columns = st.pointsWidth + st.premiumWidth + st.strategyWidth + st.underlyingWidth + st.strikesWidth + st.expirationWidth;
  // Adds up to 75 + 780 + 48 + 24 = 927. There are six gaps for six columns because paintRow puts
  // one after each column, the last included.
  return int(std::ceil(st.rowLead + st.rowPicture + st.rowPicturePad + columns + 6 * st.columnGap + st.chevronWidth));
}

void TradesListWidget::setCellType(TradeCellType type) {
  cellType_ = type;
  // Makes applyLayout set up the view again even when the type shown does not change.
  layoutApplied_ = false;
  applyLayout();
}

void TradesListWidget::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  applyLayout();
}

void TradesListWidget::applyLayout() {
  // Before the first layout the width is not known yet: rows until then.
  const bool narrow = testAttribute(Qt::WA_Resized) && width() < desktopRowWidth();
  // Only rows give way: at a width of 926 they become mobile cells, at 927 they are rows again.
  // The requested type stays in cellType_, so widening the window brings the rows back.
  const TradeCellType type = cellType_ == TradeCellType::desktopRow && narrow ? TradeCellType::mobileCell : cellType_;
  // Every resize comes through here, and most of them do not change the type. Returning early
  // avoids a new delegate and a fresh setup each time.
  if (layoutApplied_ && type == shownType_) return;
  layoutApplied_ = true;
  shownType_ = type;
  QAbstractItemDelegate *old = view_->itemDelegate();
  view_->setItemDelegate(new TradeCellDelegate(type, view_));
  // The view does not own its delegate, so the replaced one has to be deleted here, but only if it
  // is the view's child. The new one is already installed, and the deletion waits for the event
  // loop in case the old one is still in use further up the call stack.
  if (old && old->parent() == view_) old->deleteLater();
  const bool grid = type == TradeCellType::desktopCard;
  // Mode, flow and wrapping are set for both cases because the view is reused: going from cards
  // back to rows has to undo the grid.
  view_->setViewMode(grid ? QListView::IconMode : QListView::ListMode);
  view_->setFlow(grid ? QListView::LeftToRight : QListView::TopToBottom);
  view_->setWrapping(grid);
  // Rows and cells take the viewport's width: there is nothing to scroll to sideways.
  view_->setHorizontalScrollBarPolicy(grid ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  // Lays the items out again on each resize, so cards wrap anew and rows follow the width.
  view_->setResizeMode(QListView::Adjust);
  // Keeps items in place; icon mode would otherwise let the user drag the cards around.
  view_->setMovement(QListView::Static);
  view_->setSpacing(grid ? int(style::kTradeCells.gridGap / 2) : 0);
  // The header's visibility depends on the type just chosen, so it has to be worked out again.
  render();
}

// Asks for the label's own hidden flag, because isVisible would also be false while a parent
// window is not shown yet.
bool TradesListWidget::showsEmptyMessage() const { return !empty_->isHidden(); }

void TradesListWidget::activate(int row) {
  const Trade *tapped = model_->recordAt(row);
  if (!tapped || !onTap_) return;
  // The handler gets a copy, since it may change the list and with it the model's record that the
  // pointer leads to.
  const Trade trade = *tapped;
  onTap_(trade);
}

void TradesListWidget::render() {
  const bool none = trades_.isEmpty();
  const auto *loaded = cubit_ ? std::get_if<TradesListLoadedV2>(&cubit_->state()) : nullptr;
  // An empty list of its own wins over the cubit. Otherwise a loaded state supplies the trades,
  // and while the cubit is loading or has failed the list falls back to its own. The empty message
  // follows the own list too, so a filter that leaves nothing shows an empty view instead.
  const QList<Trade> &shown = none ? trades_ : (loaded ? loaded->trades : trades_);
  // An unchanged list leaves the model alone, so a render after a mere layout change does not load
  // the trades again.
  if (shown != model_->trades()) model_->setTrades(shown);
  empty_->setVisible(none);
  // Goes by the type shown, not the one requested: rows that fell back to mobile cells have no
  // columns to label.
  header_->setVisible(!none && shownType_ != TradeCellType::mobileCell);
  view_->setVisible(!none);
}

}  // namespace tarvolo
