/*
 * Builds the form that records a stock trade, shows a live summary of its cost, and sends the
 * entry to the trade log. The side and date live in the dialog cubit, the request's progress in
 * the trading cubit, and the other inputs in their fields. A change to the side, date, quantity,
 * price, commission or request state leads to a render, which brings the dependent widgets in
 * line. Adding a trade checks the fields and starts the request; the trading cubit's next states
 * then close the dialog or show the error. While the loading state lasts, adding, cancelling and
 * picking a date are refused.
 */
#include "features/trading/stock_trade/widgets/start_stock_trade_dialog.h"

#include "features/trading/models/trade_log_amounts.h"
#include "services/company/ticker_search_service.h"
#include "features/trading/trading_style.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "utils/async/async.h"
#include "utils/formatting/date_format.h"
#include "utils/formatting/number_format.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/inputs/date_picker.h"
#include "widgets/inputs/money_field.h"
#include "widgets/inputs/styled_inputs.h"
#include "widgets/inputs/ticker_autocomplete_field.h"
#include "widgets/loaders/loader_styles.h"
#include "widgets/loaders/progress_spinner.h"
#include "widgets/sections/section_text.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace tarvolo {

namespace {


QString summaryFixed2(double v) { return formatFixed(v, 2); }

}  // namespace

