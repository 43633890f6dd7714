/*
 * Shows one trade actor as a single scrolling page: header card, summary, holdings and the list of
 * trades. The constructor builds the fixed frame and the list for the actor's kind, then render
 * redraws from the cubit's state on each change. Profile cards are rebuilt only when the profile
 * differs, while trades go into a row model and the list is resized to fit them. Scrolling near
 * the end asks the cubit for another page, which comes back through render. Nothing here calls
 * loadProfile, so the first load is started from outside.
 */
#include "features/trades/actor_profile/screens/trade_actor_profile_screen.h"

#include "features/trades/actor_profile/widgets/actor_profile_parts.h"
#include "widgets/trading/trade_rows/trade_row_painter.h"
#include "navigation/navigation.h"
#include "navigation/push_route.h"
#include "style/palette.h"
#include "themes/app_theme.h"
#include "themes/text_styles.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "utils/async/async.h"
#include "widgets/badges/pill_badge.h"
#include "widgets/cards/surface_card.h"
#include "widgets/headers/company_detail_tab_header.h"
#include "widgets/lists/record_list_view.h"
#include "widgets/loaders/progress_spinner.h"
#include "widgets/navigation/pill_tab_bar.h"
#include "widgets/sections/page_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tarvolo {

namespace {

// The colour is set through the palette's WindowText role, which QLabel uses for its text. Word
// wrap lets long names grow downwards instead of widening the page.
QLabel *actorLabelWidget(const QString &text, QWidget *parent, double size, int weight, style::Argb color,
                     Qt::Alignment align = Qt::AlignHCenter) {
  auto *label = new QLabel(text, parent);
  const AppTheme &theme = themeOf(parent);
  label->setFont(toQFont(bodyTextStyle(theme).withSize(size).withWeight(weight), theme));
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, color.toQColor());
  label->setPalette(pal);
  label->setAlignment(align);
  label->setWordWrap(true);
  return label;
}

// onSurface leaves the switch to share the final return with values outside the enum.
style::Argb rolePillColor(RolePillColor color, const AppTheme &theme) {
  switch (color) {
    case RolePillColor::primary: return theme.scheme.primary;
    case RolePillColor::secondary: return theme.scheme.secondary;
    case RolePillColor::democrat: return style::palette::kPartyDemocrat;
    case RolePillColor::republican: return style::palette::kPartyRepublican;
    case RolePillColor::onSurface: break;
  }
  return theme.scheme.onSurface;
}

// Adding the child to the layout makes the wrapper its parent, whatever parent it was created
// with.
QWidget *actorMargined(QWidget *child, QWidget *parent, int left, int top, int right, int bottom) {
  auto *wrap = new QWidget(parent);
  auto *layout = new QVBoxLayout(wrap);
  layout->setContentsMargins(left, top, right, bottom);
  layout->addWidget(child);
  return wrap;
}

}  // namespace

