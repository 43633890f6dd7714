/*
 * Shows strategies as a sorted column of painted rows, with an optional "Show all" row above them,
 * or a header text when there is nothing to list. The constructor creates one holder of the ticked
 * ids, chosen by the kind, and then calls build, which sorts, fills the model and sets up the
 * view. The view reports row numbers, which tap and toggle resolve through the model before they
 * call the configured callbacks or the holder. The order is fixed at construction: a tick repaints
 * the rows but doesn't move them.
 */
#include "features/options/strategies_list/widgets/strategies_list_widget.h"

#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "utils/formatting/number_format.h"
#include "widgets/icons/font_awesome_icon.h"
#include "widgets/lists/fitted_record_list_view.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tarvolo {

namespace {

constexpr FontAwesomeGlyph kShowAllGlyph{FontAwesomeGlyph::Style::solid, 0xf06d};
constexpr FontAwesomeGlyph kShowAllChevron{FontAwesomeGlyph::Style::solid, 0xf054};
constexpr int kHeaderPadding = 15;
constexpr int kShowAllHeight = 40;
constexpr double kShowAllRadius = 8;

}  // namespace

StrategyListHeader::StrategyListHeader(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("strategy-list-header"));
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, kHeaderPadding, 0, kHeaderPadding);
  auto *label = new QLabel(QString::fromLatin1(kText), this);
  label->setAlignment(Qt::AlignCenter);
  applyTextStyle(label, themeOf(parent).text(style::TextRole::bodyMedium), themeOf(parent));
  column->addWidget(label);
}

ShowAllButton::ShowAllButton(int tradesCount, bool isHighlighted, QWidget *parent)
    : QAbstractButton(parent), tradesCount_(tradesCount), highlighted_(isHighlighted) {
  setObjectName(QStringLiteral("show-all-button"));
  setText(QStringLiteral("Show all"));
  setAccessibleName(QStringLiteral("Show all"));
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString ShowAllButton::tradesText() const { return QStringLiteral("Trades: ") + formatCount(double(tradesCount_)); }

// The fixed vertical policy from the constructor makes 40 the real height; 200 is only a preferred
// width, since the button expands.
QSize ShowAllButton::sizeHint() const { return {200, kShowAllHeight}; }

// Places the parts from left to right. The flame of positions is: icon from 12 to 36, bold text
// from 44, count 12 after the text, chevron in the last 32. The count ends at width - 36, so at a
// width of 300 it stops at 264 and the chevron's box starts at 268.
void ShowAllButton::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const AppTheme &theme = themeOf(this);
  if (highlighted_ || underMouse()) {
    p.setPen(Qt::NoPen);
    // The highlight wins over hover, so a highlighted row looks the same under the mouse.
    p.setBrush(theme.scheme.primary.withAlpha(highlighted_ ? 0.10 : 0.05).toQColor());
    p.drawRoundedRect(QRectF(rect()), kShowAllRadius, kShowAllRadius);
  }
  const QColor color = theme.scheme.onPrimary.toQColor();
  p.setPen(color);
  p.setFont(fontAwesomeFont(kShowAllGlyph.style, 14));
  QRectF r(12, 0, 24, height());
  p.drawText(r, Qt::AlignCenter, kShowAllGlyph.text());
  const style::TextStyle body = theme.text(style::TextRole::bodyMedium);
  const QFont bold = toQFont(body.withWeight(800), theme);
  p.setFont(bold);
  const double x = r.right() + 8;
  const double w = QFontMetricsF(bold).horizontalAdvance(text());
  p.drawText(QRectF(x, 0, w + 2, height()), Qt::AlignVCenter, text());
  p.setFont(toQFont(body, theme));
  p.drawText(QRectF(x + w + 12, 0, width() - x - w - 48, height()), Qt::AlignVCenter, tradesText());
  p.setFont(fontAwesomeFont(kShowAllChevron.style, 12));
  p.drawText(QRectF(width() - 32, 0, 24, height()), Qt::AlignCenter, kShowAllChevron.text());
}

