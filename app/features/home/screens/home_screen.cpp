/*
 * Builds the home page's widgets once and then redraws them from the cubit's state. The
 * constructor lays out the sections, connects stateChanged to render and, when asked, starts the
 * load and the announcements. User actions go to the cubit as events or retries, and their effect
 * comes back to the widgets through the state. render passes the state on to renderOverview,
 * renderReturns and showFailure and fills the five extremes cards itself. The tutorial is added
 * after the load has started and follows the scroll bar.
 */
#include "features/home/screens/home_screen.h"

#include "environment/environment.h"
#include "features/home/announcements/models/announcement_links.h"
#include "features/home/announcements/widgets/home_announcements_section.h"
#include "features/home/services/list_tile_graph_service.h"
#include "features/home/widgets/market_extremes_card.h"
#include "navigation/push_route.h"
#include "navigation/ticker_details_path.h"
#include "navigation/tutorial_keys.h"
#include "state/holder_provider.h"
#include "state/widget_load_lane.h"
#include "utils/scrolling/hide_navbar.h"
#include "widgets/tutorial/home_tutorial.h"
#include "widgets/tutorial/tutorial_tooltips.h"
#include "platform/platform_registry.h"
#include "platform/url_opener.h"
#include "services/announcements/announcement_service.h"
#include "utils/async/async.h"
#include "widgets/cards/surface_card.h"
#include "widgets/charts/candles/custom_candles_graph_widget.h"
#include "widgets/charts/treemap/custom_datatree_graph_widget.h"
#include "widgets/headers/company_detail_tab_header.h"
#include "widgets/navigation/pill_segment_row.h"
#include "widgets/sections/page_frame.h"
#include "widgets/sections/failure_view.h"
#include "widgets/sections/section_text.h"
#include "utils/formatting/number_format.h"

#include <QDebug>
#include <QGridLayout>
#include <QLabel>
#include <QMap>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace tarvolo {

namespace {

// One candle per calendar day (the latest of the day), oldest first.
std::vector<Candle> chartCandles(const QList<Candle> &candles) {
  // Keyed by the calendar day, so candles of one day meet in one entry. A later one replaces the
  // entry and an equal date keeps the first: 10:00 and 16:00 on the same day leave 16:00, in
  // whichever order they come.
  QMap<QString, Candle> byDay;
  for (const Candle &c : candles) {
    const QString day = c.date.toQDateTime().toString(QStringLiteral("yyyy-MM-dd"));
    auto it = byDay.find(day);
    if (it == byDay.end()) byDay.insert(day, c);
    else if (it->date < c.date) *it = c;
  }
  std::vector<Candle> out(byDay.begin(), byDay.end());
  std::stable_sort(out.begin(), out.end(), [](const Candle &a, const Candle &b) { return a.date < b.date; });
  return out;
}

// Keeps the order given and does not sort, while periodReturn takes the last item as the latest;
// the candle lists therefore have to come oldest first.
QList<home::DatedValue> closes(const QList<Candle> &candles) {
  QList<home::DatedValue> out;
  for (const Candle &c : candles) out.append({c.date.toQDateTime(), c.close});
  return out;
}

QWidget *header(const QString &title, QWidget *parent) { return new CompanyDetailTabHeader(title, {}, parent); }

}  // namespace

