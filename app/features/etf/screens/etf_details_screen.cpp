/*
 * Shows one fund's page by following the state of its cubit: loading, failure, message or content.
 * The constructor builds the frame and starts the load, and each state change runs render, which
 * compares the details and candles with those last shown and then rebuilds the whole column,
 * updates the top part or leaves the widgets alone. Tab, exposure and range choices live in the
 * screen, so they outlast a rebuild of the widgets. Work set off by a control inside the page is
 * often queued, because it may replace the very widget that sent the signal.
 */
#include "features/etf/screens/etf_details_screen.h"

#include "features/etf/widgets/etf_details_sections.h"
#include "features/etf/widgets/etf_paint.h"
#include "navigation/navigation.h"
#include "utils/async/async.h"
#include "widgets/favorites/ticker_favorite_icon_button.h"
#include "widgets/navigation/app_bar_title.h"
#include "widgets/navigation/custom_sliver_app_bar_widget.h"
#include "widgets/navigation/underlined_segment_row.h"
#include "widgets/sections/page_frame.h"

#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace tarvolo {

using etf::ExposureDimension;

QString EtfDetailsScreen::tabName(Tab tab) {
  switch (tab) {
    case Tab::overview: return QStringLiteral("overview");
    case Tab::holdings: return QStringLiteral("holdings");
    case Tab::exposure: return QStringLiteral("exposure");
    case Tab::overlap: return QStringLiteral("overlap");
  }
  return {};
}

QString EtfDetailsScreen::dimensionName(ExposureDimension d) {
  switch (d) {
    case ExposureDimension::companies: return QStringLiteral("companies");
    case ExposureDimension::sectors: return QStringLiteral("sectors");
    case ExposureDimension::countries: return QStringLiteral("countries");
    case ExposureDimension::industries: return QStringLiteral("industries");
  }
  return {};
}

// Takes over the given cubit or makes its own when none is passed. The widgets are built and the
// state signal connected before the load starts, so render finds them in place at the first
// change.
EtfDetailsScreen::EtfDetailsScreen(std::optional<QString> ticker, std::optional<QString> portfolioId, bool canGoBack,
                                   QWidget *parent, std::unique_ptr<EtfDetailsCubit> cubit, EtfAnalyticsTracker tracker)
    : QWidget(parent), cubit_(cubit ? std::move(cubit) : std::make_unique<EtfDetailsCubit>()), tracker_(std::move(tracker)),
      ticker_(std::move(ticker)), portfolioId_(std::move(portfolioId)), canGoBack_(canGoBack) {
  setObjectName(QStringLiteral("etf-details-screen"));
  frame_ = new PageFrame(this, {.scrollName = QStringLiteral("etf-details-scroll"), .bar = PageFrame::Bar::fixed});
  // The star shows once the details are loaded, for the fund's own ticker
  // (it reads the watchlist when made: not for a missing ticker).
  const bool missing = !ticker_ || ticker_->trimmed().isEmpty();
  if (!missing) {
    star_ = new TickerFavoriteIconButton(ticker_->trimmed().toUpper(), nullptr, this);
    star_->setObjectName(QStringLiteral("etf-details-favorite"));
    star_->hide();
  }
  // The star goes into the bar while still hidden; rebuildContent shows it, and render hides it
  // again during loading and on an error.
  frame_->setAppBar(ticker_.value_or(QString()), missing ? QList<QWidget *>{} : QList<QWidget *>{star_}, canGoBack);
  content_ = frame_->columnWidget();
  frame_->column()->setSpacing(20);
  frame_->finish();
  messagePage_ = new QWidget(this);
  auto *messageLayout = new QVBoxLayout(messagePage_);
  messageLayout->setContentsMargins(24, 24, 24, 24);
  message_ = etf::label({}, 16, 500, std::nullopt, messagePage_);
  message_->setObjectName(QStringLiteral("etf-details-message"));
  message_->setAlignment(Qt::AlignCenter);
  messageLayout->addWidget(message_);
  frame_->addPage(messagePage_);
  connect(cubit_.get(), &CubitBase::stateChanged, this, &EtfDetailsScreen::render);

  // A ticker empty after trimming is no ticker: nothing is asked or tracked.
  if (missing) {
    frame_->appBar()->hide();
    message_->setText(QStringLiteral("ETF ticker missing"));
    frame_->showPage(messagePage_);
    return;
  }
  // The opening is tracked before the first tab view, and both before the load, so they are sent
  // whether or not the load succeeds.
  tracker_.trackDetailsOpened(*ticker_);
  trackTab();
  fireAndForget(cubit_->load(*ticker_, portfolioId_));
}

