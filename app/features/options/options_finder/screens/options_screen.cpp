/*
 * Shows the sizes of the two lists a scan covers and the button that starts it, all drawn from the
 * cubit's state. render runs once at construction and again on every state change, choosing
 * between the spinner, a message page and the content. Editing a list pushes its route and then
 * asks the cubit to refresh the user, and the new counts come back through render. The tour finds
 * the two rows through the shared TutorialKeys, so they are attached on construction and detached
 * on destruction.
 */
#include "features/options/options_finder/screens/options_screen.h"

#include "features/options/options_finder/blocs/options_cubit.h"
#include "navigation/push_route.h"
#include "navigation/navigation.h"
#include "navigation/tutorial_keys.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "utils/async/async.h"
#include "utils/formatting/number_format.h"
#include "widgets/buttons/main_button.h"
#include "widgets/buttons/secondary_button.h"
#include "widgets/icons/font_awesome_icon.h"
#include "widgets/navigation/custom_sliver_app_bar_widget.h"
#include "widgets/sections/page_frame.h"
#include "widgets/text/legal_text.h"
#include "widgets/tutorial/options_finder_tour.h"
#include "state/holder_provider.h"
#include "utils/scrolling/hide_navbar.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvolo {

namespace {

constexpr FontAwesomeGlyph kEditGlyph{FontAwesomeGlyph::Style::solid, 0xf044};

// A tappable row "label N" with an edit icon.
class CountRow : public QAbstractButton {
 public:
  // count is an output: it refers to the caller's pointer, which is set to the label created here.
  // The screen can then update the number without knowing how the row is laid out.
  CountRow(const QString &label, QLabel *&count, QWidget *parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    // paintEvent does not draw this text; the visible words come from the label below.
    setText(label);
    setAccessibleName(label);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    const AppTheme &theme = themeOf(parent);
    auto *text = new QLabel(label, this);
    applyTextStyle(text, theme.text(style::TextRole::bodyLarge), theme);
    count = new QLabel(QStringLiteral("0"), this);
    applyTextStyle(count, theme.text(style::TextRole::bodyLarge).withWeight(style::weight::bold), theme);
    auto *edit = new FontAwesomeIcon(kEditGlyph, 16, style::ColorRef::ofRole(style::ColorRole::onPrimary), this);
    edit->setFixedSize(24, 24);
    // The children let the mouse through, so a press on a word, the number or the icon lands on
    // the row itself.
    for (QWidget *w : std::initializer_list<QWidget *>{text, count, edit}) w->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    row->addWidget(text);
    row->addWidget(count);
    row->addStretch(1);
    row->addWidget(edit);
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    // Only the hover background is painted here, so an idle row draws nothing of its own beneath
    // its labels.
    if (!underMouse()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(themeOf(this).scheme.onPrimary.withAlpha(0.05).toQColor());
    p.drawRoundedRect(QRectF(rect()), 10, 10);
  }
};

QLabel *centred(const QString &text, style::TextStyle ts, QWidget *parent) {
  auto *label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  applyTextStyle(label, ts, themeOf(parent));
  return label;
}

// Builds the arguments for a list route, with the second key chosen by the caller.
// "isFilterOptions" gives isSearchSettingsMode true and isFilterOptions false.
QVariantMap listExtra(const char *modeKey) {
  return {{QStringLiteral("isSearchSettingsMode"), true}, {QLatin1String(modeKey), false}};
}

}  // namespace

OptionsScreen::OptionsScreen(bool canGoBack, QWidget *parent, OptionsCubit *cubit) : QWidget(parent) {
  setObjectName(QStringLiteral("options-screen"));
  cubit_ = cubit ? cubit : new OptionsCubit;
  // The screen becomes the parent of the cubit, whether passed in or created here, and so deletes
  // it. A caller must not delete it too.
  cubit_->setParent(this);
  const AppTheme &theme = themeOf(parent);
  frame_ = new PageFrame(this, {.scrollName = QStringLiteral("options-scroll")});
  // One page and one label serve both the error text and the fallback message; render sets the
  // words before showing it.
  messagePage_ = new QWidget;
  message_ = centred(QString(), theme.text(style::TextRole::bodyLarge), messagePage_);
  message_->setObjectName(QStringLiteral("options-message"));
  (new QVBoxLayout(messagePage_))->addWidget(message_);
  frame_->addPage(messagePage_);

  QWidget *content = frame_->columnWidget();
  QVBoxLayout *column = frame_->column();
  frame_->setAppBar(QStringLiteral("Options Trades Finder"), {}, canGoBack);
  column->addWidget(centred(QStringLiteral("Find best option trades on the market"), theme.text(style::TextRole::headlineSmall), content));
  column->addWidget(centred(QStringLiteral("We check your favourite companies, and based on the current market conditions suggest "
                                           "you most suitable option strategies"),
                            theme.text(style::TextRole::bodyMedium), content));
  auto *box = new QWidget(content);
  box->setObjectName(QStringLiteral("options-lists-box"));
  auto *boxColumn = new QVBoxLayout(box);
  boxColumn->setContentsMargins(0, 0, 0, 0);
  companiesRow_ = new CountRow(QStringLiteral("Companies to check:"), companiesCount_, box);
  companiesRow_->setObjectName(QStringLiteral("options-watchlist"));
  // The key is shared beyond this screen, so the destructor has to detach this same row.
  TutorialKeys::instance().optionsWatchlist.attach(companiesRow_);
  strategiesRow_ = new CountRow(QStringLiteral("Strategies to check:"), strategiesCount_, box);
  strategiesRow_->setObjectName(QStringLiteral("options-playbook"));
  TutorialKeys::instance().optionsPlaybook.attach(strategiesRow_);
  companiesCount_->setObjectName(QStringLiteral("options-companies-count"));
  strategiesCount_->setObjectName(QStringLiteral("options-strategies-count"));
  connect(companiesRow_, &QAbstractButton::clicked, this, &OptionsScreen::onChangeCompaniesList);
  connect(strategiesRow_, &QAbstractButton::clicked, this, &OptionsScreen::onChangeStrategiesList);
  boxColumn->addWidget(companiesRow_);
  boxColumn->addWidget(strategiesRow_);
  column->addWidget(box);
  // The market gate sits in this callback: the button is not disabled, so while startEnabled_ is
  // false a click arrives and is ignored.
  start_ = new MainButton(QStringLiteral("Start"), [this] {
    if (startEnabled_) onStartPressed();
  }, GradientType::secondary, content);
  start_->setObjectName(QStringLiteral("options-start"));
  // Installed once and adjusted by render, which casts the button's effect to this type without
  // checking. Replacing or removing the effect would break that cast.
  start_->setGraphicsEffect(new QGraphicsOpacityEffect(start_));
  column->addWidget(start_);
  closed_ = centred(QString::fromLatin1(kClosedText), theme.text(style::TextRole::bodyMedium), content);
  closed_->setObjectName(QStringLiteral("options-market-closed"));
  column->addWidget(closed_);
  browseRow_ = new QWidget(content);
  auto *browse = new QHBoxLayout(browseRow_);
  browse->setContentsMargins(0, 0, 0, 0);
  auto *companies = new MainButton(QStringLiteral("Companies"), [] {
    pushRoute(QStringLiteral("/companies"), listExtra("isCorrelationMode"));
  }, GradientType::primary, browseRow_);
  companies->setObjectName(QStringLiteral("options-browse-companies"));
  auto *strategies = new SecondaryButton(QStringLiteral("Strategies"), [this] { onChangeStrategiesList(); }, browseRow_);
  strategies->setObjectName(QStringLiteral("options-browse-strategies"));
  // A narrow window gives up the gap before it cuts a word.
  companies->setMinimumWidth(companies->sizeHint().width());
  strategies->setMinimumWidth(strategies->sizeHint().width());
  // The stretch factors add up to 100: a row 300 wide gives about 129 to each button and 42 to the
  // gap.
  browse->addWidget(companies, 43);
  browse->addStretch(14);
  browse->addWidget(strategies, 43);
  column->addWidget(browseRow_);
  column->addWidget(new LegalText(content));
  frame_->finish();

  // The tour's callbacks hold a guarded pointer, which turns null when the screen is destroyed, so
  // a late call does nothing.
  QPointer<OptionsScreen> self(this);
  tour_ = new OptionsFinderTour(this, TutorialService(), [self] { if (self) self->setNavbarShown(false); },
                                [self] { if (self) self->setNavbarShown(true); }, this);
  connect(cubit_, &CubitBase::stateChanged, this, &OptionsScreen::render);
  // The connection reports only later changes, so the current state is drawn by hand. Loading
  // starts only from the initial state; a cubit passed in already loaded is shown as it is,
  // without a second fetch.
  render();
  if (std::holds_alternative<OptionsInitialV2>(cubit_->state())) fireAndForget(cubit_->load());
}

// The tour, the keys and the cubit are wound down while the rows and labels still exist, because
// Qt deletes child widgets only after this body.
OptionsScreen::~OptionsScreen() {
  tour_->dispose();
  TutorialKeys::instance().optionsWatchlist.detach(companiesRow_);
  TutorialKeys::instance().optionsPlaybook.detach(strategiesRow_);
  cubit_->closeNow();
}

// Draws purely from the current state, so it can be called at any time. The initial state has no
// branch of its own and falls through to the last one.
void OptionsScreen::render() {
  const OptionsState &state = cubit_->state();
  if (std::holds_alternative<OptionsLoadingV2>(state)) {
    frame_->showLoading();
  } else if (const auto *e = std::get_if<OptionsErrorV2>(&state)) {
    message_->setText(QStringLiteral("Error: ") + e->message);
    frame_->showPage(messagePage_);
  } else if (const auto *s = std::get_if<OptionsLoadedV2>(&state)) {
    companiesCount_->setText(formatCount(double(s->user.watchlist.size())));
    strategiesCount_->setText(formatCount(double(User::extractStrategies(s->user.strategyFilters).size())));
    // The one flag drives everything that depends on the market. When it is closed the button
    // fades to 0.5, and the notice and the browse row appear. Other states leave the flag at its
    // last value.
    startEnabled_ = s->isMarketOpen;
    static_cast<QGraphicsOpacityEffect *>(start_->graphicsEffect())->setOpacity(startEnabled_ ? 1.0 : 0.5);
    closed_->setVisible(!startEnabled_);
    browseRow_->setVisible(!startEnabled_);
    frame_->showContent();
    // The zero timer waits for the event loop, letting the content be shown first. With tour_ as
    // context, the call is dropped if the tour is deleted. This runs on every loaded state,
    // refreshes included, so whether to show anything is left to maybeShowTutorial.
    QTimer::singleShot(0, tour_, &OptionsFinderTour::maybeShowTutorial);
  } else {
    message_->setText(QStringLiteral("Something went wrong"));
    frame_->showPage(messagePage_);
  }
}

void OptionsScreen::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // A page built while its tab was behind another gets its tour when it shows.
  if (std::holds_alternative<OptionsLoadedV2>(cubit_->state()))
    QTimer::singleShot(0, tour_, &OptionsFinderTour::maybeShowTutorial);
}

