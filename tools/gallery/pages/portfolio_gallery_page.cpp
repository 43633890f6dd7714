#include "portfolio_gallery_page.h"

#include "environment/environment.h"
#include "features/portfolio/screens/portfolio_screen.h"
#include "platform/build_package_info.h"
#include "platform/memory_preferences.h"
#include "platform/memory_secure_store.h"
#include "platform/platform_registry.h"
#include "services/auth/auth_service.h"
#include "services/session/secure_storage_token_storage.h"
#include "utils/async/async.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <optional>

namespace tarvolo {

struct PortfolioGallerySession {
  // Signs a fresh phone number in with the demo code, then shows the screen
  // and opens `dialog` ("record", "csv") once it has loaded.
  static QCoro::Task<> run(QPointer<PortfolioGalleryPage> page, QString code, QString dialog) {
    auto &registry = platform::PlatformRegistry::instance();
    registry.provide<platform::PreferencesStore>(std::make_shared<platform::MemoryPreferences>());
    registry.provide<platform::SecureStore>(std::make_shared<platform::MemorySecureStore>());
    registry.provide<platform::PackageInfoProvider>(std::make_shared<platform::BuildPackageInfo>());
    co_await Environment::instance().init();
    if (!page) co_return;
    const QString phone = QStringLiteral("+15550102%1").arg(QDateTime::currentSecsSinceEpoch() % 100, 2, 10, QLatin1Char('0'));
    page->status_->setText(QStringLiteral("Signing in ..."));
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
      page->status_->setText(QStringLiteral("Sign-in failed"));
      co_return;
    }
    co_await SecureStorageTokenStorage::instance().saveToken(*token);
    if (!page) co_return;
    page->status_->setText(QStringLiteral("Signed in as ") + phone);
    page->screen_ = new PortfolioScreen(false, page);
    page->screenSlot_->addWidget(page->screen_, 1);
    page->record_->setEnabled(true);
    page->csv_->setEnabled(true);
    if (!dialog.isEmpty()) {
      QPointer<PortfolioGalleryPage> target = page;
      QTimer::singleShot(1200, page, [target, dialog] {
        if (target) target->openDialog(dialog);
      });
    }
  }
};

PortfolioGalleryPage::PortfolioGalleryPage(QWidget *parent) : QWidget(parent) {
  auto *layout = new QVBoxLayout(this);
  auto *bar = new QHBoxLayout;
  status_ = new QLabel(QStringLiteral("Start the gallery with --portfolio-backend http://127.0.0.1:PORT"), this);
  status_->setWordWrap(true);
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  bar->addWidget(status_, 1);
  record_ = new QPushButton(QStringLiteral("Record Activity"), this);
  record_->setObjectName(QStringLiteral("gallery-portfolio-record"));
  csv_ = new QPushButton(QStringLiteral("Import CSV"), this);
  csv_->setObjectName(QStringLiteral("gallery-portfolio-csv"));
  for (QPushButton *b : {record_, csv_}) {
    b->setEnabled(false);
    bar->addWidget(b);
  }
  connect(record_, &QPushButton::clicked, this, [this] { openDialog(QStringLiteral("record")); });
  connect(csv_, &QPushButton::clicked, this, [this] { openDialog(QStringLiteral("csv")); });
  layout->addLayout(bar);
  screenSlot_ = new QVBoxLayout;
  layout->addLayout(screenSlot_, 1);
}

void PortfolioGalleryPage::start(const QString &backendBase, const QString &signInCode, const QString &dialog) {
  if (started_) return;
  started_ = true;
  for (const char *name : {"TARVOLO_API_BASE", "TARVOLO_ANALYSIS_BASE", "TARVOLO_REALTIME_BASE"}) qputenv(name, backendBase.toUtf8());
  fireAndForget(PortfolioGallerySession::run(QPointer<PortfolioGalleryPage>(this), signInCode, dialog));
}

void PortfolioGalleryPage::openDialog(const QString &dialog) {
  if (!screen_) return;
  if (dialog == QLatin1String("csv")) screen_->importCsv();
  else screen_->recordActivity();
}

}  // namespace tarvolo