// A null cubit gets a default one, and an empty track gets the environment's tracker. With
// startLoad false the constructor starts neither the load nor the announcements and sets up no
// tutorial, which leaves the page drawn from the cubit's state alone.
HomeScreen::HomeScreen(QWidget *parent, std::unique_ptr<HomeCubit> cubit, Track track, bool startLoad)
    : QWidget(parent),
      cubit_(cubit ? std::move(cubit) : std::make_unique<HomeCubit>()),
      loads_(std::make_unique<WidgetLoadLane>()),
      track_(std::move(track)) {
  setObjectName(QStringLiteral("home-screen"));
  if (!track_) track_ = [](const QString &name, const Json &p) { Environment::instance().trackEvent(name, p); };
  tiles_ = new ListTileGraphService({}, this);
  frame_ = new PageFrame(this, {.scrollName = QStringLiteral("home-scroll")});
  frame_->setAppBar(QStringLiteral("Tarvolo"), {}, false);
  QWidget *body = frame_->columnWidget();
  QVBoxLayout *column = frame_->column();

  announcements_ = new HomeAnnouncementsSection([](const AppAnnouncement &a) { openAnnouncement(a); }, {}, body);
  column->addWidget(announcements_);

  // Market at a glance.
  column->addWidget(header(QStringLiteral("Market at a Glance"), body));
  auto *graphs = new PillSegmentRow<QString>(
      {{QStringLiteral("SPY"), QStringLiteral("SPY")}, {QStringLiteral("QQQ"), QStringLiteral("QQQ")}, {QStringLiteral("IWM"), QStringLiteral("IWM")}},
      QStringLiteral("SPY"), [this](const QString &v) { cubit_->handleEvent(UpdateSelectedGraphEvent{v}); }, body);
  graphs->setObjectName(QStringLiteral("home-graph-switch"));
  graphSwitch_ = graphs;
  column->addWidget(graphs, 0, Qt::AlignHCenter);
  overviewHost_ = new QWidget(body);
  // A layout built with its parent installs itself there, so it is reached later through layout().
  // The fixed height below keeps the sections under it in place while skeleton, failure and chart
  // replace one another.
  new QVBoxLayout(overviewHost_);
  overviewHost_->layout()->setContentsMargins(0, 0, 0, 0);
  overviewHost_->setFixedHeight(200);
  column->addWidget(overviewHost_);

  // Recent returns.
  column->addWidget(header(QStringLiteral("Recent Returns"), body));
  returns_ = new QWidget(body);
  returns_->setObjectName(QStringLiteral("home-returns"));
  // renderReturns casts this layout to QGridLayout without a check, so its type has to stay.
  new QGridLayout(returns_);
  column->addWidget(new SurfaceCard(returns_, {}, body));

  // Sectors.
  auto *sectors = new QWidget(body);
  sectors->setObjectName(QStringLiteral("home-sectors"));
  auto *sectorsColumn = new QVBoxLayout(sectors);
  sectorsColumn->setContentsMargins(0, 40, 0, 0);
  auto *sectorsTitle = sections::text(QStringLiteral("S&P Sectors Overview"), style::TextRole::headlineLarge);
  sectorsTitle->setWordWrap(true);
  sectorsColumn->addWidget(sectorsTitle);
  sectorsSubtitle_ = sections::text(QStringLiteral("Select a sector to see more details"), style::TextRole::bodySmall, Tone::neutral);
  sectorsSubtitle_->setWordWrap(true);
  sectorsColumn->addWidget(sectorsSubtitle_);
  sectorsSkeleton_ = sections::text(QStringLiteral("Loading sectors..."), style::TextRole::bodyMedium, Tone::neutral);
  sectorsSkeleton_->setAlignment(Qt::AlignCenter);
  // The same height as the treemap, so the page does not jump when one takes the other's place.
  sectorsSkeleton_->setMinimumHeight(500);
  sectorsColumn->addWidget(sectorsSkeleton_);
  sectorsFailure_ = new QWidget(sectors);
  new QVBoxLayout(sectorsFailure_);
  sectorsFailure_->layout()->setContentsMargins(0, 0, 0, 0);
  sectorsFailure_->hide();
  sectorsColumn->addWidget(sectorsFailure_);
  treemap_ = new CustomDatatreeGraphWidget({}, 0, true, QStringLiteral("S&P Sectors"), style::kTreemap, sectors);
  treemap_->setFixedHeight(500);
  sectorsColumn->addWidget(treemap_);
  column->addWidget(sectors);
  TutorialKeys::instance().sectorsOverview.attach(sectors);

  // The five extremes sections.
  const auto actionsFor = [this](int index) {
    // These callbacks are built before their card exists. They keep the index and look the card up
    // in sections_ when they run; by then the constructor has filled it.
    MarketExtremesCard::Actions a;
    a.scopeChanged = [this](const QString &v) { cubit_->handleEvent(UpdateSelectedMarketScopeEvent{v}); };
    a.toggleShowMore = [this, index] {
      // The key is read from the card at the click because the moving-average card changes between
      // "movingAverages50" and "movingAverages200".
      cubit_->handleEvent(ToggleShowMoreEvent{sections_[std::size_t(index)]->content().sectionKey});
    };
    a.tabChanged = [this, index](int tab) {
      const MarketExtremesCard::Content &c = sections_[std::size_t(index)]->content();
      // The fifth card's title contains the chosen days, so a fixed name keeps its tab changes
      // under one section, the same one selectDays reports.
      const QString section = index == 4 ? QStringLiteral("Moving Averages") : c.title;
      // Any tab other than 0 counts as the second. The texts are read before the event goes out,
      // since a state change runs render, which sets the card's content anew.
      tabChanged(section, c.tabs.value(tab != 0 ? 1 : 0));
      const int i = tab != 0 ? 1 : 0;
      switch (index) {
        case 0: cubit_->handleEvent(UpdateSelectedPriceExtremeEvent{i}); break;
        case 1: cubit_->handleEvent(UpdateSelectedGainersEvent{i}); break;
        case 2: cubit_->handleEvent(UpdateSelectedNewHighLowsEvent{i}); break;
        case 3: cubit_->handleEvent(UpdateSelectedVolumeEvent{i}); break;
        default: cubit_->handleEvent(UpdateSelectedMAHigherLowerEvent{i}); break;
      }
    };
    // The key has to match the one render passes to failureOf for the card: "movers" for Gainers &
    // Losers, "indicators" for the other four.
    a.retry = [this, index] { cubit_->retry(index == 1 ? QStringLiteral("movers") : QStringLiteral("indicators")); };
    a.opened = [this, index](const QString &ticker) {
      const MarketExtremesCard::Content &c = sections_[std::size_t(index)]->content();
      track_(QStringLiteral("Home: Company Click"),
             Json{{"Section", c.title.toStdString()}, {"Tab", c.tabs.value(c.selectedTab).toStdString()},
                  {"symbol", ticker.toStdString()}, {"sectionKey", c.sectionKey.toStdString()}, {"screen", "Home"}});
      pushRoute(tickerDetailsPath(false, ticker));
    };
    return a;
  };
  for (int i = 0; i < 4; ++i) {
    // The position is the card's identity: the callbacks and render tell the cards apart by index
    // alone. The fifth is made later because it needs its own header with the title and the 50/200
    // switch.
    sections_[std::size_t(i)] = new MarketExtremesCard(actionsFor(i), tiles_, nullptr, body);
    column->addWidget(sections_[std::size_t(i)]);
  }
  TutorialKeys::instance().extremePriceLevels.attach(sections_[0]);
  auto *maHeader = new QWidget(body);
  auto *maColumn = new QVBoxLayout(maHeader);
  maColumn->setContentsMargins(0, 0, 0, 0);
  maTitle_ = sections::text({}, style::TextRole::headlineLarge);
  maTitle_->setObjectName(QStringLiteral("home-ma-title"));
  maTitle_->setWordWrap(true);
  maColumn->addWidget(maTitle_);
  maColumn->addWidget(sections::text(QStringLiteral("Companies with prices above or below their moving averages"),
                                     style::TextRole::bodySmall, Tone::neutral));
  auto *days = new PillSegmentRow<int>({{50, QStringLiteral("50")}, {200, QStringLiteral("200")}}, 50,
                                       [this](const int &d) { selectDays(d); }, maHeader);
  days->setObjectName(QStringLiteral("home-ma-days"));
  daysSwitch_ = days;
  maColumn->addWidget(days, 0, Qt::AlignLeft);
  sections_[4] = new MarketExtremesCard(actionsFor(4), tiles_, maHeader, body);
  column->addWidget(sections_[4]);
  column->addSpacing(100);
  frame_->finish();
  frame_->showContent();

  // The signal brings later changes only, so the first drawing is a direct call. Both come after
  // the cards are made, as render uses all five.
  connect(cubit_.get(), &CubitBase::stateChanged, this, &HomeScreen::render);
  render();
  if (startLoad) {
    // The load starts 100 ms after the first frame, once.
    QPointer<HomeScreen> self(this);
    QTimer::singleShot(100, this, [self] {
      if (!self) return;
      // The load is not awaited, so the tutorial is set up without waiting for the data.
      fireAndForget(self->cubit_->loadData());
      self->createTutorial();
    });
    fireAndForget(fetchAnnouncements());
  }
}