// The cubit must not be null: it is used at once and again in the destructor.
TradeActorProfileScreen::TradeActorProfileScreen(TradeActorProfileArguments arguments, TradeActorProfileCubit *cubit,
                                                 bool canGoBack, QWidget *parent)
    : QWidget(parent), arguments_(std::move(arguments)), cubit_(cubit), canGoBack_(canGoBack) {
  setObjectName(QStringLiteral("trade-actor-profile-screen"));
  // The screen becomes the cubit's owner, so the caller must not delete it.
  cubit_->setParent(this);
  frame_ = new PageFrame(this, {.scrollName = QStringLiteral("trade-actor-profile-scroll"), .bar = PageFrame::Bar::scrollingFullWidth});
  frame_->setAppBar(QString(), {}, canGoBack);

  // Stands in for the whole content while there is no profile to show; the stretches above and
  // below keep the text in the middle.
  messagePage_ = new QWidget(this);
  auto *messageLayout = new QVBoxLayout(messagePage_);
  message_ = actorLabelWidget(QString(), messagePage_, 14, 400, bodyTextColor(themeOf(this)), Qt::AlignCenter);
  message_->setObjectName(QStringLiteral("trade-actor-profile-message"));
  messageLayout->addStretch();
  messageLayout->addWidget(message_);
  messageLayout->addStretch();
  frame_->addPage(messagePage_);

  // An empty holder keeps the profile's place above the trades, so buildProfile can replace the
  // cards without touching the rest of the column.
  profileBox_ = new QWidget(frame_->columnWidget());
  profileLayout_ = new QVBoxLayout(profileBox_);
  profileLayout_->setContentsMargins(0, 0, 0, 0);
  profileLayout_->setSpacing(0);
  frame_->column()->addWidget(profileBox_);

  auto *tradesHeader = new CompanyDetailTabHeader(actorTradesTitle(arguments_.viewMode), {}, frame_->columnWidget());
  frame_->column()->addWidget(actorMargined(tradesHeader, frame_->columnWidget(), 16, 0, 16, 0));

  // The list grows with its rows and the page scrolls; only the rows in view are painted.
  if (arguments_.actorType == TradeActorType::insider) {
    // Painter and list get the same model, so a row number means the same record to both. The
    // choice by actor type must match the one in render, which fills only that model.
    list_ = new RecordListView(std::make_unique<InsiderTradeRowPainter>(&insiderModel_), frame_->columnWidget());
    list_->setModel(&insiderModel_);
  } else {
    list_ = new RecordListView(std::make_unique<CongressionalTradeRowPainter>(&congressModel_), frame_->columnWidget());
    list_->setModel(&congressModel_);
  }
  list_->setObjectName(QStringLiteral("trade-actor-trades"));
  list_->setFrameShape(QFrame::NoFrame);
  // fitList gives the list its full height, so it has nothing to scroll itself; the frame's scroll
  // area does that.
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Both the viewport and the list leave their background unfilled, so the page shows through
  // between rows.
  list_->viewport()->setAutoFillBackground(false);
  list_->setAttribute(Qt::WA_TranslucentBackground);
  list_->setSelectionMode(QAbstractItemView::NoSelection);
  list_->setFocusPolicy(Qt::NoFocus);
  frame_->column()->addWidget(list_);
  moreSpinner_ = new ProgressSpinner(frame_->columnWidget());
  frame_->column()->addWidget(moreSpinner_, 0, Qt::AlignHCenter);
  frame_->finish();

  connect(frame_->scrollArea()->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    const int max = frame_->scrollArea()->verticalScrollBar()->maximum();
    // With a maximum of 1000, requests start at 850. The signal comes many times during a scroll;
    // loadMoreTrades drops the calls made while a page is loading or after the last one.
    if (value >= 0.85 * max) fireAndForget(cubit_->loadMoreTrades(arguments_));
  });
  connect(cubit_, &CubitBase::stateChanged, this, &TradeActorProfileScreen::render);
  // The signal reports only later changes, so the state the cubit already has is drawn here.
  render();
}

// Qt deletes child objects in the base destructor, after this class's own members are gone. The
// cubit is such a child and would outlive the row models, so it is closed first.
TradeActorProfileScreen::~TradeActorProfileScreen() { cubit_->closeNow(); }

// Each mode is a route of its own, and arguments_ stays as it is. Trades opens on top of the
// profile, so going to the profile means going back; a push is used only when there is nothing to
// go back to.
void TradeActorProfileScreen::switchViewMode(TradeActorProfileViewMode mode) {
  if (mode == arguments_.viewMode) return;
  if (mode == TradeActorProfileViewMode::trades) {
    pushRoute(QStringLiteral("/trade-actor-profile"), QVariant::fromValue(arguments_.withViewMode(mode)));
    return;
  }
  if (Navigation::current().canPop()) {
    Navigation::current().pop();
  } else {
    pushRoute(QStringLiteral("/trade-actor-profile"), QVariant::fromValue(arguments_.withViewMode(mode)));
  }
}

