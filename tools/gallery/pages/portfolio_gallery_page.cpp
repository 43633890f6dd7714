/*
 * Signs in a demo user, then places the portfolio screen in the page and opens its dialogs on
 * request. The constructor leaves two disabled buttons and an empty slot; start launches the
 * session coroutine, which creates the screen and enables the buttons. Both buttons and the
 * optional dialog at start go through openDialog, which does nothing while there is no screen.
 */
#include "portfolio_gallery_page.h"

#include "gallery_demo_session.h"

#include "features/portfolio/screens/portfolio_screen.h"
#include "utils/async/async.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace tarvolo {

// The header befriends this struct, which is what lets run reach the page's private members.
struct PortfolioGallerySession {
  // Signs a fresh phone number in with the demo code, then shows the screen
  // and opens `dialog` ("record", "csv") once it has loaded.
  static QCoro::Task<> run(QPointer<PortfolioGalleryPage> page, QString code, QString dialog) {
    GalleryStatus status = labelStatus(page->status_);
    const QString prefix = QStringLiteral("+15550102");
    const bool signedIn = co_await signInGalleryDemo(std::move(status), prefix, code);
    // The page may have been closed during sign-in. After a failed sign-in the buttons stay
    // disabled and the label keeps the failure text.
    if (!page || !signedIn) co_return;
    page->screen_ = new PortfolioScreen(false, page);
    page->screenSlot_->addWidget(page->screen_, 1);
    page->record_->setEnabled(true);
    page->csv_->setEnabled(true);
    if (!dialog.isEmpty()) {
      QPointer<PortfolioGalleryPage> target = page;
      // Waits a fixed 1200 ms to give the new screen time to load. The page is also the timer's
      // context, so destroying it cancels the call.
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
  // The flag is never cleared, so a page runs at most one session, even after a failed sign-in.
  if (started_) return;
  started_ = true;
  for (const char *name : {"TARVOLO_API_BASE", "TARVOLO_ANALYSIS_BASE", "TARVOLO_REALTIME_BASE"}) qputenv(name, backendBase.toUtf8());
  fireAndForget(PortfolioGallerySession::run(QPointer<PortfolioGalleryPage>(this), signInCode, dialog));
}

void PortfolioGalleryPage::openDialog(const QString &dialog) {
  if (!screen_) return;
  // Anything other than "csv" opens the record dialog.
  if (dialog == QLatin1String("csv")) screen_->importCsv();
  else screen_->recordActivity();
}

}  // namespace tarvolo