// Creates the widgets first, connects them next and renders last. Render touches the radio
// buttons, the summary and the spinner, so no signal may lead to it before all of them exist. A
// cubit that is not passed in is created here.
StartStockTradeDialogV2::StartStockTradeDialogV2(QWidget *context, Options options, std::unique_ptr<TradingCubit> trading,
                                                 std::unique_ptr<StockTradeDialogCubit> dialog)
    : DialogLayer(context, true),
      options_(std::move(options)),
      trading_(trading ? std::move(trading) : std::make_unique<TradingCubit>()),
      dialog_(dialog ? std::move(dialog) : std::make_unique<StockTradeDialogCubit>()),
      search_(std::make_unique<TickerSearchService>()) {
  setObjectName(QStringLiteral("stock-trade-dialog"));
  // Guarantees a string to read and write below, even when the caller shares none. An empty one is
  // set to "0" in place, so the caller sees that value too.
  if (!options_.commission) options_.commission = std::make_shared<QString>();
  if (options_.commission->isEmpty()) *options_.commission = QStringLiteral("0");
  const AppTheme &theme = themeOf(context);
  const style::TextStyle body = theme.text(style::TextRole::bodyMedium);

  auto *title = new QLabel(QStringLiteral("Add Stock Trade"), card());
  title->setObjectName(QStringLiteral("stock-trade-title"));
  applyTextStyle(title, theme.text(style::TextRole::titleSmall), theme);
  cardLayout()->addWidget(title);

  auto *scroll = new QScrollArea(card());
  scroll->setObjectName(QStringLiteral("stock-trade-scroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  auto *form = new QWidget(scroll);
  form->setAutoFillBackground(false);
  auto *column = new QVBoxLayout(form);
  column->setContentsMargins(0, 0, 6, 0);
  column->setSpacing(8);
  // Adds the label to the column at once, so the order of the calls is the order on screen.
  const auto label = [&](const QString &text) {
    auto *l = new QLabel(text, form);
    applyTextStyle(l, body, theme);
    column->addWidget(l);
    return l;
  };

  label(QStringLiteral("Ticker*"));
  const QString initialTicker = options_.ticker ? options_.ticker->trimmed().toUpper() : QString();
  ticker_ = new TickerAutocompleteField(*search_, std::nullopt, {}, initialTicker, form);
  ticker_->lineEdit()->setPlaceholderText(QStringLiteral("e.g., AAPL"));
  column->addWidget(ticker_);

  auto *sides = new QHBoxLayout;
  buy_ = new QRadioButton(QStringLiteral("Buy"), form);
  buy_->setObjectName(QStringLiteral("stock-trade-buy"));
  sell_ = new QRadioButton(QStringLiteral("Sell"), form);
  sell_->setObjectName(QStringLiteral("stock-trade-sell"));
  auto *group = new QButtonGroup(this);
  group->addButton(buy_);
  group->addButton(sell_);
  sides->addWidget(buy_);
  sides->addWidget(sell_);
  sides->addStretch(1);
  column->addLayout(sides);

  label(QStringLiteral("Quantity*"));
  quantity_ = new QLineEdit(form);
  quantity_->setObjectName(QStringLiteral("stock-trade-quantity"));
  quantity_->setPlaceholderText(QStringLiteral("Number of shares"));
  // At most nine digits can be typed, up to 999,999,999, which fits the 64-bit conversion used
  // later. The empty text is allowed here and turned down when the trade is added.
  quantity_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), quantity_));
  column->addWidget(quantity_);

  label(QStringLiteral("Price per Share* ($)"));
  price_ = new MoneyField(form);
  price_->setObjectName(QStringLiteral("stock-trade-price"));
  price_->setPlaceholderText(QStringLiteral("Price per share"));
  // A price of 0 means none is known, so the field then stays empty and shows its placeholder.
  if (options_.currentPrice > 0 && std::isfinite(options_.currentPrice)) price_->setText(summaryFixed2(options_.currentPrice));
  column->addWidget(price_);

  label(QStringLiteral("Commission ($)"));
  commissionField_ = new MoneyField(form);
  commissionField_->setObjectName(QStringLiteral("stock-trade-commission"));
  commissionField_->setPlaceholderText(QStringLiteral("Total commission"));
  // Text that is no valid amount is replaced by "0" in the field. The caller's string is not
  // touched by this, because the handler that writes to it is connected further down.
  commissionField_->setText(isMoneyText(*options_.commission) ? *options_.commission : QStringLiteral("0"));
  column->addWidget(commissionField_);

  label(QStringLiteral("Execution Date"));
  date_ = new QLineEdit(form);
  date_->setObjectName(QStringLiteral("stock-trade-date"));
  date_->setReadOnly(true);
  date_->setCursor(Qt::PointingHandCursor);
  // The field is read-only, so a click on it is caught by the event filter and opens the date
  // picker.
  date_->installEventFilter(this);
  auto *pick = new DialogTextButton(QStringLiteral("Choose..."), std::nullopt, form);
  pick->setObjectName(QStringLiteral("stock-trade-date-pick"));
  auto *dateRow = new QHBoxLayout;
  dateRow->addWidget(date_, 1);
  dateRow->addWidget(pick);
  column->addLayout(dateRow);

  label(QStringLiteral("Notes (Optional)"));
  notes_ = new TextBox(form);
  notes_->setObjectName(QStringLiteral("stock-trade-notes"));
  notes_->setPlaceholderText(QStringLiteral("Add any notes about this trade"));
  // Tab moves on to the next widget and does not insert a tab character into the notes.
  notes_->setTabChangesFocus(true);
  notes_->setFixedHeight(QFontMetrics(notes_->font()).lineSpacing() * 3 + 20);
  column->addWidget(notes_);

  summaryBox_ = new QFrame(form);
  summaryBox_->setObjectName(QStringLiteral("stock-trade-summary"));
  // Without this the tinted window colour set on the palette below would not be painted.
  summaryBox_->setAutoFillBackground(true);
  {
    QPalette pal = summaryBox_->palette();
    pal.setColor(QPalette::Window, theme.scheme.primary.withAlpha(0.08).toQColor());
    summaryBox_->setPalette(pal);
  }
  auto *sum = new QVBoxLayout(summaryBox_);
  auto *heading = new QLabel(QStringLiteral("Trade Summary"), summaryBox_);
  applyTextStyle(heading, body.withWeight(style::weight::bold), theme);
  sum->addWidget(heading);
  // Adds one line with a name and a right-aligned value. The value label is stored through the
  // reference, straight into the member that render updates; `nameOut` hands back the name label
  // as well when it must be hidden later.
  const auto row = [&](const QString &name, QLabel *&value, QLabel **nameOut = nullptr) {
    auto *line = new QHBoxLayout;
    auto *n = new QLabel(name, summaryBox_);
    applyTextStyle(n, body, theme);
    value = new QLabel(summaryBox_);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    line->addWidget(n);
    line->addStretch(1);
    line->addWidget(value);
    sum->addLayout(line);
    if (nameOut) *nameOut = n;
  };
  row(QStringLiteral("Total Value:"), total_);
  total_->setObjectName(QStringLiteral("stock-trade-total"));
  // The name label is kept here because render hides the name and the value together when there is
  // no commission.
  row(QStringLiteral("Commission:"), commissionValue_, &commissionRow_);
  commissionValue_->setObjectName(QStringLiteral("stock-trade-commission-value"));
  auto *divider = new QFrame(summaryBox_);
  divider->setFrameShape(QFrame::HLine);
  sum->addWidget(divider);
  row(QStringLiteral("Net Value:"), net_);
  net_->setObjectName(QStringLiteral("stock-trade-net"));
  column->addWidget(summaryBox_);
  column->addStretch(1);
  scroll->setWidget(form);
  cardLayout()->addWidget(scroll, 1);

  auto *actions = new QHBoxLayout;
  actions->addStretch(1);
  cancel_ = new DialogTextButton(QStringLiteral("Cancel"), std::nullopt, card());
  cancel_->setObjectName(QStringLiteral("stock-trade-cancel"));
  add_ = new DialogTextButton(QStringLiteral("Add Trade"), std::nullopt, card());
  add_->setObjectName(QStringLiteral("stock-trade-add"));
  spinner_ = new ProgressSpinner(style::kSmallSpinner, card());
  actions->addWidget(cancel_);
  actions->addWidget(add_);
  actions->addWidget(spinner_);
  cardLayout()->addLayout(actions);
  setDefaultButton(add_);

  // Room for the whole form where the window has it; it scrolls otherwise.
  const int windowHeight = context && context->window() ? context->window()->height() : 800;
  // The form's own height, capped at the window's height less 200 but at least 160. With a form of
  // 640, a window of 900 gives 640, and a window of 500 gives 300 and a scroll bar.
  scroll->setMinimumHeight(std::max(160, std::min(form->sizeHint().height(), windowHeight - 200)));
  // 460 wide, or less where the window is narrow: a window of 400 gives 304.
  card()->setMinimumWidth(std::min(460, (context && context->window() ? context->window()->width() : 500) - 96));

  connect(cancel_, &QAbstractButton::clicked, this, &StartStockTradeDialogV2::reject);
  connect(add_, &QAbstractButton::clicked, this, &StartStockTradeDialogV2::handleAddTrade);
  connect(pick, &QAbstractButton::clicked, this, &StartStockTradeDialogV2::pickExecutionDate);
  // Choosing one side unchecks the other, so both buttons report a toggle; only the one switched
  // on may set the action.
  connect(buy_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) dialog_->selectAction(QStringLiteral("buy"));
  });
  connect(sell_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) dialog_->selectAction(QStringLiteral("sell"));
  });
  for (QLineEdit *field : {quantity_, static_cast<QLineEdit *>(price_)})
    connect(field, &QLineEdit::textChanged, this, &StartStockTradeDialogV2::render);
  // Each edit goes into the shared string as well, which is how the commission text outlasts this
  // dialog.
  connect(commissionField_, &QLineEdit::textChanged, this, [this](const QString &text) {
    *options_.commission = text;
    render();
  });
  connect(dialog_.get(), &CubitBase::stateChanged, this, &StartStockTradeDialogV2::render);
  connect(trading_.get(), &CubitBase::stateChanged, this, &StartStockTradeDialogV2::onTrading);
  // Sets the side, the date and the summary for the first time, as no state change has been
  // reported yet.
  render();
}

