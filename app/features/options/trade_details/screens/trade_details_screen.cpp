/*
 * Shows one option trade as a scrolling page that follows its cubit. The constructor builds the
 * frame and three stacked pages (loading, content, empty), connects the signals, renders the
 * current state and then starts loading. A state change first runs onState, which leaves for the
 * home page when the trade was not found, and then render, which picks the page and rebuilds the
 * content when the trade or company differs from the last build. Showing content also starts the
 * tutorial, which finds its sections by object name, so those names tie buildContent to
 * startTutorial.
 */
#include "features/options/trade_details/screens/trade_details_screen.h"

#include "environment/environment.h"
#include "widgets/sections/page_frame.h"
#include "features/options/trade_details/blocs/trade_details_cubit.h"
#include "features/options/trade_details/trade_details_style.h"
#include "features/options/trade_details/widgets/open_trade/open_options_trade_dialog.h"
#include "features/options/trade_details/widgets/trade_detail_card.h"
#include "features/options/trade_details/widgets/trade_detail_rows.h"
#include "widgets/tutorial/trade_details_tutorial.h"
#include "services/tutorial/tutorial_service.h"
#include "utils/scrolling/scroll_into_view.h"
#include "widgets/trading/earnings_display.h"
#include "navigation/navigation.h"
#include "navigation/tutorial_keys.h"
#include "style/widget_styles.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "utils/async/async.h"
#include "utils/formatting/number_format.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/loaders/progress_spinner.h"
#include "widgets/icons/glyph_icon.h"
#include "widgets/navigation/custom_sliver_app_bar_widget.h"
#include "widgets/text/gradient_text.h"
#include "widgets/trading/trade_strikes_ladder.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QCoro/QCoroTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace tarvolo {

namespace {

// The link to the ticker's historical pattern matches.
class PatternMatchesLink : public GradientText {
 public:
  PatternMatchesLink(const QString &ticker, const style::TextStyle &st, QWidget *parent)
      : GradientText(QStringLiteral("Find historical pattern matches for $") + ticker, st, style::kBrandGradient, parent),
        ticker_(ticker) {
    setObjectName(QStringLiteral("trade-details-pattern-link"));
    setCursor(Qt::PointingHandCursor);
  }

  // Narrower than its text in a small window: the text is elided.
  QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

 protected:
  // Reacts to the left button alone. The ticker is copied into the task so that the navigation
  // does not read the widget, which may be gone before the pushed route completes.
  void mouseReleaseEvent(QMouseEvent *event) override {
    if (event->button() != Qt::LeftButton) return;
    const QString ticker = ticker_;
    fireAndForget([ticker]() -> QCoro::Task<> {
      const QString location = QStringLiteral("/correlation-results");
      const QVariant extra(QVariantMap{{QStringLiteral("ticker"), ticker}});
      co_await Navigation::current().push(location, extra);
    });
  }