// Leaves the initial state at once, because sortStrategies and toggle do nothing until the state
// is the loaded one.
StrategiesListWidgetCubit::StrategiesListWidgetCubit(std::function<void(const StrategyPtr &)> onSelectionChanged, QObject *parent)
    : SafeCubit(StrategiesListWidgetInitial{}, parent), onSelectionChanged_(std::move(onSelectionChanged)) {
  emit(StrategiesListWidgetLoaded{});
}

// The ids passed in only affect the order; the ticked ids in the state stay as they are.
void StrategiesListWidgetCubit::sortStrategies(const QList<StrategyPtr> &strategies, const QList<Trade> &trades,
                                               const QStringList &selectedIds) {
  const auto *loaded = std::get_if<StrategiesListWidgetLoaded>(&state());
  if (!loaded) return;
  emit(loaded->copyWith(std::nullopt, StrategySorter::sort(strategies, trades, selectedIds)));
}

// Flips the id in a copy of the list and emits the new state before the callback runs, so the
// callback can already read the new ticks. A strategy without an id can't be ticked.
void StrategiesListWidgetCubit::toggle(const StrategyPtr &strategy) {
  const auto *loaded = std::get_if<StrategiesListWidgetLoaded>(&state());
  if (!loaded || !strategy || !strategy->id) return;
  QStringList ids = loaded->selectedStrategyIds;
  if (ids.contains(*strategy->id)) {
    ids.removeAll(*strategy->id);
  } else {
    ids.append(*strategy->id);
  }
  emit(loaded->copyWith(ids, std::nullopt));
  if (onSelectionChanged_) onSelectionChanged_(strategy);
}

StrategiesListWidget::StrategiesListWidget(Config config, QWidget *parent) : QWidget(parent), config_(std::move(config)) {
  setObjectName(QStringLiteral("strategies-list"));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  if (config_.kind == Kind::selectable) {
    manager_ = new StrategySelectionManager(config_.selectedStrategyIds, config_.onSelectionChanged, this);
  } else {
    cubit_ = new StrategiesListWidgetCubit(config_.onSelectionChanged, this);
    // No ids are passed, so the results list is ordered by trades and name only;
    // config_.selectedStrategyIds has no effect on this kind.
    cubit_->sortStrategies(config_.strategies, config_.trades, {});
  }
  build();
}

RecordListView *StrategiesListWidget::rows() const { return list_; }

int StrategiesListWidget::rowOf(const QString &id) const {
  for (int row = 0; row < model_.rowCount(); ++row) {
    const StrategyRow *r = model_.recordAt(row);
    if (r && r->strategy && r->strategy->id == id) return row;
  }
  return -1;
}

