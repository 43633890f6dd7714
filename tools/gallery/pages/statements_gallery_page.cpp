#include "statements_gallery_page.h"

#include "environment/environment.h"
#include "features/company/company_details/tabs/balance_sheet/company_detail_tab_balance_sheet.h"
#include "features/company/company_details/screens/company_details_screen.h"
#include "features/company/company_details/tabs/cash_flow/company_detail_tab_cash_flow.h"
#include "navigation/navigation.h"
#include "platform/build_package_info.h"
#include "platform/memory_preferences.h"
#include "platform/memory_secure_store.h"
#include "platform/platform_registry.h"
#include "services/auth/auth_service.h"
#include "services/session/secure_storage_token_storage.h"
#include "utils/async/async.h"

#include <QDateTime>
#include <QFrame>
#include <QScrollArea>
#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>
#include <optional>

namespace tarvolo {

namespace {

// The gallery has no router: a navigation that writes where it was asked to go
// (and the first question of a chat) into the page's status line.
class StatusNavigation final : public Navigation {
 public:
  explicit StatusNavigation(QPointer<QLabel> status) : status_(std::move(status)) {}
  void go(const QString &location, const QVariant &extra) override { show(QStringLiteral("go"), location, extra); }
  void goNamed(const QString &name, const QVariantMap &, const QVariantMap &, const QVariant &extra) override {
    show(QStringLiteral("goNamed"), name, extra);
  }
  QCoro::Task<QVariant> push(const QString &location, const QVariant &extra) override {
    show(QStringLiteral("push"), location, extra);
    co_return QVariant();
  }
  QCoro::Task<QVariant> pushNamed(const QString &name, const QVariantMap &, const QVariantMap &, const QVariant &extra) override {
    show(QStringLiteral("pushNamed"), name, extra);
    co_return QVariant();
  }
  void pop(const QVariant &) override { show(QStringLiteral("pop"), {}, {}); }
  bool canPop() const override { return false; }
  QString currentLocation() const override { return QStringLiteral("/gallery"); }
  bool isReady() const override { return true; }

 private:
  void show(const QString &kind, const QString &target, const QVariant &extra) {
    if (!status_) return;
    QString text = kind + QLatin1Char(' ') + target;
    const QString question = extra.toMap().value(QStringLiteral("firstQuestion")).toString();
    if (!question.isEmpty()) text += QStringLiteral(" with firstQuestion:\n") + question;
    status_->setText(text);
  }
  QPointer<QLabel> status_;
};

QCoro::Task<> signInAndBuild(QPointer<StatementsGalleryPage> page, QPointer<QTabWidget> tabs, QPointer<QLabel> status,
                             QString ticker, QString code) {
  auto &registry = platform::PlatformRegistry::instance();
  registry.provide<platform::PreferencesStore>(std::make_shared<platform::MemoryPreferences>());
  registry.provide<platform::SecureStore>(std::make_shared<platform::MemorySecureStore>());
  registry.provide<platform::PackageInfoProvider>(std::make_shared<platform::BuildPackageInfo>());
  co_await Environment::instance().init();
  if (!page) co_return;
  const QString phone = QStringLiteral("+15550101%1").arg(QDateTime::currentSecsSinceEpoch() % 100, 2, 10, QLatin1Char('0'));
  status->setText(QStringLiteral("Signing in ..."));
  std::optional<QString> token;
  try {
    co_await AuthService::instance().sendPhoneCode(phone);
    const SignInResult signedIn = co_await AuthService::instance().verifyPhoneCode(phone, code);
    token = signedIn.sessionToken();
  } catch (const std::exception &) {
    token.reset();
  }
  if (!page) co_return;
  if (!token) {
    status->setText(QStringLiteral("Sign-in failed"));
    co_return;
  }
  co_await SecureStorageTokenStorage::instance().saveToken(*token);
  if (!page) co_return;
  status->setText(ticker);
  const Company company = Company::create(ticker, ticker, ticker);
  // The details screen scrolls its tab with the page; here each tab has a scroll area of its own.
  const auto scrolled = [&tabs](QWidget *tab) {
    auto *area = new QScrollArea(tabs);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(tab);
    return area;
  };
  tabs->addTab(scrolled(new CompanyDetailTabBalanceSheet(company, {})), QStringLiteral("Balance Sheet"));
  tabs->addTab(scrolled(new CompanyDetailTabCashFlow(company, {})), QStringLiteral("Cash Flow"));
  tabs->addTab(new CompanyDetailsScreen(company, tabs), QStringLiteral("Details screen"));
  static StatusNavigation navigation(status);
  Navigation::install(&navigation);
}

}  // namespace

StatementsGalleryPage::StatementsGalleryPage(QWidget *parent) : QWidget(parent) {
  auto *layout = new QVBoxLayout(this);
  status_ = new QLabel(QStringLiteral("Start the gallery with --statements-backend http://127.0.0.1:PORT"), this);
  status_->setWordWrap(true);
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(status_);
  tabs_ = new QTabWidget(this);
  layout->addWidget(tabs_, 1);
}

void StatementsGalleryPage::start(const QString &backendBase, const QString &ticker, const QString &signInCode) {
  if (started_) return;
  started_ = true;
  for (const char *name : {"TARVOLO_API_BASE", "TARVOLO_ANALYSIS_BASE", "TARVOLO_REALTIME_BASE"}) qputenv(name, backendBase.toUtf8());
  fireAndForget(signInAndBuild(QPointer<StatementsGalleryPage>(this), tabs_, status_, ticker, signInCode));
}

void StatementsGalleryPage::showTab(const QString &title) {
  for (int i = 0; i < tabs_->count(); ++i)
    if (tabs_->tabText(i) == title) tabs_->setCurrentIndex(i);
}

}  // namespace tarvolo
