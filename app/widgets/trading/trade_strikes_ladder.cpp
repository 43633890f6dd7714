/*
 * Turns a trade's legs into lines, tags or a ladder per expiration date, then measures and draws
 * them. layoutOf picks the form, and listLines, tagLines or ladderGroups builds the content from
 * the trade alone. The static measure and paint each build a fresh Context from their arguments,
 * so they work without a widget. The widget's own size hint and paint event go through the same
 * two functions. Its stored lines and groups serve the accessors and shownTexts, and rebuild must
 * run after each change of the trade to keep them in step.
 */
#include "widgets/trading/trade_strikes_ladder.h"

#include "themes/theme_context.h"
#include "themes/theme_painter.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tarvolo {

namespace trade_strikes {

namespace {

QString fixed(double value, int decimals) { return QString::number(value, 'f', decimals); }

// A strike in a tag: whole strikes without decimals ("145"), others with the
// cents they have ("177.5", "42.25"), never rounded to a whole dollar.
QString tagStrike(double strike) {
  // Two decimals guarantee a point in the text, so stripping zeros stops there at the latest: 100
  // becomes "100.00", then "100." and finally "100", keeping its own zeros.
  QString text = fixed(strike, 2);
  while (text.endsWith(QLatin1Char('0'))) text.chop(1);
  if (text.endsWith(QLatin1Char('.'))) text.chop(1);
  // A tiny negative value such as -0.001 formats as "-0.00" and would otherwise end up as "-0".
  return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

QString twoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

// The text doubles as the grouping key in ladderGroups, so legs that expire on the same day at
// different times share a group.
QString dateText(const DateTime &when) {
  const DateTimeFields f = when.fields();
  return QStringLiteral("%1-%2-%3").arg(f.year, 4, 10, QLatin1Char('0')).arg(twoDigits(f.month), twoDigits(f.day));
}

Cell cellOf(const TradeLegV2 *leg) {
  Cell cell;
  // A missing leg and a leg with quantity 0 both give the default cell, which is drawn as "-".
  if (!leg || leg->quantity == 0) return cell;
  cell.empty = false;
  cell.action = leg->action;
  cell.quantity = (leg->action == LegAction::BUY ? QStringLiteral("+") : QStringLiteral("-")) + QString::number(leg->quantity);
  // Without a premium the optional stays unset, and paintLadder then centres the quantity in the
  // whole cell.
  if (leg->premium) cell.premium = QStringLiteral("$") + fixed(*leg->premium, 2);
  return cell;
}

}  // namespace

Layout layoutOf(const Trade &trade, const Options &options) {
  // The order of these tests is the precedence: no legs beats every option, and compact or
  // horizontal beats groupByExpiration.
  if (trade.legs.empty()) return Layout::empty;
  if (options.compact || options.horizontal) return Layout::tags;
  if (options.groupByExpiration) return Layout::ladder;
  return Layout::list;
}

std::vector<Line> listLines(const Trade &trade) {
  std::vector<Line> out;
  for (const TradeLegV2 &leg : trade.legs) {
    // Legs without a strike are skipped, so the result can be empty although the trade has legs.
    // Measuring and painting handle that case separately from Layout::empty.
    if (!leg.strike) continue;
    const QString action = leg.action == LegAction::BUY ? QStringLiteral("Buy") : QStringLiteral("Sell");
    out.push_back({action + QLatin1Char(' ') + QString::number(leg.quantity) + QStringLiteral(" x $") + fixed(*leg.strike, 2) +
                       (leg.isCall() ? QStringLiteral(" Call") : QStringLiteral(" Put")),
                   leg.isCall()});
  }
  return out;
}

std::vector<Line> tagLines(const Trade &trade) {
  std::vector<Line> out;
  for (const TradeLegV2 &leg : trade.legs) {
    if (!leg.strike) continue;
    out.push_back({(leg.action == LegAction::BUY ? QStringLiteral("+") : QStringLiteral("-")) + QString::number(leg.quantity) +
                       QStringLiteral("x $") + tagStrike(*leg.strike) + (leg.isCall() ? QStringLiteral("C") : QStringLiteral("P")),
                   leg.isCall()});
  }
  return out;
}

std::vector<Group> ladderGroups(const Trade &trade) {
  // Dates in the order of their first legs, each with its legs in leg order.
  std::vector<std::pair<QString, std::vector<const TradeLegV2 *>>> byDate;
  for (const TradeLegV2 &leg : trade.legs) {
    // A leg without an expiration belongs to no group and does not appear in the ladder.
    if (!leg.expiration) continue;
    const QString date = dateText(*leg.expiration);
    auto found = std::find_if(byDate.begin(), byDate.end(), [&](const auto &g) { return g.first == date; });
    if (found == byDate.end()) {
      byDate.push_back({date, {}});
      // The push_back may have moved the vector's storage, so the iterator has to be taken again.
      found = byDate.end() - 1;
    }
    found->second.push_back(&leg);
  }
  std::vector<Group> out;
  for (auto &[date, legs] : byDate) {
    // A leg without a strike sorts as 0 here but adds no row below. The stable sort keeps legs
    // with equal strikes in leg order, so the lookup by strike finds the earlier one.
    std::stable_sort(legs.begin(), legs.end(),
                     [](const TradeLegV2 *a, const TradeLegV2 *b) { return a->strike.value_or(0) < b->strike.value_or(0); });
    std::vector<const TradeLegV2 *> calls, puts;
    for (const TradeLegV2 *leg : legs) {
      // Legs that are neither call nor put go to neither side.
      if (leg->isCall()) calls.push_back(leg);
      else if (leg->isPut()) puts.push_back(leg);
    }
    std::vector<double> strikes;
    for (const auto *side : {&calls, &puts})
      for (const TradeLegV2 *leg : *side)
        if (leg->strike) strikes.push_back(*leg->strike);
    // unique removes only neighbouring duplicates, so the sort must come first. A 145 call, a 145
    // put and a 150 call leave the strikes 145 and 150, and the row for 150 has an empty put cell.
    std::sort(strikes.begin(), strikes.end());
    strikes.erase(std::unique(strikes.begin(), strikes.end()), strikes.end());
    Group group;
    group.heading = QStringLiteral("Expiration: ") + date;
    for (double strike : strikes) {
      // Comparing doubles exactly works because each strike was copied from one of these same
      // legs. A null result becomes an empty cell in cellOf.
      auto first = [strike](const std::vector<const TradeLegV2 *> &side) -> const TradeLegV2 * {
        auto it = std::find_if(side.begin(), side.end(), [strike](const TradeLegV2 *l) { return l->strike && *l->strike == strike; });
        return it == side.end() ? nullptr : *it;
      };
      group.rows.push_back({strike, QStringLiteral("$") + fixed(strike, 2), cellOf(first(calls)), cellOf(first(puts))});
    }
    out.push_back(std::move(group));
  }
  return out;
}

}  // namespace trade_strikes

namespace {

using namespace trade_strikes;

const QString &noStrikesText() {
  static const QString text = QStringLiteral("No strikes");
  return text;
}

double sizeFor(const style::TradeStrikes &st, const AppTheme &theme, Layout layout, const Options &options) {
  // A size set in the options wins over the style and the theme in every layout.
  if (options.fontSize) return *options.fontSize;
  switch (layout) {
    case Layout::list: return st.listFontSize;
    case Layout::tags: return st.tagFontSize;
    case Layout::ladder: return theme.text(st.headingRole).size;
    case Layout::empty: break;
  }
  return st.listFontSize;
}

// What one paint or measure pass works from.
struct Context {
  // Both are held by reference, so a Context must not outlive the style and theme it was built
  // from.
  const style::TradeStrikes &st;
  const AppTheme &theme;
  // Has to stay declared before size: members are initialised in declaration order, and size is
  // worked out from layout.
  Layout layout;
  double size;
  QFont font;
  QFont bold;
  QFont small;
  std::vector<Line> lines;
  std::vector<Group> groups;