StartStockTradeDialogV2::~StartStockTradeDialogV2() {
  // A request still running completes on the backend; its answer is dropped.
  fireAndForget(trading_->close());
}

QLineEdit *StartStockTradeDialogV2::tickerField() const { return ticker_->lineEdit(); }
QAbstractButton *StartStockTradeDialogV2::addButton() const { return add_; }
QAbstractButton *StartStockTradeDialogV2::cancelButton() const { return cancel_; }

// Read from the cubit's state, so there is no separate flag that could fall out of step with the
// request.
bool StartStockTradeDialogV2::busy() const { return std::holds_alternative<TradingLoadingV2>(trading_->state()); }

// Works out the figures from the fields' present text. Ten shares at 25.50 with a commission of 1
// give a total of 255; the net is 256 for a buy and 254 for a sell. An empty quantity fails the
// conversion and gives no summary.
std::optional<StartStockTradeDialogV2::Summary> StartStockTradeDialogV2::summary() const {
  bool ok = false;
  const qlonglong quantity = quantity_->text().toLongLong(&ok);
  const double price = price_->value();
  if (!ok || quantity < 1 || price <= 0) return std::nullopt;
  Summary s;
  s.total = double(quantity) * price;
  s.commission = commissionField_->value();
  s.net = trade_log_amounts::netValue(dialog_->state().selectedAction, s.total, s.commission);
  return s;
}

