/*
 * Shows the portfolio dashboard and runs the record, edit, delete and import flows on it. The
 * constructor either shows a cached dashboard or starts a load; both ways end in showDashboard,
 * which stores the data, rebuilds the body and lets buildTab fill the selected tab from the stored
 * copy. Successful changes come back through reload, which clears the cache and loads again. Load
 * and delete callbacks hold a plain `this` and rely on the lane being closed in the destructor,
 * while dialog and widget callbacks check a QPointer.
 */
#include "features/portfolio/screens/portfolio_screen.h"

#include "environment/environment.h"
#include "features/portfolio/models/portfolio_transaction_draft.h"
#include "features/portfolio/services/portfolio_analytics_tracker.h"
#include "features/portfolio/services/portfolio_csv_picker_service.h"
#include "features/portfolio/widgets/portfolio_csv_import_dialog.h"
#include "features/portfolio/widgets/portfolio_holdings_tab.h"
#include "features/portfolio/widgets/portfolio_tabs.h"
#include "features/portfolio/widgets/portfolio_transaction_dialog.h"
#include "services/api/api_error_text.h"
#include "services/api/api_exception.h"
#include "services/market/market_service.h"
#include "services/portfolio/portfolio_service.h"
#include "state/widget_load_lane.h"
#include "style/portfolio_style.h"
#include "utils/async/async.h"
#include "widgets/dialogs/confirm_dialog.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/navigation/underlined_segment_row.h"
#include "widgets/sections/page_frame.h"
#include "utils/formatting/number_format.h"

#include <QVBoxLayout>