// Meant to run once, after the holder exists: it appends to the column without clearing it and
// reads the ticks or the sorted list from the holder. With no strategies it returns early and
// list_ stays null.
void StrategiesListWidget::build() {
  if (config_.strategies.isEmpty()) {
    header_ = new StrategyListHeader(this);
    column_->addWidget(header_);
    return;
  }
  const bool selectable = config_.kind == Kind::selectable;
  if (selectable) {
    shown_ = StrategySorter::sort(config_.strategies, config_.trades, config_.selectedStrategyIds);
  } else {
    const auto *loaded = std::get_if<StrategiesListWidgetLoaded>(&cubit_->state());
    if (!loaded) {
      header_ = new StrategyListHeader(this);
      column_->addWidget(header_);
      return;
    }
    shown_ = loaded->sortedStrategies;
  }
  if (config_.allowShowAll) {
    // In the results list this row is highlighted while no single strategy is selected; in the
    // selectable list it never is.
    showAll_ = new ShowAllButton(int(config_.trades.size()), !selectable && !config_.selectedStrategy, this);
    connect(showAll_, &QAbstractButton::clicked, this, [this] {
      if (config_.onShowAll) config_.onShowAll();
    });
    column_->addWidget(showAll_);
  }
  QList<StrategyRow> rows;
  rows.reserve(shown_.size());
  // The sorter drops null entries, so each pointer can be dereferenced here.
  for (const StrategyPtr &s : shown_) {
    StrategyRow row;
    row.strategy = s;
    if (selectable) {
      row.tradesCount = int(StrategySelectionManager::tradesForStrategy(*s, config_.trades).size());
    } else {
      row.tradesCount = int(tradesOfStrategyType(config_.trades, s->id).size());
      row.isHighlighted = config_.selectedStrategy && config_.selectedStrategy->id == s->id;
    }
    rows.append(std::move(row));
  }
  StrategyRowLook look;
  if (selectable) {
    // Settings mode shows checkbox and bias without a count, filter options show none of the
    // three, and browsing shows only the count. If both flags are set, the checkbox and bias still
    // show.
    look = {.showCheckbox = config_.isSearchSettingsMode, .showBias = config_.isSearchSettingsMode,
            .showTradesCount = !config_.isSearchSettingsMode && !config_.isFilterOptions};
  } else {
    look = {.showTradesCount = true, .isCompact = config_.isCompact};
  }
  // Asks the holder on each call instead of storing the tick in the row, so after a toggle a
  // repaint is enough and the model stays untouched.
  auto isSelected = [this](const StrategyRow &row) {
    if (!row.strategy) return false;
    if (manager_) return manager_->isSelected(row.strategy->id);
    const auto *loaded = cubit_ ? std::get_if<StrategiesListWidgetLoaded>(&cubit_->state()) : nullptr;
    return loaded && row.strategy->id && loaded->selectedStrategyIds.contains(*row.strategy->id);
  };
  model_.setRecords(std::move(rows));
  list_ = new FittedRecordListView(std::make_unique<StrategyRowPainter>(&model_, look, isSelected), this);
  list_->setObjectName(QStringLiteral("strategy-rows"));
  // Ticks are kept by the holder, not by Qt's selection. The view still has a current row, which
  // the Space key relies on.
  list_->setSelectionMode(QAbstractItemView::NoSelection);
  list_->setAttribute(Qt::WA_TranslucentBackground);
  list_->setModel(&model_);
  list_->installEventFilter(this);
  connect(list_, &RecordListView::rowActivated, this, &StrategiesListWidget::tap);
  connect(list_, &RecordListView::areaActivated, this, [this](int row, const QString &area) {
    if (area == QLatin1String(StrategyRowPainter::kCheckboxArea)) toggle(row);
  });
  column_->addWidget(list_);
}

void StrategiesListWidget::tap(int row) {
  const StrategyRow *r = model_.recordAt(row);
  if (r && config_.onStrategyTap) config_.onStrategyTap(r->strategy);
}

void StrategiesListWidget::toggle(int row) {
  const StrategyRow *r = model_.recordAt(row);
  if (!r) return;
  // A copy of the shared pointer, not a reference into the model, because the record may be gone
  // once the callback has run.
  const StrategyPtr strategy = r->strategy;
  // The holder may build this list again from the change: nothing of it is
  // read after the toggle.
  const QPointer<StrategiesListWidget> self = this;
  if (manager_) manager_->toggle(strategy);
  else if (cubit_) cubit_->toggle(strategy);
  if (self && list_) list_->viewport()->update();
}

// Space ticks the current row only in the selectable list's settings mode, and returning true
// keeps the key from the view. In other cases the event goes on as usual.
bool StrategiesListWidget::eventFilter(QObject *watched, QEvent *event) {
  if (watched == list_ && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
    if (list_->currentIndex().isValid() && config_.kind == Kind::selectable && config_.isSearchSettingsMode) {
      toggle(list_->currentIndex().row());
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace tarvolo
