/*
 * Builds the loaded, loading and error pages once and switches between them by visibility as the
 * cubit's state changes. The constructor wires up the widgets, connects render and then starts the
 * load; from there render alone carries state into the widgets. A tap on the period selector goes
 * to the cubit and comes back through render as a new state. Peer columns are rebuilt only when
 * the peer tickers change, and the tutorial starts once, after data has loaded.
 */
#include "features/seasonality/screens/seasonality_screen.h"

#include "environment/environment.h"
#include "navigation/tutorial_keys.h"
#include "utils/async/async.h"
#include "widgets/navigation/app_bar_title.h"
#include "widgets/navigation/custom_sliver_app_bar_widget.h"
#include "widgets/loaders/loading_toast.h"
#include "widgets/loaders/skeleton_loaders.h"
#include "widgets/sections/page_frame.h"
#include "widgets/sections/section_text.h"
#include "widgets/tutorial/seasonality_tutorial.h"
#include "utils/scrolling/scroll_into_view.h"

#include <QGridLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace tarvolo {

namespace {

constexpr double kSeasonalityToastOffset = 120;
constexpr int kSeasonalityEndSpacer = 100;

}  // namespace

// Accepts only a map with a non-empty string under "ticker" and a Company under "company". The
// types are compared exactly, so a numeric ticker is refused even though QVariant could convert it
// to text.
std::optional<std::pair<QString, Company>> SeasonalityScreen::argumentsOf(const QVariant &extra) {
  if (extra.typeId() != QMetaType::QVariantMap) return std::nullopt;
  const QVariantMap map = extra.toMap();
  const QVariant ticker = map.value(QStringLiteral("ticker"));
  const QVariant company = map.value(QStringLiteral("company"));
  if (ticker.typeId() != QMetaType::QString || ticker.toString().isEmpty()) return std::nullopt;
  // Checked before value<Company>(), which would return a default-constructed Company for a value
  // it cannot convert.
  if (company.metaType() != QMetaType::fromType<Company>()) return std::nullopt;
  return std::pair{ticker.toString(), company.value<Company>()};
}