QCoro::Task<> HomeScreen::fetchAnnouncements() {
  // A failure is logged and reported once; the home then shows no card.
  auto start = [service = AnnouncementService()]() mutable { return service.fetchAnnouncements(); };
  // Holds a bare `this`, which relies on the destructor closing loads_ while the screen still
  // exists.
  auto apply = [this](std::vector<AppAnnouncement> list) { announcements_->setAnnouncements(std::move(list)); };
  auto fail = [](const LoadError &) {};
  LoadFailure how(QStringLiteral("Error loading announcements: "));
  co_await loads_->load(0, std::move(start), std::move(apply), std::move(fail), std::move(how));
}

void HomeScreen::openAnnouncement(const AppAnnouncement &a) {
  const AnnouncementTarget target =
      announcementTarget(a, [](const QString &location) { return Navigation::current().knowsLocation(location); });
  switch (target.kind) {
    case AnnouncementTarget::Kind::route:
      pushRoute(target.route);
      return;
    case AnnouncementTarget::Kind::web: {
      auto opener = platform::PlatformRegistry::instance().get<platform::UrlOpener>();
      if (!opener || !opener->open(target.url)) qWarning().noquote() << "Could not open" << target.url.toString();
      return;
    }
    case AnnouncementTarget::Kind::none:
      qWarning().noquote() << "Announcement" << a.id << "has no destination the app opens:" << a.destination;
      return;
  }
}

