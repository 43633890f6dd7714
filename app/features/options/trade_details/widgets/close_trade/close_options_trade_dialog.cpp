/*
 * Builds the dialog that closes one option trade and keeps its widgets in step with
 * CloseOptionsTradeCubit. User edits go to the cubit, which emits a new state, and render() writes
 * that state back into the widgets; signals and blockers are chosen so that this writing does not
 * start another round. The confirm button starts the cubit's closeTrade(), but the dialog is
 * accepted from onTradingState(), when the TradingCubit reports this very trade closed. Errors
 * found by the cubit are shown by render(), those of the TradingCubit by onTradingState().
 */
#include "features/options/trade_details/widgets/close_trade/close_options_trade_dialog.h"

#include "features/options/trade_details/trade_details_style.h"
#include "features/options/trade_details/widgets/close_trade/close_options_trade_cubit.h"
#include "app_services/trading/trading_cubit.h"
#include "models/options/trade_rows.h"
#include "state/holder_provider.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "utils/async/async.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/inputs/date_picker.h"
#include "widgets/inputs/styled_inputs.h"
#include "widgets/loaders/loader_styles.h"
#include "widgets/loaders/progress_spinner.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace tarvolo {

namespace {

// Sets the order of the combo box. The entries carry the enum value as item data, so reordering
// does not change their meaning, but render() selects index 0 when it empties the form.
constexpr TradeCloseReason kReasons[] = {TradeCloseReason::MANUAL,     TradeCloseReason::STOP_LOSS, TradeCloseReason::PROFIT_TARGET,
                                         TradeCloseReason::EXPIRATION, TradeCloseReason::ASSIGNMENT, TradeCloseReason::ROLLED,
                                         TradeCloseReason::OTHER};

QLabel *rowLabel(const QString &text, QWidget *parent, const style::TextStyle &st, const AppTheme &theme) {
  auto *label = new QLabel(text, parent);
  applyTextStyle(label, st, theme);
  return label;
}

// The rule names the frame by its object name because QLabel is itself a QFrame: a bare QFrame
// selector would draw the box around the labels inside it too. `name` must therefore equal the
// frame's objectName. HexArgb keeps the alpha of the tint and border in the colour text.
QString boxSheet(const char *name, style::Argb tint, std::optional<style::Argb> border) {
  const auto &st = style::kTradeDialog;
  QString sheet = QStringLiteral("QFrame#%1 { background: %2; border-radius: %3px; ")
                      .arg(QString::fromLatin1(name), tint.toQColor().name(QColor::HexArgb))
                      .arg(st.boxRadius);
  sheet += border ? QStringLiteral("border: 1px solid %1; }").arg(border->toQColor().name(QColor::HexArgb))
                  : QStringLiteral("border: none; }");
  return sheet;
}

QString dateText(const DateTime &date) { return date.toQDateTime().date().toString(QStringLiteral("yyyy-MM-dd")); }

}  // namespace

// Net and percent take their plus signs separately, and zero differs: a net of 0 gets none, while
// a percentage of 0 reads "(+0.00%)". A net percentage of 49.35 ends the text with "(+49.35%)".
QString CloseOptionsTradeDialog::netPnlText(double netPnl, double netPnlPercent) {
  return (netPnl > 0 ? QStringLiteral("+") : QString()) + dollarText(netPnl, 2) + QStringLiteral(" (") +
         (netPnlPercent >= 0 ? QStringLiteral("+") : QString()) + fixedText(netPnlPercent, 2) + QStringLiteral("%)");
}

// The plus follows the net figure, as the colour in render() does. With a gross of 1.00 and
// commissions of 1.30 the net is -0.30, so the gross is shown without a plus.
QString CloseOptionsTradeDialog::grossPnlText(double grossPnl, double netPnl) {
  return (netPnl > 0 ? QStringLiteral("+") : QString()) + dollarText(grossPnl, 2);
}

// Returns as soon as the dialog is shown, without waiting for its result. If the lookup finds no
// TradingCubit, the form still opens and a close attempt with a valid price ends in the cubit's
// "Trading is not available" error.
CloseOptionsTradeDialog *CloseOptionsTradeDialog::open(const Trade &trade, QWidget *context) {
  auto *trading = lookupHolder<TradingCubit>(context);
  auto *dialog = new CloseOptionsTradeDialog(std::make_unique<CloseOptionsTradeCubit>(trade, trading), context);
  // Qualified because the static open() of this class hides the one inherited from QDialog.
  dialog->QDialog::open();
  return dialog;
}