  Context(const style::TradeStrikes &s, const AppTheme &t, const Trade &trade, const Options &options)
      : st(s), theme(t), layout(layoutOf(trade, options)), size(sizeFor(s, t, layout, options)) {
    style::TextStyle ts = t.text(style::TextRole::bodyMedium).withSize(size);
    font = toQFont(ts, t);
    bold = toQFont(ts.withWeight(s.boldWeight), t);
    small = toQFont(ts.withSize(size * s.premiumScale), t);
    // Only the chosen layout's content is built; the other containers stay empty.
    if (layout == Layout::list) lines = listLines(trade);
    if (layout == Layout::tags) lines = tagLines(trade);
    if (layout == Layout::ladder) groups = ladderGroups(trade);
  }

  double columnWidth() const {
    // Measured in the bold font because paintLadder draws the strikes in it. One width serves all
    // three columns, since the table is split into equal thirds.
    const QFontMetricsF fm(bold);
    double widest = std::max({fm.horizontalAdvance(QStringLiteral("CALLS")), fm.horizontalAdvance(QStringLiteral("STRIKE")),
                              fm.horizontalAdvance(QStringLiteral("PUTS"))});
    for (const Group &g : groups)
      for (const Row &r : g.rows) widest = std::max(widest, fm.horizontalAdvance(r.strikeText));
    return std::max(st.minColumnWidth, std::ceil(widest + 2 * style::metrics::space8));
  }
};

QColor sideColor(const style::TradeStrikes &st, bool call, LegAction action) {
  if (call) return (action == LegAction::BUY ? st.callBuy : st.callSell).toQColor();
  return (action == LegAction::BUY ? st.putBuy : st.putSell).toQColor();
}

QSizeF measureWith(const Context &c) {
  const QFontMetricsF fm(c.font);
  const double line = std::ceil(fm.height());
  switch (c.layout) {
    case Layout::empty: return {0, 0};
    case Layout::list:
    case Layout::tags: {
      if (c.lines.empty()) {
        // A list with no lines takes no room, while tags keep one line for the "No strikes" text.
        if (c.layout == Layout::list) return {0, 0};
        return {std::ceil(fm.horizontalAdvance(noStrikesText())), line};
      }
      double w = 0;
      for (const Line &l : c.lines) w = std::max(w, fm.horizontalAdvance(l.text));
      // The line height is rounded up before it is multiplied, as paint does when stepping down: a
      // height of 16.3 gives 17 per line and 51 for three lines.
      return {std::ceil(w), line * double(c.lines.size())};
    }
    case Layout::ladder: {
      const double heading = std::ceil(QFontMetricsF(c.bold).height());
      double h = 0;
      // These are the same terms by which paintLadder advances y, including the gap after the last
      // group. A change to one needs the same change in the other.
      for (const Group &g : c.groups)
        h += heading + c.st.headingGap + c.st.headerRowHeight + c.st.rowHeight * double(g.rows.size()) + 2 * c.st.ruleWidth +
             c.st.groupGap;
      double headingWidth = 0;
      for (const Group &g : c.groups) headingWidth = std::max(headingWidth, QFontMetricsF(c.bold).horizontalAdvance(g.heading));
      return {std::max(3 * c.columnWidth(), std::ceil(headingWidth)), h};
    }
  }
  return {0, 0};
}

double tagRowWidth(const Context &c) {
  const QFontMetricsF fm(c.font);
  double w = 0;
  for (const Line &l : c.lines) w += fm.horizontalAdvance(l.text);
  // n tags have n - 1 gaps: three tags of 40 with a gap of 6 take 132. The max keeps the unsigned
  // subtraction from wrapping around when there are no lines.
  return std::ceil(w + c.st.tagGap * double(std::max<std::size_t>(c.lines.size(), 1) - 1));
}

void paintLadder(QPainter &p, const QRectF &rect, const Context &c) {
  const style::TradeStrikes &st = c.st;
  const QColor rule = st.rule.toQColor();
  const QColor text = c.theme.text(style::TextRole::bodyMedium).color.value_or(style::palette::kGrey900).toQColor();
  const double headingHeight = std::ceil(QFontMetricsF(c.bold).height());
  // A rect narrower than three minimum columns does not squeeze the table; it is drawn at that
  // minimum and extends past the rect's right edge.
  const double width = std::max(rect.width(), 3 * st.minColumnWidth);
  const double column = width / 3;
  double y = rect.top();
  for (const Group &g : c.groups) {
    p.setFont(c.bold);
    p.setPen(text);
    p.drawText(QRectF(rect.left(), y, width, headingHeight), Qt::AlignLeft | Qt::AlignVCenter, g.heading);
    y += headingHeight + st.headingGap;
    const double tableHeight = st.headerRowHeight + st.rowHeight * double(g.rows.size()) + 2 * st.ruleWidth;
    // Inset by half the rule's width so that the outline, centred on the box's edge, stays inside
    // the table's area.
    const QRectF box(rect.left() + st.ruleWidth / 2, y + st.ruleWidth / 2, width - st.ruleWidth, tableHeight - st.ruleWidth);
    // Header row on a faint tint, upper corners rounded.
    QPainterPath header;
    const QRectF headerRect(box.left(), box.top(), box.width(), st.headerRowHeight);
    header.addRoundedRect(headerRect, st.headerRadius, st.headerRadius);
    // The plain rect over the lower half squares off the bottom corners. simplified() then merges
    // the two shapes, because under the path's default odd-even rule their overlap would stay
    // unfilled.
    header.addRect(headerRect.adjusted(0, headerRect.height() / 2, 0, 0));
    p.fillPath(header.simplified(), resolveColor(st.headerTint, c.theme).toQColor());
    const struct {
      QString label;
      QColor color;
    } heads[3] = {{QStringLiteral("CALLS"), st.call.toQColor()}, {QStringLiteral("STRIKE"), text}, {QStringLiteral("PUTS"), st.put.toQColor()}};
    for (int i = 0; i < 3; ++i) {
      p.setPen(heads[i].color);
      p.drawText(QRectF(box.left() + column * i, headerRect.top(), column, st.headerRowHeight), Qt::AlignCenter, heads[i].label);
    }
    p.setPen(QPen(rule, st.ruleWidth));
    for (int i = 1; i < 3; ++i) p.drawLine(QPointF(box.left() + column * i, headerRect.top()), QPointF(box.left() + column * i, headerRect.bottom()));
    double rowTop = headerRect.bottom();
    for (const Row &r : g.rows) {
      p.setPen(QPen(rule, st.ruleWidth));
      // Each row draws the rule above it, so the first one closes the header. The outline closes
      // the last row.
      p.drawLine(QPointF(box.left(), rowTop), QPointF(box.right(), rowTop));
      // The last cell takes what remains up to the box's right edge, which lies one rule width
      // short of three full columns.
      const QRectF cells[3] = {QRectF(box.left(), rowTop, column, st.rowHeight),
                               QRectF(box.left() + column, rowTop, column, st.rowHeight),
                               QRectF(box.left() + 2 * column, rowTop, width - 2 * column - st.ruleWidth, st.rowHeight)};
      // Sets its own font and pen in each branch, because the previous cell leaves the painter in
      // another state.
      auto paintCell = [&](const QRectF &area, const Cell &cell, bool call) {
        if (cell.empty) {
          p.setFont(c.font);
          p.setPen(text);
          p.drawText(area, Qt::AlignCenter, QStringLiteral("-"));
          return;
        }
        QColor color = sideColor(st, call, cell.action);
        QColor fill = color;
        fill.setAlphaF(float(st.cellFillAlpha));
        // The fill starts one rule width in from the top and left, leaving room for the rules
        // there.
        p.fillRect(area.adjusted(st.ruleWidth, st.ruleWidth, 0, 0), fill);
        p.setPen(color);
        if (cell.premium) {
          // In a row 40 high the quantity gets the upper 22 and the premium the lower 18. Bottom
          // and top alignment bring the two texts together at the dividing line.
          const QRectF top(area.left(), area.top(), area.width(), area.height() * 0.55);
          const QRectF bottom(area.left(), top.bottom(), area.width(), area.height() - top.height());
          p.setFont(c.bold);
          p.drawText(top, Qt::AlignHCenter | Qt::AlignBottom, cell.quantity);
          p.setFont(c.small);
          p.drawText(bottom, Qt::AlignHCenter | Qt::AlignTop, *cell.premium);
        } else {
          p.setFont(c.bold);
          p.drawText(area, Qt::AlignCenter, cell.quantity);
        }
      };
      paintCell(cells[0], r.call, true);
      p.setFont(c.bold);
      p.setPen(text);
      p.drawText(cells[1], Qt::AlignCenter, r.strikeText);
      paintCell(cells[2], r.put, false);
      // The cells have changed the pen, so the rule's pen is set again. The column rules come
      // after the fills and are not covered by them.
      p.setPen(QPen(rule, st.ruleWidth));
      for (int i = 1; i < 3; ++i) p.drawLine(QPointF(box.left() + column * i, rowTop), QPointF(box.left() + column * i, rowTop + st.rowHeight));
      rowTop += st.rowHeight;
    }
    // The outline is drawn last, over the fills and the ends of the rules, and without a brush so
    // that it does not paint over the table.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(rule, st.ruleWidth));
    p.drawRoundedRect(box, st.boxRadius, st.boxRadius);
    y += tableHeight + st.groupGap;
  }
}

}  // namespace

TradeStrikesWidget::TradeStrikesWidget(const Trade &trade, Options options, QWidget *parent)
    : TradeStrikesWidget(style::kTradeStrikes, trade, options, parent) {}

TradeStrikesWidget::TradeStrikesWidget(const style::TradeStrikes &st, const Trade &trade, Options options, QWidget *parent)
    : QWidget(parent), st_(st), trade_(trade), options_(options) {
  rebuild();
}

void TradeStrikesWidget::setTrade(const Trade &trade) {
  trade_ = trade;
  rebuild();
}

void TradeStrikesWidget::rebuild() {
  layout_ = layoutOf(trade_, options_);
  // Both are cleared first because only the current layout's content is filled again; otherwise a
  // trade that changes layout would leave old texts behind.
  lines_.clear();
  groups_.clear();
  if (layout_ == Layout::list) lines_ = listLines(trade_);
  if (layout_ == Layout::tags) lines_ = tagLines(trade_);
  if (layout_ == Layout::ladder) groups_ = ladderGroups(trade_);
  // A ladder takes extra width because its columns stretch with the rect. The height is fixed to
  // the size hint in every layout.
  setSizePolicy(layout_ == Layout::ladder ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Fixed);
  // A new trade can change both size and content, so the parent layout is told to ask again and a
  // repaint is scheduled.
  updateGeometry();
  update();
}

double TradeStrikesWidget::textSize() const { return sizeFor(st_, themeOf(this), layout_, options_); }

QStringList TradeStrikesWidget::shownTexts() const {
  QStringList out;
  if (layout_ == Layout::tags && lines_.empty()) out << noStrikesText();
  for (const Line &l : lines_) out << l.text;
  for (const Group &g : groups_) {
    out << g.heading << QStringLiteral("CALLS") << QStringLiteral("STRIKE") << QStringLiteral("PUTS");
    for (const Row &r : g.rows) {
      // The flag is true for the put, so the strike text goes out between the two cells, matching
      // the drawing order of call, strike, put.
      for (const auto &[cell, middle] : {std::pair{&r.call, false}, std::pair{&r.put, true}}) {
        if (middle) out << r.strikeText;
        if (cell->empty) {
          out << QStringLiteral("-");
        } else {
          out << cell->quantity;
          if (cell->premium) out << *cell->premium;
        }
      }
    }
  }
  return out;
}

QSizeF TradeStrikesWidget::measure(const style::TradeStrikes &st, const AppTheme &theme, const Trade &trade,
                                   const Options &options) {
  const Context c(st, theme, trade, options);
  // measureWith stacks lines, so a row of tags is measured apart. A row without lines still goes
  // there and gets the size of the "No strikes" text.
  if (c.layout == Layout::tags && options.horizontal && !c.lines.empty())
    return {tagRowWidth(c), std::ceil(QFontMetricsF(c.font).height())};
  return measureWith(c);
}

void TradeStrikesWidget::paint(QPainter &p, const QRectF &rect, const style::TradeStrikes &st, const AppTheme &theme,
                               const Trade &trade, const Options &options) {
  const Context c(st, theme, trade, options);
  // Callers lend their own painter, so the font, pen and render hint changed here are undone by
  // the restore at the end.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QFontMetricsF fm(c.font);
  const double line = std::ceil(fm.height());
  const QColor text = theme.text(style::TextRole::bodyMedium).color.value_or(style::palette::kGrey900).toQColor();
  switch (c.layout) {
    case Layout::empty: break;
    case Layout::list:
    case Layout::tags: {
      p.setFont(c.font);
      if (c.lines.empty()) {
        if (c.layout == Layout::tags) {
          p.setPen(text);
          p.drawText(QRectF(rect.left(), rect.top(), rect.width(), line), Qt::AlignLeft | Qt::AlignVCenter, noStrikesText());
        }
        break;
      }
      double x = rect.left();
      double y = rect.top();
      // The same condition as in measure decides between moving right and moving down, so the
      // drawn tags fit the measured size.
      const bool row = c.layout == Layout::tags && options.horizontal;
      for (const Line &l : c.lines) {
        p.setPen((l.call ? st.call : st.put).toQColor());
        const double w = fm.horizontalAdvance(l.text);
        // In a row the text's rect gets one pixel more than its measured width, but x advances by
        // the bare width and gap, in step with tagRowWidth.
        p.drawText(QRectF(x, y, row ? w + 1 : rect.width(), line), Qt::AlignLeft | Qt::AlignVCenter, l.text);
        if (row) {
          x += w + st.tagGap;
        } else {
          y += line;
        }
      }
      break;
    }
    case Layout::ladder: paintLadder(p, rect, c); break;
  }
  p.restore();
}

QSize TradeStrikesWidget::sizeHint() const {
  const QSizeF s = measure(st_, themeOf(this), trade_, options_);
  // measure can return fractions, and rounding down would cut the content. minimumSizeHint returns
  // this size too, so layouts are asked not to go below it.
  return {int(std::ceil(s.width())), int(std::ceil(s.height()))};
}

void TradeStrikesWidget::paintEvent(QPaintEvent *) {
  QPainter p(this);
  // Draws from the stored trade and options rather than from lines_ and groups_, so the content is
  // built anew for each paint.
  paint(p, QRectF(rect()), st_, themeOf(this), trade_, options_);
}

void TradeStrikesWidget::changeEvent(QEvent *event) {
  QWidget::changeEvent(event);
  // These changes can alter the text's size but not the content, which depends only on the trade
  // and options. Refreshing the size hint is enough and no rebuild is needed.
  if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) updateGeometry();
}

}  // namespace tarvolo
