/*
 * Shows the state of a DerivativesCubit as one page: a loading view, a centred message or a
 * dashboard of panels. The constructor builds the frame, ties render() to the cubit's stateChanged
 * and starts the load. render() picks the view, has layOut() build the dashboard when it is
 * missing or the width has crossed kTwoColumnWidth, and ends in fillPanels(), which hands the
 * loaded snapshot to the panels. layOut() destroys the old panels and leaves the new ones empty,
 * so a call to fillPanels() has to follow it.
 */
#include "features/derivatives/screens/derivatives_screen.h"

#include "features/derivatives/widgets/derivatives_formats.h"
#include "features/derivatives/widgets/derivatives_panels.h"
#include "style/derivatives_palette.h"
#include "utils/async/async.h"
#include "widgets/sections/page_frame.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace tarvolo {

namespace {
namespace dp = style::derivatives_palette;

// Keeps the alpha channel: HexArgb writes "#AARRGGBB", so 0x80FF0000 becomes "#80ff0000", a form
// that Qt style sheets read.
QString screenCssOf(style::Argb c) { return QColor::fromRgba(c.value).name(QColor::HexArgb); }

// Moves the given panels into a new scroll area, which owns them from then on: deleting the area
// deletes the panels too.
QScrollArea *scrollingColumn(QWidget *parent, const std::vector<QWidget *> &panels) {
  auto *scroll = new QScrollArea(parent);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto *column = new QWidget(scroll);
  column->setAutoFillBackground(false);
  auto *layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 4, 0);
  layout->setSpacing(12);
  for (QWidget *panel : panels) {
    panel->setParent(column);
    layout->addWidget(panel);
  }
  // The stretch takes the spare height, so a few short panels stay at the top and are not pulled
  // apart.
  layout->addStretch();
  scroll->setWidget(column);
  scroll->viewport()->setAutoFillBackground(false);
  column->setStyleSheet(QStringLiteral("background: transparent;"));
  return scroll;
}
}  // namespace

// A null `cubit` is replaced by a default one, so the other methods use cubit_ without a check.
// The message page is added first and is therefore the stack's current page until render() chooses
// another.
DerivativesScreen::DerivativesScreen(bool canGoBack, QWidget *parent, std::unique_ptr<DerivativesCubit> cubit,
                                     PriceMarkerPanelFactory makeHeatmap)
    : QWidget(parent),
      cubit_(cubit ? std::move(cubit) : std::make_unique<DerivativesCubit>()),
      makeHeatmap_(std::move(makeHeatmap)) {
  setObjectName(QStringLiteral("derivatives-screen"));
  frame_ = new PageFrame(this, {.scrollName = QStringLiteral("derivatives-scroll"), .bar = PageFrame::Bar::fixed, .scrolls = false});
  frame_->setAppBar(QStringLiteral("BTC Derivatives"), {}, canGoBack);
  pages_ = new QStackedWidget(frame_->columnWidget());
  message_ = new QLabel(pages_);
  message_->setObjectName(QStringLiteral("derivatives-message"));
  message_->setAlignment(Qt::AlignCenter);
  message_->setWordWrap(true);
  message_->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;").arg(screenCssOf(dp::kText)));
  pages_->addWidget(message_);
  dashboard_ = new QWidget(pages_);
  pages_->addWidget(dashboard_);
  frame_->column()->addWidget(pages_, 1);
  frame_->finish(false);
  // Connected before load() starts, so that no state change of the load is missed; the direct
  // render() call then shows the state the cubit already has.
  QObject::connect(cubit_.get(), &CubitBase::stateChanged, this, [this] { render(); });
  render();
  fireAndForget(cubit_->load());
}

// Disconnects first: a state change sent while the cubit closes would otherwise call render() on a
// screen that is being destroyed.
DerivativesScreen::~DerivativesScreen() {
  QObject::disconnect(cubit_.get(), nullptr, this, nullptr);
  cubit_->closeNow();
  cubit_->service().dispose();
}

// Empty in the two-column layout and before the first layout, where tabs_ is null.
QStringList DerivativesScreen::tabTitles() const {
  QStringList titles;
  if (tabs_)
    for (int i = 0; i < tabs_->count(); ++i) titles << tabs_->tabText(i);
  return titles;
}

QString DerivativesScreen::messageText() const { return pages_->currentWidget() == message_ ? message_->text() : QString(); }

QStringList DerivativesScreen::panelTexts() const {
  QStringList out;
  // The list names the base type because the five pointers have different types; they are null
  // until layOut() has run once.
  for (const DerivativesPanel *panel : std::initializer_list<const DerivativesPanel *>{dominance_, funding_, divergence_, liquidity_, liquidation_})
    if (panel) out << panel->texts();
  return out;
}

// Rebuilds only when the width crosses the limit: from 1100 to 1200 px the panels stay, from 1000
// to 999 px they are replaced by the tabs. Other states need nothing here, since render() checks
// the width itself when loaded data arrives.
void DerivativesScreen::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  if (std::holds_alternative<DerivativesLoaded>(cubit_->state()) && (width() >= kTwoColumnWidth) != twoColumns_) {
    layOut(width() >= kTwoColumnWidth);
    fillPanels();
  }
}

