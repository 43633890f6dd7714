/*
 * Shows one company: an app bar, a header, a row of tabs, the body of the selected tab, a report
 * link and a footer with statement dates. The outer screen owns the cubit and the view. User
 * actions go to the cubit as events, and each new state comes back through render(), which updates
 * the widgets in place and replaces a tab body or footer only when it has to. The view keeps a
 * reference to the cubit, so the cubit must be created first and destroyed last. A tutorial starts
 * once the company has a description.
 */
#include "features/company/company_details/screens/company_details_screen.h"

#include "environment/environment.h"
#include "features/company/company_details/blocs/company_details_cubit.h"
#include "features/company/company_details/company_detail_tabs.h"
#include "features/company/company_details/company_details_style.h"
#include "features/company/company_details/data_mistake_report/screens/data_mistake_report_screen.h"
#include "features/company/company_details/widgets/company_details_header.h"
#include "features/company/company_details/widgets/statement_data_footer.h"
#include "navigation/navigation.h"
#include "navigation/tutorial_keys.h"
#include "themes/text_styles.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "utils/async/async.h"
#include "utils/scrolling/scroll_content_fit.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/icons/glyph_icon.h"
#include "widgets/loaders/progress_spinner.h"
#include "widgets/navigation/custom_sliver_app_bar_widget.h"
#include "widgets/navigation/pill_segment_row.h"
#include "widgets/text/gradient_text.h"
#include "widgets/tutorial/company_details_tutorial.h"
#include "utils/scrolling/scroll_into_view.h"

#include <QCoro/QCoroTimer>
#include <QScrollBar>
#include <QTimer>
#include <QVariantAnimation>

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantMap>

#include <cmath>
#include <utility>

namespace tarvolo {

namespace {

const style::CompanyDetailsScreen &detailsScreenStyle() { return style::kCompanyDetailsScreen; }

using DetailsTabBar = PillSegmentRow<int>;

// "Found a data mistake?": brand-gradient text that is a button.
class DetailsReportLink : public QAbstractButton {
 public:
  explicit DetailsReportLink(QWidget *parent) : QAbstractButton(parent) {
    const auto &st = detailsScreenStyle();
    setCursor(Qt::PointingHandCursor);
    setText(QStringLiteral("Found a data mistake?"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    text_ = new GradientText(text(), themeOf(this).text(style::TextRole::bodyMedium).withSize(st.linkSize).withWeight(st.linkWeight),
                             style::kBrandGradient, this);
    // The label covers the button, so mouse events have to pass through it or the button would not
    // be clicked.
    text_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(text_);
  }
  QSize sizeHint() const override { return text_->sizeHint(); }

 protected:
  // QAbstractButton requires this method; it stays empty because the child label draws the text.
  void paintEvent(QPaintEvent *) override {}

 private:
  GradientText *text_ = nullptr;
};

}  // namespace

// An app-bar action: one icon-font glyph centred in its box, in a colour of
// the theme that the owner may change (the star's tint).
class CompanyDetailsActionButton : public QAbstractButton {
 public:
  CompanyDetailsActionButton(char16_t glyph, double iconSize, double box, style::ColorRef color, const char *name,
                             const QString &tip, QWidget *parent)
      : QAbstractButton(parent), glyph_(glyph), iconSize_(iconSize), color_(color) {
    setObjectName(QString::fromLatin1(name));
    setToolTip(tip);
    setAccessibleName(tip);
    setCursor(Qt::PointingHandCursor);
    // A fixed size also sets the minimum size, which sizeHint() hands to the app bar.
    setFixedSize(int(box), int(box));
  }
  void setColor(style::ColorRef color) {
    // render() sets the star's colour on every state, so an unchanged colour returns without a
    // repaint.
    if (color == color_) return;
    color_ = color;
    update();
  }
  style::ColorRef color() const { return color_; }
  // The app bar row places its actions by their size hints.
  QSize sizeHint() const override { return minimumSize(); }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Centres the glyph: a box of 34 with an icon of 24 leaves (34 - 24) / 2 = 5 on each side.
    const QRectF box((width() - iconSize_) / 2, (height() - iconSize_) / 2, iconSize_, iconSize_);
    paintGlyph(p, static_cast<Glyph>(glyph_), true, box, resolveColor(color_, themeOf(this)).toQColor());
  }

