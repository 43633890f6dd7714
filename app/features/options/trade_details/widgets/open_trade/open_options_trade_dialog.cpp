/*
 * Builds the form for opening a trade and keeps it in step with its state holder in both
 * directions. Edits go from the fields to the cubit's update methods, each new state comes back
 * through stateChanged to render(), and the confirm button starts openTrade(). Because render()
 * writes into the same fields that report edits, the signals and comparisons are chosen so that a
 * redraw is not taken for user input. An error leaves the dialog open with the form, and success
 * closes it.
 */
#include "features/options/trade_details/widgets/open_trade/open_options_trade_dialog.h"

#include "features/options/trade_details/trade_details_style.h"
#include "features/options/trade_details/widgets/close_trade/close_options_trade_dialog.h"
#include "features/options/trade_details/widgets/open_trade/open_options_trade_cubit.h"
#include "app_services/trading/trading_cubit.h"
#include "models/options/trade_rows.h"
#include "state/holder_provider.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "utils/async/async.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/inputs/money_field.h"
#include "widgets/inputs/styled_inputs.h"
#include "widgets/loaders/loader_styles.h"
#include "widgets/loaders/progress_spinner.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace tarvolo {

namespace {

// The largest amount the fields hold.
double largestAmount() { return std::pow(10.0, OpenOptionsTradeDialog::kMaxWholeDigits) - 0.01; }

}  // namespace

QString OpenOptionsTradeDialog::refusedInputText() {
  return QStringLiteral("Amounts have at most %1 digits before the point and 2 after it").arg(kMaxWholeDigits);
}

// The cubit gets a plain pointer to the trading holder. When that holder is made here, its
// ownership moves into the dialog, which leaves the object at the same address, so the pointer
// stays good for as long as the dialog lives.
OpenOptionsTradeDialog *OpenOptionsTradeDialog::open(const Trade &trade, QWidget *context) {
  TradingCubit *trading = lookupHolder<TradingCubit>(context);
  std::unique_ptr<TradingCubit> own;
  if (!trading) {
    own = std::make_unique<TradingCubit>();
    trading = own.get();
  }
  auto *dialog = new OpenOptionsTradeDialog(std::make_unique<OpenOptionsTradeCubit>(trade, trading), context, std::move(own));
  // Qualified because the static open() of this class hides the one of QDialog.
  dialog->QDialog::open();
  return dialog;
}

// The trading holder is declared before the cubit, so members are destroyed with the cubit first,
// while the holder it points to still exists.
OpenOptionsTradeDialog::OpenOptionsTradeDialog(std::unique_ptr<OpenOptionsTradeCubit> cubit, QWidget *context,
                                               std::unique_ptr<TradingCubit> ownTrading)
    : DialogLayer(context, true), ownTrading_(std::move(ownTrading)), cubit_(std::move(cubit)) {
  setObjectName(QStringLiteral("open-options-trade-dialog"));
  const auto &st = style::kTradeDialog;
  const AppTheme &theme = themeOf(context);
  const style::TextStyle body = theme.text(style::TextRole::bodyMedium);
  const Trade &trade = cubit_->trade();

  title_ = new QLabel(QStringLiteral("Open ") + trade.ticker + QStringLiteral(" Trade"), card());
  title_->setObjectName(QStringLiteral("open-trade-title"));
  applyTextStyle(title_, theme.text(style::TextRole::titleSmall).withSize(st.titleSize), theme);
  cardLayout()->addWidget(title_);
  auto *type = new QLabel(trade.typeLabel(), card());
  type->setObjectName(QStringLiteral("open-trade-type"));
  applyTextStyle(type, body.withSize(st.subtitleSize), theme);
  cardLayout()->addSpacing(int(st.subtitleGap));
  cardLayout()->addWidget(type);
  cardLayout()->addSpacing(int(st.gap));

  auto *fields = new QFormLayout;
  fields->setSpacing(int(st.gap));
  price_ = new MoneyField(kMaxWholeDigits, card());
  price_->setObjectName(QStringLiteral("open-trade-entry-price"));
  price_->setPlaceholderText(QStringLiteral("Price per contract"));
  quantity_ = new StyledSpinBox(card());
  quantity_->setObjectName(QStringLiteral("open-trade-quantity"));
  // Set before valueChanged is connected, so the range change cannot overwrite the quantity the
  // cubit took from the trade.
  quantity_->setRange(1, 10000);
  commission_ = new MoneyField(kMaxWholeDigits, card());
  commission_->setObjectName(QStringLiteral("open-trade-commission"));
  commission_->setPlaceholderText(QStringLiteral("Total commission"));
  notes_ = new TextBox(card());
  notes_->setObjectName(QStringLiteral("open-trade-notes"));
  notes_->setPlaceholderText(QStringLiteral("Add any notes about this trade"));
  notes_->setMaximumHeight(int(st.notesLines * st.lineHeight));
  // Tab moves on to the next control instead of typing a tab into the notes.
  notes_->setTabChangesFocus(true);
  const auto label = [&](const QString &text) {
    auto *l = new QLabel(text, card());
    applyTextStyle(l, body, theme);
    return l;
  };
  fields->addRow(label(QStringLiteral("Entry Price* ($)")), price_);
  fields->addRow(label(QStringLiteral("Contracts")), quantity_);
  fields->addRow(label(QStringLiteral("Commission ($)")), commission_);
  fields->addRow(label(QStringLiteral("Notes (Optional)")), notes_);
  cardLayout()->addLayout(fields);
  refused_ = new QLabel(refusedInputText(), card());
  refused_->setObjectName(QStringLiteral("open-trade-input-refused"));
  refused_->setWordWrap(true);
  applyTextStyle(refused_, body.withColor(theme.scheme.error), theme);
  refused_->hide();
  cardLayout()->addWidget(refused_);

  auto *actions = new QHBoxLayout;
  actions->addStretch(1);
  cancel_ = new DialogTextButton(QStringLiteral("Cancel"), std::nullopt, card());
  cancel_->setObjectName(QStringLiteral("open-trade-cancel"));
  open_ = new DialogTextButton(QStringLiteral("Open Trade"), std::nullopt, card());
  open_->setObjectName(QStringLiteral("open-trade-confirm"));
  spinner_ = new ProgressSpinner(style::kSmallSpinner, card());
  actions->addWidget(cancel_);
  actions->addWidget(open_);
  actions->addWidget(spinner_);
  cardLayout()->addSpacing(int(st.gap));
  cardLayout()->addLayout(actions);
  setDefaultButton(open_);

  connect(cancel_, &QAbstractButton::clicked, this, &QDialog::reject);
  // Nothing waits for the task here; its outcome arrives as state changes in render().
  connect(open_, &QAbstractButton::clicked, this, [this] { fireAndForget(cubit_->openTrade()); });
  // textEdited fires for the user's edits but not for setText(), so what render() writes does not
  // come back as an edit. The refusal line is hidden first, as the update redraws at once and may
  // have to show it again for an amount that is too large.
  connect(price_, &QLineEdit::textEdited, this, [this](const QString &t) {
    refused_->hide();
    cubit_->updateEntryPrice(parseMoneyText(t));
  });
  connect(commission_, &QLineEdit::textEdited, this, [this](const QString &t) {
    refused_->hide();
    cubit_->updateCommission(parseMoneyText(t));
  });
  // A keystroke or a paste the field refused (too long, not a number): the
  // field keeps what it had and the line under the fields tells why.
  for (QLineEdit *field : {price_, commission_})
    connect(field, &QLineEdit::inputRejected, refused_, &QWidget::show);
  // Unlike textEdited, valueChanged also fires when the program sets the value, which is why
  // render() blocks it.
  connect(quantity_, &QSpinBox::valueChanged, this, [this](int q) { cubit_->updateQuantity(q); });
  // Notes go one way: render() does not write them back, so the cursor stays put while typing.
  connect(notes_, &QPlainTextEdit::textChanged, this, [this] { cubit_->updateNotes(notes_->toPlainText()); });
  connect(cubit_.get(), &CubitBase::stateChanged, this, &OpenOptionsTradeDialog::render);
  // The cubit emitted its prefilled form before this dialog was connected, so the first drawing
  // has to be asked for.
  render();
}

