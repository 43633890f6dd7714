/*
 * Shows a strategy as a card in two ways: `StrategyCell` builds labels and a checkbox in layouts,
 * while `StrategyRowPainter` measures and paints the same card for rows of a model, without a
 * widget per row. Both use the same card painting, text styles, initials and bias label. The
 * placement exists twice, in the cell's constructor and in `geometry()`, so a change to one has to
 * be made in the other. For a painted row, `strategyRowTexts` settles which parts it has and
 * `geometry()` places them; row height, painting and hit areas all follow from that.
 */
#include "widgets/trading/strategy_cell.h"

#include "widgets/focus/focus_style.h"
#include "widgets/trading/strategy_cell_style.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"

#include "utils/formatting/number_format.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QStyle>
#include <QStyleOptionButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace tarvolo {

namespace {

// Rounds to the nearest whole pixel, halves away from zero: 7.5 gives 8. The cell and the painted
// row both round this way, which keeps their spacing equal.
int px(double v) { return int(std::lround(v)); }

// Corner radius and letter size are shares of the rectangle, so the picture keeps its proportions
// at any size. The painter's state is saved and restored, which leaves the caller's pen, brush and
// font as they were.
void paintStrategyPicture(QPainter &p, const QRectF &r, const QString &letters, const AppTheme &theme) {
  const style::StrategyCell &st = style::kStrategyCell;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(theme.scheme.primary.withAlpha(st.pictureFillAlpha).toQColor());
  p.drawRoundedRect(r, r.width() * st.pictureRadiusFactor, r.width() * st.pictureRadiusFactor);
  p.setFont(toQFont(theme.text(style::TextRole::bodyMedium).withSize(r.height() * st.pictureTextFactor).withWeight(style::weight::bold), theme));
  p.setPen(theme.scheme.onPrimary.toQColor());
  p.drawText(r, Qt::AlignCenter, letters);
  p.restore();
}

// The card of a cell or row: `card` is the rectangle without the space below.
void paintStrategyCard(QPainter &p, const QRectF &card, const AppTheme &theme, bool highlighted, bool hovered) {
  const style::StrategyCell &st = style::kStrategyCell;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush((highlighted ? theme.scheme.primary.withAlpha(st.highlightAlpha) : theme.scheme.surface).toQColor());
  p.setPen(QPen(theme.scheme.onPrimary.withAlpha(st.borderAlpha).toQColor(), 1));
  p.drawRoundedRect(card, st.radius, st.radius);
  // The hover tint is a second layer over fill and border, so it shows on a highlighted card as
  // well as on a plain one.
  if (hovered) {
    p.setPen(Qt::NoPen);
    p.setBrush(theme.scheme.onPrimary.withAlpha(0.04).toQColor());
    p.drawRoundedRect(card, st.radius, st.radius);
  }
  p.restore();
}

// Used for measuring as well as drawing, as are the two styles below; a size changed at one call
// alone would make the text outgrow its place.
style::TextStyle strategyNameStyle(const AppTheme &theme, bool compact) {
  const style::StrategyCell &st = style::kStrategyCell;
  return theme.text(style::TextRole::bodyMedium).withSize(compact ? st.compactNameSize : st.nameSize).withWeight(st.nameWeight);
}

// Tabular figures give the digits equal widths, so counts line up from row to row. Only the
// compact form sets a faded colour here.
style::TextStyle strategyTradesStyle(const AppTheme &theme, bool compact) {
  style::TextStyle ts = style::tabularFigures(theme.text(style::TextRole::bodyMedium));
  if (compact) ts = ts.withColor(theme.scheme.onPrimary.withAlpha(style::kStrategyCell.compactCountAlpha));
  return ts;
}

style::TextStyle strategyBiasStyle(const AppTheme &theme) { return theme.text(style::TextRole::bodySmall); }

}  // namespace