// Closes the cubit while the members and child widgets that render uses still exist; QWidget
// deletes its children after this class's members are gone.
EtfDetailsScreen::~EtfDetailsScreen() { cubit_->closeNow(); }

// The dimension is sent along for the exposure tab and left out for the other tabs.
void EtfDetailsScreen::trackTab() {
  tracker_.trackTabViewed(ticker_.value_or(QString()), tabName(tab_),
                          tab_ == Tab::exposure ? std::optional<QString>(dimensionName(exposure_)) : std::nullopt);
}

void EtfDetailsScreen::selectTab(Tab tab) {
  tab_ = tab;
  trackTab();
  rebuildTab();
}

// The choice is remembered on any tab but tracked just when the exposure tab is open. An exposure
// section already on screen switches in place, which keeps the widget that may have sent the call;
// otherwise the tab is rebuilt once control is back in the event loop.
void EtfDetailsScreen::selectExposure(ExposureDimension dimension) {
  exposure_ = dimension;
  if (tab_ == Tab::exposure) trackTab();
  if (auto *section = qobject_cast<EtfExposureSection *>(tabBody_)) {
    section->setDimension(dimension);
    return;
  }
  QMetaObject::invokeMethod(this, [this] { rebuildTab(); }, Qt::QueuedConnection);
}

// Clearing shownCandles_ makes render see a difference even if the new range's candles were loaded
// earlier; without it the chart could stay on the old range. The redraw is queued because the call
// can come from a control inside bento_, which it updates.
void EtfDetailsScreen::selectRange(EtfChartRange range) {
  if (range == range_) return;
  range_ = range;
  fireAndForget(cubit_->ensureCandles(range_));
  QMetaObject::invokeMethod(this, [this] { shownCandles_ = {}; render(); }, Qt::QueuedConnection);
}

// Goes back to the one-year range but keeps the chosen tab and exposure. Clearing shown_ forces a
// full rebuild when details arrive, whatever address they have.
void EtfDetailsScreen::reload() {
  range_ = EtfChartRange::oneYear;
  shown_ = nullptr;
  fireAndForget(cubit_->reload());
}

void EtfDetailsScreen::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  // Gives 0 below 900, 1 from 900 to 919 and 2 from 920, so a resize from 905 to 915 rebuilds
  // nothing while one from 915 to 925 does.
  const int widthClass = (event->size().width() >= 900 ? 1 : 0) + (event->size().width() >= 920 ? 1 : 0);
  if (widthClass != shownWidthClass_ && cubit_->state().details) {
    shownWidthClass_ = widthClass;
    // Queued so that the widgets are replaced after the resize event has been handled; clearing
    // shown_ makes render rebuild them for the new width.
    QMetaObject::invokeMethod(this, [this] { shown_ = nullptr; render(); }, Qt::QueuedConnection);
  }
}

// Loading is tested before the error and the error before the details, so older details don't show
// through while a reload runs or after it failed.
void EtfDetailsScreen::render() {
  const EtfDetailsState &s = cubit_->state();
  // star_ exists just for a ticker that isn't blank, so this test has to stay ahead of the lines
  // that use it.
  if (!ticker_ || ticker_->trimmed().isEmpty()) return;
  if (s.loading) {
    frame_->appBar()->titleWidget()->setTitle(*ticker_);
    star_->hide();
    frame_->showLoading();
    return;
  }
  if (s.error) {
    frame_->appBar()->titleWidget()->setTitle(*ticker_);
    star_->hide();
    if (s.notFound) {
      message_->setText(QStringLiteral("No ETF data available for ") + *ticker_ + QStringLiteral(" yet."));
      frame_->showPage(messagePage_);
    } else {
      frame_->showFailure(*s.error, [this] { reload(); });
    }
    return;
  }
  if (!s.details) return;
  // The page asks for the selected range's candles and the year's (figures).
  if (!s.candlesAsked[std::size_t(int(range_))]) fireAndForget(cubit_->ensureCandles(range_));
  if (!s.candlesAsked[std::size_t(int(EtfChartRange::oneYear))]) fireAndForget(cubit_->ensureCandles(EtfChartRange::oneYear));
  // Read again because the candle requests above may have changed the state.
  const EtfDetailsState &now = cubit_->state();
  // Compares addresses: another details object means a full rebuild, the same one with other
  // candles means an update of the top part.
  if (shown_ != now.details.get()) {
    shown_ = now.details.get();
    shownCandles_ = now.candles;
    rebuildContent();
  } else if (shownCandles_ != now.candles) {
    shownCandles_ = now.candles;
    // The cast holds because rebuildContent, which gives bento_ its value, makes it an
    // EtfTopBento, and it has run by the time this branch is reached.
    static_cast<EtfTopBento *>(bento_)->showState(now, range_);
  }
  frame_->showContent();
}