// Creates the widgets first, then connects them, and leaves filling in the changeable values to
// the closing render() call. The position box is the exception: it is written once here, as the
// trade does not change while the dialog is open.
CloseOptionsTradeDialog::CloseOptionsTradeDialog(std::unique_ptr<CloseOptionsTradeCubit> cubit, QWidget *context)
    : DialogLayer(context, true), cubit_(std::move(cubit)) {
  setObjectName(QStringLiteral("close-options-trade-dialog"));
  const auto &st = style::kTradeDialog;
  const AppTheme &theme = themeOf(context);
  const Trade &trade = cubit_->trade();
  const style::TextStyle body = theme.text(style::TextRole::bodyMedium);

  auto *title = rowLabel(QStringLiteral("Close ") + trade.ticker + QStringLiteral(" Trade"), card(),
                         theme.text(style::TextRole::titleSmall).withSize(st.titleSize), theme);
  title->setObjectName(QStringLiteral("close-trade-title"));
  cardLayout()->addWidget(title);
  auto *subtitle = rowLabel(trade.typeLabel(), card(), body.withSize(st.subtitleSize), theme);
  subtitle->setObjectName(QStringLiteral("close-trade-type"));
  cardLayout()->addSpacing(int(st.subtitleGap));
  cardLayout()->addWidget(subtitle);

  auto *scroll = new QScrollArea(card());
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setMinimumWidth(int(st.minWidth));
  scroll->setMaximumHeight(int(st.maxContentHeight));
  // Viewport and content paint no background of their own, so that of the card shows through.
  scroll->viewport()->setAutoFillBackground(false);
  // Created without a parent; setWidget() below hands its ownership to the scroll area.
  auto *content = new QWidget;
  content->setAutoFillBackground(false);
  auto *column = new QVBoxLayout(content);
  column->setContentsMargins(0, int(st.gap), 0, 0);
  column->setSpacing(int(st.gap));

  // 1. The position as it stands.
  auto *position = new QFrame(content);
  position->setObjectName(QStringLiteral("close-trade-position"));
  position->setStyleSheet(boxSheet("close-trade-position", theme.scheme.primary.withAlpha(st.tintAlpha), std::nullopt));
  auto *positionForm = new QFormLayout(position);
  positionForm->setContentsMargins(int(st.boxPadding.left), int(st.boxPadding.top), int(st.boxPadding.right), int(st.boxPadding.bottom));
  positionForm->addRow(rowLabel(QStringLiteral("Current Position"), position, body.withWeight(600), theme));
  positionForm->addRow(rowLabel(QStringLiteral("Entry Price:"), position, body, theme),
                       rowLabel(dollarText(trade.entryPrice, 2), position, body.withWeight(600), theme));
  positionForm->addRow(rowLabel(QStringLiteral("Entry Date:"), position, body, theme),
                       rowLabel(dateText(trade.entryDate), position, body.withWeight(600), theme));
  if (trade.daysInTrade)
    positionForm->addRow(rowLabel(QStringLiteral("Days in Trade:"), position, body, theme),
                         rowLabel(QString::number(*trade.daysInTrade), position, body.withWeight(600), theme));
  column->addWidget(position);

  // 2.-6. The fields.
  auto *fields = new QFormLayout;
  fields->setSpacing(int(st.gap));
  const auto moneyField = [&](const char *name, const QString &hint) {
    auto *field = new MoneyField(content);
    field->setObjectName(QString::fromLatin1(name));
    field->setPlaceholderText(hint);
    return field;
  };
  exitPrice_ = moneyField("close-trade-exit-price", QStringLiteral("Price per contract"));
  commission_ = moneyField("close-trade-commission", QStringLiteral("Total commission"));
  const auto prefixed = [&](QLineEdit *field) {
    auto *row = new QHBoxLayout;
    row->addWidget(rowLabel(QStringLiteral("$"), content, body, theme));
    row->addWidget(field, 1);
    return row;
  };
  fields->addRow(rowLabel(QStringLiteral("Exit Price*"), content, body, theme), prefixed(exitPrice_));
  fields->addRow(rowLabel(QStringLiteral("Commission"), content, body, theme), prefixed(commission_));
  reason_ = new QComboBox(content);
  reason_->setObjectName(QStringLiteral("close-trade-reason"));
  // The enum value travels as an int in the item data; the activated handler and render() both
  // read it back from there rather than relying on the position.
  for (TradeCloseReason reason : kReasons) reason_->addItem(closeReasonLabel(reason), int(reason));
  fields->addRow(rowLabel(QStringLiteral("Close Reason"), content, body, theme), reason_);
  exitDate_ = new QPushButton(content);
  exitDate_->setObjectName(QStringLiteral("close-trade-exit-date"));
  exitDate_->setIcon(QIcon::fromTheme(QStringLiteral("x-office-calendar")));
  fields->addRow(rowLabel(QStringLiteral("Exit Date"), content, body, theme), exitDate_);
  notes_ = new TextBox(content);
  notes_->setObjectName(QStringLiteral("close-trade-notes"));
  notes_->setPlaceholderText(QStringLiteral("Add any notes about this trade closure"));
  notes_->setMaximumHeight(int(st.notesLines * st.lineHeight));
  // Tab moves on to the next widget instead of inserting a tab character into the notes.
  notes_->setTabChangesFocus(true);
  fields->addRow(rowLabel(QStringLiteral("Notes (Optional)"), content, body, theme), notes_);
  column->addLayout(fields);

  // 7. The estimate.
  pnlBox_ = new QFrame(content);
  pnlBox_->setObjectName(QStringLiteral("close-trade-pnl"));
  auto *pnlForm = new QFormLayout(pnlBox_);
  pnlForm->setContentsMargins(int(st.boxPadding.left), int(st.boxPadding.top), int(st.boxPadding.right), int(st.boxPadding.bottom));
  pnlForm->addRow(rowLabel(QStringLiteral("Estimated P&L"), pnlBox_, body.withWeight(600), theme));
  // The three figures start empty; render() sets their text, and the colour of gross and net, once
  // there is a price.
  gross_ = rowLabel(QString(), pnlBox_, body.withWeight(700), theme);
  gross_->setObjectName(QStringLiteral("close-trade-gross"));
  totalCommission_ = rowLabel(QString(), pnlBox_, body.withColor(st.commission), theme);
  totalCommission_->setObjectName(QStringLiteral("close-trade-total-commission"));
  net_ = rowLabel(QString(), pnlBox_, body.withSize(st.netSize).withWeight(700), theme);
  net_->setObjectName(QStringLiteral("close-trade-net"));
  pnlForm->addRow(rowLabel(QStringLiteral("Gross P&L:"), pnlBox_, body, theme), gross_);
  pnlForm->addRow(rowLabel(QStringLiteral("Total Commission:"), pnlBox_, body, theme), totalCommission_);
  auto *divider = new QFrame(pnlBox_);
  divider->setFrameShape(QFrame::HLine);
  pnlForm->addRow(divider);
  pnlForm->addRow(rowLabel(QStringLiteral("Net P&L:"), pnlBox_, body.withWeight(700), theme), net_);
  column->addWidget(pnlBox_);
  column->addStretch(1);
  scroll->setWidget(content);
  cardLayout()->addWidget(scroll, 1);

  // Actions.
  auto *actions = new QHBoxLayout;
  actions->addStretch(1);
  cancel_ = new DialogTextButton(QStringLiteral("Cancel"), std::nullopt, card());
  cancel_->setObjectName(QStringLiteral("close-trade-cancel"));
  close_ = new DialogTextButton(QStringLiteral("Close Trade"), std::nullopt, card());
  close_->setObjectName(QStringLiteral("close-trade-confirm"));
  spinner_ = new ProgressSpinner(style::kSmallSpinner, card());
  spinner_->setObjectName(QStringLiteral("close-trade-spinner"));
  actions->addWidget(cancel_);
  actions->addWidget(close_);
  actions->addWidget(spinner_);
  cardLayout()->addSpacing(int(st.gap));
  cardLayout()->addLayout(actions);
  setDefaultButton(close_);

  connect(cancel_, &QAbstractButton::clicked, this, &QDialog::reject);
  // Nothing waits for the coroutine here: its progress and outcome come back through the cubit's
  // stateChanged signal.
  connect(close_, &QAbstractButton::clicked, this, [this] { fireAndForget(cubit_->closeTrade()); });
  // textEdited fires for typing but not for setText(), so values written by render() do not return
  // as edits. Each money field passes nullopt for the other, which keeps that value as it is in
  // the form.
  connect(exitPrice_, &QLineEdit::textEdited, this,
          [this](const QString &text) { cubit_->updateValues(parseMoneyText(text), std::nullopt); });
  connect(commission_, &QLineEdit::textEdited, this,
          [this](const QString &text) { cubit_->updateValues(std::nullopt, parseMoneyText(text)); });
  // activated reports a choice by the user only, so the setCurrentIndex() calls in render() do not
  // reach the cubit.
  connect(reason_, &QComboBox::activated, this,
          [this](int index) { cubit_->updateCloseReason(TradeCloseReason(reason_->itemData(index).toInt())); });
  // Unlike the other fields' signals, textChanged also fires when code sets the text; render()
  // blocks the signals of the notes box for that reason.
  connect(notes_, &QPlainTextEdit::textChanged, this, [this] { cubit_->updateNotes(notes_->toPlainText()); });
  connect(exitDate_, &QPushButton::clicked, this, &CloseOptionsTradeDialog::pickExitDate);
  connect(cubit_.get(), &CubitBase::stateChanged, this, &CloseOptionsTradeDialog::render);
  if (TradingCubit *trading = cubit_->tradingCubit())
    connect(trading, &CubitBase::stateChanged, this, &CloseOptionsTradeDialog::onTradingState);
  // The cubit emitted its first form in its own constructor, before anything was connected, so
  // that state has to be drawn by hand.
  render();
}