// Takes the first character of each part between underscores, at most three and with their case
// kept: `iron_condor` gives `ic`, `a_b_c_d` gives `abc`. Empty parts are skipped, so `front()`
// always has a character to return. A missing id gives an empty string, which the painted row
// treats as having no picture.
QString strategyInitials(const std::optional<QString> &id) {
  QString out;
  for (const QString &word : id.value_or(QString()).split(QLatin1Char('_'), Qt::SkipEmptyParts)) out += word.front();
  return out.left(3);
}

StrategyPicture::StrategyPicture(QString letters, double size, QWidget *parent) : QWidget(parent), letters_(std::move(letters)) {
  setObjectName(QStringLiteral("strategy-picture"));
  setFixedSize(px(size), px(size));
}

void StrategyPicture::paintEvent(QPaintEvent *) {
  QPainter p(this);
  paintStrategyPicture(p, QRectF(rect()), letters_, themeOf(this));
}

// The mixed cases have to come first, or a strategy that is both bullish and neutral would end as
// plain bullish. Bullish is tested before bearish, so it wins if both are set.
QString strategyBiasLabel(const Strategy &s) {
  if (s.isBullish && s.isNeutral) return QStringLiteral("Neutral to Bullish");
  if (s.isBearish && s.isNeutral) return QStringLiteral("Neutral to Bearish");
  if (s.isBullish) return QStringLiteral("\U0001F402 Bullish");
  if (s.isBearish) return QStringLiteral("\U0001F43B Bearish");
  if (s.isNeutral) return QStringLiteral("\U0001F414 Neutral");
  return QStringLiteral("N/A");
}

// Builds the parts once, from the flags; a part that is not wanted leaves its pointer null, which
// later code has to check. The cubit gets its first state before `render` is connected, as the
// widgets already show those values.
StrategyCell::StrategyCell(bool showCheckbox, bool isHighlighted, bool isSelected, std::function<void(bool)> onSelectionChanged,
                           std::function<void(const StrategyCellStrategy &)> onTap, bool showBias, bool showTradesCount,
                           StrategyCellStrategy strategy, QList<Trade> trades, bool isCompact, QWidget *parent)
    : QWidget(parent), strategy_(std::move(strategy)), onSelectionChanged_(std::move(onSelectionChanged)),
      onTap_(std::move(onTap)), highlighted_(isHighlighted) {
  const style::StrategyCell &st = style::kStrategyCell;
  setObjectName(QStringLiteral("strategy-cell"));
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover, true);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  cubit_ = new StrategyCellCubit(this);
  const AppTheme &theme = themeOf(parent);

  auto *outer = new QVBoxLayout(this);
  // The space below belongs to the widget itself, so stacked cells stand apart without any layout
  // spacing; `paintEvent` leaves it out of the card.
  outer->setContentsMargins(0, 0, 0, px(st.spaceBelow));
  auto *row = new QHBoxLayout;
  row->setContentsMargins(px(st.padding), px(st.padding), px(st.padding), px(st.padding));
  row->setSpacing(0);
  outer->addLayout(row);
  if (showCheckbox) {
    checkbox_ = new QCheckBox(this);
    checkbox_->setObjectName(QStringLiteral("strategy-cell-checkbox"));
    // Ticked before the signal is connected, so the starting value is not reported as a change of
    // selection.
    checkbox_->setChecked(isSelected);
    checkbox_->setAccessibleName(strategy_ ? strategy_->displayName() : QString());
    connect(checkbox_, &QCheckBox::toggled, this, [this](bool checked) {
      cubit_->setSelected(checked);
      if (onSelectionChanged_) onSelectionChanged_(checked);
    });
    row->addWidget(checkbox_, 0, Qt::AlignVCenter);
  }
  // A compact cell without a checkbox gets no gap: its text starts right at the padding.
  if (!isCompact) {
    row->addSpacing(px(st.gap));
  } else if (showCheckbox) {
    row->addSpacing(px(st.compactGap));
  }
  auto *column = new QVBoxLayout;
  column->setSpacing(0);
  row->addLayout(column, 1);
  if (!isCompact && strategy_) {
    column->addWidget(new StrategyPicture(strategyInitials(strategy_->id), st.pictureSize, this));
    column->addSpacing(px(st.pictureGap));
  }
  name_ = new QLabel(strategy_ ? strategy_->displayName() : QString(), this);
  name_->setObjectName(QStringLiteral("strategy-cell-name"));
  name_->setWordWrap(true);
  applyTextStyle(name_, strategyNameStyle(theme, isCompact), theme);
  column->addWidget(name_);
  if (showTradesCount) {
    trades_ = new QLabel(QStringLiteral("Trades: ") + formatCount(double(trades.size())), this);
    trades_->setObjectName(QStringLiteral("strategy-cell-trades"));
    applyTextStyle(trades_, strategyTradesStyle(theme, isCompact), theme);
    column->addWidget(trades_);
  }
  if (showBias && !isCompact && strategy_) {
    bias_ = new QLabel(strategyBiasLabel(*strategy_), this);
    bias_->setObjectName(QStringLiteral("strategy-cell-bias"));
    applyTextStyle(bias_, strategyBiasStyle(theme), theme);
    column->addWidget(bias_);
  }
  // The mouse passes through these labels, so a click on the text lands on the cell like one on
  // the bare card. The checkbox keeps its own clicks.
  for (QLabel *label : {name_, trades_, bias_})
    if (label) label->setAttribute(Qt::WA_TransparentForMouseEvents, true);

  cubit_->initialize({strategy_, trades, isSelected, showTradesCount, showBias, showCheckbox, isHighlighted});
  connect(cubit_, &CubitBase::stateChanged, this, &StrategyCell::render);
}