 private:
  char16_t glyph_;
  double iconSize_;
  style::ColorRef color_;
};

namespace {

// A text that changes whenever the footer has to be rebuilt. Tab 1 with a period at 5 microseconds
// and no earnings date gives "1/5/"; without a period the key is empty, which is also the value
// footerKey_ starts with.
QString detailsFooterKey(const std::optional<DateTime> &period, const std::optional<DateTime> &earnings, int tab) {
  if (!period) return {};
  return QStringLiteral("%1/%2/%3")
      .arg(tab)
      .arg(period->microsecondsSinceEpoch())
      .arg(earnings ? QString::number(earnings->microsecondsSinceEpoch()) : QString());
}

// The tutorial's scroll to an element of a tab that was just switched to.
QCoro::Task<> scrollTabElementIntoView(TutorialAnchor *anchor) {
  // The wait gives the newly selected tab time to build. The anchor is asked for its widget
  // afterwards, since the switch may have replaced it; without a widget nothing scrolls.
  co_await QCoro::sleepFor(std::chrono::milliseconds(300));
  if (QWidget *element = anchor->widget()) co_await scrollIntoView(element, 0.2, 400);
}

}  // namespace

// --- CompanyDetailsView ------------------------------------------------------------

CompanyDetailsView::CompanyDetailsView(CompanyDetailsCubit &cubit, QWidget *parent) : ScreenBackground(parent), cubit_(cubit) {
  setObjectName(QStringLiteral("company-details-view"));
  build();
  // Connected before the first render(), which draws the state the cubit already holds; the signal
  // covers the ones that follow.
  connect(&cubit_, &CubitBase::stateChanged, this, &CompanyDetailsView::render);
  render();
}

CompanyDetailsView::~CompanyDetailsView() {
  if (tutorial_) tutorial_->dispose();
  // The tutorial keys are shared and outlive this view, so the tab bar is taken out before it is
  // destroyed.
  TutorialKeys::instance().companyDetailsTabBar.detach(tabBar_);
}

QWidget *CompanyDetailsView::tabBar() const { return tabBar_; }

QAbstractButton *CompanyDetailsView::favoriteButton() const { return star_; }

QAbstractButton *CompanyDetailsView::plusButton() const { return plus_; }

// Asks whether the row was hidden explicitly. isVisible() would also be false while the view
// itself is not on screen yet.
bool CompanyDetailsView::isLoadingShown() const { return !loading_->isHidden(); }

bool CompanyDetailsView::isFavoriteShown() const { return star_->color() == detailsScreenStyle().starFavourite; }

QString CompanyDetailsView::tabSelectedEvent() { return QStringLiteral("Company Profile Tab Selected (desktop)"); }

// The title "Info" with ticker "ABC" gives the name "Info - ABC" and a ticker entry; an empty
// ticker gives just "Info" and no such entry.
Json CompanyDetailsView::tabSelectedProperties(const QString &title, const QString &ticker) {
  Json properties = Json::object();
  properties["screen"] = title.toStdString();
  properties["matomoName"] = (ticker.isEmpty() ? title : title + QStringLiteral(" - ") + ticker).toStdString();
  properties["matomoAction"] = "";
  if (!ticker.isEmpty()) properties["ticker"] = ticker.toStdString();
  return properties;
}

void CompanyDetailsView::build() {
  const auto &st = detailsScreenStyle();
  auto *root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("company-details-scroll"));
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->viewport()->setAutoFillBackground(false);
  root->addWidget(scroll_);