void DerivativesScreen::render() {
  const DerivativesState &state = cubit_->state();
  if (std::holds_alternative<DerivativesInitial>(state) || std::holds_alternative<DerivativesLoading>(state)) {
    frame_->showLoading();
    return;
  }
  frame_->showContent();
  if (const auto *error = std::get_if<DerivativesError>(&state)) {
    message_->setText(error->message);
    pages_->setCurrentWidget(message_);
    return;
  }
  pages_->setCurrentWidget(dashboard_);
  const bool wide = width() >= kTwoColumnWidth;
  // laidOut_ covers the first narrow layout: twoColumns_ starts as false, so the width comparison
  // alone would see no change and build nothing.
  if (!laidOut_ || wide != twoColumns_) layOut(wide);
  fillPanels();
}

// Builds the dashboard from nothing for the given layout. Pointers to panels, tabs or heatmap
// taken before this call are dangling after it.
void DerivativesScreen::layOut(bool twoColumns) {
  laidOut_ = true;
  twoColumns_ = twoColumns;
  // The old layout must go first, because Qt does not install a second layout on a widget that
  // still has one. Deleting it leaves the widgets alive, so the loop below deletes them;
  // findChildren returns its own list, which the deletions don't disturb.
  delete dashboard_->layout();
  for (QWidget *child : dashboard_->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) delete child;
  // These three exist in only one of the two layouts, so they are cleared here; the five panels
  // are assigned anew in both.
  heatmap_ = nullptr;
  tabs_ = nullptr;
  tabPages_ = nullptr;
  dominance_ = new ExchangeDominanceBar(dashboard_);
  funding_ = new FundingOiPanel(dashboard_);
  divergence_ = new SpotPerpDivergencePanel(dashboard_);
  liquidity_ = new LiquidityPanel(dashboard_);
  liquidation_ = new LiquidationPanel(dashboard_);
  if (twoColumns) {
    auto *row = new QHBoxLayout(dashboard_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    auto *card = new QFrame(dashboard_);
    card->setObjectName(QStringLiteral("derivatives-heatmap-card"));
    // The selector by object name keeps the card's background and radius off the widgets inside
    // it.
    card->setStyleSheet(QStringLiteral("#derivatives-heatmap-card { background: %1; border-radius: 14px; }").arg(screenCssOf(dp::kPage)));
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(4, 4, 4, 4);
    // Without a factory, or when it returns null, the card stays empty but keeps its share of the
    // row.
    if (makeHeatmap_) heatmap_ = makeHeatmap_(card);
    if (heatmap_) cardLayout->addWidget(heatmap_);
    row->addWidget(card, 5);
    row->addWidget(scrollingColumn(dashboard_, {dominance_, funding_, divergence_, liquidity_, liquidation_}), 4);
  } else {
    auto *column = new QVBoxLayout(dashboard_);
    column->setContentsMargins(0, 0, 0, 0);
    // The order of the tabs must match the order in which pages are added to tabPages_, because
    // the tab's index is used directly as the page's index.
    tabs_ = new QTabBar(dashboard_);
    tabs_->setObjectName(QStringLiteral("derivatives-tabs"));
    tabs_->setExpanding(true);
    tabs_->addTab(QStringLiteral("Dominance"));
    tabs_->addTab(QStringLiteral("Funding + OI"));
    tabs_->addTab(QStringLiteral("Liquidations"));
    tabs_->setStyleSheet(QStringLiteral("QTabBar::tab { color: %1; padding: 8px 12px; background: transparent; }"
                                        "QTabBar::tab:selected { color: %2; border-bottom: 2px solid %2; }")
                             .arg(screenCssOf(dp::kHint), screenCssOf(dp::kAccent)));
    column->addWidget(tabs_);
    tabPages_ = new QStackedWidget(dashboard_);
    tabPages_->addWidget(scrollingColumn(tabPages_, {dominance_, divergence_, liquidity_}));
    tabPages_->addWidget(scrollingColumn(tabPages_, {funding_}));
    tabPages_->addWidget(scrollingColumn(tabPages_, {liquidation_}));
    column->addWidget(tabPages_, 1);
    // Both start at index 0, so they agree before the first signal; a rebuild therefore returns to
    // the first tab.
    QObject::connect(tabs_, &QTabBar::currentChanged, tabPages_, &QStackedWidget::setCurrentIndex);
  }
}

// Does nothing until data is loaded and layOut() has made the panels. The heatmap gets its markers
// only where one was built.
void DerivativesScreen::fillPanels() {
  const auto *loaded = std::get_if<DerivativesLoaded>(&cubit_->state());
  if (!loaded || !dominance_) return;
  const DerivativesSnapshot &s = loaded->snapshot;
  dominance_->setData(s.exchanges, s.aggregates.dominanceLiquidityMode);
  funding_->setData(s, loaded->history);
  divergence_->setData(s, loaded->history);
  liquidity_->setData(s, loaded->metadata);
  liquidation_->setData(s.liquidation, s.aggregates.liquidationCoverage, loaded->metadata);
  if (heatmap_) heatmap_->setPriceMarkers(liquidationClusterMarkers(s));
}

}  // namespace tarvolo