// Derives the widgets from the two cubits and the fields, so it can run after any change and as
// often as needed.
void StartStockTradeDialogV2::render() {
  const StockTradeDialogState &state = dialog_->state();
  const bool isBuy = state.selectedAction == QLatin1String("buy");
  {
    // Checking a button from code would emit `toggled`, which selects the action again and could
    // lead back into render.
    const QSignalBlocker b1(buy_), b2(sell_);
    buy_->setChecked(isBuy);
    // An exclusive group does not let its checked button be unchecked directly. When the side
    // changes to sell, it is this call that clears the buy button.
    sell_->setChecked(!isBuy);
  }
  date_->setText(formatDate(state.selectedDate.toLocal().toQDateTime(), DateStyle::iso));
  const std::optional<Summary> s = summary();
  summaryBox_->setVisible(s.has_value());
  if (s) {
    const AppTheme &theme = themeOf(this);
    const style::TextStyle body = theme.text(style::TextRole::bodyMedium);
    total_->setText(QStringLiteral("$") + summaryFixed2(s->total));
    // A buy takes the bad tone and a sell the good one.
    applyTextStyle(total_, tabularFigures(body.withWeight(style::weight::bold).withColor(*toneColor(isBuy ? Tone::bad : Tone::good))), theme);
    const bool showCommission = s->commission > 0;
    // With a commission of 0 the whole line disappears, name and value alike.
    commissionRow_->setVisible(showCommission);
    commissionValue_->setVisible(showCommission);
    commissionValue_->setText(QStringLiteral("-$") + summaryFixed2(s->commission));
    applyTextStyle(commissionValue_, tabularFigures(body.withColor(*toneColor(Tone::warning))), theme);
    net_->setText(QStringLiteral("$") + summaryFixed2(s->net));
    applyTextStyle(net_, tabularFigures(theme.text(style::TextRole::bodyLarge).withWeight(style::weight::bold)), theme);
  }
  const bool running = busy();
  add_->setEnabled(!running);
  cancel_->setEnabled(!running);
  // The spinner takes the place of the add button while the request runs.
  add_->setVisible(!running);
  spinner_->setVisible(running);
}

void StartStockTradeDialogV2::handleAddTrade() {
  // After a success the state is no longer loading, so `done_` is what stops a further click from
  // storing the trade again while the dialog closes.
  if (busy() || done_) return;  // one request at a time
  const QString ticker = ticker_->text().trimmed().toUpper();
  bool ok = false;
  const qlonglong quantity = quantity_->text().toLongLong(&ok);
  const double price = price_->value();
  // The limits on quantity and price match those of the summary, so a visible summary means that
  // only the ticker can still be missing.
  if (ticker.isEmpty() || !ok || quantity <= 0 || price <= 0) {
    SnackBar::showMessage(parentWidget() ? parentWidget() : this, QString::fromLatin1(kMissingFields), {}, style::kTradeLogErrorBar);
    return;
  }
  const double commission = commissionField_->value();
  const QString notes = notes_->toPlainText();
  const StockTradeDialogState state = dialog_->state();
  // A QCoro task starts running at once, so the loading state is emitted before this call returns
  // and the next click already finds the dialog busy. A commission of 0 and empty notes are sent
  // as absent values.
  fireAndForget(trading_->addTradeLogEntry(ticker, state.selectedAction, quantity, price, double(quantity) * price,
                                           commission > 0 ? std::optional<double>(commission) : std::nullopt,
                                           notes.isEmpty() ? std::nullopt : std::optional<QString>(notes),
                                           state.selectedDate, Json()));
}

