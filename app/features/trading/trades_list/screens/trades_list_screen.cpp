/*
 * Shows trades handed over by the route as a list, with a dialog to sort and filter them, a line
 * telling which order and filter apply, and a tutorial tooltip. Screen and dialog share one cubit:
 * the dialog writes to it in apply(), and each state change brings the screen back through
 * render() and an open dialog through load(). The screen seeds the cubit with the trades it was
 * given instead of loading them. Its constructor creates the widgets, the tooltip and the tutorial
 * service before the first render(), which uses them all.
 */
#include "features/trading/trades_list/screens/trades_list_screen.h"

#include "environment/environment.h"
#include "router/trades_route_extra.h"
#include "widgets/tutorial/tutorial_tooltips.h"
#include "widgets/trading/trades_list/trades_list_widget.h"
#include "services/tutorial/tutorial_service.h"
#include "navigation/push_route.h"
#include "navigation/navigation.h"
#include "style/metrics.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "utils/async/async.h"
#include "widgets/icons/font_awesome_icon.h"
#include "widgets/navigation/custom_sliver_app_bar_widget.h"
#include "widgets/sections/page_frame.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvolo {

namespace {

constexpr FontAwesomeGlyph kFilterGlyph{FontAwesomeGlyph::Style::solid, 0xf0b0};
constexpr double kBarGap = 6;  // the gap the list has always had under its bar (the layout's default spacing)

QLabel *boldLabel(const QString &text, QWidget *parent) {
  auto *label = new QLabel(text, parent);
  const AppTheme &theme = themeOf(parent);
  applyTextStyle(label, theme.text(style::TextRole::bodyLarge).withWeight(style::weight::bold), theme);
  return label;
}

}  // namespace

// --- dialog ------------------------------------------------------------------

std::vector<TradeSortCriteria> TradesFilterDialog::sortChoices() {
  // Trade rating is left out although sortLabel() names it: a list can be in that order, but the
  // dialog has no button for it, a case load() and criteria() both handle.
  return {TradeSortCriteria::date,    TradeSortCriteria::profit, TradeSortCriteria::ticker,
          TradeSortCriteria::points,  TradeSortCriteria::premium, TradeSortCriteria::probability};
}

QString TradesFilterDialog::sortLabel(TradeSortCriteria criteria) {
  switch (criteria) {
    case TradeSortCriteria::date: return QStringLiteral("Date Created");
    case TradeSortCriteria::profit: return QStringLiteral("P&L");
    case TradeSortCriteria::ticker: return QStringLiteral("Ticker");
    case TradeSortCriteria::tradeRating: return QStringLiteral("Trade Rating");
    case TradeSortCriteria::premium: return QStringLiteral("Premium");
    case TradeSortCriteria::points: return QStringLiteral("Trade Points");
    case TradeSortCriteria::probability: return QStringLiteral("Probability of Profit");
  }
  return {};
}

// Builds the controls once; load() then sets them from the cubit's state, here and on each later
// change. Moving a control touches nothing but the dialog, so Cancel has nothing to undo. A null
// cubit is accepted and leaves the choices hidden.
TradesFilterDialog::TradesFilterDialog(TradesListCubit *cubit, QWidget *parent) : QDialog(parent), cubit_(cubit) {
  setObjectName(QStringLiteral("trades-filter-dialog"));
  setWindowTitle(QStringLiteral("Filter & Sort Trades"));
  setModal(true);
  auto *column = new QVBoxLayout(this);
  column->addWidget(boldLabel(QStringLiteral("Filter & Sort Trades"), this));
  // All choices sit in one widget so that load() can hide them together while no list is loaded,
  // leaving the title and the buttons.
  choices_ = new QWidget(this);
  auto *c = new QVBoxLayout(choices_);
  c->setContentsMargins(0, 0, 0, 0);
  c->addWidget(boldLabel(QStringLiteral("Sort By:"), choices_));
  sort_ = new QButtonGroup(this);
  for (TradeSortCriteria value : sortChoices()) {
    // A button reads "&" as the mark of its shortcut key: "P&L" would show "PL".
    auto *radio = new QRadioButton(sortLabel(value).replace(QLatin1Char('&'), QStringLiteral("&&")), choices_);
    // The enum value serves as the button's id, so load() finds a button from a criterion and
    // criteria() turns the checked id back into one. The status group below works the same way.
    sort_->addButton(radio, int(value));
    c->addWidget(radio);
  }
  ascending_ = new QCheckBox(QStringLiteral("Ascending"), choices_);
  c->addWidget(ascending_);
  auto *line = new QFrame(choices_);
  line->setFrameShape(QFrame::HLine);
  c->addWidget(line);
  c->addWidget(boldLabel(QStringLiteral("Status:"), choices_));
  status_ = new QButtonGroup(this);
  const std::pair<QString, TradeStatusFilter> statuses[] = {{QStringLiteral("All"), TradeStatusFilter::all},
                                                            {QStringLiteral("Open"), TradeStatusFilter::active},
                                                            {QStringLiteral("Closed"), TradeStatusFilter::closed}};
  for (const auto &[label, value] : statuses) {
    auto *radio = new QRadioButton(label, choices_);
    status_->addButton(radio, int(value));
    c->addWidget(radio);
  }
  column->addWidget(choices_);
  auto *buttons = new QDialogButtonBox(this);
  QPushButton *cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  QPushButton *apply = buttons->addButton(QStringLiteral("Apply"), QDialogButtonBox::AcceptRole);
  cancel->setObjectName(QStringLiteral("trades-filter-cancel"));
  apply->setObjectName(QStringLiteral("trades-filter-apply"));
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(apply, &QPushButton::clicked, this, &TradesFilterDialog::apply);
  column->addWidget(buttons);
  if (cubit_) connect(cubit_, &CubitBase::stateChanged, this, &TradesFilterDialog::load);
  load();
}

