/*
 * Fills one area under a row of pills, either with fixed sample records or with one of a company's
 * tabs. The constructor shows the samples; start() points the environment variables at a backend
 * and launches the signIn() coroutine, which calls back into showTab() once a token is stored.
 * showTab() is the single place that empties and refills tabHolder_, and it chooses what to build
 * from ticker_ and signedIn_.
 */
#include "activity_gallery_page.h"

#include "environment/environment.h"
#include "features/company/company_details/tabs/dividends/company_detail_tab_dividends.h"
#include "features/company/company_details/tabs/earnings/company_detail_tab_earnings.h"
#include "features/company/company_details/tabs/earnings/widgets/earnings_schedule_section.h"
#include "features/company/company_details/tabs/trades/company_detail_tab_trades.h"
#include "widgets/trading/trade_rows/congressional_trade_row.h"
#include "widgets/trading/trade_rows/insider_trade_row.h"
#include "platform/build_package_info.h"
#include "platform/memory_preferences.h"
#include "platform/memory_secure_store.h"
#include "platform/platform_registry.h"
#include "services/auth/auth_service.h"
#include "services/session/secure_storage_token_storage.h"
#include "utils/async/async.h"
#include "widgets/navigation/pill_segment_row.h"

#include <QDateTime>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tarvolo {

namespace {

// Records come in pairs: the second is copied from the first, then changed and stripped of an
// optional field, so each row type is seen with and without it. Both variants also differ in their
// callback, a do-nothing lambda against an empty value.
QWidget *sampleRows(QWidget *parent) {
  auto *box = new QWidget(parent);
  auto *layout = new QVBoxLayout(box);
  layout->setSpacing(8);
  InsiderTrading buy;
  buy.insiderName = QStringLiteral("Jane Example");
  buy.insiderTitle = QStringLiteral("Chief Financial Officer");
  buy.transactionCode = TransactionCode::purchase;
  buy.shares = 2500000;
  buy.value = 2500000;
  buy.reportedDate = DateTime::local(2026, 3, 4);
  // The copy keeps reportedDate, so both insider rows carry 4 March 2026.
  InsiderTrading exercise = buy;
  exercise.insiderName = QStringLiteral("John Sample");
  exercise.insiderTitle.reset();
  exercise.transactionCode = TransactionCode::exercise;
  exercise.shares = 999;
  exercise.value = 950;
  layout->addWidget(new InsiderTradeRow(buy, [] {}, box));
  layout->addWidget(new InsiderTradeRow(exercise, {}, box));
  CongressionalTrading member;
  member.firstName = QStringLiteral("Alex");
  member.lastName = QStringLiteral("Member");
  member.chamber = CongressionalChamber::senate;
  member.party = PoliticalParty::democrat;
  member.transactionType = CongressionalTransactionType::purchasePartial;
  member.amountRange = QStringLiteral("$1,001 - $15,000");
  member.transactionDate = DateTime::local(2026, 2, 1);
  member.disclosureDate = DateTime::local(2026, 2, 20);
  CongressionalTrading exchange = member;
  exchange.party.reset();
  exchange.chamber = CongressionalChamber::house;
  exchange.transactionType = CongressionalTransactionType::exchange;
  exchange.amountRange.reset();
  layout->addWidget(new CongressionalTradeRow(member, [] {}, box));
  layout->addWidget(new CongressionalTradeRow(exchange, {}, box));

  std::vector<Earnings> reports;
  const DateTime now = DateTime::now();
  // Six reports 91 days apart, shifted by 5 days so that none falls on today: 268, 177 and 86 days
  // ago, then 5, 96 and 187 days ahead.
  for (int i = -3; i <= 2; ++i) {
    Earnings e;
    e.date = now.addDays(i * 91 + 5);
    e.estimatedEPS = 1.2 + 0.05 * i;
    // Only past reports get an actual figure. For i = -3 it is 0.95 against an estimate of 1.05,
    // for -2 it is 1.10 against 1.10, and for -1 the estimate of 1.15 is copied.
    if (i < 0) e.actualEPS = i == -1 ? *e.estimatedEPS : *e.estimatedEPS + 0.1 * (i + 2);
    // Comparing with 0 also works for negative i, where -3 % 2 is -1.
    e.reportTime = i % 2 == 0 ? QStringLiteral("bmo") : QStringLiteral("AMC");
    reports.push_back(e);
  }
  layout->addWidget(new EarningsScheduleSection(reports, false, std::nullopt, 3, 5, box));
  return box;
}

// Parameters are taken by value because the coroutine goes on after start() has returned. The
// QPointer turns null if the page is destroyed meanwhile.
QCoro::Task<> signIn(QPointer<ActivityGalleryPage> page, QString code, QString tab) {
  auto &registry = platform::PlatformRegistry::instance();
  // Registered before the first co_await, so all three are in place when init() and the services
  // run.
  registry.provide<platform::PreferencesStore>(std::make_shared<platform::MemoryPreferences>());
  registry.provide<platform::SecureStore>(std::make_shared<platform::MemorySecureStore>());
  registry.provide<platform::PackageInfoProvider>(std::make_shared<platform::BuildPackageInfo>());
  co_await Environment::instance().init();
  // The last two digits are the clock's seconds modulo 100, zero-padded: 1700000007 gives "07".
  // The number therefore repeats every 100 seconds.
  const QString phone = QStringLiteral("+15550199%1").arg(QDateTime::currentSecsSinceEpoch() % 100, 2, 10, QLatin1Char('0'));
  co_await AuthService::instance().sendPhoneCode(phone);
  const SignInResult result = co_await AuthService::instance().verifyPhoneCode(phone, code);
  const std::optional<QString> token = result.sessionToken();
  if (!token) co_return;
  // Stored before showTab(), so the token is in place when the company tab is constructed.
  co_await SecureStorageTokenStorage::instance().saveToken(*token);
  if (page) page->showTab(tab);
}

}  // namespace