  auto *page = new QWidget;
  auto *pageColumn = new QVBoxLayout(page);
  pageColumn->setContentsMargins(0, 0, 0, 0);
  pageColumn->setSpacing(0);

  star_ = new CompanyDetailsActionButton(st.starGlyph, st.starIcon, st.starBox, st.starIdle, "company-favorite",
                                         QStringLiteral("Favorite"), page);
  connect(star_, &QAbstractButton::clicked, this, [this] { cubit_.handleEvent(ToggleFavoriteEvent{}); });
  plus_ = new CompanyDetailsActionButton(st.plusGlyph, st.starIcon, st.plusBox, st.plusIcon, "company-add-trade",
                                         QStringLiteral("Record a trade"), page);
  connect(plus_, &QAbstractButton::clicked, this, [this] { recordTrade(); });
  // Whether there is a page to go back to is read once here, when the view is built.
  appBar_ = new CustomSliverAppBarWidget(QString(), {star_, plus_}, Navigation::current().canPop(), page);
  appBar_->setObjectName(QStringLiteral("company-details-app-bar"));
  appBar_->setOnBack([] { Navigation::current().pop(); });
  pageColumn->addWidget(appBar_);

  // Loading row, shown while the state has no company.
  loading_ = new QWidget(page);
  loading_->setObjectName(QStringLiteral("company-details-loading"));
  auto *loadingRow = new QHBoxLayout(loading_);
  loadingRow->setContentsMargins(int(st.contentPadding.left), int(st.loadingTop), int(st.contentPadding.right), 0);
  loadingRow->setSpacing(int(st.loadingGap));
  loadingRow->addStretch(1);
  loadingRow->addWidget(new ProgressSpinner(loading_));
  auto *loadingText = new QLabel(QStringLiteral("Loading company details"), loading_);
  applyTextStyle(loadingText, bodyTextStyle(this), themeOf(this));
  loadingRow->addWidget(loadingText);
  loadingRow->addStretch(1);
  pageColumn->addWidget(loading_);

  content_ = new QWidget(page);
  content_->setObjectName(QStringLiteral("company-details-content"));
  content_->setMaximumWidth(int(st.contentMaxWidth));
  auto *column = new QVBoxLayout(content_);
  column->setContentsMargins(int(st.contentPadding.left), 0, int(st.contentPadding.right), int(st.contentPadding.bottom));
  column->setSpacing(int(st.sectionGap));

  header_ = new CompanyDetailsHeader(
      [this] { addToPortfolio(); },
      [this] { cubit_.handleEvent(ToggleDescriptionEvent{}); }, content_);
  column->addWidget(header_);

  DetailsTabBar::Segments segments;
  // The segment's value is the tab index itself, so selectTab() and setSelected() use the same
  // numbers as the titles and the tab bodies.
  for (int i = 0; i < kCompanyDetailTabCount; ++i) segments.emplace_back(i, companyDetailTabTitles().at(i));
  auto *tabBar = new DetailsTabBar(std::move(segments), 0, [this](const int &index) { selectTab(index); }, content_);
  tabBar->setObjectName(QStringLiteral("company-details-tab-bar"));
  tabBar->setAccessibleName(QStringLiteral("Company tabs"));
  // One focus stop: the arrows move between the tabs, Return re-selects.
  tabBar->setKeyboardSelectable(true);
  tabBar_ = tabBar;
  // Lets the tutorial find the tab bar; the destructor detaches it again.
  TutorialKeys::instance().companyDetailsTabBar.attach(tabBar_);
  column->addWidget(tabBar_, 0, Qt::AlignHCenter);

  bodySlot_ = new QVBoxLayout;
  bodySlot_->setContentsMargins(int(st.tabBodyPadding.left), int(st.tabBodyGap), int(st.tabBodyPadding.right),
                                int(st.tabBodyPadding.bottom));
  column->addLayout(bodySlot_);