// Needs loaded details, which render checks before the call. The old widgets leave the layout at
// once but are deleted later, since one of them may still be running the handler that led here.
void EtfDetailsScreen::rebuildContent() {
  const EtfDetailsState &s = cubit_->state();
  const EtfDetails &d = *s.details;
  frame_->appBar()->titleWidget()->setTitle(d.company.ticker);
  star_->setTicker(d.company.ticker);
  star_->show();
  QVBoxLayout *column = frame_->column();
  for (QWidget *w : {hero_, bento_, tabBody_, footer_}) {
    if (!w) continue;
    column->removeWidget(w);
    w->deleteLater();
  }
  // The old row goes later (it may be the sender of this rebuild): it is
  // renamed so that no lookup takes it for the new one.
  if (tabRow_) {
    column->removeWidget(tabRow_);
    tabRow_->setObjectName(QString());
    tabRow_->deleteLater();
  }
  // On a first build the content may not have been laid out yet and report a small width; the
  // screen's own width less 32 then serves, so a 1000 wide screen gives 968.
  const int width = std::max(content_->width(), this->width() - 32);
  hero_ = etf::buildHeroHeader(d, width, content_);
  bento_ = new EtfTopBento(s, range_, [this](EtfChartRange r) { selectRange(r); },
                              [this] {
                                // Without a callback from setAddToPortfolio the button does
                                // nothing. The details are read at click time, as the cubit's
                                // state may have moved on since the build.
                                if (addToPortfolio_ && cubit_->state().details)
                                  addToPortfolio_(QStringLiteral("ETF"), this, QStringLiteral("etf_details"),
                                                  cubit_->state().details->company.ticker, portfolioId_);
                              },
                              width, content_);
  auto *tabRow = new UnderlinedSegmentRow<Tab>(
      {{Tab::overview, QStringLiteral("Overview")}, {Tab::holdings, QStringLiteral("Holdings")},
       {Tab::exposure, QStringLiteral("Exposure")}, {Tab::overlap, QStringLiteral("Overlap")}},
      tab_, [this](const Tab &t) { QMetaObject::invokeMethod(this, [this, t] { selectTab(t); }, Qt::QueuedConnection); }, content_);
  tabRow->setObjectName(QStringLiteral("etf-details-tabs"));
  tabRow_ = tabRow;
  int at = 0;
  column->insertWidget(at++, hero_);
  column->insertWidget(at++, bento_);
  column->insertWidget(at++, tabRow);
  // The old body has left the layout, so rebuildTab must insert the new one and not look for one
  // to replace.
  tabBody_ = nullptr;
  footer_ = etf::buildDataFooter(d.profile, content_);
  rebuildTab();
  // Comes after rebuildTab because the footer takes its place from the new body: hero 0, top part
  // 1, tabs 2, body 3, footer 4. A fund may have no footer.
  if (footer_) column->insertWidget(column->indexOf(tabBody_) + 1, footer_);
}

// Builds the body for tab_ and sets the tab row to match, which also covers a tab chosen through
// selectTab from outside the row.
void EtfDetailsScreen::rebuildTab() {
  const EtfDetailsState &s = cubit_->state();
  if (!s.details) return;
  if (auto *tabs = dynamic_cast<UnderlinedSegmentRow<Tab> *>(tabRow_.data())) tabs->setSelected(tab_);
  QWidget *body = nullptr;
  const int width = std::max(content_->width(), this->width() - 32);
  switch (tab_) {
    case Tab::overview: body = etf::buildOverviewSection(*s.details, width, content_); break;
    case Tab::holdings: body = new EtfHoldingsSection(s.details, content_); break;
    case Tab::exposure:
      body = new EtfExposureSection(s.details, exposure_, [this](ExposureDimension d) { selectExposure(d); }, content_);
      break;
    case Tab::overlap: body = new EtfOverlapTab(s.details->overlap, content_); break;
  }
  // A section that named itself keeps its name; the general one is for those that didn't.
  body->setObjectName(body->objectName().isEmpty() ? QStringLiteral("etf-tab-body") : body->objectName());
  QVBoxLayout *column = frame_->column();
  if (tabBody_) {
    column->replaceWidget(tabBody_, body);
    tabBody_->deleteLater();
  } else {
    column->insertWidget(column->indexOf(tabRow_) + 1, body);
  }
  tabBody_ = body;
}

}  // namespace tarvolo
