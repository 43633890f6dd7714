/*
 * Draws trade log entries as list rows, either as cards or as wide table rows, and reports taps on
 * them. TradeEntryTexts::of first turns an entry into display strings, which both layouts paint
 * and the trade details page also uses. TradesLog joins the model, the painting cell and the tap
 * callback: setLogs fills the model, rowHeight measures each record and paintRow draws it.
 * rowHeight and paintCard share the same height constants and must agree on which optional parts
 * an entry has, or content would spill out of its row.
 */
#include "features/trading/trade_log/widgets/trade_entry_cell.h"

#include "features/trading/models/trade_log_amounts.h"
#include "style/typography.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "utils/formatting/date_format.h"
#include "utils/formatting/number_format.h"
#include "widgets/icons/font_awesome_icon.h"
#include "widgets/sections/section_text.h"

#include <QFontMetricsF>
#include <QPainter>

namespace tarvolo {

namespace {

constexpr FontAwesomeGlyph kEntryChevron{FontAwesomeGlyph::Style::solid, 0xf054};
constexpr FontAwesomeGlyph kEntryNote{FontAwesomeGlyph::Style::regular, 0xf249};

// Height of a card with neither commission nor notes. The fixed parts in paintCard end 116 below
// the card's top (14 padding, 56 to the figures, 46 for them), which leaves 16 at the bottom.
constexpr double kEntryCardHeight = 132;
constexpr double kEntryCommissionRow = 24;
constexpr double kEntryNotesRow = 44;
constexpr double kEntryCardGap = 10;
constexpr double kEntryRadius = 12;
constexpr double kEntryPad = 14;
constexpr double kEntryWideRowHeight = 48;

QString entryMoney(double value) { return formatMoney(value, {.grouping = true}); }

QColor entryTone(Tone t) { return toneColor(t).value_or(style::Argb{}).toQColor(); }

// A negative weight keeps the role's own weight. Tabular figures give digits equal width, so
// numbers line up between rows.
QFont entryFont(const QWidget *context, style::TextRole role, int weight = -1, bool tabular = false) {
  const AppTheme &theme = themeOf(context);
  style::TextStyle st = theme.text(role);
  if (weight >= 0) st = st.withWeight(weight);
  if (tabular) st = tabularFigures(st);
  return toQFont(st, theme);
}

void entryText(QPainter &p, const QRectF &r, const QString &s, const QFont &font, const QColor &color,
          int flags = Qt::AlignLeft | Qt::AlignVCenter) {
  p.setFont(font);
  p.setPen(color);
  // Text wider than the rectangle is cut with an ellipsis instead of running into its neighbour.
  p.drawText(r, flags | Qt::TextSingleLine, QFontMetricsF(font).elidedText(s, Qt::ElideRight, r.width()));
}

// A small label on a tint of its own colour.
QRectF entryBadge(QPainter &p, QPointF at, const QString &s, const QColor &color, const QFont &font, bool right = false) {
  const QFontMetricsF m(font);
  const QSizeF size(m.horizontalAdvance(s) + 14, m.height() + 4);
  const QRectF r(right ? QPointF(at.x() - size.width(), at.y()) : at, size);
  QColor tint = color;
  tint.setAlphaF(0.16);
  p.setPen(Qt::NoPen);
  p.setBrush(tint);
  p.drawRoundedRect(r, 6, 6);
  entryText(p, r, s, font, color, Qt::AlignCenter);
  return r;
}

}  // namespace

// Matching ignores case, so "SELL_TO_OPEN" becomes "Sell to Open". An unknown action comes back
// exactly as it was given, not lower-cased.
QString TradeEntryTexts::actionLabelOf(const QString &action) {
  const QString a = action.toLower();
  if (a == QLatin1String("buy")) return QStringLiteral("Buy");
  if (a == QLatin1String("sell")) return QStringLiteral("Sell");
  if (a == QLatin1String("buy_to_open")) return QStringLiteral("Buy to Open");
  if (a == QLatin1String("buy_to_close")) return QStringLiteral("Buy to Close");
  if (a == QLatin1String("sell_to_open")) return QStringLiteral("Sell to Open");
  if (a == QLatin1String("sell_to_close")) return QStringLiteral("Sell to Close");
  return action;
}

TradeEntryTexts TradeEntryTexts::of(const TradeLog &entry, const DateTime &now) {
  TradeEntryTexts t;
  t.actionLabel = actionLabelOf(entry.action);
  t.isBuy = entry.action.toLower() == QLatin1String("buy");
  const QDateTime executed = entry.executedAt.toLocal().toQDateTime();
  t.date = formatDate(executed, DateStyle::iso);
  // Both dates are compared in local time. An entry executed at 23:30 UTC on the 1st falls on the
  // 2nd for a user at UTC+2, and is marked as today on the 2nd.
  t.isToday = executed.isValid() && executed.date() == now.toLocal().toQDateTime().date();
  t.quantity = QString::number(entry.quantity);
  t.priceText = entryMoney(entry.price);
  t.totalText = entryMoney(entry.totalValue);
  // Left unset when the entry has no commission, which is how the painters tell "none" from a
  // commission of zero.
  if (entry.commission) t.commissionText = entryMoney(*entry.commission);
  t.netText = entryMoney(trade_log_amounts::netValue(entry.action, entry.totalValue, entry.commission));
  t.notes = entry.notes.value_or(QString());
  return t;
}

QString TradeLogListModel::accessibleText(const TradeLog &entry) const {
  return entry.ticker + QLatin1Char(' ') + TradeEntryTexts::actionLabelOf(entry.action) + QLatin1Char(' ') +
         QString::number(entry.quantity);
}

// The clock decides what counts as today. Passing one in fixes that day; an empty function falls
// back to the current time.
TradeEntryCellV2::TradeEntryCellV2(TradeEntryCellType type, std::function<DateTime()> clock)
    : type_(type), clock_(clock ? std::move(clock) : std::function<DateTime()>([] { return DateTime::now(); })) {}

// Table rows have one fixed height, while cards grow with their optional parts. A card with both
// commission and notes takes 132 + 10 + 24 + 44 = 210, and one with neither takes 142.
int TradeEntryCellV2::rowHeight(const QModelIndex &index, int) const {
  if (type_ == TradeEntryCellType::desktopRow) return int(kEntryWideRowHeight);
  const auto *model = qobject_cast<const TradeLogListModel *>(index.model());
  const TradeLog *entry = model ? model->recordAt(index.row()) : nullptr;
  double h = kEntryCardHeight + kEntryCardGap;
  if (entry && entry->commission) h += kEntryCommissionRow;
  // Empty notes add no height, matching the isEmpty test in paintCard.
  if (entry && entry->notes && !entry->notes->isEmpty()) h += kEntryNotesRow;
  return int(h);
}

void TradeEntryCellV2::paintRow(QPainter &p, const RowPaint &row) const {
  const auto *model = qobject_cast<const TradeLogListModel *>(row.index.model());
  const TradeLog *entry = model ? model->recordAt(row.index.row()) : nullptr;
  // A foreign model or a row without a record paints nothing.
  if (!entry) return;
  // Saved and restored so that pens, brushes and fonts set for one row do not carry over to the
  // next.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  if (type_ == TradeEntryCellType::desktopRow)
    paintWideRow(p, row.rect, *entry, row);
  else
    paintCard(p, row.rect.adjusted(0, 0, 0, -kEntryCardGap), *entry, row);
  p.restore();
}

// Paints from top to bottom at fixed offsets, with y tracking where the next optional part begins.
// A new part needs its height added to rowHeight as well.
void TradeEntryCellV2::paintCard(QPainter &p, const QRectF &r, const TradeLog &entry, const RowPaint &row) const {
  const AppTheme &theme = themeOf(row.context);
  const TradeEntryTexts t = TradeEntryTexts::of(entry, clock_());
  const QColor ink = theme.scheme.onSurface.toQColor();
  const QColor grey = theme.scheme.onSurface.withAlpha(0.6).toQColor();
  const QColor side = entryTone(t.isBuy ? Tone::good : Tone::bad);
  p.setPen(row.focused ? QPen(theme.scheme.primary.toQColor(), 1.5) : QPen(Qt::NoPen));
  p.setBrush(theme.scheme.surface.toQColor());
  p.drawRoundedRect(r, kEntryRadius, kEntryRadius);
  // Hover is a thin layer over the finished background, painted before the text so the text keeps
  // its full colour.
  if (row.hovered) {
    p.setPen(Qt::NoPen);
    p.setBrush(theme.scheme.onSurface.withAlpha(0.04).toQColor());
    p.drawRoundedRect(r, kEntryRadius, kEntryRadius);
  }
  const QRectF in = r.adjusted(kEntryPad, kEntryPad, -kEntryPad, -kEntryPad);
  const QFont small = entryFont(row.context, style::TextRole::labelSmall, style::weight::bold);
  // Ticker and action on the left; date and "TODAY" on the right.
  entryText(p, QRectF(in.left(), in.top(), in.width() * 0.6, 24), entry.ticker,
       entryFont(row.context, style::TextRole::bodyLarge, style::weight::bold), ink);
  entryBadge(p, QPointF(in.left(), in.top() + 26), t.actionLabel, side, small);
  entryText(p, QRectF(in.left() + in.width() * 0.4, in.top(), in.width() * 0.6, 20), t.date,
       entryFont(row.context, style::TextRole::bodySmall, -1, true), grey, Qt::AlignRight | Qt::AlignVCenter);
  if (t.isToday) entryBadge(p, QPointF(in.right(), in.top() + 24), QStringLiteral("TODAY"), entryTone(Tone::info), small, true);
  // Quantity, price and total.
  const double top = in.top() + 56;
  // Three equal columns, each 6 narrower than its share to keep neighbours apart. An inner width
  // of 300 puts 94-wide cells at 0, 100 and 200.
  const double col = in.width() / 3;
  const QFont label = entryFont(row.context, style::TextRole::labelSmall);
  const QFont value = entryFont(row.context, style::TextRole::bodyMedium, style::weight::bold, true);
  const std::pair<QString, QString> columns[] = {{QStringLiteral("Quantity"), t.quantity},
                                                 {QStringLiteral("Price"), t.priceText},
                                                 {QStringLiteral("Total"), t.totalText}};
  for (int i = 0; i < 3; ++i) {
    const QRectF c(in.left() + i * col, top, col - 6, 40);
    entryText(p, QRectF(c.left(), c.top(), c.width(), 16), columns[i].first, label, grey);
    // The total takes the colour of the action badge; the other two figures stay in the normal
    // text colour.
    entryText(p, QRectF(c.left(), c.top() + 18, c.width(), 20), columns[i].second, value, i == 2 ? side : ink);
  }
  double y = top + 46;
  if (t.commissionText) {
    const QRectF line(in.left(), y, in.width(), kEntryCommissionRow - 4);
    const QFont body = entryFont(row.context, style::TextRole::bodySmall, -1, true);
    entryText(p, line, QStringLiteral("Commission: ") + *t.commissionText, body, entryTone(Tone::warning));
    entryText(p, line, QStringLiteral("Net: ") + t.netText, entryFont(row.context, style::TextRole::bodySmall, style::weight::bold, true), ink,
         Qt::AlignRight | Qt::AlignVCenter);
    // Advances only when a commission was drawn, so notes move up into its place when there is
    // none.
    y += kEntryCommissionRow;
  }
  if (!t.notes.isEmpty()) {
    const QRectF box(in.left(), y, in.width(), kEntryNotesRow - 8);
    p.setPen(Qt::NoPen);
    p.setBrush(theme.scheme.onSurface.withAlpha(0.06).toQColor());
    p.drawRoundedRect(box, 8, 8);
    p.setFont(fontAwesomeFont(kEntryNote.style, 12));
    p.setPen(grey);
    p.drawText(QRectF(box.left() + 6, box.top(), 20, box.height()), Qt::AlignCenter, kEntryNote.text());
    const QFont body = entryFont(row.context, style::TextRole::bodySmall);
    // The 30 on the left leaves room for the note icon drawn above.
    const QRectF area = box.adjusted(30, 2, -8, -2);
    // At most two lines, the second cut with an ellipsis.
    const QFontMetricsF m(body);
    QString shown = t.notes;
    // Line breaks become spaces, so they cannot force extra lines and the text can be measured as
    // a single run.
    shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Word wrapping seldom fills a line completely, so cut text is kept below the full two widths.
    // With an area 200 wide, text measuring 420 is cut to 380, while text of 390 is left whole.
    if (m.horizontalAdvance(shown) > area.width() * 2) shown = m.elidedText(shown, Qt::ElideRight, area.width() * 1.9);
    p.setFont(body);
    p.setPen(grey);
    p.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, shown);
  }
}