namespace tarvolo {

// The switch has no default, so compilers can warn when a new tab lacks a name; overview breaks
// out to the final return, which also covers a value outside the enum.
QString portfolioTabName(PortfolioTab tab) {
  switch (tab) {
    case PortfolioTab::holdings: return QStringLiteral("holdings");
    case PortfolioTab::exposure: return QStringLiteral("exposure");
    case PortfolioTab::clarity: return QStringLiteral("clarity");
    case PortfolioTab::overview: break;
  }
  return QStringLiteral("overview");
}

PortfolioScreen::PortfolioScreen(bool canGoBack, QWidget *parent, Services services)
    : QWidget(parent), services_(std::move(services)), canGoBack_(canGoBack) {
  setObjectName(QStringLiteral("portfolio-screen"));
  // Each service is defaulted separately, so a caller can supply just one of them and still get
  // working defaults for the others.
  if (!services_.portfolio) services_.portfolio = std::make_shared<PortfolioService>();
  if (!services_.market) services_.market = std::make_shared<MarketService>();
  if (!services_.csvPicker) services_.csvPicker = std::make_shared<PortfolioCsvPickerService>();
  loads_ = std::make_unique<WidgetLoadLane>();
  frame_ = new PageFrame(this, {.scrollName = QStringLiteral("portfolio-scroll"), .bar = PageFrame::Bar::scrolling});
  frame_->setAppBar(QStringLiteral("Portfolio"), {}, canGoBack_);
  auto *holder = new QWidget(frame_->columnWidget());
  slot_ = new QVBoxLayout(holder);
  slot_->setContentsMargins(16, 16, 16, 16);
  frame_->column()->addWidget(holder);
  frame_->finish();
  // A failure to report the opening must not stop the screen from being built, so it is swallowed
  // here.
  try {
    Environment::instance().trackScreenOpen(QStringLiteral("Portfolio"), Json::object(), Environment::ScreenOpenProperties::exactly);
  } catch (...) {
  }
  if (std::optional<PortfolioDashboard> cached = services_.portfolio->cachedDashboard(true)) {
    showDashboard(*cached);
    QPointer<PortfolioScreen> self(this);
    // Queued, so the view event goes out from the event loop after construction is over; the load
    // path sends the same event once its answer is applied.
    QMetaObject::invokeMethod(this, [self] { if (self) self->trackTabViews(); }, Qt::QueuedConnection);
  } else {
    phase_ = Phase::waiting;
    frame_->showLoading();
    fireAndForget(load());
  }
}

// The lane is closed before any member is destroyed, because its apply and fail callbacks use the
// screen through a plain `this`.
PortfolioScreen::~PortfolioScreen() { loads_->closeNow(); }

// Rethrows the stored exception to sort it by type: an ApiException gets its own description,
// anything else is cleaned up with the general sentence as fallback. A null pointer must be caught
// first, since it can't be rethrown.
QString PortfolioScreen::loadErrorMessage(const std::exception_ptr &error) {
  if (!error) return QStringLiteral("Failed to load portfolio");
  try {
    std::rethrow_exception(error);
  } catch (const ApiException &e) {
    return describeApiException(e);
  } catch (...) {
  }
  return cleanFailureText(error, QStringLiteral("Failed to load portfolio"));
}

QString PortfolioScreen::deleteQuestion(const PortfolioTransactionItem &item) {
  return QStringLiteral("This will remove the ") + item.side + QLatin1Char(' ') + item.ticker +
         QStringLiteral(" activity from your portfolio history.");
}

// The cache call is static, so it is not tied to this screen's service object. The old dashboard_
// stays in place while waiting and after a failure, so phase(), not dashboard(), tells whether the
// data is current.
void PortfolioScreen::reload() {
  PortfolioService::clearDashboardCache();
  phase_ = Phase::waiting;
  frame_->showLoading();
  fireAndForget(load());
}

namespace {
// The lane number that every dashboard load shares, which is what lets a newer one supersede an
// older one. Deletes don't use it, so a reload doesn't supersede them.
constexpr int kDashboardLane = 0;

// A load or delete that got no answer (offline, timed out) is the user's
// network, not a fault of ours: the screen says so and nothing is logged.
LoadFailure portfolioFailure(const char *line) {
  LoadFailure how{QString::fromLatin1(line)};
  how.expected = isNoAnswer;
  return how;
}
}  // namespace

// Hands the lane three callbacks: start makes the request, apply shows the answer and reports the
// tab view, and fail switches to the error view. Exactly one of Phase::loaded and Phase::failed is
// set by whichever callback runs.
QCoro::Task<> PortfolioScreen::load() {
  // Copied so that the start callback keeps the service alive by itself and needs nothing from the
  // screen.
  std::shared_ptr<PortfolioService> service = services_.portfolio;
  // On the dashboard's lane: a newer reload supersedes this load (its answer
  // is dropped) and closing the screen stops it.
  auto start = [service] { return service->getDashboard(true); };
  auto apply = [this](PortfolioDashboard dashboard) {
    showDashboard(dashboard);
    trackTabViews();
  };
  auto fail = [this](const LoadError &e) {
    phase_ = Phase::failed;
    failureText_ = loadErrorMessage(e.error);
    // The frame keeps the retry callback for a later click, so it gets a guarded pointer rather
    // than the plain `this` of the callback around it.
    QPointer<PortfolioScreen> self(this);
    frame_->showFailure(failureText_, [self] { if (self) self->reload(); });
  };
  (void)co_await loads_->load(kDashboardLane, std::move(start), std::move(apply), std::move(fail),
                              portfolioFailure("Failed to load portfolio: "));
}

// Replaces the whole body for a new dashboard. The copy in dashboard_ has to be stored first,
// because buildTab reads that and not the argument. The chosen tab and dimension are members
// outside the body, so they survive a reload.
void PortfolioScreen::showDashboard(const PortfolioDashboard &dashboard) {
  dashboard_ = dashboard;
  phase_ = Phase::loaded;
  // deleteLater only acts once control is back in the event loop; hiding the old body now keeps it
  // from showing beside the new one until then.
  if (body_) {
    body_->hide();
    body_->deleteLater();
  }
  auto *body = new QWidget(slot_->parentWidget());
  body_ = body;
  auto *column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(18);
  QPointer<PortfolioScreen> self(this);
  // Past transactions alone are enough for the full view: a portfolio with 0 holdings and 3
  // transactions still gets the summary and tabs, and with 0 of both it gets the empty state.
  const bool nothing = !dashboard.hasPortfolio || (dashboard.holdings.isEmpty() && dashboard.transactions.isEmpty());
  if (nothing) {
    column->addWidget(new PortfolioNoHoldingsState([self] { if (self) self->recordActivity(); },
                                                   [self] { if (self) self->importCsv(); }, body));
    column->addStretch(1);
  } else {
    column->addWidget(new PortfolioSummaryCard(dashboard, [self] { if (self) self->recordActivity(); },
                                               [self] { if (self) self->importCsv(); }, body));
    UnderlinedSegmentRow<int>::Segments segments{{int(PortfolioTab::overview), QStringLiteral("Overview")},
                                                 {int(PortfolioTab::holdings), QStringLiteral("Holdings")},
                                                 {int(PortfolioTab::exposure), QStringLiteral("Exposure")},
                                                 {int(PortfolioTab::clarity), QStringLiteral("Clarity")}};
    // The row works with plain ints, so the tab is cast to int for the segments and back to
    // PortfolioTab in the callback.
    auto *tabs = new UnderlinedSegmentRow<int>(std::move(segments), int(tab_), [self](const int &tab) {
      if (self) self->selectTab(PortfolioTab(tab));
    }, body);
    tabs->setObjectName(QStringLiteral("portfolio-tabs"));
    tabRow_ = tabs;
    column->addWidget(tabs);
    auto *tabHolder = new QWidget(body);
    tabSlot_ = new QVBoxLayout(tabHolder);
    tabSlot_->setContentsMargins(0, 0, 0, 0);
    column->addWidget(tabHolder);
    buildTab();
  }
  slot_->addWidget(body);
  frame_->showContent();
}

// Builds the widget for tab_ from the stored dashboard and puts it in place of the previous one.
// It does nothing until a dashboard with tabs has been shown, so callers need not check first.
void PortfolioScreen::buildTab() {
  if (!dashboard_ || !tabSlot_) return;
  if (tabContent_) {
    // The call may come from a signal of the old content itself, so that is hidden and left to the
    // event loop instead of being deleted on the spot.
    tabContent_->hide();
    tabContent_->deleteLater();
  }
  QWidget *parent = tabSlot_->parentWidget();
  QPointer<PortfolioScreen> self(this);
  QWidget *content = nullptr;
  switch (tab_) {
    case PortfolioTab::overview: {
      auto *overview = new PortfolioOverviewTab(*dashboard_, services_.market, parent);
      // The overview is the one tab wired to the edit and delete flows. The connections end with
      // the tab widget, so a rebuild leaves no old ones behind.
      connect(overview, &PortfolioOverviewTab::editRequested, this, &PortfolioScreen::editTransaction);
      connect(overview, &PortfolioOverviewTab::deleteRequested, this, &PortfolioScreen::deleteTransaction);
      content = overview;
      break;
    }
    case PortfolioTab::holdings: {
      auto *holdings = new PortfolioHoldingsTab(parent);
      holdings->setDashboard(*dashboard_);
      content = holdings;
      break;
    }
    case PortfolioTab::exposure:
      // The chosen dimension is passed in at construction, and a switch comes back through
      // selectDimension, which builds a new view instead of updating this one.
      content = new PortfolioExposureTabView(*dashboard_, dimension_, [self](PortfolioExposureDimension d) {
        if (self) self->selectDimension(d);
      }, parent);
      break;
    case PortfolioTab::clarity: content = new PortfolioClarityTab(*dashboard_, parent); break;
  }
  tabContent_ = content;
  tabSlot_->addWidget(content);
}

// Also works before the first dashboard arrives: tabRow_ is null then, so the cast gives null,
// buildTab returns early and no event is sent. The stored tab_ is what showDashboard opens later.
void PortfolioScreen::selectTab(PortfolioTab tab) {
  tab_ = tab;
  if (auto *row = dynamic_cast<UnderlinedSegmentRow<int> *>(tabRow_)) row->setSelected(int(tab));
  buildTab();
  if (dashboard_) trackTabViews();
}

// The dimension is stored even when another tab is open, and takes effect when the exposure tab is
// next built.
void PortfolioScreen::selectDimension(PortfolioExposureDimension dimension) {
  dimension_ = dimension;
  if (tab_ != PortfolioTab::exposure) return;
  // Rebuilt after the switch's own click has returned.
  QPointer<PortfolioScreen> self(this);
  // The queued call reads tab_ and dimension_ when it runs, not when it was posted, so after two
  // quick switches both rebuilds show the latest choice.
  QMetaObject::invokeMethod(this, [self] {
    if (!self) return;
    self->buildTab();
    if (self->dashboard_) self->trackTabViews();
  }, Qt::QueuedConnection);
}

// Sends the general tab event, then a second one with details for exposure or clarity. With 12
// items in the selected dimension and 3 insights, the exposure event carries itemsCount 12 and
// insightsCount 3.
void PortfolioScreen::trackTabViews() {
  if (!dashboard_) return;
  const PortfolioAnalyticsTracker &tracker = PortfolioAnalyticsTracker::instance();
  tracker.trackTabViewed(portfolioTabName(tab_));
  if (tab_ == PortfolioTab::exposure) {
    tracker.trackExposureViewed(portfolioDimensionName(dimension_), int(dashboard_->exposure.items(dimension_).size()),
                                int(dashboard_->exposure.insights.size()));
  } else if (tab_ == PortfolioTab::clarity) {
    tracker.trackClarityViewed(dashboard_->clarity);
  }
}

void PortfolioScreen::message(const QString &text, bool failure) {
  SnackBar::showMessage(window(), text, {}, failure ? style::kPortfolioFailureMessage : style::kPortfolioMessage);
}

// Opens the dialog empty and gives it a coroutine to run on submit. If createTransaction throws,
// the event, the message and the reload are all skipped and the exception passes to whoever awaits
// the submit.
void PortfolioScreen::recordActivity() {
  QPointer<PortfolioScreen> self(this);
  std::shared_ptr<PortfolioService> service = services_.portfolio;
  PortfolioTransactionSubmit submit = [self, service](PortfolioTransactionDraft d) -> QCoro::Task<> {
    co_await service->createTransaction(d.ticker, d.assetType, d.side, d.units, d.pricePerUnit, d.fees, d.notes, d.executedAt);
    // Tracked before the check on the screen, so a recorded transaction is counted even if the
    // screen closed during the request.
    PortfolioAnalyticsTracker::instance().trackActivityRecorded(d.ticker, d.assetType, d.side);
    if (!self) co_return;
    self->message(QStringLiteral("Portfolio updated."));
    self->reload();
  };
  showPortfolioTransactionDialog(this, std::move(submit));
}

void PortfolioScreen::editTransaction(const PortfolioTransactionItem &item) {
  QPointer<PortfolioScreen> self(this);
  std::shared_ptr<PortfolioService> service = services_.portfolio;
  // The item is a reference that may belong to a tab rebuilt while the dialog is open, so the
  // coroutine captures its own copy of the id.
  const QString id = item.id;
  PortfolioTransactionSubmit submit = [self, service, id](PortfolioTransactionDraft d) -> QCoro::Task<> {
    co_await service->updateTransaction(id, d.ticker, d.assetType, d.side, d.units, d.pricePerUnit, d.fees, d.notes, d.executedAt);
    if (!self) co_return;
    self->message(QStringLiteral("Transaction updated."));
    self->reload();
  };
  PortfolioTransactionDialogOptions options;
  options.title = QStringLiteral("Edit Portfolio Activity");
  options.submitLabel = QStringLiteral("Update");
  options.initialAssetType = item.assetType;
  // The dialog is given one of two exact values: "sell" becomes "SELL", and any other text, even
  // an empty one, becomes "BUY".
  options.initialSide = item.side.toUpper() == QLatin1String("SELL") ? QStringLiteral("SELL") : QStringLiteral("BUY");
  options.initialTicker = item.ticker;
  options.initialUnits = item.units;
  options.initialPricePerUnit = item.pricePerUnit;
  options.initialFees = item.fees;
  options.initialNotes = item.notes;
  options.initialExecutedAt = item.executedAt;  // absent: the dialog starts from today and the edit sends that
  showPortfolioTransactionDialog(this, std::move(submit), std::move(options));
}

// runDelete takes the item by value, so its coroutine owns a copy and the caller's reference need
// not last beyond this call.
void PortfolioScreen::deleteTransaction(const PortfolioTransactionItem &item) { fireAndForget(runDelete(item)); }

QCoro::Task<> PortfolioScreen::runDelete(PortfolioTransactionItem item) {
  QPointer<PortfolioScreen> self(this);
  ConfirmDialogContent question;
  question.objectName = QStringLiteral("portfolio-delete-confirm");
  question.title = QStringLiteral("Delete Transaction?");
  question.text = deleteQuestion(item);
  question.cancelLabel = QStringLiteral("Cancel");
  question.confirmLabel = QStringLiteral("Delete");
  question.destructive = true;
  question.cancelIsDefault = true;
  const bool yes = co_await showConfirmDialog(this, std::move(question));
  // The screen may have closed while the question was open, and everything below uses its members,
  // so this check has to come right after the await.
  if (!yes || !self) co_return;
  std::shared_ptr<PortfolioService> service = services_.portfolio;
  const QString id = item.id;
  // A confirmed delete goes to its end even when the screen closes; only a
  // shown screen says how it went and reloads.
  auto start = runsToTheEnd([service, id] { return service->deleteTransaction(id); });
  auto apply = [this] {
    message(QStringLiteral("Transaction deleted."));
    reload();
  };
  // A failed delete only shows its message; the dashboard on screen stays as it is, with no
  // reload.
  auto fail = [this](const LoadError &e) { message(portfolioErrorText(e.error), true); };
  (void)co_await loads_->loadDetached(std::move(start), std::move(apply), std::move(fail),
                              portfolioFailure("Failed to delete a portfolio transaction: "));
}

void PortfolioScreen::importCsv() {
  QPointer<PortfolioScreen> self(this);
  showPortfolioCsvImportDialog(this, services_.csvPicker, services_.portfolio,
                               [self](const std::optional<PortfolioCsvImportResult> &result) {
                                 if (!self || !result) return;
                                 // A readable result with no rows changed nothing, so there is no
                                 // message, event or reload.
                                 if (result->readable && result->importedRows <= 0) return;
                                 // A readable result with 25 rows names the count. An unreadable
                                 // one is still treated as an import, but with a general message
                                 // and a null count in the event, and the reload then shows what
                                 // arrived.
                                 self->message(result->readable
                                                   ? QStringLiteral("Imported ") + formatCount(double(result->importedRows)) +
                                                         QStringLiteral(" portfolio rows.")
                                                   : QStringLiteral("Imported portfolio rows."));
                                 PortfolioAnalyticsTracker::instance().trackCsvImported(
                                     result->readable ? std::optional<qint64>(result->importedRows) : std::nullopt);
                                 self->reload();
                               });
}

}  // namespace tarvolo