// Runs before the members are destroyed and before QWidget's destructor deletes the children.
// Closing here lets the tutorial, the load lane and the cubit end while the widgets their
// callbacks use are still there.
HomeScreen::~HomeScreen() {
  if (tutorial_) tutorial_->dispose();
  loads_->closeNow();
  cubit_->closeNow();
}

void HomeScreen::createTutorial() {
  if (tutorial_) return;
  QPointer<HomeScreen> self(this);
  // The prompt is made first and its callback checks tutorial_ at the click, because the tutorial
  // is created a few statements later and in turn shows the prompt through setPromptShown.
  prompt_ = new TutorialPromptTooltip(QStringLiteral("Trade opportunities below"), [self] {
    if (self && self->tutorial_) self->tutorial_->requestStart();
  }, this);
  prompt_->hide();
  QScrollArea *scroll = frame_->scrollArea();
  tutorial_ = new HomeTutorial(
      this, TutorialService(), scroll, [self] { if (self) self->setPromptShown(true); },
      [self] { if (self) self->setPromptShown(false); }, [self] { if (self) self->setNavbarShown(false); },
      [self] { if (self) self->setNavbarShown(true); }, this);
  // Every scroll of the list: a user's starts the tutorial, any offset counts.
  QScrollBar *bar = scroll->verticalScrollBar();
  // setValue from code changes the value without triggering an action, so such a scroll passes
  // through valueChanged alone and does not reach requestStartUnlessCompleted.
  connect(bar, &QAbstractSlider::actionTriggered, this, [this] {
    if (tutorial_) tutorial_->requestStartUnlessCompleted();
  });
  connect(bar, &QAbstractSlider::valueChanged, this, [this](int value) {
    largestOffset_ = std::max(largestOffset_, std::abs(value));
    if (tutorial_) tutorial_->onScrollOffset(value);
  });
  tutorial_->showPromptIfNeeded();
  // The connections above miss whatever was scrolled before this point. A bar already at 240 is
  // read here and reported as 240; at 0 there is nothing to report.
  largestOffset_ = std::max(largestOffset_, bar->value());  // a scroll from before the tutorial
  if (largestOffset_ > 0) tutorial_->onScrollOffset(largestOffset_);
}