// The holder is looked up on each call, and where none is found nothing happens.
void OptionsScreen::setNavbarShown(bool shown) {
  if (HideNavbar *navbar = lookupHolder<HideNavbar>(this)) navbar->visible().setValue(shown);
}

// Opens the results without looking at startEnabled_; that test belongs to the button's callback,
// so a direct caller bypasses it.
void OptionsScreen::onStartPressed() { pushRoute(QStringLiteral("/search-results")); }

void OptionsScreen::onChangeCompaniesList() {
  QPointer<OptionsScreen> self(this);
  fireAndForget([self]() -> QCoro::Task<> {
    co_await Navigation::current().push(QStringLiteral("/companies"), listExtra("isCorrelationMode"));
    // The screen may have been destroyed while the pushed route was open, so the pointer is tested
    // after the wait. refreshUser itself does nothing unless the state is loaded.
    if (self) co_await self->cubit_->refreshUser();
  });
}

// Serves both the strategies row and the browse button, so either way the count is refreshed once
// the push completes.
void OptionsScreen::onChangeStrategiesList() {
  QPointer<OptionsScreen> self(this);
  fireAndForget([self]() -> QCoro::Task<> {
    co_await Navigation::current().push(QStringLiteral("/strategies"), listExtra("isFilterOptions"));
    if (self) co_await self->cubit_->refreshUser();
  });
}

}  // namespace tarvolo