CloseOptionsTradeDialog::~CloseOptionsTradeDialog() {
  if (cubit_) cubit_->closeNow();
}

// The calendar runs from the day of entry to today, so an exit can be dated neither before the
// entry nor in the future.
QDate CloseOptionsTradeDialog::firstPickableDay() const { return cubit_->trade().entryDate.toQDateTime().date(); }

QDate CloseOptionsTradeDialog::lastPickableDay() const { return QDate::currentDate(); }

void CloseOptionsTradeDialog::render() {
  const auto &tones = style::kTradeTones;
  const auto &st = style::kTradeDialog;
  const CloseOptionsTradeState &state = cubit_->state();
  const int index = int(state.index());
  // Tells a new kind of state from an edit within the same kind. After Loading or an error the
  // money fields are rewritten from the form; during plain editing they are left alone where they
  // already agree.
  const bool kindChanged = index != lastIndex_;
  lastIndex_ = index;
  // An error is only announced, and the widgets stay as they are, because the cubit emits the form
  // again right after it. That second state restores the buttons. As lastIndex_ is already
  // updated, it also counts as a change of kind.
  if (const auto *error = std::get_if<CloseOptionsTradeV2Error>(&state)) {
    SnackBar::showMessage(parentWidget() ? parentWidget()->window() : this, QStringLiteral("Error: ") + error->message, {},
                          style::kTradeErrorSnackBar);
    return;
  }
  const bool loading = std::holds_alternative<CloseOptionsTradeV2Loading>(state);
  cancel_->setEnabled(!loading);
  close_->setEnabled(!loading);
  close_->setVisible(!loading);
  spinner_->setVisible(loading);

  const auto *form = std::get_if<CloseOptionsTradeV2Updated>(&state);
  // Loading hides the estimate but keeps the typed values on screen. Any other state without a
  // form, such as Success, empties the fields.
  if (!form) {
    pnlBox_->setVisible(false);
    if (!loading) {
      exitPrice_->clear();
      commission_->clear();
      QSignalBlocker block(notes_);
      notes_->clear();
      reason_->setCurrentIndex(0);
      exitDate_->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    }
    return;
  }
  // A field shows the state's value unless its own text already says it
  // (the user is typing "1." or "1.5").
  const auto showMoney = [kindChanged](QLineEdit *field, double value, bool emptyWhenZero) {
    // A price of 0 becomes an empty field, so its placeholder is visible, whereas a commission of
    // 0 is shown as 0.00.
    const QString text = emptyWhenZero && !(value > 0) ? QString() : fixedText(value, 2);
    // Compares the parsed numbers, not the texts: typing 1.5 gives the state text "1.50", both
    // parse to 1.5, and the field with its cursor stays untouched.
    if (kindChanged || parseMoneyText(field->text()) != parseMoneyText(text)) field->setText(text);
  };
  showMoney(exitPrice_, form->exitPrice, true);
  showMoney(commission_, form->commission, false);
  // Written only on a difference, because setPlainText() would reset the cursor and the undo
  // history while the user types.
  if (notes_->toPlainText() != form->notes) {
    QSignalBlocker block(notes_);
    notes_->setPlainText(form->notes);
  }
  for (int i = 0; i < reason_->count(); ++i)
    if (reason_->itemData(i).toInt() == int(form->closeReason)) reason_->setCurrentIndex(i);
  exitDate_->setText(dateText(form->exitDate));

  // The same condition under which updateValues() computes the estimate.
  const bool showEstimate = form->exitPrice > 0;
  pnlBox_->setVisible(showEstimate);
  if (!showEstimate) return;
  const double gross = form->grossPnl.value_or(0.0);
  const double net = form->netPnl.value_or(0.0);
  const double percent = form->netPnlPercent.value_or(0.0);
  // A net of exactly 0 takes the loss colour, since only a positive one counts as good.
  const style::Argb tone = net > 0 ? tones.good : tones.bad;
  // The sheet is built anew on each pass because tint and border depend on the sign of the net
  // figure.
  pnlBox_->setStyleSheet(boxSheet("close-trade-pnl", tone.withAlpha(st.tintAlpha), tone.withAlpha(st.borderAlpha)));
  const AppTheme &theme = themeOf(this);
  const style::TextStyle body = theme.text(style::TextRole::bodyMedium);
  gross_->setText(grossPnlText(gross, net));
  applyTextStyle(gross_, body.withWeight(700).withColor(tone), theme);
  // Adds up both commissions as estimateClose() does, a missing entry commission being 0, so gross
  // minus this line equals net: 0.65 on entry and 0.65 on exit make 1.30.
  totalCommission_->setText(QStringLiteral("-") + dollarText(cubit_->trade().entryCommission.value_or(0.0) + form->commission, 2));
  net_->setText(netPnlText(net, percent));
  applyTextStyle(net_, body.withSize(st.netSize).withWeight(700).withColor(tone), theme);
}

