/*
 * Shows the journal of trades and keeps it current. The constructor connects the cubit's state
 * signal to render, draws the initial state and starts the first load. After that, creating an
 * entry or coming back from one starts another load, and the result reaches the list through
 * render. Work that outlasts a dialog or a pushed page checks a QPointer before using the screen
 * again.
 */
#include "features/trading/trade_log/screens/trade_log_screen.h"

#include "environment/environment.h"
#include "features/trading/stock_trade/widgets/start_stock_trade_dialog.h"
#include "features/trading/trade_log/widgets/trade_entry_cell.h"
#include "navigation/navigation.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "utils/async/async.h"
#include "widgets/icons/font_awesome_icon.h"
#include "widgets/sections/page_frame.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvolo {

namespace {
constexpr FontAwesomeGlyph kTradeLogAddGlyph{FontAwesomeGlyph::Style::regular, 0xf0fe};  // an outlined add box
}  // namespace

TradeLogScreen::TradeLogScreen(bool canGoBack, QWidget *parent, std::unique_ptr<TradingCubit> cubit)
    : QWidget(parent), cubit_(cubit ? std::move(cubit) : std::make_unique<TradingCubit>()) {
  setObjectName(QStringLiteral("trade-log-screen"));
  Environment::instance().trackScreenOpen(QStringLiteral("Trades Log"));

  // The frame's own scrolling is off because the list fills the column and scrolls its rows
  // itself.
  frame_ = new PageFrame(this, {.scrollName = QStringLiteral("trade-log-scroll"), .bar = PageFrame::Bar::fixed, .scrolls = false});
  add_ = PageFrame::glyphAction(kTradeLogAddGlyph, QStringLiteral("trade-log-add"), QStringLiteral("Add Stock Trade"));
  connect(add_, &QToolButton::clicked, this, [this] { openAddDialog(); });
  frame_->setAppBar(QStringLiteral("Trades Log"), {add_}, canGoBack);

  list_ = new TradesLog(TradeEntryCellType::mobileCell, [this](const TradeLog &entry) { fireAndForget(onTradeLogTapped(entry)); },
                        frame_->columnWidget());
  list_->setFrameShape(QFrame::NoFrame);
  frame_->column()->addWidget(list_, 1);
  frame_->finish(false);

  noTrades_ = new QLabel(QStringLiteral("No trades"));
  noTrades_->setObjectName(QStringLiteral("trade-log-no-trades"));
  noTrades_->setAlignment(Qt::AlignCenter);
  applyTextStyle(noTrades_, themeOf(this).text(style::TextRole::bodyLarge), themeOf(this));
  frame_->addPage(noTrades_);

  // Connected before loading starts, so that no state emitted by the load is missed.
  connect(cubit_.get(), &CubitBase::stateChanged, this, &TradeLogScreen::render);
  render();
  fireAndForget(cubit_->loadTradeLog());
}

TradeLogScreen::~TradeLogScreen() {
  // Answers still on their way find a closed holder.
  fireAndForget(cubit_->close());
}

void TradeLogScreen::render() {
  const TradingState &state = cubit_->state();
  if (std::holds_alternative<TradingLoadingV2>(state)) {
    frame_->showLoading();
  } else if (const auto *loaded = std::get_if<TradeLogLoadedV2>(&state)) {
    // The list receives the complete set each time; nothing is merged with the rows already there.
    list_->setLogs(QList<TradeLog>(loaded->logs.begin(), loaded->logs.end()));
    frame_->showContent();
  } else if (const auto *error = std::get_if<TradingErrorV2>(&state)) {
    frame_->showFailure(error->message, [this] { fireAndForget(cubit_->loadTradeLog()); });
  } else if (std::holds_alternative<TradingInitialV2>(state)) {
    // Seen before the first load has emitted anything. A loaded journal goes to the list instead,
    // even with no entries.
    frame_->showPage(noTrades_);
  }
}

StartStockTradeDialogV2 *TradeLogScreen::openAddDialog() {
  QPointer<TradeLogScreen> self(this);
  auto added = [self] {
    if (!self) return;
    // The text is shared with the dialog through commission_. Clearing it after a successful add
    // makes the next opening start blank.
    self->commission_->clear();
    fireAndForget(self->cubit_->loadTradeLog());
  };
  return showStartStockTradeDialog(this, commission_, added, std::nullopt, 0.0);
}

// The entry is taken by value because the coroutine stays suspended while the other page is open,
// and a reload could replace the list's record in that time.
QCoro::Task<> TradeLogScreen::onTradeLogTapped(TradeLog entry) {
  QPointer<TradeLogScreen> self(this);
  const QVariantMap extra{{QStringLiteral("trade"), QVariant::fromValue(entry)}};
  co_await Navigation::current().push(QStringLiteral("/trade-entry"), extra);
  // The screen may have been destroyed while the pushed page was open.
  if (!self) co_return;
  fireAndForget(self->cubit_->loadTradeLog());
}

}  // namespace tarvolo
