/*
 * Shows a company's balance sheet, cash flow and full details screen in tabs once a demo user is
 * signed in. start launches signInAndBuild, which fills the tab widget after a successful sign-in
 * and then installs a StatusNavigation. Navigation requests that reach it end as text in the same
 * label that carried the sign-in progress. showTab picks a tab by its title, so it has no effect
 * until the tabs exist.
 */
#include "statements_gallery_page.h"

#include "gallery_demo_session.h"

#include "features/company/company_details/tabs/balance_sheet/company_detail_tab_balance_sheet.h"
#include "features/company/company_details/screens/company_details_screen.h"
#include "features/company/company_details/tabs/cash_flow/company_detail_tab_cash_flow.h"
#include "navigation/navigation.h"
#include "utils/async/async.h"

#include <QFrame>
#include <QScrollArea>
#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

namespace tarvolo {

namespace {

// The gallery has no router: a navigation that writes where it was asked to go
// (and the first question of a chat) into the page's status line.
class StatusNavigation final : public Navigation {
 public:
  explicit StatusNavigation(QPointer<QLabel> status) : status_(std::move(status)) {}
  void go(const QString &location, const QVariant &extra) override { show(QStringLiteral("go"), location, extra); }
  // The two parameter maps are dropped; only the name and a first question in `extra` reach the
  // label.
  void goNamed(const QString &name, const QVariantMap &, const QVariantMap &, const QVariant &extra) override {
    show(QStringLiteral("goNamed"), name, extra);
  }
  // Finishes at once with an empty value, because no page is opened that could return a result.
  QCoro::Task<QVariant> push(const QString &location, const QVariant &extra) override {
    show(QStringLiteral("push"), location, extra);
    co_return QVariant();
  }
  QCoro::Task<QVariant> pushNamed(const QString &name, const QVariantMap &, const QVariantMap &, const QVariant &extra) override {
    show(QStringLiteral("pushNamed"), name, extra);
    co_return QVariant();
  }
  void pop(const QVariant &) override { show(QStringLiteral("pop"), {}, {}); }
  // No history is kept, so there is nothing to go back to; pop only writes its own name.
  bool canPop() const override { return false; }
  QString currentLocation() const override { return QStringLiteral("/gallery"); }
  bool isReady() const override { return true; }

 private:
  // A push to "/chat" whose extra holds firstQuestion "Why?" shows "push /chat with
  // firstQuestion:" and "Why?" on the next line. An extra that is not a map converts to an empty
  // one, so the question part is left out.
  void show(const QString &kind, const QString &target, const QVariant &extra) {
    // The navigation has static lifetime and can outlast the page, so the label may be gone by
    // now.
    if (!status_) return;
    QString text = kind + QLatin1Char(' ') + target;
    const QString question = extra.toMap().value(QStringLiteral("firstQuestion")).toString();
    if (!question.isEmpty()) text += QStringLiteral(" with firstQuestion:\n") + question;
    status_->setText(text);
  }
  QPointer<QLabel> status_;
};

// `tabs` and `status` are children of the page, so the single page check after sign-in covers them
// as well.
QCoro::Task<> signInAndBuild(QPointer<StatementsGalleryPage> page, QPointer<QTabWidget> tabs, QPointer<QLabel> status,
                             QString ticker, QString code) {
  const QString prefix = QStringLiteral("+15550101");
  GalleryStatus tell = labelStatus(status);
  const bool signedIn = co_await signInGalleryDemo(std::move(tell), prefix, code);
  if (!page || !signedIn) co_return;
  status->setText(ticker);
  // Only the ticker is known here, so it fills all three arguments.
  const Company company = Company::create(ticker, ticker, ticker);
  // The details screen scrolls its tab with the page; here each tab has a scroll area of its own.
  const auto scrolled = [&tabs](QWidget *tab) {
    auto *area = new QScrollArea(tabs);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area takes ownership, which is why the two statement tabs are created without a
    // parent.
    area->setWidget(tab);
    return area;
  };
  tabs->addTab(scrolled(new CompanyDetailTabBalanceSheet(company, {})), QStringLiteral("Balance Sheet"));
  tabs->addTab(scrolled(new CompanyDetailTabCashFlow(company, {})), QStringLiteral("Cash Flow"));
  tabs->addTab(new CompanyDetailsScreen(company, tabs), QStringLiteral("Details screen"));
  // Static because install is given a bare pointer, and the object has to outlive this coroutine.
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
  // Set once and never cleared: further calls are ignored, which also keeps the tabs from being
  // added twice.
  if (started_) return;
  started_ = true;
  for (const char *name : {"TARVOLO_API_BASE", "TARVOLO_ANALYSIS_BASE", "TARVOLO_REALTIME_BASE"}) qputenv(name, backendBase.toUtf8());
  fireAndForget(signInAndBuild(QPointer<StatementsGalleryPage>(this), tabs_, status_, ticker, signInCode));
}

// The title must match exactly, as in "Cash Flow"; an unknown one leaves the current tab selected.
void StatementsGalleryPage::showTab(const QString &title) {
  for (int i = 0; i < tabs_->count(); ++i)
    if (tabs_->tabText(i) == title) tabs_->setCurrentIndex(i);
}

}  // namespace tarvolo