// The cubit is closed before the trading holder it writes through. A trading holder found above
// the context is not closed, since other widgets may go on using it.
OpenOptionsTradeDialog::~OpenOptionsTradeDialog() {
  if (cubit_) cubit_->closeNow();
  if (ownTrading_) ownTrading_->closeNow();
}

void OpenOptionsTradeDialog::render() {
  const OpenOptionsTradeState &state = cubit_->state();
  const int index = int(state.index());
  // True on the first drawing, as lastIndex_ starts at -1, and whenever the form returns after
  // loading or an error. The index is stored before the early returns below, or the return from an
  // error would go unnoticed.
  const bool kindChanged = index != lastIndex_;
  lastIndex_ = index;
  // Messages go to the parent's window where there is one, so the success message does not hang on
  // the dialog that accept() closes.
  QWidget *page = parentWidget() ? parentWidget()->window() : this;
  if (const auto *error = std::get_if<OpenOptionsTradeError>(&state)) {
    SnackBar::showMessage(page, QStringLiteral("Error: ") + error->message, {}, style::kTradeErrorSnackBar);
    // The buttons are left as they are, because the cubit emits the form right after the error and
    // that drawing enables them again.
    return;
  }
  if (std::holds_alternative<OpenOptionsTradeSuccess>(state)) {
    SnackBar::showMessage(page, QStringLiteral("Trade opened successfully"), {}, style::kTradeSuccessSnackBar);
    accept();
    return;
  }
  const bool loading = std::holds_alternative<OpenOptionsTradeLoading>(state);
  cancel_->setEnabled(!loading);
  open_->setEnabled(!loading);
  open_->setVisible(!loading);
  spinner_->setVisible(loading);
  const auto *form = std::get_if<OpenOptionsTradeEditing>(&state);
  // While loading there is no form to read, and the fields keep their texts.
  if (!form) return;
  const auto showMoney = [this, kindChanged](QLineEdit *field, double value) {
    // A value the field cannot hold (a found trade's price out of all
    // measure) is not shown as a number the field would then refuse to edit.
    const bool tooLarge = !(value <= largestAmount());
    if (tooLarge) refused_->show();
    // Zero and negative amounts show as an empty field, which lets the placeholder through. The
    // largest amount shown is 9999999.99.
    const QString text = value > 0 && !tooLarge ? fixedText(value, 2) : QString();
    // Amounts are compared, not texts: a typed 1.5 equals 1.50, so the field is not rewritten and
    // the cursor does not jump in the middle of typing. A change of state kind rewrites it anyway,
    // in the two-digit form.
    if (kindChanged || parseMoneyText(field->text()) != parseMoneyText(text)) field->setText(text);
  };
  showMoney(price_, form->entryPrice);
  showMoney(commission_, form->commission);
  if (quantity_->value() != form->quantity) {
    // Without the block, setValue() would call updateQuantity() and emit a new state from inside
    // this drawing.
    const QSignalBlocker block(quantity_);
    quantity_->setValue(int(form->quantity));
  }
}

}  // namespace tarvolo
