/*
 * Builds the public-trades page with its two feeds and keeps it in step with the cubit's state.
 * Each stateChanged signal runs render, which passes both feeds through showFeed, so the hidden
 * tab is current when it is turned to. Scrolling near a list's end asks the cubit for the next
 * page, and the answer arrives as another state change. The card painters fetch candles and the
 * shimmer's offset through callbacks while painting, so the models hold trades alone. buildPage
 * leaves the list and the shimmer null; the constructor must fill both in before the first render.
 */
#include "features/trades/recent_trades/screens/recent_trades_screen.h"

#include "environment/environment.h"
#include "features/trades/recent_trades/widgets/recent_trade_cards.h"
#include "widgets/trading/trade_actor_navigation.h"
#include "navigation/navigation.h"
#include "themes/text_styles.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "utils/async/async.h"
#include "widgets/cards/surface_card.h"
#include "widgets/charts/sparkline.h"
#include "widgets/icons/font_awesome_icon.h"
#include "widgets/lists/record_list_view.h"
#include "widgets/loaders/progress_spinner.h"
#include "widgets/navigation/pill_segment_row.h"
#include "widgets/sections/page_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tarvolo {

namespace {

// Share of the scroll bar's maximum from which the next page is asked for: with a maximum of 2000,
// from 1700 on.
constexpr double kFeedLoadMoreAt = 0.85;
// Least sideways travel, in pixels, for a drag to count as a swipe.
constexpr int kFeedSwipe = 80;

bool sameTradeId(const auto &a, const auto &b) { return a.id == b.id; }

// Tells a feed that only grew at its end from one that was replaced. With 50 records shown and 100
// taken, the ids at index 0 and index 49 must match. The size test comes first because it keeps
// the index into the taken list in range; an empty shown list continues nothing.
template <class Record>
bool feedContinues(const QList<Record> &shown, const QList<Record> &taken) {
  return !shown.isEmpty() && taken.size() >= shown.size() && sameTradeId(shown.front(), taken.front()) &&
         sameTradeId(shown.back(), taken[shown.size() - 1]);
}

// A feed shimmers while a card of it waits for its ticker's candles.
template <class Record>
bool awaitsCandles(const RecentTradesState &state, const QList<Record> &trades) {
  // A ticker that normalizes to nothing is passed over, or a single such trade would keep the
  // whole feed shimmering. A fetched but empty candle list counts as an answer, since only a null
  // pointer means waiting.
  for (const Record &t : trades)
    if (!normalizedTradeTicker(t.ticker).isEmpty() && !state.candlesFor(t.ticker)) return true;
  return false;
}

}  // namespace