void HomeScreen::setPromptShown(bool shown) {
  if (!prompt_) return;
  prompt_->setVisible(shown);
  // Placed again at each showing, because resizeEvent leaves a hidden prompt where it was.
  if (shown) prompt_->placeIn(rect(), 160);
}

void HomeScreen::setNavbarShown(bool shown) {
  if (HideNavbar *navbar = lookupHolder<HideNavbar>(this)) navbar->visible().setValue(shown);
}

void HomeScreen::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  // isHidden asks whether the prompt itself was hidden, unlike isVisible, which is also false
  // while a parent is not shown.
  if (prompt_ && !prompt_->isHidden()) prompt_->placeIn(rect(), 160);
}

void HomeScreen::tabChanged(const QString &section, const QString &tab) {
  track_(QStringLiteral("Home Tab Changed"), Json{{"Section", section.toStdString()}, {"Tab", tab.toStdString()}, {"screen", "Home"}});
}

void HomeScreen::selectDays(int days) {
  tabChanged(QStringLiteral("Moving Averages"), QString::number(days) + QStringLiteral("d"));
  cubit_->handleEvent(UpdateSelectedMADaysEvent{days});
}

// Runs on each state change, whichever field changed, so the treemap, the failure views and the
// overview chart are compared with what they last showed before being rebuilt.
void HomeScreen::render() {
  const HomeStateV2 &s = cubit_->state();
  renderOverview(s);
  renderReturns(s);
  const bool hasSectors = !s.aggregateData.isEmpty();
  // Data wins over a failure: a treemap already filled stays when a later try fails. Of treemap,
  // failure and skeleton, exactly one is set visible.
  const std::optional<QString> sectorsFailure = hasSectors ? std::nullopt : s.failureOf(QStringLiteral("sectors"));
  showFailure(sectorsFailure_, sectorsFailureShown_, sectorsFailure, [this] { cubit_->retry(QStringLiteral("sectors")); });
  sectorsSubtitle_->setVisible(hasSectors);
  sectorsSkeleton_->setVisible(!hasSectors && !sectorsFailure);
  treemap_->setVisible(hasSectors);
  // The rows last given are kept so that an unrelated change, such as a tab, does not hand the
  // treemap the same rows again.
  if (hasSectors && s.aggregateData != treemapRows_) {
    treemapRows_ = s.aggregateData;
    treemap_->setRows(std::vector<TreemapNode>(s.aggregateData.begin(), s.aggregateData.end()));
  }
  // indexOf gives -1 for a text not in the list, and the maximum turns it into the first tab, as
  // with the initial "52W".
  const auto tabOf = [](const QString &value, const QStringList &tabs) { return std::max<int>(0, int(tabs.indexOf(value))); };
  const QStringList priceTabs{QStringLiteral("Oversold"), QStringLiteral("Overbought")};
  const QStringList gainTabs{QStringLiteral("Gainers"), QStringLiteral("Losers")};
  const QStringList highTabs{QStringLiteral("New Highs"), QStringLiteral("New Lows")};
  const QStringList volTabs{QStringLiteral("High"), QStringLiteral("Low")};
  // The two lists stand in the order of the tabs: Oversold is tab 0, so its rows come first.
  sections_[0]->setContent({QStringLiteral("Extreme Price Levels"), QStringLiteral("Display most oversold or overbought companies, based on RSI"),
                            priceTabs, s.dataOversold, s.dataOverbought, tabOf(s.selectedPriceExtreme, priceTabs),
                            s.maxToShow(QStringLiteral("overboughtOversold")), QStringLiteral("overboughtOversold"), s.selectedMarketScope,
                            s.failureOf(QStringLiteral("indicators"))});
  sections_[1]->setContent({QStringLiteral("Gainers & Losers"), QStringLiteral("Today's best and worst performers"), gainTabs,
                            s.dataGainers, s.dataLosers, tabOf(s.selectedGainers, gainTabs), s.maxToShow(QStringLiteral("gainersLosers")),
                            QStringLiteral("gainersLosers"), s.selectedMarketScope, s.failureOf(QStringLiteral("movers"))});
  sections_[2]->setContent({QStringLiteral("52 Week Extremes"), QStringLiteral("Stocks near their 52-week highs and lows"), highTabs,
                            s.dataNewHighs, s.dataNewLows, tabOf(s.selectedNewHighLows, highTabs), s.maxToShow(QStringLiteral("52week")),
                            QStringLiteral("52week"), s.selectedMarketScope, s.failureOf(QStringLiteral("indicators"))});
  sections_[3]->setContent({QStringLiteral("Unusual Volume"), QStringLiteral("Stocks with unusually high or low trading volume"), volTabs,
                            s.dataVolumeHigh, s.dataVolumeLow, tabOf(s.selectedVolume, volTabs), s.maxToShow(QStringLiteral("volumes")),
                            QStringLiteral("volumes"), s.selectedMarketScope, s.failureOf(QStringLiteral("indicators"))});
  const bool fifty = s.selectedDaysMA == QLatin1String("50");
  const QString maTitle = QStringLiteral("Moving Averages ") + s.selectedDaysMA + QStringLiteral("d SMA");
  maTitle_->setText(maTitle);
  static_cast<PillSegmentRow<int> *>(daysSwitch_)->setSelected(fifty ? 50 : 200);
  const QString maKey = fifty ? QStringLiteral("movingAverages50") : QStringLiteral("movingAverages200");
  // The state says "Higher" and "Lower" where the tabs read "Above" and "Below", so the index is
  // found in the state's words: "Lower" gives 1, which is Below.
  sections_[4]->setContent({maTitle, {}, {QStringLiteral("Above"), QStringLiteral("Below")},
                            fifty ? s.dataNearSMA50Above : s.dataNearSMA200Above, fifty ? s.dataNearSMA50Below : s.dataNearSMA200Below,
                            tabOf(s.selectedMAHigherLower, {QStringLiteral("Higher"), QStringLiteral("Lower")}), s.maxToShow(maKey), maKey,
                            s.selectedMarketScope, s.failureOf(QStringLiteral("indicators"))});
}