void TradesFilterDialog::load() {
  const auto *loaded = cubit_ ? std::get_if<TradesListLoadedV2>(&cubit_->state()) : nullptr;
  choices_->setVisible(loaded != nullptr);
  if (!loaded) return;
  // The list's sort when it is one of the choices ("Date Created" while it
  // has none). An order without a choice of its own (a scan's rating order)
  // checks none: it stays until the user picks a sort.
  shownCriteria_ = loaded->sortCriteria;
  shownAscending_ = loaded->sortAscending;
  QAbstractButton *sort = sort_->button(int(loaded->sortCriteria.value_or(TradeSortCriteria::date)));
  if (sort) {
    sort->setChecked(true);
  } else if (QAbstractButton *checked = sort_->checkedButton()) {
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted for the
    // one call. Afterwards checkedId() is -1, which criteria() reads as "no button picked".
    sort_->setExclusive(false);
    checked->setChecked(false);
    sort_->setExclusive(true);
  }
  ascending_->setChecked(loaded->sortAscending);
  // button() gives null for an id without a button, and the result is used unchecked: a new status
  // filter also needs an entry in the constructor's statuses.
  status_->button(int(loaded->statusFilter.value_or(TradeStatusFilter::all)))->setChecked(true);
}

std::optional<TradeSortCriteria> TradesFilterDialog::criteria() const {
  // With no button checked, as for a list in trade rating order, the criterion read by load() is
  // returned, so that order counts as unchanged.
  if (sort_->checkedId() >= 0) return TradeSortCriteria(sort_->checkedId());
  return shownCriteria_;
}
bool TradesFilterDialog::ascending() const { return ascending_->isChecked(); }
TradeStatusFilter TradesFilterDialog::filter() const {
  return status_->checkedId() < 0 ? TradeStatusFilter::all : TradeStatusFilter(status_->checkedId());
}

void TradesFilterDialog::apply() {
  if (cubit_ && std::holds_alternative<TradesListLoadedV2>(cubit_->state())) {
    // All three choices are read before the cubit is touched. sortTrades() emits a state, and
    // load() answers state changes by setting the controls from it: a filter read after that could
    // be the list's old one instead of the one just picked.
    const std::optional<TradeSortCriteria> c = criteria();
    const bool up = ascending();
    const TradeStatusFilter f = filter();
    // Only a changed sort sorts: a list in the order it came in (a scan's
    // rating order, or as handed over) keeps it when only the status changes.
    if (c && (c != shownCriteria_ || up != shownAscending_)) cubit_->sortTrades(*c, up);
    cubit_->filterByStatus(f);
  }
  accept();
}

// --- screen ------------------------------------------------------------------