RecentTradesScreen::RecentTradesScreen(RecentTradesCubit *cubit, bool canGoBack, QWidget *parent)
    : QWidget(parent), cubit_(cubit) {
  setObjectName(QStringLiteral("recent-trades-screen"));
  // The page becomes the cubit's QObject parent, so Qt deletes the cubit along with the page's
  // other children.
  cubit_->setParent(this);
  // The frame itself does not scroll, because each feed's list has a scroll bar and a scroll
  // position of its own.
  frame_ = new PageFrame(this, {.scrollName = QStringLiteral("recent-trades-scroll"), .bar = PageFrame::Bar::fixed, .scrolls = false});
  frame_->setAppBar(QStringLiteral("Recent Trades"), {}, canGoBack);

  auto *segmentsRow = new QWidget(this);
  auto *segmentsLayout = new QHBoxLayout(segmentsRow);
  segmentsLayout->setContentsMargins(16, 0, 16, 12);
  // The values 0 and 1 are also the pager's page indexes and the numbers selectTab accepts, so all
  // three have to agree.
  auto *segments = new PillSegmentRow<int>({{0, QStringLiteral("Insider")}, {1, QStringLiteral("Senate")}}, 0,
                                           [this](const int &index) { selectTab(index); }, segmentsRow);
  segments->setObjectName(QStringLiteral("recent-trades-segments"));
  // Kept as a plain QWidget pointer; selectTab casts it back to PillSegmentRow<int>, so the type
  // made here and the type in that cast must change together.
  segments_ = segments;
  segmentsLayout->addStretch();
  segmentsLayout->addWidget(segments);
  segmentsLayout->addStretch();
  frame_->header()->addWidget(segmentsRow);

  pager_ = new QStackedWidget(frame_->columnWidget());
  pager_->setObjectName(QStringLiteral("recent-trades-pager"));
  insider_ = buildPage(QStringLiteral("insider"));
  senate_ = buildPage(QStringLiteral("senate"));
  pager_->addWidget(insider_.page);
  pager_->addWidget(senate_.page);
  frame_->column()->setContentsMargins(0, 0, 0, 0);
  frame_->column()->addWidget(pager_, 1);
  frame_->finish(false);
  frame_->showContent();

  // The callbacks capture the page and read its members at paint time. The shimmers are made only
  // in the loop below, hence the null test with an offset of 0 until then.
  RecentCardSources sources{[this](const QString &ticker) { return cubit_->state().candlesFor(ticker); },
                            [this] { return insider_.shimmer ? insider_.shimmer->offset() : 0.0; }};
  RecentCardSources senateSources{[this](const QString &ticker) { return cubit_->state().candlesFor(ticker); },
                                  [this] { return senate_.shimmer ? senate_.shimmer->offset() : 0.0; }};
  insider_.list = new RecordListView(std::make_unique<RecentInsiderCardPainter>(&insiderModel_, std::move(sources)), insider_.listPage);
  senate_.list = new RecordListView(std::make_unique<RecentSenateCardPainter>(&senateModel_, std::move(senateSources)), senate_.listPage);
  // Casting both models to QAbstractItemModel gives the two tuples one type, so a single loop can
  // finish both pages although their record types differ.
  for (auto [page, model, name] : {std::tuple{&insider_, static_cast<QAbstractItemModel *>(&insiderModel_), "insider"},
                                   std::tuple{&senate_, static_cast<QAbstractItemModel *>(&senateModel_), "senate"}}) {
    page->list->setObjectName(QStringLiteral("recent-trades-%1-list").arg(QString::fromLatin1(name)));
    page->list->setModel(model);
    page->list->setFrameShape(QFrame::NoFrame);
    page->list->viewport()->setAutoFillBackground(false);
    page->list->setAttribute(Qt::WA_TranslucentBackground);
    page->list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    page->list->verticalScrollBar()->setSingleStep(24);
    // Mouse events over a list go to its viewport, so the swipe filter has to sit there as well as
    // on the page.
    page->list->viewport()->installEventFilter(this);
    page->shimmer = new SparklineShimmer(page->list->viewport());
    // buildPage has already put the spinner for further pages and the bottom spacing into this
    // layout. Index 0 places the list above them, and the stretch of 1 gives it the remaining
    // height.
    static_cast<QVBoxLayout *>(page->listPage->layout())->insertWidget(0, page->list, 1);
  }
  // Runs for every scroll step past the threshold; loadMoreInsiderTrades does nothing while a page
  // is in flight or none is left, so repeated calls cost no further request.
  connect(insider_.list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    const int max = insider_.list->verticalScrollBar()->maximum();
    if (value >= kFeedLoadMoreAt * max) fireAndForget(cubit_->loadMoreInsiderTrades());
  });
  connect(senate_.list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    const int max = senate_.list->verticalScrollBar()->maximum();
    if (value >= kFeedLoadMoreAt * max) fireAndForget(cubit_->loadMoreSenateTrades());
  });
  // The row is turned into a record at the moment of the tap, and a null record opens nothing.
  connect(insider_.list, &RecordListView::rowActivated, this, [this](int row) {
    if (const InsiderTrading *t = insiderModel_.recordAt(row))
      openTradeActorProfile(Navigation::current(), TradeActorType::insider, t->insiderName);
  });
  connect(senate_.list, &RecordListView::rowActivated, this, [this](int row) {
    if (const CongressionalTrading *t = senateModel_.recordAt(row))
      openTradeActorProfile(Navigation::current(), TradeActorType::congress, t->fullName(), t->chamber, t->party, t->state);
  });
  connect(cubit_, &CubitBase::stateChanged, this, &RecentTradesScreen::render);
  // Draws what the cubit holds already, since the signal connected above reports later changes
  // only.
  render();
  // selectTab(0) would return early, as selectedTab_ starts at 0, so the first tab's opening is
  // reported directly.
  trackTabOpen(0);
}