// The caller keeps `shown` as the memory of the text on display. The same failure leaves the
// widgets alone, a new text replaces them, and none empties the host.
void HomeScreen::showFailure(QWidget *host, std::optional<QString> &shown, const std::optional<QString> &failure,
                             std::function<void()> retry) {
  host->setVisible(failure.has_value());
  if (failure == shown) return;
  shown = failure;
  while (QLayoutItem *item = host->layout()->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  if (failure) host->layout()->addWidget(failureView(*failure, std::move(retry), host));
}

void HomeScreen::renderOverview(const HomeStateV2 &s) {
  graphSwitch_->setVisible(!s.candlesSPY.isEmpty());
  static_cast<PillSegmentRow<QString> *>(graphSwitch_)->setSelected(s.selectedGraph);
  // Until SPY has arrived it is the fund shown, whatever is selected, and the switch stays hidden.
  const QString fund = s.candlesSPY.isEmpty() ? QStringLiteral("SPY") : s.selectedGraph;
  const QList<Candle> &candles = s.candlesOf(fund);
  const std::optional<QString> failure = candles.isEmpty() ? s.failureOf(fund) : std::nullopt;
  // The key names what is on display: a failure per fund, the empty key for the skeleton, or a
  // chart per fund.
  const QString key = failure                       ? QStringLiteral("market_overview_failed_") + fund
                      : s.candlesSPY.isEmpty()      ? QString()
                                                    : QStringLiteral("market_overview_") + fund;
  // Key and count together tell whether to rebuild. A selected QQQ without candles gives
  // "market_overview_QQQ" with 0; when 250 candles arrive the key is the same and the count makes
  // the difference.
  if (key == overviewShown_ && candles.size() == overviewSize_) return;
  overviewShown_ = key;
  overviewSize_ = candles.size();
  // Deleted later from the event loop, because the state change may come from the Retry inside
  // this very widget, whose click is still being handled.
  if (overviewChart_) overviewChart_->deleteLater();
  if (failure) {
    overviewChart_ = failureView(*failure, [this, fund] { cubit_->retry(fund); }, overviewHost_);
  } else if (key.isEmpty()) {
    auto *skeleton = sections::text(QStringLiteral("Loading the market..."), style::TextRole::bodyMedium, Tone::neutral);
    skeleton->setAlignment(Qt::AlignCenter);
    overviewChart_ = skeleton;
  } else {
    overviewChart_ = new CustomCandlesGraphWidget(chartCandles(candles), 1, true, style::kCandleChart, overviewHost_);
    overviewChart_->setObjectName(key);
  }
  overviewHost_->layout()->addWidget(overviewChart_);
}

void HomeScreen::renderReturns(const HomeStateV2 &s) {
  auto *grid = static_cast<QGridLayout *>(returns_->layout());
  while (QLayoutItem *item = grid->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  QStringList failed;
  // A fund whose later read failed but which still has candles is not listed, so its returns stay
  // on the page.
  for (const QString &fund : {QStringLiteral("SPY"), QStringLiteral("QQQ"), QStringLiteral("IWM")})
    if (s.candlesOf(fund).isEmpty() && s.failures.contains(fund)) failed.append(fund);
  if (!failed.isEmpty()) {
    const QString text = QStringLiteral("Could not load the prices of ") + failed.join(QStringLiteral(", ")) +
                         QStringLiteral(". Please try again.");
    grid->addWidget(failureView(text, [this, failed] { for (const QString &fund : failed) cubit_->retry(fund); }), 0, 0);
    return;
  }
  // The table waits for the three funds; the portfolio row below is optional and simply left out
  // while it has no points.
  if (s.candlesSPY.isEmpty() || s.candlesQQQ.isEmpty() || s.candlesIWM.isEmpty()) {
    grid->addWidget(sections::text(QStringLiteral("Loading returns..."), style::TextRole::bodyMedium, Tone::neutral), 0, 0);
    return;
  }
  const QDateTime now = QDateTime::currentDateTime();
  QList<QPair<QString, QList<home::DatedValue>>> rows{{QStringLiteral("SPY"), closes(s.candlesSPY)},
                                                      {QStringLiteral("QQQ"), closes(s.candlesQQQ)},
                                                      {QStringLiteral("IWM"), closes(s.candlesIWM)}};
  if (!s.portfolioPerformancePoints.isEmpty()) {
    QList<home::DatedValue> points;
    for (const Json &p : s.portfolioPerformancePoints) {
      const QDateTime date = QDateTime::fromString(QString::fromStdString(p.value("date", std::string())), Qt::ISODate);
      // A value that cannot be read as a number becomes 0, and periodReturn gives none when the
      // latest or the reference is 0.
      points.append({date, home::toNumber(p.value("value", Json())).value_or(0)});
    }
    // periodReturn needs the latest point last; unlike the candles, these are sorted here.
    std::stable_sort(points.begin(), points.end(), [](const auto &a, const auto &b) { return a.date < b.date; });
    rows.append({QStringLiteral("Portfolio"), points});
  }
  const QString heads[3] = {QStringLiteral("1 Week"), QStringLiteral("1 Month"), QStringLiteral("1 Year")};
  const int days[3] = {7, 30, 365};
  // Row 0 holds the headings and column 0 the names, hence the + 1 on both indices below.
  for (int c = 0; c < 3; ++c) grid->addWidget(sections::text(heads[c], style::TextRole::labelLarge, Tone::neutral), 0, c + 1, Qt::AlignRight);
  for (int r = 0; r < rows.size(); ++r) {
    auto *label = sections::text(rows[r].first, style::TextRole::titleSmall);
    QFont f = label->font();
    f.setWeight(QFont::Bold);
    label->setFont(f);
    grid->addWidget(label, r + 1, 0);
    for (int c = 0; c < 3; ++c) {
      const auto value = home::periodReturn(rows[r].second, days[c], now);
      auto *cell = sections::figure(formatPercent(value),
                                    style::TextRole::bodyMedium, value ? (*value > 0 ? Tone::good : Tone::bad) : Tone::neutral);
      cell->setObjectName(QStringLiteral("home-return-%1-%2").arg(rows[r].first).arg(days[c]));
      grid->addWidget(cell, r + 1, c + 1, Qt::AlignRight);
    }
  }
}

}  // namespace tarvolo