void StrategyCell::render() {
  const auto *loaded = std::get_if<StrategyCellLoaded>(&cubit_->state());
  if (!loaded || !checkbox_) return;
  if (checkbox_->isChecked() != loaded->isSelected) {
    // Without the blocker, `setChecked` would emit `toggled`, which calls the cubit and
    // `onSelectionChanged_` again for a change that came from the cubit.
    const QSignalBlocker block(checkbox_);
    checkbox_->setChecked(loaded->isSelected);
  }
}

void StrategyCell::tap() {
  if (onTap_) onTap_(strategy_);
}

void StrategyCell::mouseReleaseEvent(QMouseEvent *event) {
  // A press dragged off the cell and released outside is no tap. The space below the card counts
  // as inside, since `rect()` includes it.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    event->accept();
    tap();
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

void StrategyCell::enterEvent(QEnterEvent *event) {
  hovered_ = true;
  update();
  QWidget::enterEvent(event);
}

void StrategyCell::leaveEvent(QEvent *event) {
  hovered_ = false;
  update();
  QWidget::leaveEvent(event);
}

void StrategyCell::paintEvent(QPaintEvent *) {
  QPainter p(this);
  // The half pixel centres the 1-wide border on whole pixels, which keeps it sharp. In a cell 80
  // high with 8 below, the card ends at 71.5.
  const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5 - style::kStrategyCell.spaceBelow);
  paintStrategyCard(p, card, themeOf(this), highlighted_, hovered_);
}

// --- the painted row ------------------------------------------------------------

StrategyRowTexts strategyRowTexts(const StrategyRow &row, const StrategyRowLook &look) {
  // An unset `trades` or `bias` means the row lacks that part and gives it no height; an empty
  // name still takes up a line.
  StrategyRowTexts t;
  t.name = row.strategy ? row.strategy->displayName() : QString();
  if (look.showTradesCount) t.trades = QStringLiteral("Trades: ") + formatCount(double(row.tradesCount));
  if (look.showBias && !look.isCompact && row.strategy) t.bias = strategyBiasLabel(*row.strategy);
  if (!look.isCompact && row.strategy) t.initials = strategyInitials(row.strategy->id);
  return t;
}

