#include "features/options/strategies_list/widgets/strategies_list_widget.h"

#include "widgets/trading/strategy_cell.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "widgets/icons/font_awesome_icon.h"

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

QSize ShowAllButton::sizeHint() const { return {200, kShowAllHeight}; }

void ShowAllButton::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const AppTheme &theme = themeOf(this);
  if (highlighted_ || underMouse()) {
    p.setPen(Qt::NoPen);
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

StrategiesListWidgetCubit::StrategiesListWidgetCubit(std::function<void(const StrategyPtr &)> onSelectionChanged, QObject *parent)
    : SafeCubit(StrategiesListWidgetInitial{}, parent), onSelectionChanged_(std::move(onSelectionChanged)) {
  emit(StrategiesListWidgetLoaded{});
}

void StrategiesListWidgetCubit::sortStrategies(const QList<StrategyPtr> &strategies, const QList<Trade> &trades,
                                               const QStringList &selectedIds) {
  const auto *loaded = std::get_if<StrategiesListWidgetLoaded>(&state());
  if (!loaded) return;
  emit(loaded->copyWith(std::nullopt, StrategySorter::sort(strategies, trades, selectedIds)));
}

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
    cubit_->sortStrategies(config_.strategies, config_.trades, {});
  }
  build();
}

QList<StrategyCell *> StrategiesListWidget::cells() const { return findChildren<StrategyCell *>(Qt::FindDirectChildrenOnly); }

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
    showAll_ = new ShowAllButton(int(config_.trades.size()), !selectable && !config_.selectedStrategy, this);
    connect(showAll_, &QAbstractButton::clicked, this, [this] {
      if (config_.onShowAll) config_.onShowAll();
    });
    column_->addWidget(showAll_);
  }
  const auto tap = [this](const StrategyCellStrategy &s) {
    if (config_.onStrategyTap) config_.onStrategyTap(s);
  };
  for (const StrategyPtr &s : shown_) {
    StrategyCell *cell = nullptr;
    if (selectable) {
      QPointer<StrategySelectionManager> manager = manager_;
      cell = new StrategyCell(config_.isSearchSettingsMode, false, manager_->isSelected(s->id),
                              [manager, s](bool) {
                                if (manager) manager->toggle(s);
                              },
                              tap, config_.isSearchSettingsMode, !config_.isSearchSettingsMode && !config_.isFilterOptions, s,
                              StrategySelectionManager::tradesForStrategy(*s, config_.trades), false, this);
    } else {
      const auto *loaded = std::get_if<StrategiesListWidgetLoaded>(&cubit_->state());
      const bool selected = loaded && s->id && loaded->selectedStrategyIds.contains(*s->id);
      const bool highlighted = config_.selectedStrategy && config_.selectedStrategy->id == s->id;
      QPointer<StrategiesListWidgetCubit> cubit = cubit_;
      cell = new StrategyCell(false, highlighted, selected,
                              [cubit, s](bool) {
                                if (cubit) cubit->toggle(s);
                              },
                              tap, false, true, s, tradesOfStrategyType(config_.trades, s->id), config_.isCompact, this);
    }
    column_->addWidget(cell);
  }
}

}  // namespace tarvolo
