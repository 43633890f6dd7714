/*
 * Signs in to a backend, loads one company with its candles and adds its tabs to a tab widget.
 * start() launches this as a coroutine that runs once per page, with progress shown in the status
 * label. showTab() looks tabs up by title, so it has an effect only after the coroutine has added
 * them.
 */
#include "company_tabs_gallery_page.h"

#include "gallery_demo_session.h"

#include "features/company/company_details/screens/company_details_screen.h"
#include "features/company/company_details/tabs/growth/company_detail_tab_growth.h"
#include "features/company/company_details/tabs/valuation/company_detail_tab_valuation.h"
#include "services/company/company_service.h"
#include "services/market/market_service.h"
#include "utils/async/async.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tarvolo {

namespace {

// Neither the pad nor the scroll area gets a parent here: the scroll area takes the pad, and
// addTab() takes the scroll area.
QScrollArea *companyTabsScroll(QWidget *content) {
  auto *scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto *pad = new QWidget;
  auto *v = new QVBoxLayout(pad);
  v->setContentsMargins(16, 0, 16, 24);
  v->addWidget(content);
  scroll->setWidget(pad);
  return scroll;
}

// `status` and `tabs` are children of the page, so they are valid only while `page` is non-null.
// That is why it is tested after each co_await before they are used.
QCoro::Task<> runCompanyTabsSession(QPointer<CompanyTabsGalleryPage> page, QLabel *status, QTabWidget *tabs, QString code,
                                    QString ticker) {
  const QString prefix = QStringLiteral("+15550101");
  GalleryStatus tell = labelStatus(status);
  const bool signedIn = co_await signInGalleryDemo(std::move(tell), prefix, code);
  if (!page || !signedIn) co_return;
  Company company;
  company.ticker = ticker;
  // If the details cannot be loaded, the company keeps just its ticker and the tabs are still
  // built; the status then ends after the dot, with no name.
  try {
    company = (co_await CompanyService::instance().getCompanyDetails(ticker)).company;
  } catch (const std::exception &) {
  }
  if (!page) co_return;
  std::vector<Candle> candles = co_await MarketService().getTickerCandles(QStringLiteral("2y"), ticker);
  if (!page) co_return;
  status->setText(company.ticker + QStringLiteral(" · ") + company.name);
  tabs->addTab(companyTabsScroll(new CompanyDetailTabValuation(company)), QStringLiteral("Valuation"));
  tabs->addTab(companyTabsScroll(new CompanyDetailTabGrowth(company, std::move(candles))), QStringLiteral("Growth"));
  tabs->addTab(new CompanyDetailsScreen(company), QStringLiteral("Screen"));
}

}  // namespace

CompanyTabsGalleryPage::CompanyTabsGalleryPage(QWidget *parent) : QWidget(parent) {
  auto *v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  status_ = new QLabel(QStringLiteral("Start the gallery with --company-backend URL to load the tabs."), this);
  status_->setContentsMargins(16, 8, 16, 8);
  v->addWidget(status_);
  tabs_ = new QTabWidget(this);
  v->addWidget(tabs_, 1);
}

void CompanyTabsGalleryPage::start(const QString &backendBase, const QString &signInCode, const QString &ticker) {
  for (const char *name : {"TARVOLO_API_BASE", "TARVOLO_ANALYSIS_BASE", "TARVOLO_REALTIME_BASE"}) qputenv(name, backendBase.toUtf8());
  // A second session would add the same three tabs again.
  if (started_) return;
  started_ = true;
  fireAndForget(runCompanyTabsSession(QPointer<CompanyTabsGalleryPage>(this), status_, tabs_, signInCode, ticker));
}

// The title is matched on the first word, ignoring case; with no match the current tab stays.
void CompanyTabsGalleryPage::showTab(const QString &name) {
  // "Screen N" shows the whole details screen on its tab N.
  const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  const QString pane = words.value(0);
  for (int i = 0; i < tabs_->count(); ++i) {
    if (tabs_->tabText(i).compare(pane, Qt::CaseInsensitive) != 0) continue;
    tabs_->setCurrentIndex(i);
    // Null for Valuation and Growth, whose tab widget is a scroll area. "Screen 2" gives index 2,
    // while plain "Screen" leaves `ok` false and the inner tab unchanged.
    auto *screen = qobject_cast<CompanyDetailsScreen *>(tabs_->widget(i));
    bool ok = false;
    const int index = words.value(1).toInt(&ok);
    if (screen && ok) screen->view()->selectTab(index);
  }
}

}  // namespace tarvolo