void TradeActorProfileScreen::buildProfile(const TradeActorProfile &profile) {
  // takeAt hands over the layout item but not its widget, so both are released. deleteLater lets a
  // widget finish an event it may be handling, such as a press on the mode tabs.
  while (QLayoutItem *item = profileLayout_->takeAt(0)) {
    if (QWidget *w = item->widget()) w->deleteLater();
    delete item;
  }
  const AppTheme &theme = themeOf(this);

  // Header card.
  auto *header = new QWidget;
  auto *column = new QVBoxLayout(header);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(new ActorAvatar(actorAvatarLetter(profile.displayName), header), 0, Qt::AlignHCenter);
  column->addSpacing(12);
  QLabel *name = actorLabelWidget(profile.displayName, header, 20, 700, bodyTextColor(theme));
  name->setObjectName(QStringLiteral("trade-actor-name"));
  column->addWidget(name);
  // Insiders get no subtitle line, nor the gap before it.
  if (arguments_.actorType == TradeActorType::congress) {
    column->addSpacing(6);
    QLabel *subtitle = actorLabelWidget(actorHeaderSubtitle(profile), header, 12, 400, mutedTextColor(theme, 0.7));
    subtitle->setObjectName(QStringLiteral("trade-actor-subtitle"));
    column->addWidget(subtitle);
  }
  // Without pills the gap is left out too, so the header closes up. The stretches at both ends
  // centre the row.
  const std::vector<RolePill> pills = actorRolePills(profile, arguments_.actorType);
  if (!pills.empty()) {
    column->addSpacing(10);
    auto *pillRow = new QHBoxLayout;
    pillRow->setSpacing(8);
    pillRow->addStretch();
    for (const RolePill &pill : pills) {
      const style::Argb color = rolePillColor(pill.color, theme);
      // One colour serves three strengths: full for the pill itself, 12% for its fill and 30% for
      // its border.
      auto *badge = new PillBadge(pill.label, {.color = color, .backgroundColor = color.withAlpha(0.12), .borderColor = color.withAlpha(0.3)},
                                  header);
      badge->setPadding(style::Insets::symmetric(10, 4));
      badge->setObjectName(QStringLiteral("trade-actor-pill"));
      pillRow->addWidget(badge);
    }
    pillRow->addStretch();
    column->addLayout(pillRow);
  }
  column->addSpacing(12);
  const bool trades = arguments_.viewMode == TradeActorProfileViewMode::trades;
  // The tab's position is its meaning: 0 is the profile, 1 the trades. The labels, the starting
  // index and the callback must keep the same order.
  auto *modes = new PillTabBar({QStringLiteral("Profile"), QStringLiteral("Trades")}, trades ? 1 : 0,
                               [this](int index) {
                                 switchViewMode(index == 1 ? TradeActorProfileViewMode::trades : TradeActorProfileViewMode::profile);
                               },
                               header);
  modes->setObjectName(QStringLiteral("trade-actor-modes"));
  column->addWidget(modes, 0, Qt::AlignHCenter);
  SurfaceCard::Look headerLook;
  headerLook.padding = style::Insets{16, 20, 16, 16};
  headerLook.borderRadius = 14;
  style::LinearGradient soft;
  // Colours, stops and count describe the same two points and have to be changed together.
  soft.colors = {theme.scheme.primary.withAlpha(0.22), theme.scheme.secondary.withAlpha(0.12)};
  soft.stops = {0, 1};
  soft.count = 2;
  headerLook.gradient = soft;
  profileLayout_->addWidget(actorMargined(new SurfaceCard(header, headerLook), profileBox_, 16, 16, 16, 8));

  // Summary card.
  SurfaceCard::Look summaryLook;
  summaryLook.padding = style::Insets::symmetric(12, 14);
  summaryLook.borderRadius = 14;
  profileLayout_->addWidget(actorMargined(new SurfaceCard(new ActorSummaryView(profile.summary), summaryLook), profileBox_, 16, 12, 16, 0));

  // Holdings.
  if (!profile.holdings.empty()) {
    // Title, note and card share one section, so an actor without holdings shows none of them.
    auto *section = new QWidget(profileBox_);
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(16, 12, 16, 0);
    layout->setSpacing(0);
    layout->addWidget(new CompanyDetailTabHeader(actorHoldingsTitle(arguments_.actorType), {}, section));
    layout->addWidget(actorLabelWidget(QStringLiteral("Approximate estimation based on disclosed trades. May be incomplete."), section, 12,
                                   400, bodyTextColor(theme), Qt::AlignLeft));
    layout->addSpacing(12);
    auto *rows = new QWidget;
    auto *rowsLayout = new QVBoxLayout(rows);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(0);
    for (std::size_t i = 0; i < profile.holdings.size(); ++i) {
      const TradeActorHoldingEstimate &h = profile.holdings[i];
      auto *row = new QWidget(rows);
      row->setObjectName(QStringLiteral("trade-actor-holding"));
      auto *line = new QHBoxLayout(row);
      line->setContentsMargins(0, 8, 0, 8);
      line->setSpacing(12);
      line->addWidget(actorLabelWidget(h.ticker, row, 14, 600, bodyTextColor(theme), Qt::AlignLeft));
      // The stretch pushes the ticker to the left edge and the amount to the right.
      line->addStretch();
      line->addWidget(actorLabelWidget(actorHoldingAmountText(h), row, 14, 400, bodyTextColor(theme), Qt::AlignRight));
      rowsLayout->addWidget(row);
      // Dividers go between rows only: three holdings get two, and the last row none.
      if (i + 1 < profile.holdings.size()) {
        auto *divider = new QWidget(rows);
        divider->setFixedHeight(1);
        // The line is a plain widget one pixel high, so it shows only because its background is
        // filled with the Window colour set below.
        divider->setAutoFillBackground(true);
        QPalette pal = divider->palette();
        pal.setColor(QPalette::Window, theme.scheme.onSurface.withAlpha(0.15).toQColor());
        divider->setPalette(pal);
        rowsLayout->addWidget(divider);
      }
    }
    SurfaceCard::Look holdingsLook;
    holdingsLook.padding = style::Insets::symmetric(12, 8);
    holdingsLook.borderRadius = 14;
    layout->addWidget(new SurfaceCard(rows, holdingsLook, section));
    profileLayout_->addWidget(section);
  }
}