  auto *link = new DetailsReportLink(content_);
  link->setObjectName(QStringLiteral("report-data-mistake"));
  connect(link, &QAbstractButton::clicked, this, &CompanyDetailsView::openReport);
  reportLink_ = link;
  column->addWidget(reportLink_, 0, Qt::AlignHCenter);

  footerSlot_ = new QVBoxLayout;
  footerSlot_->setContentsMargins(0, 0, 0, 0);
  column->addLayout(footerSlot_);
  column->addStretch(1);

  auto *centre = new QHBoxLayout;
  centre->addStretch(1);
  // The stretch of 1 : 100 : 1 gives the content nearly the whole width until it reaches its
  // maximum of 1200; from there the two sides share the rest and keep it centred.
  centre->addWidget(content_, 100);
  centre->addStretch(1);
  pageColumn->addLayout(centre);
  pageColumn->addStretch(1);
  scroll_->setWidget(page);
  // Has to come after setWidget(), which switches the page's background filling on and would hide
  // the background behind it.
  page->setAutoFillBackground(false);
  followContentSize(scroll_);
}

void CompanyDetailsView::selectTab(int index) {
  // Selecting the current tab again sends neither a tracking event nor a cubit event.
  if (index == cubit_.state().currentTab) return;
  const QString title = companyDetailTabTitles().value(index);
  // The ticker stays empty while no company is loaded, and the tracking properties then leave it
  // out.
  const QString ticker = cubit_.state().company ? cubit_.state().company->ticker : QString();
  Environment::instance().trackEvent(tabSelectedEvent(), tabSelectedProperties(title, ticker));
  cubit_.handleEvent(SwitchTabEvent{index});
}

void CompanyDetailsView::openReport() {
  const CompanyDetailsState &state = cubit_.state();
  // A report needs a ticker, so without a company the link does nothing.
  if (!state.company) return;
  // A tab index outside the list falls back to the first title, in line with renderBody(), which
  // shows tab 0 in that case.
  const QString tabName = companyDetailTabTitles().value(state.currentTab, companyDetailTabTitles().front());
  DataMistakeReportScreen::open(this, state.company->ticker, tabName);
}

void CompanyDetailsView::render() {
  const auto &st = detailsScreenStyle();
  const CompanyDetailsState &state = cubit_.state();
  const bool hasCompany = state.company.has_value();
  loading_->setVisible(!hasCompany);
  content_->setVisible(hasCompany);
  // Set before the early return, so the star is right even while the company is still loading.
  star_->setColor(state.isFavorite ? st.starFavourite : st.starIdle);
  // Everything below reads the company, including renderBody(), which does so without a check of
  // its own.
  if (!hasCompany) return;
  header_->setCompany(*state.company, state.showFullDescription);
  // Needed because the tab can also change without a click on the bar, as when the tutorial calls
  // selectTab(). The cast holds because build() stores a DetailsTabBar in tabBar_.
  static_cast<DetailsTabBar *>(tabBar_)->setSelected(state.currentTab);
  renderBody();
  renderFooter();
  // The extended company data has arrived: the tutorial starts after this frame.
  if (!tutorialStarted_ && !state.company->description.value_or(QString()).isEmpty())
    QTimer::singleShot(0, this, &CompanyDetailsView::startTutorial);
}

void CompanyDetailsView::startTutorial() {
  // Several states can each queue this call before the first one runs, so the flag is tested again
  // here and the tutorial starts once.
  if (tutorialStarted_) return;
  tutorialStarted_ = true;
  // The tutorial's callbacks hold a guarded pointer and do nothing once the view is gone.
  QPointer<CompanyDetailsView> self(this);
  auto &keys = TutorialKeys::instance();
  tutorial_ = new CompanyDetailsTutorial(
      this, TutorialService(), [self] { if (self) self->selectTab(1); },
      [self] {
        if (!self) return;
        // Index 8 is the last of the nine tabs. It is selected first because the scroll distance
        // depends on the new body.
        self->selectTab(8);
        self->scrollPageToEnd();
      },
      [anchor = &keys.companyDetailsPE] { return scrollTabElementIntoView(anchor); },
      [anchor = &keys.companyDetailsInsiderTrading] { return scrollTabElementIntoView(anchor); }, this);
  tutorial_->start();
}

void CompanyDetailsView::scrollPageToEnd() {
  // After the Trades tab is built: to the end of the page, over 300 ms.
  QTimer::singleShot(50, this, [this] {
    QScrollBar *bar = scroll_->verticalScrollBar();
    // The animation belongs to the scroll bar and goes with it if the view closes midway;
    // otherwise it deletes itself when it stops.
    auto *animation = new QVariantAnimation(bar);
    animation->setStartValue(bar->value());
    // The maximum is read once, at the start. The extra 100 lets the movement still reach the end
    // if the page grows by up to that much meanwhile.
    animation->setEndValue(bar->maximum() + 100);  // the bar stops at its end
    animation->setDuration(300);
    animation->setEasingCurve(QEasingCurve::InOutCubic);
    connect(animation, &QVariantAnimation::valueChanged, bar, [bar](const QVariant &value) { bar->setValue(value.toInt()); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
  });
}

void CompanyDetailsView::renderBody() {
  const CompanyDetailsState &state = cubit_.state();
  // An index outside 0..8 counts as tab 0: both -1 and 9 show the first tab.
  const int tab = state.currentTab >= 0 && state.currentTab < kCompanyDetailTabCount ? state.currentTab : 0;
  // Only the selected tab's body exists, built once per visit: a newer
  // record, quote or candles reach it in place, so its holder and its loads
  // stay. Leaving the tab discards it; coming back builds it anew.
  if (body_ && bodyTab_ == tab) {
    updateTabContent(tab, body_, *state.company, state.candles);
    return;
  }
  if (body_) {
    bodySlot_->removeWidget(body_);
    // Deleted at once rather than later, so the old body and the new one never exist together.
    // body_ is a guarded pointer and becomes null by itself.
    delete body_.data();
  }
  // The held statements are passed only when a body is built; updateTabContent() does not take
  // them, so statements that arrive later do not reach an existing body this way.
  body_ = buildTabContent(tab, *state.company, state.candles, state.historicalData, content_);
  bodyTab_ = tab;
  bodySlot_->addWidget(body_);
}

// Runs on every state but replaces the footer only when the tab, the period or the earnings date
// differs from what is shown.
void CompanyDetailsView::renderFooter() {
  const CompanyDetailsState &state = cubit_.state();
  const CompanyHistoricalData &data = state.historicalData;
  const std::optional<DateTime> period = StatementDataFooterResolver::resolvePeriodEndDate(
      data.balanceSheets, data.cashFlowStatements, data.keyMetrics, state.currentTab);
  // Searched among all earnings reports, whatever the tab, while the period above depends on the
  // tab.
  const std::optional<DateTime> earnings = StatementDataFooterResolver::latestEarningsReportDate(state.earningsReports);
  const QString key = detailsFooterKey(period, earnings, state.currentTab);
  if (key == footerKey_) return;
  footerKey_ = key;
  delete footer_;
  // Cleared before the return below, so that a tab without a period leaves no pointer to the
  // deleted footer.
  footer_ = nullptr;
  if (!period) return;
  footer_ = new StatementDataFooter(*period, earnings, QStringLiteral("Financial statement period ended on"),
                                    QStringLiteral("Earnings report from"), content_);
  const auto &st = style::kStatementDataFooter;
  footerSlot_->setContentsMargins(int(st.padding.left), 0, int(st.padding.right), int(st.padding.bottom));
  footerSlot_->addWidget(footer_);
}

// --- CompanyDetailsScreen ----------------------------------------------------------

std::optional<Company> CompanyDetailsScreen::resolveCompany(const QString &pathTicker, const QVariant &extra) {
  // A full company in `extra` wins, either alone or under "company" in a map; next comes a
  // non-empty "ticker" in that map, and last the ticker from the path.
  QString ticker = pathTicker;
  // Types are compared exactly, without conversion, so a value of another type is passed over and
  // the path ticker is used.
  if (extra.metaType() == QMetaType::fromType<QVariantMap>()) {
    const QVariantMap map = extra.toMap();
    const QVariant company = map.value(QStringLiteral("company"));
    if (company.metaType() == QMetaType::fromType<Company>()) return company.value<Company>();
    const QVariant named = map.value(QStringLiteral("ticker"));
    if (named.metaType() == QMetaType::fromType<QString>() && !named.toString().isEmpty()) ticker = named.toString();
  } else if (extra.metaType() == QMetaType::fromType<Company>()) {
    return extra.value<Company>();
  }
  if (ticker.isEmpty()) return std::nullopt;
  const DateTime now = DateTime::now();
  // With just a ticker known, it fills all three text fields of the record and both times are now.
  // That is enough to open the screen and start loading.
  return Company::create(ticker, ticker, ticker, now, now);
}

void CompanyDetailsView::recordTrade() {
  const std::optional<Company> &company = cubit_.state().company;
  // Without a handler set by the owner, or before a company is there, the click shows a notice
  // instead of doing nothing.
  if (!recordTrade_ || !company) {
    SnackBar::showMessage(this, QStringLiteral("Recording a stock trade is coming soon."));
    return;
  }
  const double mid = company->currentMid.value_or(0.0);
  // A missing, infinite, not-a-number, zero or negative price is passed on as 0: 12.5 stays 12.5,
  // while -1 becomes 0.
  recordTrade_(this, company->ticker, std::isfinite(mid) && mid > 0 ? mid : 0.0);
}

void CompanyDetailsView::addToPortfolio() {
  const std::optional<Company> &company = cubit_.state().company;
  if (!addToPortfolio_ || !company) {
    SnackBar::showMessage(this, QStringLiteral("Adding to a portfolio is coming soon."));
    return;
  }
  // The handler receives this view and the ticker; unlike recordTrade(), no price goes with them.
  addToPortfolio_(this, company->ticker);
}

CompanyDetailsScreen::CompanyDetailsScreen(std::optional<Company> company, QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("company-details-screen"));
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  if (!company) {
    auto *page = new ScreenBackground(this);
    auto *inner = new QVBoxLayout(page);
    auto *text = new QLabel(QStringLiteral("No company data available"), page);
    text->setObjectName(QStringLiteral("company-details-no-data"));
    text->setAlignment(Qt::AlignCenter);
    applyTextStyle(text, bodyTextStyle(page), themeOf(page));
    inner->addWidget(text, 1, Qt::AlignCenter);
    column->addWidget(page);
    // On this path neither the cubit nor the view is made, so both stay null for the life of the
    // screen.
    return;
  }
  // The order matters: the view takes a reference to the cubit, so the cubit comes first, and
  // loading starts last, when the view is already connected and receives each state.
  cubit_ = std::make_unique<CompanyDetailsCubit>();
  view_ = new CompanyDetailsView(*cubit_, this);
  column->addWidget(view_);
  fireAndForget(cubit_->initialize(std::move(*company)));
}

// The explicit delete is needed because members are destroyed before the base class deletes child
// widgets; left to that, the view would outlive the cubit it refers to.
CompanyDetailsScreen::~CompanyDetailsScreen() {
  // The view goes first, then the holder, closed, so late answers touch nothing.
  delete view_;
  view_ = nullptr;
  // The cubit is null when the screen was opened without a company.
  if (cubit_) cubit_->closeNow();
}

}  // namespace tarvolo