// Runs while the lists, the shimmers and the cubit still exist, because Qt deletes child objects
// only later, in the base class destructor. The shimmers stop before the cubit closes.
RecentTradesScreen::~RecentTradesScreen() {
  insider_.shimmer->setActive(false);
  senate_.shimmer->setActive(false);
  cubit_->closeNow();
}

// Lays out one feed's page: the disclosure note on top and, below it, a stack of spinner, message
// and list page, of which showFeed shows one at a time. The name only goes into object names.
RecentTradesScreen::FeedPage RecentTradesScreen::buildPage(const QString &name) {
  FeedPage f;
  f.page = new QWidget(pager_);
  f.page->setObjectName(QStringLiteral("recent-trades-%1-page").arg(name));
  // Mouse events that the page's children leave unhandled come up to it, so a drag outside the
  // list can turn the page too.
  f.page->installEventFilter(this);
  auto *column = new QVBoxLayout(f.page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto *noteBody = new QWidget;
  auto *noteRow = new QHBoxLayout(noteBody);
  noteRow->setContentsMargins(0, 0, 0, 0);
  noteRow->setSpacing(8);
  noteRow->addWidget(new FontAwesomeIcon({FontAwesomeGlyph::Style::solid, 0xf05a}, 16,
                                         style::ColorRef::ofRole(style::ColorRole::onSurface, 0.5), noteBody),
                     0, Qt::AlignTop);
  auto *noteText = new QLabel(QString::fromLatin1(kDisclosureText), noteBody);
  noteText->setWordWrap(true);
  noteText->setObjectName(QStringLiteral("recent-trades-disclosure"));
  const AppTheme &theme = themeOf(this);
  noteText->setFont(toQFont(bodyTextStyle(theme).withSize(12), theme));
  QPalette pal = noteText->palette();
  pal.setColor(QPalette::WindowText, mutedTextColor(theme, 0.7).toQColor());
  noteText->setPalette(pal);
  noteRow->addWidget(noteText, 1);
  auto *noteWrap = new QWidget(f.page);
  auto *noteLayout = new QVBoxLayout(noteWrap);
  noteLayout->setContentsMargins(16, 12, 16, 8);
  SurfaceCard::Look noteLook;
  noteLook.padding = style::Insets::symmetric(12, 10);
  noteLook.borderRadius = 14;
  noteLayout->addWidget(new SurfaceCard(noteBody, noteLook, noteWrap));
  f.note = noteWrap;
  column->addWidget(noteWrap);

  auto *stackHost = new QWidget(f.page);
  f.stack = new QStackedLayout(stackHost);
  auto *spinnerPage = new QWidget(stackHost);
  auto *spinnerLayout = new QVBoxLayout(spinnerPage);
  spinnerLayout->addStretch();
  spinnerLayout->addWidget(new ProgressSpinner(spinnerPage), 0, Qt::AlignHCenter);
  spinnerLayout->addStretch();
  f.spinner = spinnerPage;
  f.message = new QLabel(stackHost);
  f.message->setObjectName(QStringLiteral("recent-trades-%1-message").arg(name));
  f.message->setAlignment(Qt::AlignCenter);
  f.message->setWordWrap(true);
  f.message->setContentsMargins(16, 16, 16, 16);
  f.listPage = new QWidget(stackHost);
  auto *listLayout = new QVBoxLayout(f.listPage);
  listLayout->setContentsMargins(0, 8, 0, 0);
  listLayout->setSpacing(0);
  f.moreSpinner = new ProgressSpinner(f.listPage);
  listLayout->addWidget(f.moreSpinner, 0, Qt::AlignHCenter);
  listLayout->addSpacing(16);
  // The first widget added is the stack's current one, so the spinner stands until showFeed
  // chooses.
  f.stack->addWidget(spinnerPage);
  f.stack->addWidget(f.message);
  f.stack->addWidget(f.listPage);
  column->addWidget(stackHost, 1);
  return f;
}

// Chooses what a feed's page shows. Loading without records gives the spinner and hides the note;
// no records after loading gives the message; otherwise the list shows. A refresh over 50 shown
// trades therefore keeps the list up, and an error is shown only when there is no record.
template <class Record>
void RecentTradesScreen::showFeed(FeedPage &page, RecordListModel<Record> &model, const QList<Record> &trades, bool loading,
                                  bool loadingMore, const std::optional<QString> &error, const QString &emptyText) {
  if (loading && trades.isEmpty()) {
    page.note->hide();
    page.stack->setCurrentWidget(page.spinner);
    page.shimmer->setActive(false);
    return;
  }
  page.note->show();
  if (trades.isEmpty()) {
    page.message->setText(error ? *error : emptyText);
    page.stack->setCurrentWidget(page.message);
    // Emptying the model makes the next records count as a new feed, since feedContinues is false
    // for an empty shown list.
    model.setRecords({});
    page.shimmer->setActive(false);
    return;
  }
  // feedContinues is handed over so that the model can tell a further page from a refreshed feed.
  model.extendRecords(trades, [](const QList<Record> &shown, const QList<Record> &taken) { return feedContinues(shown, taken); });
  page.stack->setCurrentWidget(page.listPage);
  page.moreSpinner->setVisible(loadingMore);
  page.shimmer->setActive(awaitsCandles(cubit_->state(), trades));
  // Candles live in the cubit's state and not in the model, so their arrival changes no row.
  // Without this repaint the sparklines would wait for some other reason to redraw.
  page.list->viewport()->update();
}

void RecentTradesScreen::render() {
  const RecentTradesState &s = cubit_->state();
  showFeed(insider_, insiderModel_, s.insiderTrades, s.isLoadingInsider, s.isLoadingMoreInsider, s.insiderError,
           QStringLiteral("No recent insider trades"));
  showFeed(senate_, senateModel_, s.senateTrades, s.isLoadingSenate, s.isLoadingMoreSenate, s.senateError,
           QStringLiteral("No recent senate trades"));
}

void RecentTradesScreen::selectTab(int index) {
  if (index < 0 || index > 1 || index == selectedTab_) return;
  // Set before the segment control is updated: should the control report the change through its
  // callback, selectTab finds the index already current and stops.
  selectedTab_ = index;
  pager_->setCurrentIndex(index);
  static_cast<PillSegmentRow<int> *>(segments_)->setSelected(index);
  trackTabOpen(index);
}

void RecentTradesScreen::trackTabOpen(int index) {
  const bool senate = index == 1;
  const char *screen = senate ? "Senate Trades" : "Insider Trades";
  const char *mode = senate ? "senate" : "insider";
  Environment::instance().trackScreenOpen(QString::fromLatin1(screen), Json{{"mode", mode}, {"matomoName", screen}, {"matomoAction", mode}},
                                          Environment::ScreenOpenProperties::exactly);
}

bool RecentTradesScreen::eventFilter(QObject *watched, QEvent *event) {
  // A sideways drag across a feed turns the page, as a swipe does.
  if (event->type() == QEvent::MouseButtonPress) {
    auto *e = static_cast<QMouseEvent *>(event);
    if (e->button() == Qt::LeftButton) {
      pressing_ = true;
      // Global coordinates, because press and release can be seen through different watched
      // widgets whose local origins differ.
      pressAt_ = e->globalPosition().toPoint();
    }
  } else if (event->type() == QEvent::MouseButtonRelease && pressing_) {
    // Cleared before the distance is tested, so a release that is no swipe ends the drag as well.
    pressing_ = false;
    const QPoint d = static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - pressAt_;
    // The drag must be long enough and more than twice as wide as high. 90 across and 30 down
    // passes, as 90 > 60; 90 across and 50 down fails, as 90 is not above 100, and stays with the
    // list.
    if (std::abs(d.x()) >= kFeedSwipe && std::abs(d.x()) > 2 * std::abs(d.y())) {
      // Dragging left goes to the next tab, dragging right to the one before. At either end the
      // index becomes 2 or -1, which selectTab ignores, yet the release is still swallowed.
      selectTab(d.x() < 0 ? selectedTab_ + 1 : selectedTab_ - 1);
      return true;  // a swipe is no tap on the card under it
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace tarvolo