// Sets the height to the sum of the row heights: three rows of 60 give 180, and no rows give 0. It
// must run after each change to the model, or new rows would be cut off. Every row is asked for
// its height, so the cost grows with the number loaded.
void TradeActorProfileScreen::fitList() {
  const int rows = list_->model()->rowCount();
  int height = 0;
  for (int r = 0; r < rows; ++r) height += list_->sizeHintForRow(r);
  list_->setFixedHeight(height);
}

void TradeActorProfileScreen::render() {
  const TradeActorProfileState &s = cubit_->state();
  // Without a profile the page is either loading or a message; the error text takes precedence
  // over the general one.
  if (!s.profile) {
    if (s.isLoading) {
      frame_->showLoading();
      return;
    }
    message_->setText(s.error ? *s.error : QStringLiteral("Profile unavailable"));
    frame_->showPage(messagePage_);
    return;
  }
  // Every further trades page also leads here. Comparing first keeps the cards, and the widgets in
  // them, from being rebuilt each time.
  if (shownProfile_ != s.profile) {
    shownProfile_ = s.profile;
    buildProfile(*s.profile);
  }
  // Tells extendRecords whether the new list merely carries on the shown one. With 50 shown and
  // 100 taken the answer is yes if both start with the same id; a shorter list or another first
  // trade gives no. The size check also makes sure that taken has a front to read.
  const auto continues = [](const auto &shown, const auto &taken) {
    return !shown.isEmpty() && taken.size() >= shown.size() && shown.front().id == taken.front().id;
  };
  if (arguments_.actorType == TradeActorType::insider) insiderModel_.extendRecords(s.insiderTrades, continues);
  else congressModel_.extendRecords(s.congressTrades, continues);
  // The height is set after the model has its rows and before the content is shown.
  fitList();
  moreSpinner_->setVisible(s.isLoadingMore);
  frame_->showContent();
}

}  // namespace tarvolo