// Where the parts of a row go, as the cell's layouts place them.
struct StrategyRowPainter::Geometry {
  QRectF card;      // without the space below
  QRectF checkbox;  // empty without one
  QRectF picture;   // empty for a compact row
  // `trades` and `bias` stay empty rectangles when the row has no such text.
  QRectF name, trades, bias;
  double height = 0;  // of the whole row, the space below included
};

// The model is held by plain pointer and has to outlive the painter. `isSelected` may be empty, in
// which case the checkboxes are drawn unticked.
StrategyRowPainter::StrategyRowPainter(const RecordListModel<StrategyRow> *model, StrategyRowLook look,
                                       std::function<bool(const StrategyRow &)> isSelected)
    : model_(model), look_(look), isSelected_(std::move(isSelected)) {}

// Walks a row as the layouts would: padding, checkbox, gap, then picture, name, trades and bias
// down one column. Only the left, top and width of `rect` matter; the height is a result, so
// `rowHeight` can pass 0 for it.
StrategyRowPainter::Geometry StrategyRowPainter::geometry(const StrategyRowTexts &texts, const QRectF &rect,
                                                          const QWidget *context) const {
  const style::StrategyCell &st = style::kStrategyCell;
  const AppTheme &theme = themeOf(context);
  // Height and hit areas are asked for without a widget, and then the application's style gives
  // the checkbox size.
  const QStyle *qs = context ? context->style() : QApplication::style();
  Geometry g;
  const double pad = px(st.padding);
  const double left = rect.left() + pad, top = rect.top() + pad;
  double x = left;
  QSizeF box;
  if (look_.showCheckbox) {
    box = QSizeF(qs->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, context), qs->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, context));
    x += box.width();
  }
  if (!look_.isCompact) x += px(st.gap);
  else if (look_.showCheckbox) x += px(st.compactGap);
  // With a width of 300, padding 12, a box of 16 and a gap of 8, `x` is 36 and the text gets 252.
  // The floor of 1 keeps the width positive in a very narrow row.
  const double width = std::max(1.0, rect.right() - pad - x);
  double y = top;
  if (!texts.initials.isEmpty()) {
    g.picture = QRectF(x, y, px(st.pictureSize), px(st.pictureSize));
    y += g.picture.height() + px(st.pictureGap);
  }
  // Places a text at the current `y` and moves `y` below it, so the calls have to run from top to
  // bottom. Empty text takes one line of its font; the huge height given to `boundingRect` lets
  // wrapping go on without a limit.
  const auto place = [&](const QString &text, const style::TextStyle &ts) {
    const QFontMetricsF fm(toQFont(ts, theme));
    const double h = text.isEmpty() ? fm.height()
                                    : fm.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap | Qt::AlignLeft, text).height();
    const QRectF r(x, y, width, h);
    y += h;
    return r;
  };
  g.name = place(texts.name, strategyNameStyle(theme, look_.isCompact));
  if (texts.trades) g.trades = place(*texts.trades, strategyTradesStyle(theme, look_.isCompact));
  if (texts.bias) g.bias = place(*texts.bias, strategyBiasStyle(theme));
  // The taller of column and checkbox sets the height, and the box is centred in it: a box of 16
  // beside 60 of text starts 22 below the top.
  const double content = std::max(y - top, box.height());
  if (look_.showCheckbox) g.checkbox = QRectF(QPointF(left, top + (content - box.height()) / 2), box);
  // Rounded up, so that the cast to int in `rowHeight` loses nothing: 92.4 becomes 93 rather than
  // cutting off the last line.
  g.height = std::ceil(content + 2 * pad + px(st.spaceBelow));
  g.card = QRectF(rect.left(), rect.top(), rect.width(), g.height - px(st.spaceBelow)).adjusted(0.5, 0.5, -0.5, -0.5);
  return g;
}