// A null cubit or an empty clock is replaced by the default one, so callers can pass their own
// cubit or fix the current year.
SeasonalityScreen::SeasonalityScreen(const QVariant &extra, bool canGoBack, QWidget *parent,
                                     std::unique_ptr<SeasonalityCubit> cubit, SeasonalityClock clock)
    : QWidget(parent),
      cubit_(cubit ? std::move(cubit) : std::make_unique<SeasonalityCubit>()),
      clock_(clock ? std::move(clock) : SeasonalityClock(&DateTime::now)) {
  setObjectName(QStringLiteral("seasonality-screen"));
  Environment::instance().trackScreenOpen(QStringLiteral("Seasonality"));
  frame_ = new PageFrame(this, {.scrollName = QStringLiteral("seasonality-scroll")});
  frame_->setAppBar(QStringLiteral("Seasonality"), {}, canGoBack);

  QWidget *column = frame_->columnWidget();
  selector_ = makeSeasonalityPeriodSelector(QStringLiteral("3y"), [this](const QString &key) { cubit_->changePeriod(key); }, column);
  TutorialKeys::instance().seasonalityPeriodSelector.attach(selector_);
  frame_->column()->addSpacing(20);
  frame_->column()->addWidget(selector_, 0, Qt::AlignHCenter);

  loaded_ = new QWidget(column);
  auto *loadedLayout = new QVBoxLayout(loaded_);
  loadedLayout->setContentsMargins(0, 16, 0, 0);
  loadedLayout->setSpacing(8);
  companyName_ = sections::text(QString(), style::TextRole::titleMedium, Tone::plain, loaded_);
  companyName_->setObjectName(QStringLiteral("seasonality-company"));
  loadedLayout->addWidget(companyName_);
  mainChart_ = new SeasonalityChart(kMainChartHeight, loaded_);
  mainChart_->setObjectName(QStringLiteral("seasonality-main-chart"));
  TutorialKeys::instance().seasonalityMainChart.attach(mainChart_);
  loadedLayout->addWidget(mainChart_);
  peers_ = new QWidget(loaded_);
  peersLayout_ = new QGridLayout(peers_);
  peersLayout_->setContentsMargins(0, 16, 0, 0);
  peersLayout_->setHorizontalSpacing(16);
  peersLayout_->setVerticalSpacing(16);
  loadedLayout->addWidget(peers_);
  loadedLayout->addSpacing(kSeasonalityEndSpacer);
  frame_->column()->addWidget(loaded_);

  loadingPage_ = new QWidget(column);
  auto *loadingLayout = new QVBoxLayout(loadingPage_);
  loadingLayout->setContentsMargins(0, 16, 0, 0);
  loadingLayout->addWidget(new SkeletonLineGraph(3, double(kMainChartHeight), style::Insets::all(48), loadingPage_));
  auto *peerSkeletons = new QHBoxLayout();
  peerSkeletons->setSpacing(16);
  peerSkeletons->addWidget(new SkeletonLineGraph(3, double(kPeerChartHeight), style::Insets::all(48), loadingPage_));
  peerSkeletons->addWidget(new SkeletonLineGraph(3, double(kPeerChartHeight), style::Insets::all(48), loadingPage_));
  loadingLayout->addLayout(peerSkeletons);
  frame_->column()->addWidget(loadingPage_);

  errorPage_ = new QWidget(column);
  auto *errorLayout = new QVBoxLayout(errorPage_);
  errorLayout->setContentsMargins(0, 60, 0, 0);
  auto *errorTitle = sections::text(QStringLiteral("Error loading seasonality data"), style::TextRole::titleLarge, Tone::plain, errorPage_);
  errorTitle->setAlignment(Qt::AlignHCenter);
  errorText_ = sections::text(QString(), style::TextRole::bodyMedium, Tone::plain, errorPage_);
  errorText_->setObjectName(QStringLiteral("seasonality-error"));
  errorText_->setAlignment(Qt::AlignHCenter);
  errorLayout->addWidget(errorTitle);
  errorLayout->addSpacing(8);
  errorLayout->addWidget(errorText_);
  frame_->column()->addWidget(errorPage_);
  frame_->finish();

  // Connected before the load starts, so that the Loading state it emits first reaches render.
  connect(cubit_.get(), &CubitBase::stateChanged, this, [this] { render(); });
  // Shows the state the cubit already has. In the initial state the selector and the three pages
  // are all hidden, and they stay so when the arguments are unusable and no load begins.
  render();
  if (const auto args = argumentsOf(extra)) fireAndForget(cubit_->load(args->first, args->second));
}

// Runs while the child widgets still exist, as the QWidget base deletes them only afterwards. The
// tutorial keys are shared beyond this screen, so these two must let go of their widgets here.
SeasonalityScreen::~SeasonalityScreen() {
  if (tutorial_) tutorial_->dispose();
  TutorialKeys::instance().seasonalityPeriodSelector.detach(selector_);
  TutorialKeys::instance().seasonalityMainChart.detach(mainChart_);
  cubit_->closeNow();
}

QString SeasonalityScreen::title() const {
  const auto *loaded = std::get_if<SeasonalityLoaded>(&cubit_->state());
  return loaded ? loaded->ticker + QStringLiteral(" Seasonality") : QStringLiteral("Seasonality");
}