QString TradesListScreen::titleFor(const std::optional<Company> &company, const std::shared_ptr<const Strategy> &strategy) {
  // A company with ticker "XYZ" and a strategy named "Covered Call" give "XYZ - Covered Call
  // Trades"; the company alone gives "XYZ Trades". A strategy with neither a name nor an id adds
  // nothing.
  QStringList parts;
  if (company) parts << company->ticker;
  // A catalogue strategy carries no name of its own: its display name stands in.
  if (strategy && strategy->name && !strategy->name->isEmpty()) {
    parts << *strategy->name;
  } else if (strategy && strategy->id && !strategy->id->isEmpty()) {
    parts << strategy->displayName();
  }
  if (parts.isEmpty()) return QStringLiteral("All Trades");
  return parts.join(QStringLiteral(" - ")) + QStringLiteral(" Trades");
}

TradesListScreen::TradesListScreen(const QVariant &extra, bool canGoBack, QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("trades-list-screen"));
  // Only an exact QVariantMap is read. Any other extra, or none, counts as an empty map, so the
  // screen opens with whatever the readers below give for missing keys, for the trades an empty
  // list.
  const QVariantMap map = extra.metaType() == QMetaType::fromType<QVariantMap>() ? extra.toMap() : QVariantMap();
  const QList<Trade> trades = route_extra::trades(map).value_or(QList<Trade>{});
  const std::optional<Company> company = route_extra::company(map);
  const std::shared_ptr<const Strategy> strategy = route_extra::strategy(map);
  title_ = titleFor(company, strategy);

  // With no service passed in, the cubit makes its own. The screen is its parent, so it is deleted
  // with the screen.
  cubit_ = new TradesListCubit(nullptr, this);
  TradesListLoadedV2 seeded;
  seeded.trades = trades;
  seeded.company = company;
  // The order handed over (the scan's) is no sort of the dialog's: no
  // criterion is claimed until the user picks one.
  seeded.sortAscending = false;
  // allTrades is left empty here and seed() fills it from trades, which gives later filters the
  // full list to start from. This runs before render() is connected, hence the explicit render()
  // at the end.
  cubit_->seed(std::move(seeded));

  Environment &env = Environment::instance();
  env.trackScreenOpen(QStringLiteral("Trades List"));
  // The second event carries the list's figures and no analytics name of
  // its own, so the screen is counted once.
  env.trackScreenOpen(QStringLiteral("Trades List"),
                      Json{{"trades_count", trades.size()},
                           {"company", company ? Json(company->ticker.toStdString()) : Json(nullptr)},
                           {"strategy", strategy && strategy->name ? Json(strategy->name->toStdString()) : Json(nullptr)}},
                      Environment::ScreenOpenProperties::exactly);

  frame_ = new PageFrame(this, {.bar = PageFrame::Bar::fixed, .scrolls = false, .look = {.padding = {}, .spacing = 0, .barGap = kBarGap}});
  QToolButton *filter = PageFrame::glyphAction(kFilterGlyph, QStringLiteral("trades-filter-button"), QStringLiteral("Filter & Sort Trades"));
  connect(filter, &QToolButton::clicked, this, [this] { openFilterDialog()->open(); });
  frame_->setAppBar(title_, {filter}, canGoBack);
  activeFilter_ = new QLabel;
  activeFilter_->setObjectName(QStringLiteral("trades-list-active-filter"));
  activeFilter_->setWordWrap(true);
  activeFilter_->setContentsMargins(int(style::metrics::space16), 0, int(style::metrics::space16), int(style::metrics::space8));
  applyTextStyle(activeFilter_, themeOf(this).text(style::TextRole::bodySmall), themeOf(this));
  activeFilter_->hide();
  frame_->header()->addWidget(activeFilter_);
  error_ = new QLabel;
  error_->setObjectName(QStringLiteral("trades-list-error"));
  error_->setAlignment(Qt::AlignCenter);
  error_->setWordWrap(true);
  frame_->addPage(error_);
  empty_ = new QWidget;
  frame_->addPage(empty_);
  list_ = new TradesListWidget(trades, TradeCellType::desktopRow, cubit_, [](const Trade &t) {
    // The variant holds its own copy of the trade, so the details route does not depend on a list
    // entry that the next setTrades() may replace.
    pushRoute(QStringLiteral("/trade-details"), QVariant::fromValue(t));
  }, frame_->columnWidget());
  frame_->column()->addWidget(list_);
  frame_->finish(false);

  tooltip_ = new CompaniesListTooltip(QStringLiteral("Opportunities"), QStringLiteral("Every opportunity we found \u2014 tap any for full details"), this);
  tooltip_->hide();
  connect(tooltip_, &QAbstractButton::clicked, this, [this] {
    // The flag takes effect at once, while markCompleted() runs on its own without being awaited.
    // Without the flag, a render in between could find the tutorial not yet completed and show the
    // tooltip again.
    tooltipDismissed_ = true;
    tooltip_->hide();
    if (tutorial_) fireAndForget(tutorial_->markCompleted(QString::fromLatin1(kTooltipKey)));
  });
  // updateTooltip() uses the service without a null check, so it has to exist before the first
  // render().
  tutorial_ = std::make_unique<TutorialService>();
  connect(cubit_, &CubitBase::stateChanged, this, &TradesListScreen::render);
  render();
}