 private:
  QString ticker_;
};

// The section headings share one object name, so a lookup by that name cannot single out a
// section; the surrounding widgets carry the distinct names.
QLabel *heading(const QString &text, QWidget *parent, const AppTheme &theme) {
  auto *label = new QLabel(text, parent);
  label->setObjectName(QStringLiteral("trade-details-heading"));
  applyTextStyle(label, theme.text(style::TextRole::titleSmall).withSize(style::kTradeDetailsScreen.headingSize), theme);
  return label;
}

// The strategy picture, or the ticker's first letters where the picture is missing.
QLabel *strategyImage(const Trade &trade, QWidget *parent, const AppTheme &theme) {
  const auto &st = style::kTradeDetailsScreen;
  auto *image = new QLabel(parent);
  image->setObjectName(QStringLiteral("trade-details-image"));
  // Set whether or not the picture exists, so the wanted path can still be read from the label
  // when the text fallback is showing.
  image->setProperty("imagePath", strategyImagePath(trade));
  // Must come before the scaling below, which takes its target from image->size(); until then the
  // label still has Qt's default size.
  image->setFixedSize(int(st.imageSize), int(st.imageSize));
  image->setAlignment(Qt::AlignCenter);
  // The ":/" prefix looks in the application's embedded resources. A path that is not there gives
  // a null pixmap rather than an error, which is what selects the fallback.
  const QPixmap picture(QStringLiteral(":/") + strategyImagePath(trade));
  if (!picture.isNull()) {
    image->setPixmap(picture.scaled(image->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
  } else {
    // At most four characters go into the picture's square: "GOOGL" becomes "GOOG", while "F"
    // stays as it is.
    image->setText(trade.ticker.left(4));
    applyTextStyle(image, theme.text(style::TextRole::titleSmall), theme);
  }
  return image;
}

}  // namespace

// Compares exact meta types, so a value that could merely be converted to a Trade does not count.
// With the id "abc" and an extra map holding a Trade under "trade", the result is that trade and
// no id; if the map has no such entry, the result is the id "abc".
TradeDetailsSource tradeDetailsSource(const std::optional<QString> &tradeId, const QVariant &extra) {
  if (extra.metaType() == QMetaType::fromType<Trade>()) return {extra.value<Trade>(), std::nullopt};
  if (extra.metaType() == QMetaType::fromType<QVariantMap>()) {
    const QVariant inner = extra.toMap().value(QStringLiteral("trade"));
    if (inner.metaType() == QMetaType::fromType<Trade>()) return {inner.value<Trade>(), std::nullopt};
  }
  return {std::nullopt, tradeId.value_or(QString())};
}

// The null cubit makes the other constructor create the default one.
TradeDetailsScreen::TradeDetailsScreen(std::optional<QString> tradeId, const QVariant &extra, QWidget *parent)
    : TradeDetailsScreen(std::move(tradeId), extra, nullptr, parent) {}

// The cubit can be supplied by the caller, and the screen then owns it. The order of the body
// matters: pages must exist before render selects one, and the state connection must exist before
// initialize can change the state.
TradeDetailsScreen::TradeDetailsScreen(std::optional<QString> tradeId, const QVariant &extra,
                                       std::unique_ptr<TradeDetailsCubit> cubit, QWidget *parent)
    : ScreenBackground(parent), cubit_(std::move(cubit)) {
  setObjectName(QStringLiteral("trade-details-screen"));
  const auto &st = style::kTradeDetailsScreen;
  const AppTheme &theme = themeOf(this);
  if (!cubit_) cubit_ = std::make_unique<TradeDetailsCubit>();
  Environment::instance().trackScreenOpen(QStringLiteral("Trade Details"));

  // The bottom padding is 0 because the content ends with its own spacer, which scrolls along with
  // it.
  auto *frame = new PageFrame(this, {.scrollName = QStringLiteral("trade-details-scroll"),
                                     .bar = PageFrame::Bar::scrollingFullWidth,
                                     .background = false,
                                     .look = {.padding = {st.pagePadding.left, st.pagePadding.top, st.pagePadding.right, 0},
                                              .spacing = 0,
                                              .maxWidth = st.contentMaxWidth}});
  open_ = PageFrame::action(QStringLiteral("trade-details-open"), QStringLiteral("Open this trade"), QIcon(), QStringLiteral("+"));
  share_ = PageFrame::action(QStringLiteral("trade-details-share"), QStringLiteral("Share"), QIcon(),
                             QString(QChar(char16_t(Glyph::share))));
  // The button's text is a single character of the icon font, so without this font it would not
  // appear as the share symbol.
  share_->setFont(glyphFont(st.shareGlyphSize));
  connect(open_, &QToolButton::clicked, this, [this] {
    // The content is looked up at the time of the click, so the dialog gets the trade now shown.
    // While loading or after an error there is none and the click does nothing.
    if (const TradeDetailsLoadedV2 *loaded = tradeDetailsContent(cubit_->state()))
      OpenOptionsTradeDialog::open(loaded->trade, this);
  });
  connect(share_, &QToolButton::clicked, this, [this] { fireAndForget(cubit_->shareTrade()); });
  connect(cubit_.get(), &TradeDetailsCubit::shareFinished, this, [this](const QString &outcome, bool withLink) {
    // Only a copy to the clipboard needs a message here; the other outcomes end without one.
    if (outcome != QLatin1String("copied")) return;
    SnackBar::showMessage(window(), withLink ? QString::fromUtf8(kCopiedWithLink) : QString::fromUtf8(kCopied), {},
                          style::kTradeSuccessSnackBar);
  });
  frame->setAppBar(QStringLiteral("Trade Details"), {open_, share_}, Navigation::current().canPop());
  QVBoxLayout *bodyLayout = frame->column();
  stack_ = new QStackedWidget;
  bodyLayout->addWidget(stack_);

  loading_ = new QWidget(stack_);
  auto *loadingLayout = new QVBoxLayout(loading_);
  loadingLayout->addStretch(1);
  loadingLayout->addWidget(new ProgressSpinner(loading_), 0, Qt::AlignHCenter);
  auto *loadingText = new QLabel(QString::fromUtf8(TradeDetailsLoadingV2::kMessage), loading_);
  loadingText->setObjectName(QStringLiteral("trade-details-loading"));
  loadingText->setAlignment(Qt::AlignCenter);
  applyTextStyle(loadingText, theme.text(style::TextRole::bodyMedium), theme);
  loadingLayout->addWidget(loadingText);
  loadingLayout->addStretch(1);
  stack_->addWidget(loading_);

  contentHost_ = new QWidget(stack_);
  contentLayout_ = new QVBoxLayout(contentHost_);
  contentLayout_->setContentsMargins(0, 0, 0, 0);
  stack_->addWidget(contentHost_);

  // Serves the states without content other than loading: the initial state, and errors, including
  // those that do not lead away from the screen.
  empty_ = new QLabel(QStringLiteral("No trade details available"), stack_);
  empty_->setObjectName(QStringLiteral("trade-details-empty"));
  empty_->setAlignment(Qt::AlignCenter);
  applyTextStyle(empty_, theme.text(style::TextRole::bodyLarge), theme);
  stack_->addWidget(empty_);

  frame->finish(false);

  // onState runs first so that a missing trade starts the way to the home page before the error
  // state is drawn as the empty page.
  connect(cubit_.get(), &CubitBase::stateChanged, this, [this] {
    onState();
    render();
  });
  // Picks a page before loading begins. A new cubit has no content yet, so this is the empty page;
  // a supplied one that already holds a trade shows it at once.
  render();
  const TradeDetailsSource source = tradeDetailsSource(tradeId, extra);
  // Not awaited, as a constructor cannot suspend: the outcome arrives through stateChanged.
  fireAndForget(cubit_->initialize(source.sharedTradeId, source.trade));
}

// Stops the tutorial and the cubit while the screen's members still exist. The tutorial goes first
// because its scroll steps look into the content. Its pointer is guarded and may already be null.
TradeDetailsScreen::~TradeDetailsScreen() {
  if (tutorial_) tutorial_->dispose();
  if (cubit_) cubit_->closeNow();
}

void TradeDetailsScreen::startTutorial() {
  // Created once, started after the frame that shows the content.
  if (!tutorial_) {
    QPointer<TradeDetailsScreen> self(this);
    // Makes a scroll step for one section. The anchor is looked up when the step runs, not when it
    // is made, because buildContent may have replaced the widgets since. A missing screen, content
    // or anchor ends the step quietly. The alignments differ by section: 0.35 for the stats and
    // 0.08 for the description.
    const auto scrollTo = [self](const char *name, double alignment) {
      return [self, name, alignment]() -> QCoro::Task<> {
        if (!self || !self->content_) co_return;
        QWidget *anchor = self->content_->findChild<QWidget *>(QString::fromLatin1(name));
        if (!anchor) co_return;
        co_await scrollIntoView(anchor, alignment, 450);
        // A short wait after the scroll lets the layout and painting settle before the tutorial
        // goes on.
        co_await QCoro::sleepFor(std::chrono::milliseconds(120));
      };
    };
    tutorial_ = new TradeDetailsTutorial(this, TutorialService(), scrollTo("trade-details-stats", 0.35),
                                         scrollTo("trade-details-description", 0.08), this);
  }
  // Render comes here whenever content is shown, also when a share begins or ends, so the flag
  // keeps the start to one per screen.
  if (tutorialStarted_) return;
  tutorialStarted_ = true;
  QPointer<TradeDetailsTutorial> tutorial = tutorial_;
  // A zero timer fires once control is back in the event loop, after the page switch made by
  // render. The guarded pointer covers a tutorial deleted in between.
  QTimer::singleShot(0, this, [tutorial] {
    if (tutorial) tutorial->start();
  });
}

// Recognises a missing trade by the words "not found" in the error message, with case significant,
// so rewording that message changes what happens here. Other errors stay on the screen. The
// leaving_ flag keeps a repeated error from showing the message and navigating twice.
void TradeDetailsScreen::onState() {
  const auto *error = std::get_if<TradeDetailsErrorV2>(&cubit_->state());
  if (!error || !error->message.contains(QLatin1String("not found")) || leaving_) return;
  leaving_ = true;
  SnackBar::showMessage(window(), QStringLiteral("Trade not found"), {}, style::kTradeErrorSnackBar);
  Navigation::current().go(QStringLiteral("/home"));
}

void TradeDetailsScreen::render() {
  const TradeDetailsState &state = cubit_->state();
  // Loading hides content from an earlier load but does not delete it; if the same trade and
  // company come back, the widgets are used again.
  if (std::holds_alternative<TradeDetailsLoadingV2>(state)) {
    stack_->setCurrentWidget(loading_);
    return;
  }
  const TradeDetailsLoadedV2 *loaded = tradeDetailsContent(state);
  if (!loaded) {
    stack_->setCurrentWidget(empty_);
    return;
  }
  // The content is built again only when what it shows changed (a share
  // only adds the shared record).
  std::optional<Company> company;
  if (const Company *shown = loaded->shownCompany()) company = *shown;
  // An empty shownTrade_ differs from a real trade, so the first content is built. Both copies are
  // stored before the build, making them the record of what the widgets show. In a change from
  // loaded to sharing both sides are equal and the scroll position survives.
  if (!content_ || shownTrade_ != loaded->trade || shownCompany_ != company) {
    shownTrade_ = loaded->trade;
    shownCompany_ = company;
    buildContent();
  }
  stack_->setCurrentWidget(contentHost_);
  startTutorial();
}

// Call only while the cubit's state has content, as the pointer is dereferenced unchecked; render
// makes sure of this. The references into the state are used only during this call, so the widgets
// must take what they need from them.
void TradeDetailsScreen::buildContent() {
  const auto &st = style::kTradeDetailsScreen;
  const AppTheme &theme = themeOf(this);
  const TradeDetailsLoadedV2 &loaded = *tradeDetailsContent(cubit_->state());
  const Trade &trade = loaded.trade;
  const Company *company = loaded.shownCompany();
  // The old widgets are deleted from the event loop rather than here, so a rebuild set off by one
  // of them does not destroy it in the middle of its own call.
  if (content_) content_->deleteLater();
  auto *content = new QWidget(contentHost_);
  content->setObjectName(QStringLiteral("trade-details-content"));
  content_ = content;
  auto *column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(st.sectionGap));

  // Header: the picture and the trade's titles.
  auto *header = new QHBoxLayout;
  header->setSpacing(int(st.headerGap));
  header->addWidget(strategyImage(trade, content, theme), 0, Qt::AlignTop);
  auto *titles = new QVBoxLayout;
  auto *title = new QLabel(trade.typeLabel() + QStringLiteral(" on $") + trade.ticker, content);
  title->setObjectName(QStringLiteral("trade-details-title"));
  title->setWordWrap(true);
  applyTextStyle(title, theme.text(style::TextRole::titleSmall).withSize(st.titleSize), theme);
  titles->addWidget(title);
  std::optional<double> price;
  // Price and currency both come from the trade's own company record, not from shownCompany().
  // Without a price there, the underlying's price at entry takes its place.
  if (trade.company && trade.company->currentPrice) {
    price = trade.company->currentPrice;
  } else {
    price = trade.underlyingPriceAtEntry;
  }
  // In the company's currency; "N/A" without a price (no symbol before it).
  const std::optional<QString> currency = trade.company ? trade.company->currency : std::nullopt;
  auto *priceLabel = new QLabel(QStringLiteral("Current $") + trade.ticker + QStringLiteral(" price: ") +
                                    formatMoney(price, {.currency = currency, .decimals = 2, .grouping = false}),
                                content);
  priceLabel->setObjectName(QStringLiteral("trade-details-price"));
  priceLabel->setAlignment(Qt::AlignCenter);
  applyTextStyle(priceLabel, theme.text(style::TextRole::bodyMedium).withSize(st.priceSize), theme);
  titles->addWidget(priceLabel);
  titles->addWidget(new PatternMatchesLink(trade.ticker, theme.text(style::TextRole::bodyMedium).withSize(st.linkSize), content));
  header->addLayout(titles, 1);
  column->addLayout(header);

  // The trade's structure.
  auto *structure = new TradeDetailCard({}, content);
  structure->setObjectName(QStringLiteral("trade-details-structure"));
  // Relies on the card having a QVBoxLayout even when it is given no rows; with another layout
  // type the cast would give null.
  auto *structureLayout = qobject_cast<QVBoxLayout *>(structure->layout());
  structureLayout->addWidget(new TradeStrikesWidget(trade, trade_strikes::Options::ladder(st.ladderFontSize), structure));
  column->addWidget(structure);
  // The key refers to the widget of the latest build, so it must be attached again each time the
  // content is built, as must the two keys below.
  TutorialKeys::instance().tradeDetailsStructure.attach(structure);

  // The company part drops out as a whole without a company. With one, the heading stays even when
  // there are no rows to put in a card.
  if (company) {
    column->addWidget(new EarningsWidget(*company, content));
    const std::vector<DetailRow> companyRows = companyDetailRows(*company);
    column->addWidget(heading(QStringLiteral("Company Details"), content, theme));
    if (!companyRows.empty()) column->addWidget(new TradeDetailCard(companyRows, content));
  }

  auto *stats = new QWidget(content);
  // startTutorial looks this name up, and "trade-details-description" below, to find where to
  // scroll. Renaming one here alone would make that scroll step do nothing.
  stats->setObjectName(QStringLiteral("trade-details-stats"));
  auto *statsLayout = new QVBoxLayout(stats);
  statsLayout->setContentsMargins(0, 0, 0, 0);
  statsLayout->addWidget(heading(QStringLiteral("Trade Stats"), stats, theme));
  const std::vector<DetailRow> statRows = tradeStatsRows(trade);
  if (!statRows.empty()) statsLayout->addWidget(new TradeDetailCard(statRows, stats));
  column->addWidget(stats);
  TutorialKeys::instance().tradeDetailsStats.attach(stats);

  auto *description = new QWidget(content);
  description->setObjectName(QStringLiteral("trade-details-description"));
  auto *descriptionLayout = new QVBoxLayout(description);
  descriptionLayout->setContentsMargins(0, 0, 0, 0);
  descriptionLayout->addWidget(heading(QStringLiteral("Trade Description"), description, theme));
  // The rows are computed against the time of this build and are not refreshed until the next one.
  descriptionLayout->addWidget(new TradeDetailCard(tradeDescriptionRows(trade, loaded.filterOptions, DateTime::now()), description));
  column->addWidget(description);
  TutorialKeys::instance().tradeDetailsDescription.attach(description);

  column->addWidget(heading(QStringLiteral("Trade Points"), content, theme));
  auto *points = new TradeDetailCard(tradePointsRows(trade), content);
  points->setObjectName(QStringLiteral("trade-details-points"));
  column->addWidget(points);
  column->addSpacing(int(st.bottomSpace));
  // Added last, so the host's layout receives the finished column.
  contentLayout_->addWidget(content);
}

}  // namespace tarvolo
