/*
 * Turns portfolio transactions into painted cards and reports the menu choice made on one.
 * PortfolioTransactionTexts::of builds the card's strings; paintRow draws them, while rowHeight
 * works out the same layout without painting, so the two must keep the same steps, gaps and
 * conditions. hitAreas repeats the menu button's rectangle for the mouse. A click there goes
 * through openMenu to choose, which emits a copy of the transaction. The row painter's two caches
 * serve height measuring alone.
 */
#include "features/portfolio/widgets/portfolio_transaction_row.h"

#include "features/portfolio/widgets/portfolio_row_paint.h"
#include "style/portfolio_style.h"
#include "themes/theme_context.h"
#include "utils/finance/currency_format.h"
#include "utils/formatting/date_format.h"
#include "utils/formatting/portfolio_format.h"
#include "widgets/badges/portfolio_badges.h"
#include "widgets/icons/font_awesome_icon.h"

#include <QCursor>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>

#include <cmath>

namespace tarvolo {

namespace {

// These sizes are shared by rowHeight, paintRow and hitAreas, so a change here moves drawing,
// measuring and clicking together. The literal gaps inside those methods (4, 6, 8 and 12) have to
// be changed in each place by hand.
constexpr double kTxPad = 16;
// Counted into the row's height and cut off the bottom of the painted card.
constexpr double kTxGap = 10;  // between cards
constexpr double kTxRadius = 14;
constexpr double kTxTitle = 22;
constexpr double kTxPill = 24;
constexpr double kTxLine = 20;
// Kept free at the right for the amount and the menu button; the left column gets what remains
// after a further 12 of spacing.
constexpr double kTxRightWidth = 150;
constexpr double kTxMenu = 28;

struct TxPill {
  QString text;
  style::Argb color;
};

// Measuring and painting both take their pills from here, so they agree on number and order. A
// transaction without a currency has three pills instead of four. The date comes in as text
// because the two callers get it differently: one from a cache, one from the card's texts.
std::vector<TxPill> txPills(const PortfolioTransactionItem &item, const QString &date) {
  std::vector<TxPill> pills{{item.assetType.toUpper(), portfolioAssetColor(item.assetType)}};
  if (item.currency) pills.push_back({normalizeCurrencyCode(item.currency), style::palette::kPortfolioSlate});
  pills.push_back({item.side.toUpper(), portfolioSideColor(item.side)});
  pills.push_back({date, style::palette::kPortfolioSlate});
  return pills;
}

// Rows of pills at `width`, 8 apart both ways; `pillWidth` measures one.
template <typename PillWidth>
int txPillRows(const std::vector<TxPill> &pills, double width, PillWidth pillWidth) {
  int rows = 1;
  double x = 0;
  for (const TxPill &pill : pills) {
    const double w = pillWidth(pill.text);
    // The test on x keeps a pill wider than the whole column on the current row when that row is
    // still empty, so no blank row is counted. With a width of 206 and pills of 60, 50, 40 and 90,
    // x reaches 174 after three; 174 + 90 is over 206, so the fourth starts row 2.
    if (x > 0 && x + w > width) {
      ++rows;
      x = 0;
    }
    x += w + 8;
  }
  return rows;
}

// The day is the one on the local calendar, so a moment near midnight UTC can show the
// neighbouring day.
QString txDateText(const PortfolioTransactionItem &item) {
  return item.executedAt ? formatDate(item.executedAt->toLocal().toQDateTime().date(), DateStyle::mediumPadded, QStringLiteral("--"))
                         : QStringLiteral("--");
}

QFont txPillFont(const QWidget *context) { return portfolioRowFont(context, style::kPortfolioSmallLabel.withWeight(600)); }

// Gives null when the index belongs to another kind of model or to none; the callers then use
// height 0 or paint nothing.
const PortfolioTransactionItem *txItem(const QModelIndex &index) {
  const auto *model = qobject_cast<const PortfolioTransactionListModel *>(index.model());
  return model ? model->recordAt(index.row()) : nullptr;
}

}  // namespace

PortfolioTransactionTexts PortfolioTransactionTexts::of(const PortfolioTransactionItem &item) {
  PortfolioTransactionTexts t;
  t.title = item.ticker + QLatin1Char(' ') + item.side;
  t.date = txDateText(item);
  t.unitsLine = formatPortfolioUnits(item.units) + QStringLiteral(" units at ") +
                formatPortfolioMoney(item.currency, item.pricePerUnit);
  // Fees of 0 or less leave the line out. rowHeight tests the same condition, and the one for
  // notes below, on the item itself; both places must change together or the text no longer fits
  // its row.
  if (item.fees && *item.fees > 0) t.feesLine = QStringLiteral("Fees ") + formatPortfolioMoney(item.currency, *item.fees);
  if (item.notes && !item.notes->trimmed().isEmpty()) t.notes = *item.notes;
  // The side reads "buy" in any case for the sign and colour alike.
  t.buy = item.isBuy();
  // Units times price, with fees left out: 2 units at 500 give 1000. Any side that isn't a buy
  // gets the minus.
  t.amount = (t.buy ? QStringLiteral("+") : QStringLiteral("-")) +
             formatPortfolioMoney(item.currency, item.units * item.pricePerUnit);
  return t;
}

QString PortfolioTransactionListModel::accessibleText(const PortfolioTransactionItem &item) const {
  const PortfolioTransactionTexts t = PortfolioTransactionTexts::of(item);
  return t.title + QStringLiteral(", ") + t.unitsLine + QStringLiteral(", ") + t.date;
}

// Adds up the steps paintRow takes down the card. One row of pills gives 16 + 22 + 4 + 32 + 20 +
// 16 + 10 = 120; a fees line adds 24 and notes add 46, so a card with both is 190 high.
int PortfolioTransactionRow::rowHeight(const QModelIndex &index, int width) const {
  const PortfolioTransactionItem *item = txItem(index);
  if (!item) return 0;
  // Only what sets the height: the pills' widths, fees above 0, notes. The
  // history's rows repeat their pills and days, so both are measured once.
  const double left = std::max(80.0, width - 2 * kTxPad - kTxRightWidth - 12);
  const auto pillWidth = [this](const QString &text) {
    auto it = pillWidths_.constFind(text);
    if (it == pillWidths_.constEnd()) it = pillWidths_.insert(text, portfolioPillWidth(text, txPillFont(nullptr)));
    return it.value();
  };
  // Each pill row counts 24 + 8. The -8 takes off the gap after the last row and the +8 puts back
  // the space before the units line, which is the same 8 paintRow adds after its pills.
  double h = kTxPad + kTxTitle + 4 + txPillRows(txPills(*item, heightDateText(*item)), left, pillWidth) * (kTxPill + 8) - 8 + 8 + kTxLine;
  if (item->fees && *item->fees > 0) h += 4 + kTxLine;
  // Notes reserve two full lines however short they are, so their text needn't be measured here.
  if (item->notes && !item->notes->trimmed().isEmpty()) h += 6 + 2 * kTxLine;
  h += kTxPad + kTxGap;
  return int(std::ceil(h));
}

QString PortfolioTransactionRow::heightDateText(const PortfolioTransactionItem &item) const {
  if (!item.executedAt) return QStringLiteral("--");
  // Every zone's offset is a whole number of quarter hours: one text per quarter.
  const qint64 quarter = item.executedAt->millisecondsSinceEpoch() / (15 * 60 * 1000);
  auto it = dates_.constFind(quarter);
  if (it == dates_.constEnd()) it = dates_.insert(quarter, txDateText(item));
  return it.value();
}

void PortfolioTransactionRow::paintRow(QPainter &p, const RowPaint &row) const {
  const PortfolioTransactionItem *item = txItem(row.index);
  if (!item) return;
  const PortfolioTransactionTexts t = PortfolioTransactionTexts::of(*item);
  const AppTheme &theme = themeOf(row.context);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // The row's rectangle includes the gap to the next card, so the card itself ends 10 above the
  // row's bottom.
  const QRectF card = row.rect.adjusted(0, 0, 0, -kTxGap);
  portfolioRowCard(p, card, kTxRadius, row.context, row.hovered, row.focused);
  const QRectF in = card.adjusted(kTxPad, kTxPad, -kTxPad, -kTxPad);
  const double leftWidth = std::max(80.0, in.width() - kTxRightWidth - 12);
  const QColor ink = theme.scheme.onSurface.toQColor();
  const QColor muted = theme.scheme.onSurface.withAlpha(0.62).toQColor();
  double y = in.top();
  portfolioRowText(p, QRectF(in.left(), y, leftWidth, kTxTitle), t.title, portfolioRowFont(row.context, style::kPortfolioLabel.withSize(16)), ink);
  y += kTxTitle + 4;
  const QFont pillFont = txPillFont(row.context);
  double x = in.left();
  for (const TxPill &pill : txPills(*item, t.date)) {
    const double w = portfolioPillWidth(pill.text, pillFont);
    // The same wrap rule as txPillRows, with x counted from the column's left edge. If the two
    // differed, the lines below would leave the height that was measured.
    if (x > in.left() && x + w > in.left() + leftWidth) {
      x = in.left();
      y += kTxPill + 8;
    }
    paintPortfolioPill(p, QPointF(x, y), pill.text, pill.color, pillFont);
    x += w + 8;
  }
  y += kTxPill + 8;
  const QFont body = portfolioRowFont(row.context, style::kPortfolioBody.withSize(13).withTabularFigures());
  portfolioRowText(p, QRectF(in.left(), y, leftWidth, kTxLine), t.unitsLine, body, muted);
  y += kTxLine;
  if (t.feesLine) {
    y += 4;
    portfolioRowText(p, QRectF(in.left(), y, leftWidth, kTxLine), *t.feesLine, body, muted);
    y += kTxLine;
  }
  if (t.notes) {
    y += 6;
    const QRectF area(in.left(), y, leftWidth, 2 * kTxLine);
    QString shown = *t.notes;
    // Line breaks become spaces, so notes made of many short lines still fit the two lines
    // reserved.
    shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QFont notesFont = portfolioRowFont(row.context, style::kPortfolioBody.withSize(13));
    const QFontMetricsF m(notesFont);
    // Word wrapping leaves some of the first line empty, so text wider than two lines is cut to
    // 1.9 widths rather than 2. In a column of 206, notes wider than 412 are shortened to about
    // 391.
    if (m.horizontalAdvance(shown) > area.width() * 2) shown = m.elidedText(shown, Qt::ElideRight, area.width() * 1.9);
    p.setFont(notesFont);
    p.setPen(theme.scheme.onSurface.withAlpha(0.9).toQColor());
    p.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, shown);
  }
  // The amount and the menu button.
  const QRectF right(in.right() - kTxRightWidth, in.top(), kTxRightWidth, kTxTitle + 4);
  const style::Argb tone = t.buy ? style::palette::kPortfolioGain : style::palette::kPortfolioLoss;
  // The amount stops 6 before the 28 wide button, which leaves it 116 of the 150.
  portfolioRowText(p, right.adjusted(0, 0, -kTxMenu - 6, 0), t.amount,
                   portfolioRowFont(row.context, style::kPortfolioLabel.withSize(15).withTabularFigures()), tone.toQColor(),
                   Qt::AlignRight | Qt::AlignVCenter);
  const QRectF menu(in.right() - kTxMenu, in.top(), kTxMenu, kTxMenu);
  if (row.hoveredArea == kMenuArea) {
    p.setPen(Qt::NoPen);
    p.setBrush(theme.scheme.onSurface.withAlpha(0.1).toQColor());
    p.drawEllipse(menu);
  }
  p.setFont(fontAwesomeFont(FontAwesomeGlyph::Style::solid, 14));
  p.setPen(ink);
  p.drawText(menu, Qt::AlignCenter, FontAwesomeGlyph{FontAwesomeGlyph::Style::solid, 0xf142}.text());
  p.restore();
}