// Runs while the screen's members still exist. The cubit itself, a child object, is deleted later
// by the base class destructor, when members such as tutorial_ are already gone.
TradesListScreen::~TradesListScreen() { cubit_->closeNow(); }

// Each call makes a new dialog, which deletes itself when closed. It has to live on the heap
// because the filter button shows it with open(), which returns at once; callers should not keep
// the pointer past closing.
TradesFilterDialog *TradesListScreen::openFilterDialog() {
  auto *dialog = new TradesFilterDialog(cubit_, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  return dialog;
}

// Maps each kind of state to one page of the frame. A loaded state without trades still shows the
// list, not the empty page, which is left for the initial state.
void TradesListScreen::render() {
  const TradesListState &state = cubit_->state();
  if (std::holds_alternative<TradesListLoadingV2>(state)) {
    frame_->showLoading();
  } else if (const auto *e = std::get_if<TradesListErrorV2>(&state)) {
    error_->setText(QStringLiteral("Error: ") + e->message);
    frame_->showPage(error_);
  } else if (const auto *loaded = std::get_if<TradesListLoadedV2>(&state)) {
    list_->setTrades(loaded->trades);
    frame_->showContent();
  } else {
    frame_->showPage(empty_);
  }
  // Worked out for every state, not just a loaded one: while loading or after an error the text is
  // empty, which hides the line instead of leaving an old one standing.
  const auto *loaded = std::get_if<TradesListLoadedV2>(&state);
  const QString active = loaded ? activeFilterText(*loaded) : QString();
  activeFilter_->setText(active);
  activeFilter_->setVisible(!active.isEmpty());
  updateTooltip();
}

// Sorting by profit, descending, with 3 open trades out of 10 gives "Sorted by P&L, highest first
// · Showing open trades: 3 of 10". With neither a criterion nor a status other than "all", the
// result is empty and render() hides the line.
QString TradesListScreen::activeFilterText(const TradesListLoadedV2 &state) {
  QStringList parts;
  if (state.sortCriteria) {
    const bool byText = *state.sortCriteria == TradeSortCriteria::ticker;
    const bool byDate = *state.sortCriteria == TradeSortCriteria::date;
    QString order;
    if (byText) order = state.sortAscending ? QStringLiteral("A to Z") : QStringLiteral("Z to A");
    else if (byDate) order = state.sortAscending ? QStringLiteral("oldest first") : QStringLiteral("newest first");
    else order = state.sortAscending ? QStringLiteral("lowest first") : QStringLiteral("highest first");
    parts << QStringLiteral("Sorted by ") + TradesFilterDialog::sortLabel(*state.sortCriteria) + QStringLiteral(", ") + order;
  }
  if (state.statusFilter && *state.statusFilter != TradeStatusFilter::all) {
    const QString which = *state.statusFilter == TradeStatusFilter::active ? QStringLiteral("open") : QStringLiteral("closed");
    parts << QStringLiteral("Showing %1 trades: %2 of %3").arg(which).arg(state.trades.size()).arg(state.allTrades.size());
  }
  return parts.join(QStringLiteral(" \u00b7 "));
}

void TradesListScreen::updateTooltip() {
  const auto *loaded = std::get_if<TradesListLoadedV2>(&cubit_->state());
  // isHidden() tells whether the tooltip itself was hidden, whereas isVisible() would also be
  // false while the screen is not yet on show, as during the render() in the constructor. A
  // tooltip already put up is therefore left alone.
  if (!loaded || loaded->trades.isEmpty() || tooltipDismissed_ || !tooltip_->isHidden()) return;
  if (tutorial_->isCompleted(QString::fromLatin1(kTooltipKey))) return;
  // The screen may not have its final size yet when this runs from the constructor; resizeEvent()
  // places the tooltip again once it does.
  tooltip_->placeIn(rect());
  tooltip_->show();
}

void TradesListScreen::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  if (!tooltip_->isHidden()) tooltip_->placeIn(rect());
}

}  // namespace tarvolo