// Follows each state of the request. Rendering comes first, so the buttons are back in use before
// an error is shown.
void StartStockTradeDialogV2::onTrading() {
  render();
  QWidget *page = parentWidget() ? parentWidget() : this;
  if (std::holds_alternative<TradeLogEntryCreatedV2>(trading_->state())) {
    done_ = true;
    // The callback and the page are copied out before `accept`, because the dialog deletes itself
    // once closed and its members must not be needed afterwards. The page is held by a QPointer
    // since the callback may destroy it, in which case no message is shown.
    const auto added = options_.onTradeAdded;
    QPointer<QWidget> where(page);
    accept();
    if (added) added();
    if (where) SnackBar::showMessage(where, QString::fromLatin1(kCreated), {}, style::kTradeLogSuccessBar);
  } else if (const auto *error = std::get_if<TradingErrorV2>(&trading_->state())) {
    // The dialog stays open with its fields as they were, so the user can correct them and try
    // again.
    SnackBar::showMessage(page, QStringLiteral("Error: ") + error->message, {}, style::kTradeLogErrorBar);
  }
}

// Offers the days from 1 January 2020 to today, starting on the day chosen now.
void StartStockTradeDialogV2::pickExecutionDate() {
  if (busy()) return;
  const QDate today = QDate::currentDate();
  DatePickerOptions options;
  options.selected = dialog_->state().selectedDate.toLocal().toQDateTime().date();
  options.first = QDate(2020, 1, 1);
  options.last = today;
  options.objectName = QStringLiteral("stock-trade-date-picker");
  QPointer<StartStockTradeDialogV2> self(this);
  // The picker can answer after the dialog has been deleted, so the callback checks the pointer
  // before using it.
  openDatePicker(this, options, [self](QDate day) {
    if (!self) return;
    // Only the year, month and day are passed on; the time of day held before is not kept.
    self->dialog_->selectDate(DateTime::local(day.year(), day.month(), day.day()));
  });
}

// Opens the picker when a mouse button is released on the date field. The event still goes to the
// base class, so the field's normal handling is unchanged.
bool StartStockTradeDialogV2::eventFilter(QObject *watched, QEvent *event) {
  if (watched == date_ && event->type() == QEvent::MouseButtonRelease) pickExecutionDate();
  return DialogLayer::eventFilter(watched, event);
}

// The cancel button is connected to this slot, and QDialog calls it for Escape, so one check
// covers both. Success closes through `accept` and is not held up by it.
void StartStockTradeDialogV2::reject() {
  // Not while the entry is on its way: it would be stored unseen.
  if (busy()) return;
  DialogLayer::reject();
}

StartStockTradeDialogV2 *showStartStockTradeDialog(QWidget *context, std::shared_ptr<QString> commission,
                                                   std::function<void()> onTradeAdded, std::optional<QString> ticker,
                                                   double currentPrice) {
  auto *dialog = new StartStockTradeDialogV2(
      context, {.commission = std::move(commission), .onTradeAdded = std::move(onTradeAdded), .ticker = std::move(ticker),
                .currentPrice = currentPrice});
  // `open` returns at once, unlike `exec`, so the caller receives the pointer while the dialog is
  // still showing. That pointer must not be used after the dialog closes.
  dialog->QDialog::open();
  return dialog;
}

}  // namespace tarvolo