void TradeEntryCellV2::paintWideRow(QPainter &p, const QRectF &r, const TradeLog &entry, const RowPaint &row) const {
  const AppTheme &theme = themeOf(row.context);
  const TradeEntryTexts t = TradeEntryTexts::of(entry, clock_());
  const QColor ink = theme.scheme.onSurface.toQColor();
  const QColor grey = theme.scheme.onSurface.withAlpha(0.6).toQColor();
  const QColor side = entryTone(t.isBuy ? Tone::good : Tone::bad);
  if (row.hovered) p.fillRect(r, theme.scheme.onSurface.withAlpha(0.04).toQColor());
  p.setPen(QPen(theme.scheme.onSurface.withAlpha(0.12).toQColor(), 1));
  p.drawLine(r.bottomLeft(), r.bottomRight());
  const QFont body = entryFont(row.context, style::TextRole::bodySmall, -1, true);
  const QFont bold = entryFont(row.context, style::TextRole::bodySmall, style::weight::bold, true);
  const int right = Qt::AlignRight | Qt::AlignVCenter;
  double x = r.left() + 8;
  // Hands out columns from left to right: each call returns the next one, 8 narrower than asked,
  // and moves x on. The order of the calls is therefore the order of the columns, and adding or
  // widening one shifts everything after it.
  auto cell = [&](double width) {
    const QRectF c(x, r.top(), width - 8, r.height());
    x += width;
    return c;
  };
  entryText(p, cell(100), t.date, body, grey);
  entryText(p, cell(80), entry.ticker, bold, ink);
  const QRectF a = cell(100);
  entryBadge(p, QPointF(a.left(), a.center().y() - 10), t.actionLabel, side, entryFont(row.context, style::TextRole::labelSmall, style::weight::bold));
  entryText(p, cell(80), t.quantity, body, ink, right);
  entryText(p, cell(100), t.priceText, body, ink, right);
  entryText(p, cell(120), t.totalText, bold, side, right);
  entryText(p, cell(100), t.commissionText.value_or(QStringLiteral("-")), body, t.commissionText ? entryTone(Tone::warning) : grey, right);
  entryText(p, cell(120), t.netText, bold, ink, right);
  // Notes take what the fixed columns leave, less 32 for the chevron. Those columns end at 808
  // from the row's left, so a row 1000 wide gives notes 152, and at 848 or less the width stays at
  // 0 instead of going negative.
  const QRectF notes(x + 8, r.top(), std::max(0.0, r.right() - 32 - x - 8), r.height());
  // simplified() folds line breaks and repeated spaces into single spaces, since this cell has
  // just one line.
  entryText(p, notes, t.notes.isEmpty() ? QStringLiteral("-") : t.notes.simplified(), body, grey);
  p.setFont(fontAwesomeFont(kEntryChevron.style, 12));
  p.setPen(grey);
  p.drawText(QRectF(r.right() - 28, r.top(), 20, r.height()), Qt::AlignCenter, kEntryChevron.text());
}

TradesLog::TradesLog(TradeEntryCellType cellType, std::function<void(const TradeLog &)> onTap, QWidget *parent)
    : RecordListView(std::make_unique<TradeEntryCellV2>(cellType), parent), onTap_(std::move(onTap)) {
  setObjectName(QStringLiteral("trades-log"));
  setModel(&model_);
  connect(this, &RecordListView::rowActivated, this, [this](int row) {
    // The row is looked up at the moment of activation. A row without a record, or a list built
    // without a callback, ignores the tap.
    if (const TradeLog *entry = model_.recordAt(row); entry && onTap_) onTap_(*entry);
  });
}

// Replaces all the records in the model.
void TradesLog::setLogs(QList<TradeLog> logs) { model_.setRecords(std::move(logs)); }

}  // namespace tarvolo