// Must match the menu rectangle in paintRow. The gap below the card isn't taken off here, but that
// doesn't matter: the button hangs from the top right corner, which the gap doesn't move.
std::vector<HitArea> PortfolioTransactionRow::hitAreas(const QModelIndex &, const QRectF &rect) const {
  const QRectF in = rect.adjusted(kTxPad, kTxPad, -kTxPad, -kTxPad);
  return {{kMenuArea, QRectF(in.right() - kTxMenu, in.top(), kTxMenu, kTxMenu)}};
}

PortfolioTransactionList::PortfolioTransactionList(QWidget *parent)
    : PortfolioFittedList(std::make_unique<PortfolioTransactionRow>(), parent) {
  setObjectName(QStringLiteral("portfolio-transaction-list"));
  setModel(&model_);
  connect(this, &RecordListView::areaActivated, this, [this](int row, const QString &area) {
    if (area == PortfolioTransactionRow::kMenuArea) openMenu(row, QCursor::pos());
  });
}

void PortfolioTransactionList::setTransactions(const QList<PortfolioTransactionItem> &transactions) {
  model_.setRecords(transactions);
}

// Blocks until the menu closes; dismissing it returns no action and nothing is emitted. The
// entries are told apart by their data, not their labels, so a label can change without touching
// choose.
void PortfolioTransactionList::openMenu(int row, const QPoint &globalPos) {
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("portfolio-transaction-menu"));
  QAction *edit = menu.addAction(QStringLiteral("Edit"));
  edit->setData(QStringLiteral("edit"));
  QAction *remove = menu.addAction(QStringLiteral("Delete"));
  remove->setData(QStringLiteral("delete"));
  if (QAction *chosen = menu.exec(globalPos)) choose(row, chosen->data().toString());
}

void PortfolioTransactionList::choose(int row, const QString &entry) {
  const PortfolioTransactionItem *item = model_.recordAt(row);
  if (!item) return;
  // The copy keeps the transaction valid for every slot, even when one of them replaces the list's
  // records and the pointer into the model goes stale.
  const PortfolioTransactionItem copy = *item;
  if (entry == QLatin1String("edit")) Q_EMIT editRequested(copy);
  else if (entry == QLatin1String("delete")) Q_EMIT deleteRequested(copy);
}

}  // namespace tarvolo