int StrategyRowPainter::rowHeight(const QModelIndex &index, int width) const {
  const StrategyRow *row = model_->recordAt(index.row());
  // A row the model has no record for takes no height, and `paintRow` and `hitAreas` skip it
  // likewise.
  if (!row) return 0;
  return int(geometry(strategyRowTexts(*row, look_), QRectF(0, 0, width, 0), nullptr).height);
}

void StrategyRowPainter::paintRow(QPainter &p, const RowPaint &row) const {
  const StrategyRow *record = model_->recordAt(row.index.row());
  if (!record) return;
  const AppTheme &theme = themeOf(row.context);
  const StrategyRowTexts texts = strategyRowTexts(*record, look_);
  const Geometry g = geometry(texts, row.rect, row.context);
  // The card goes first because it fills its whole area; anything drawn before it would be
  // covered.
  paintStrategyCard(p, g.card, theme, record->isHighlighted, row.hovered);
  if (row.focused) {
    // The row the keyboard is on (Up and Down move it, Return taps it, Space ticks it).
    const style::FocusRing &ring = style::kFocusRing;
    p.save();
    p.setBrush(Qt::NoBrush);
    QPen pen(resolveColor(ring.color, theme).toQColor());
    pen.setWidthF(ring.width);
    p.setPen(pen);
    // Half the ring's width, so that the pen's outer edge meets the card's edge and the ring does
    // not spill over it.
    const double inset = ring.width / 2;
    p.drawRoundedRect(g.card.adjusted(inset, inset, -inset, -inset), style::kStrategyCell.radius, style::kStrategyCell.radius);
    p.restore();
  }
  if (look_.showCheckbox) {
    QStyleOptionButton box;
    box.rect = g.checkbox.toAlignedRect();
    // The selection is asked for at each paint and not read from the record, so a change of
    // selection shows only once the row is painted again.
    box.state = QStyle::State_Enabled | (isSelected_ && isSelected_(*record) ? QStyle::State_On : QStyle::State_Off);
    // The area name is the one `hitAreas` gives out, so the two have to use the same constant.
    if (row.hoveredArea == QLatin1String(kCheckboxArea)) box.state |= QStyle::State_MouseOver;
    const QStyle *qs = row.context ? row.context->style() : QApplication::style();
    qs->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &p, row.context);
  }
  if (!g.picture.isEmpty()) paintStrategyPicture(p, g.picture, texts.initials, theme);
  // Used for a style without a colour of its own: the widget's window text colour, or the theme's
  // `onPrimary` when there is no widget.
  const QColor fallback = row.context ? row.context->palette().color(QPalette::WindowText) : theme.scheme.onPrimary.toQColor();
  // Wraps with the same font, width and word-wrap flag that `geometry()` measured with, so the
  // lines fill the height set aside for them.
  const auto draw = [&](const QRectF &r, const QString &text, const style::TextStyle &ts) {
    p.setFont(toQFont(ts, theme));
    p.setPen(ts.color ? ts.color->toQColor() : fallback);
    p.drawText(r, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
  };
  draw(g.name, texts.name, strategyNameStyle(theme, look_.isCompact));
  if (texts.trades) draw(g.trades, *texts.trades, strategyTradesStyle(theme, look_.isCompact));
  if (texts.bias) draw(g.bias, *texts.bias, strategyBiasStyle(theme));
}

std::vector<HitArea> StrategyRowPainter::hitAreas(const QModelIndex &index, const QRectF &rect) const {
  if (!look_.showCheckbox) return {};
  const StrategyRow *row = model_->recordAt(index.row());
  if (!row) return {};
  // The checkbox takes a click a little around its box, as the widget's does.
  const Geometry g = geometry(strategyRowTexts(*row, look_), rect, nullptr);
  // Six on each side turns a box of 16 into a target of 28.
  return {{QString::fromLatin1(kCheckboxArea), g.checkbox.adjusted(-6, -6, 6, 6)}};
}

}  // namespace tarvolo