// Runs on every state change of the TradingCubit while the dialog exists. A close of this trade
// accepts the dialog; an error leaves it open, and the cubit returns to the form so the user can
// try again.
void CloseOptionsTradeDialog::onTradingState() {
  TradingCubit *trading = cubit_->tradingCubit();
  if (!trading) return;
  // Messages go to the window behind the dialog, so the success message does not disappear with
  // the dialog on accept().
  QWidget *page = parentWidget() ? parentWidget()->window() : nullptr;
  if (const auto *closed = std::get_if<TradeClosedV2>(&trading->state())) {
    // A closed state may be about another trade, which must not dismiss this dialog.
    if (closed->trade.id != cubit_->trade().id) return;
    if (page) SnackBar::showMessage(page, QStringLiteral("Trade closed successfully"), {}, style::kTradeSuccessSnackBar);
    accept();
  } else if (const auto *error = std::get_if<TradingErrorV2>(&trading->state())) {
    if (page) SnackBar::showMessage(page, QStringLiteral("Error: ") + error->message, {}, style::kTradeErrorSnackBar);
  }
}

void CloseOptionsTradeDialog::pickExitDate() {
  const auto *form = std::get_if<CloseOptionsTradeV2Updated>(&cubit_->state());
  // The date button stays enabled during a close, so this check is what keeps the picker from
  // opening then.
  if (!form) return;
  // The picker answers later through the callback, when the dialog may already be destroyed; the
  // QPointer is null in that case and the chosen day is dropped.
  QPointer<CloseOptionsTradeDialog> self(this);
  openDatePicker(this,
                 {.selected = form->exitDate.toQDateTime().date(),
                  .first = firstPickableDay(),
                  .last = lastPickableDay(),
                  .objectName = QStringLiteral("close-trade-date-picker"),
                  .calendarName = QStringLiteral("close-trade-calendar")},
                 [self](QDate day) {
                   // The picker gives a day without a time, so the exit is stored as the start of
                   // that day. updateExitDate() checks the state again, and a day chosen after the
                   // form was left has no effect.
                   if (self) self->cubit_->updateExitDate(DateTime::fromQDateTime(day.startOfDay()));
                 });
}

}  // namespace tarvolo