ActivityGalleryPage::ActivityGalleryPage(QWidget *parent) : QWidget(parent) {
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto *switcher = new PillSegmentRow<QString>(
      {{QStringLiteral("rows"), QStringLiteral("Rows")}, {QStringLiteral("dividends"), QStringLiteral("Dividends")},
       {QStringLiteral("earnings"), QStringLiteral("Earnings")}, {QStringLiteral("trades"), QStringLiteral("Trades")}},
      QStringLiteral("rows"), {}, this);
  switcher->setObjectName(QStringLiteral("activity-gallery-switch"));
  // Lets showTab() move the pill when code rather than a click picks the tab, without the header
  // having to know the switcher's type.
  markSelected_ = [switcher](const QString &tab) { switcher->setSelected(tab); };
  switcher->setOnSelected([this](const QString &tab) { showTab(tab); });
  outer->addWidget(switcher);
  auto *scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  auto *content = new QWidget(scroll);
  tabHolder_ = new QVBoxLayout(content);
  tabHolder_->setContentsMargins(16, 0, 16, 16);
  scroll->setWidget(content);
  outer->addWidget(scroll, 1);
  // Must come after tabHolder_ is set, since showTab() uses it unchecked.
  showTab(QStringLiteral("rows"));
}

void ActivityGalleryPage::start(const QString &backendBase, const QString &signInCode, const QString &ticker, const QString &tab) {
  // Set before signIn() is launched, because that coroutine initialises the Environment. The
  // variables hold for the whole process.
  for (const char *name : {"TARVOLO_API_BASE", "TARVOLO_ANALYSIS_BASE", "TARVOLO_REALTIME_BASE"}) qputenv(name, backendBase.toUtf8());
  ticker_ = ticker;
  signedIn_ = true;
  fireAndForget(signIn(QPointer<ActivityGalleryPage>(this), signInCode, tab));
}

void ActivityGalleryPage::showTab(const QString &tab) {
  if (markSelected_) markSelected_(tab);
  // takeAt() hands over the layout item, which is deleted here, while its widget is a separate
  // object that lives until the event loop runs again. The trailing stretch has no widget, so only
  // its item goes.
  while (QLayoutItem *item = tabHolder_->takeAt(0)) {
    if (QWidget *w = item->widget()) w->deleteLater();
    delete item;
  }
  QWidget *parent = tabHolder_->parentWidget();
  Company company;
  company.ticker = ticker_.isEmpty() ? QStringLiteral("AAPL") : ticker_;
  company.currency = QStringLiteral("USD");
  // Before start() each name leads to the sample rows. Afterwards a name that matches none of the
  // branches falls through to Trades.
  if (!signedIn_ || tab == QLatin1String("rows")) {
    tabHolder_->addWidget(sampleRows(parent));
  } else if (tab == QLatin1String("dividends")) {
    tabHolder_->addWidget(new CompanyDetailTabDividends(company, parent));
  } else if (tab == QLatin1String("earnings")) {
    tabHolder_->addWidget(new CompanyDetailTabEarnings(company, parent));
  } else {
    tabHolder_->addWidget(new CompanyDetailTabTrades(company, parent));
  }
  tabHolder_->addStretch();
}

}  // namespace tarvolo