// Safe to repeat for the same state: it sets visibility and inputs afresh, and creates the toast
// and the peer columns only when needed.
void SeasonalityScreen::render() {
  const SeasonalityState &state = cubit_->state();
  if (CustomSliverAppBarWidget *bar = frame_->appBar()) bar->titleWidget()->setTitle(title());
  const bool loading = std::holds_alternative<SeasonalityLoading>(state);
  const auto *loaded = std::get_if<SeasonalityLoaded>(&state);
  const auto *error = std::get_if<SeasonalityError>(&state);
  selector_->setVisible(loading || loaded);
  loadingPage_->setVisible(loading);
  loaded_->setVisible(loaded != nullptr);
  errorPage_->setVisible(error != nullptr);
  if (error) errorText_->setText(error->message);
  // The pointer check keeps a single toast through repeated renders while loading; the first
  // render in another state removes it.
  if (loading && !toast_) toast_ = LoadingToast::showOver(this, QStringLiteral("Calculating average moves..."), kSeasonalityToastOffset);
  if (!loading && toast_) {
    toast_->deleteLater();
    toast_ = nullptr;
  }
  // Outside Loaded the selector goes back to "3y", the period every new load starts with.
  if (!loaded) {
    selector_->setSelected(QStringLiteral("3y"));
    return;
  }
  selector_->setSelected(loaded->selectedPeriod);
  // Deferred to the event loop so the page can be laid out first. Several renders may queue a call
  // before the first one runs, which is why startTutorial tests the flag again.
  if (!tutorialCreated_) QTimer::singleShot(0, this, &SeasonalityScreen::startTutorial);
  const int year = clock_().toQDateTime().date().year();
  companyName_->setText(loaded->company.name);
  // QMap::value gives an empty result for a missing ticker, so a ticker without paths passes empty
  // inputs to its chart.
  mainChart_->setInputs(loaded->ticker, loaded->yearlyReturns.value(loaded->ticker), loaded->closesByTicker.value(loaded->ticker),
                        loaded->selectedPeriod, year);
  QStringList peerTickers;
  for (const Company &p : loaded->peers) peerTickers << p.ticker;
  // A period change leaves the tickers equal, so the existing charts are kept and only get new
  // inputs below.
  if (peerTickers != shownPeers_) {
    shownPeers_ = peerTickers;
    // The key gives up the old first chart before that chart is scheduled for deletion.
    TutorialKeys::instance().seasonalityPeerChart.attach(nullptr);
    for (SeasonalityChart *c : peerCharts_) c->parentWidget()->deleteLater();  // the peer's column
    peerCharts_.clear();
    peerNames_.clear();
    const bool sideBySide = loaded->peers.size() == 2;
    for (int i = 0; i < int(loaded->peers.size()); ++i) {
      // One column per peer: its name, 8 below it the chart; names of
      // different lengths keep both at the top of their column.
      auto *column = new QWidget(peers_);
      auto *columnLayout = new QVBoxLayout(column);
      columnLayout->setContentsMargins(0, 0, 0, 0);
      columnLayout->setSpacing(8);
      auto *name = sections::text(loaded->peers[i].name, style::TextRole::titleMedium, Tone::plain, column);
      auto *chart = new SeasonalityChart(kPeerChartHeight, column);
      columnLayout->addWidget(name);
      columnLayout->addWidget(chart);
      columnLayout->addStretch();
      chart->setObjectName(QStringLiteral("seasonality-peer-chart-%1").arg(i));
      if (i == 0) TutorialKeys::instance().seasonalityPeerChart.attach(chart);
      // Two peers share row 0 in columns 0 and 1; any other number is stacked in column 0, one row
      // each.
      peersLayout_->addWidget(column, sideBySide ? 0 : i, sideBySide ? i : 0);
      peerNames_.push_back(name);
      peerCharts_.push_back(chart);
    }
  }
  // Chart i belongs to peer i, because the columns were built in the order of this same ticker
  // list.
  for (int i = 0; i < int(peerCharts_.size()) && i < int(loaded->peers.size()); ++i) {
    const QString &t = loaded->peers[i].ticker;
    peerCharts_[std::size_t(i)]->setInputs(t, loaded->yearlyReturns.value(t), loaded->closesByTicker.value(t), loaded->selectedPeriod, year);
  }
}

void SeasonalityScreen::startTutorial() {
  // Once per screen, after the first frame with loaded data.
  if (tutorialCreated_) return;
  // Set before the tutorial is created, so calls still queued from earlier renders return at once.
  tutorialCreated_ = true;
  const SeasonalityTutorial::HostStep nothingToScroll = []() -> QCoro::Task<> { co_return; };
  // The chart is looked up when the step runs, not captured now, since render may have replaced
  // the peer columns by then.
  const SeasonalityTutorial::HostStep toPeerChart = [] {
    return scrollIntoView(TutorialKeys::instance().seasonalityPeerChart.widget(), 0.1, 400);
  };
  tutorial_ = new SeasonalityTutorial(this, TutorialService(), nothingToScroll, toPeerChart, this);
  tutorial_->start();
}

}  // namespace tarvolo
