/*
 * Lets the user enter or edit a trade in a modal form, checks the input and passes a finished
 * draft to a write function supplied by the caller. The dialog view creates the inputs, and the
 * form arranges them in one or two columns by width. Callbacks from the side switch, ticker field
 * and date picker keep the view's own state current, while numbers and notes are read from their
 * widgets on submit. Submitting may first look the ticker up, then runs the write and either
 * accepts the modal or shows an error with the form still open. Two flags span those waits: one
 * blocks a second submit, the other also locks the buttons and keeps the modal open.
 */
#include "features/portfolio/widgets/portfolio_transaction_dialog.h"

#include "services/api/api_error_text.h"
#include "services/company/ticker_search_service.h"
#include "state/widget_load_lane.h"
#include "style/portfolio_style.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "utils/async/async.h"
#include "utils/formatting/date_format.h"
#include "widgets/buttons/portfolio_button.h"
#include "widgets/dialogs/dialog_layer.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/icons/font_awesome_icon.h"
#include "widgets/inputs/date_picker.h"
#include "widgets/inputs/styled_inputs.h"
#include "widgets/inputs/ticker_autocomplete_field.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <initializer_list>

#include <cmath>

namespace tarvolo {

namespace {

// The gap serves as both the horizontal and the vertical spacing of the form's grid; the compact
// one goes with the full-screen presentation.
constexpr int kPortfolioFormGapDialog = 20;
constexpr int kPortfolioFormGapCompact = 18;

QLabel *portfolioFormLabel(const QString &text, QWidget *parent, const style::TextStyle &st) {
  auto *label = new QLabel(text, parent);
  applyTextStyle(label, st, themeOf(parent));
  label->setWordWrap(true);
  return label;
}

// The header's close control: a Font Awesome glyph (a text button paints its
// label in the text font, where the glyph has no shape).
class PortfolioGlyphButton : public QAbstractButton {
 public:
  PortfolioGlyphButton(FontAwesomeGlyph glyph, style::Argb color, QWidget *parent)
      : QAbstractButton(parent), glyph_(glyph), color_(color) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
  }
  QSize sizeHint() const override { return QSize(32, 32); }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Keyboard focus gets the same disc as the pointer, so the control can be found without a
    // mouse. The disc is the glyph's colour at alpha 0.12, inset by 1 so its antialiased edge is
    // not cut off.
    if (underMouse() || hasFocus()) {
      p.setPen(Qt::NoPen);
      p.setBrush(color_.withAlpha(0.12).toQColor());
      p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    p.setFont(fontAwesomeFont(glyph_.style, 16));
    p.setPen(color_.toQColor());
    p.drawText(rect(), Qt::AlignCenter, glyph_.text());
  }
  // paintEvent reads underMouse(), so entering and leaving both have to ask for a repaint or the
  // disc would lag behind the pointer.
  void enterEvent(QEnterEvent *event) override {
    update();
    QAbstractButton::enterEvent(event);
  }
  void leaveEvent(QEvent *event) override {
    update();
    QAbstractButton::leaveEvent(event);
  }

 private:
  FontAwesomeGlyph glyph_;
  style::Argb color_;
};

}  // namespace

// --- number field --------------------------------------------------------------

PortfolioNumberField::PortfolioNumberField(int decimals, QWidget *parent) : QLineEdit(parent), decimals_(decimals) {
  // The hint only advises on-screen keyboards; the slot below is what restricts the text, pasted
  // text and prefilled values included.
  setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  connect(this, &QLineEdit::textChanged, this, [this](const QString &text) {
    // setText emits textChanged again, so this slot runs a second time on the kept text. It ends
    // there because text that needs no cut compares equal; leadingDecimalText must therefore
    // return its own results unchanged.
    const QString kept = leadingDecimalText(text, decimals_);
    if (kept != text) setText(kept);
  });
}

// --- side switch ---------------------------------------------------------------

PortfolioSideSwitch::PortfolioSideSwitch(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("portfolio-transaction-side"));
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setMinimumHeight(48);
}

// Changes the highlight without emitting sideChanged, so code can set a side without triggering
// its own handler. The two input handlers emit the signal themselves. A value other than "BUY" or
// "SELL" would highlight neither half.
void PortfolioSideSwitch::setSide(const QString &side) {
  if (side_ == side) return;
  side_ = side;
  update();
}

QSize PortfolioSideSwitch::sizeHint() const { return QSize(240, 48); }

void PortfolioSideSwitch::paintEvent(QPaintEvent *) {
  const AppTheme &theme = themeOf(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset centres the 1 px outline on whole pixels, which keeps it sharp.
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(QPen(theme.scheme.onSurface.withAlpha(hasFocus() ? 0.4 : 0.14).toQColor(), 1));
  p.setBrush(theme.scheme.onSurface.withAlpha(0.04).toQColor());
  p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
  const QFont font = toQFont(style::kPortfolioLabel.withSize(15), theme);
  const std::pair<QString, QString> segments[] = {{QStringLiteral("BUY"), QStringLiteral("Buy")},
                                                  {QStringLiteral("SELL"), QStringLiteral("Sell")}};
  for (int i = 0; i < 2; ++i) {
    // Each segment is half of the track after a margin of 4 on both sides. At 240 x 48 the track
    // is 239 x 47 from 0.5, so a segment is 115.5 x 39: Buy starts at 4.5, Sell at 120 and ends at
    // 235.5, 4 short of the track's right edge.
    const QRectF seg(r.left() + 4 + i * (r.width() - 8) / 2, r.top() + 4, (r.width() - 8) / 2, r.height() - 8);
    const bool on = segments[i].first == side_;
    if (on) {
      p.setPen(Qt::NoPen);
      p.setBrush(style::palette::kPortfolioAccent.withAlpha(0.92).toQColor());
      p.drawRoundedRect(seg, seg.height() / 2, seg.height() / 2);
    }
    p.setFont(font);
    p.setPen((on ? style::palette::kPortfolioOnAccent : theme.scheme.onSurface.withAlpha(0.6)).toQColor());
    p.drawText(seg, Qt::AlignCenter, segments[i].second);
  }
}

void PortfolioSideSwitch::mousePressEvent(QMouseEvent *event) {
  if (!isEnabled()) return;
  // The split is the middle of the widget, not the painted segments, so the margins react too: at
  // width 240, x = 119 gives BUY and x = 120 gives SELL. Pressing the side already chosen still
  // emits sideChanged.
  const QString tapped = event->position().x() < width() / 2.0 ? QStringLiteral("BUY") : QStringLiteral("SELL");
  setSide(tapped);
  Q_EMIT sideChanged(tapped);
}

void PortfolioSideSwitch::keyPressEvent(QKeyEvent *event) {
  // With just two sides each of these keys toggles, so Left on Buy also moves to Sell. Other keys
  // go to QWidget, which leaves them unaccepted so that they can reach the parent, such as Escape
  // for the dialog.
  if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right || event->key() == Qt::Key_Space) {
    const QString next = side_ == QLatin1String("BUY") ? QStringLiteral("SELL") : QStringLiteral("BUY");
    setSide(next);
    Q_EMIT sideChanged(next);
    return;
  }
  QWidget::keyPressEvent(event);
}

// --- form ----------------------------------------------------------------------

PortfolioTransactionFormFields::PortfolioTransactionFormFields(Fields fields, QWidget *parent)
    : QWidget(parent), fields_(fields) {
  // The form makes no inputs of its own: it takes those in fields, which must not be null, and
  // reparents them into itself or into a labelled block.
  setObjectName(QStringLiteral("portfolio-transaction-form"));
  grid_ = new QGridLayout(this);
  grid_->setContentsMargins(0, 0, 0, 0);
  const int gap = fields_.isCompact ? kPortfolioFormGapCompact : kPortfolioFormGapDialog;
  grid_->setHorizontalSpacing(gap);
  grid_->setVerticalSpacing(gap);
  // The switch names its own halves, so it goes into the grid directly instead of through block().
  side_ = fields_.sideSwitch;
  side_->setParent(this);
  ticker_ = block(QStringLiteral("Ticker"), fields_.tickerField);
  units_ = block(QStringLiteral("Units"), fields_.units);
  // Built ahead of the price block because block() takes it as the widget to show under the input.
  auto *note = new QWidget(this);
  {
    auto *row = new QHBoxLayout(note);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto *icon = new QLabel(note);
    icon->setFont(fontAwesomeFont(FontAwesomeGlyph::Style::solid, 13));
    icon->setText(FontAwesomeGlyph{FontAwesomeGlyph::Style::solid, 0xf362}.text());
    QPalette pal = icon->palette();
    pal.setColor(QPalette::WindowText, style::palette::kPortfolioEtf.toQColor());
    icon->setPalette(pal);
    row->addWidget(icon, 0, Qt::AlignTop);
    auto *text = portfolioFormLabel(QString::fromLatin1(PortfolioTransactionDialogView::kCurrencyNote), note,
                                    style::kPortfolioBody.withSize(12).withColor(themeOf(parent).scheme.onSurface.withAlpha(0.58)));
    text->setObjectName(QStringLiteral("portfolio-transaction-currency-note"));
    row->addWidget(text, 1);
  }
  price_ = block(QStringLiteral("Price per Unit"), fields_.pricePerUnit, note);
  fees_ = block(QStringLiteral("Fees"), fields_.fees);
  date_ = block(QStringLiteral("Execution Date"), fields_.executedAt);
  notes_ = block(QStringLiteral("Notes"), fields_.notes);
  // The width is not known yet, so the form starts in one column; resizeEvent or heightForWidth
  // switches it once a width arrives.
  place(false);
}

// Stacks a label, the input and an optional line below it in one box, so that place() can move the
// three as a single grid item. The box becomes the parent of the input and of the line below.
QWidget *PortfolioTransactionFormFields::block(const QString &label, QWidget *input, QWidget *below) {
  auto *box = new QWidget(this);
  auto *column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  column->addWidget(portfolioFormLabel(label, box, style::kPortfolioLabel.withWeight(500).withColor(style::palette::kWhite)));
  input->setParent(box);
  column->addWidget(input);
  if (below) {
    below->setParent(box);
    // The negative spacer draws the line below closer to its input than the column's spacing of
    // 10.
    column->addSpacing(-2);
    column->addWidget(below);
  }
  return box;
}

void PortfolioTransactionFormFields::place(bool twoColumns) {
  // Resizing calls this constantly, so an unchanged arrangement returns early. placed_ is needed
  // besides twoColumns_ because the first call must fill the grid even when both values already
  // agree.
  if (placed_ && twoColumns == twoColumns_) return;
  placed_ = true;
  twoColumns_ = twoColumns;
  // removeWidget only takes a widget out of the grid; it keeps its parent and its content, so
  // typed text survives a switch. On the first call there is nothing to remove.
  for (QWidget *w : {side_, ticker_, units_, price_, fees_, date_, notes_}) grid_->removeWidget(w);
  if (twoColumns) {
    grid_->addWidget(side_, 0, 0, 1, 2);
    grid_->addWidget(ticker_, 1, 0, Qt::AlignTop);  // the ticker's name below it makes its cell the taller
    grid_->addWidget(units_, 1, 1, Qt::AlignTop);
    grid_->addWidget(price_, 2, 0, Qt::AlignTop);
    grid_->addWidget(fees_, 2, 1, Qt::AlignTop);
    grid_->addWidget(date_, 3, 0);
    grid_->addWidget(notes_, 4, 0, 1, 2);
    grid_->setColumnStretch(0, 1);
    grid_->setColumnStretch(1, 1);
  } else {
    int row = 0;
    // Each block spans both columns and takes the next row, from the side switch in row 0 to the
    // notes in row 6.
    for (QWidget *w : {side_, ticker_, units_, price_, fees_, date_, notes_}) grid_->addWidget(w, row++, 0, 1, 2);
    grid_->setColumnStretch(0, 1);
    // Column stretch stays set on a grid after its widgets leave, so the second column's share
    // from the wide arrangement has to be cleared.
    grid_->setColumnStretch(1, 0);
  }
}

void PortfolioTransactionFormFields::layOutFor(int width) { place(width >= kTwoColumnWidth); }

int PortfolioTransactionFormFields::heightForWidth(int width) const {
  // The two arrangements differ in height, so the one for the asked width must be in place before
  // measuring. Asking for a height can therefore rearrange the form, despite the const.
  const_cast<PortfolioTransactionFormFields *>(this)->layOutFor(width);
  // A layout whose items do not trade height for width reports -1 here; the plain size hint then
  // stands in.
  return grid_->totalHeightForWidth(width) > 0 ? grid_->totalHeightForWidth(width) : grid_->totalSizeHint().height();
}

void PortfolioTransactionFormFields::resizeEvent(QResizeEvent *event) {
  layOutFor(width());
  QWidget::resizeEvent(event);
}

// --- dialog view -------------------------------------------------------------------

PortfolioTransactionDialogView::PortfolioTransactionDialogView(PortfolioAdaptiveModal *modal,
                                                               PortfolioTransactionSubmit onSubmit,
                                                               PortfolioTransactionDialogOptions options,
                                                               std::shared_ptr<TickerSearchService> search)
    : QWidget(modal ? modal->card() : nullptr),
      modal_(modal),
      onSubmit_(std::move(onSubmit)),
      options_(std::move(options)),
      search_(search ? std::move(search) : std::make_shared<TickerSearchService>()),
      loads_(std::make_unique<WidgetLoadLane>()) {
  setObjectName(QStringLiteral("portfolio-transaction-dialog"));
  // Without a modal the view takes the dialog look. This flag drives the form's gap, the title
  // size and the scaffold's presentation alike.
  const bool compact = modal && modal->presentation() == PortfolioAdaptiveModalPresentation::fullScreen;
  side_ = options_.initialSide;
  const QString initialTicker = options_.initialTicker.value_or(QString());
  if (!initialTicker.trimmed().isEmpty()) {
    // A prefilled ticker counts as already selected, so submitting it unchanged skips the lookup
    // in runSubmit and keeps the given asset type.
    selected_ = TickerSearchOption(normalizeTicker(initialTicker), options_.initialAssetType.trimmed().toUpper(), QString());
  }
  executedAt_ = options_.initialExecutedAt.value_or(DateTime::now());

  auto *body = new QWidget;
  auto *bodyColumn = new QVBoxLayout(body);
  bodyColumn->setContentsMargins(0, 0, 6, 0);
  sideSwitch_ = new PortfolioSideSwitch;
  // setSide emits nothing, which is why side_ was set separately above; from here on the signal
  // keeps the two equal.
  sideSwitch_->setSide(side_);
  connect(sideSwitch_, &PortfolioSideSwitch::sideChanged, this, [this](const QString &side) { side_ = side; });
  // The callback replaces selected_ with whatever the field reports, including no selection, so
  // runSubmit has to compare it with the typed text before relying on it.
  ticker_ = new TickerAutocompleteField(*search_, selected_,
                                        [this](const std::optional<TickerSearchOption> &option) { selected_ = option; },
                                        normalizeTicker(initialTicker));
  ticker_->lineEdit()->setPlaceholderText(QStringLiteral("e.g. VT"));
  // Units are held to 6 decimals, price and fees to 4.
  units_ = new PortfolioNumberField(6);
  units_->setObjectName(QStringLiteral("portfolio-transaction-units"));
  units_->setPlaceholderText(QStringLiteral("0.00"));
  units_->setText(prefillNumberText(options_.initialUnits));
  price_ = new PortfolioNumberField(4);
  price_->setObjectName(QStringLiteral("portfolio-transaction-price"));
  price_->setPlaceholderText(QStringLiteral("0.00"));
  price_->setText(prefillNumberText(options_.initialPricePerUnit));
  fees_ = new PortfolioNumberField(4);
  fees_->setObjectName(QStringLiteral("portfolio-transaction-fees"));
  fees_->setPlaceholderText(QStringLiteral("0.00"));
  fees_->setText(prefillNumberText(options_.initialFees));
  date_ = new QLineEdit;
  date_->setObjectName(QStringLiteral("portfolio-transaction-date"));
  // The date cannot be typed: the event filter turns a click, Space, Return or Enter into the date
  // picker, so the text comes only from render().
  date_->setReadOnly(true);
  date_->setCursor(Qt::PointingHandCursor);
  date_->installEventFilter(this);
  notes_ = new TextBox;
  notes_->setObjectName(QStringLiteral("portfolio-transaction-notes"));
  notes_->setPlaceholderText(QStringLiteral("Add additional details about this trade..."));
  // Tab moves on to the next control instead of inserting a tab character into the notes.
  notes_->setTabChangesFocus(true);
  // Room for four lines of text plus 20 for the frame and margins: a line spacing of 18 gives 72 +
  // 20 = 92.
  notes_->setFixedHeight(QFontMetrics(notes_->font()).lineSpacing() * 4 + 20);
  notes_->setPlainText(options_.initialNotes.value_or(QString()));
  form_ = new PortfolioTransactionFormFields({.isCompact = compact,
                                              .sideSwitch = sideSwitch_,
                                              .tickerField = ticker_,
                                              .units = units_,
                                              .pricePerUnit = price_,
                                              .fees = fees_,
                                              .executedAt = date_,
                                              .notes = notes_},
                                             body);
  bodyColumn->addWidget(form_);
  bodyColumn->addStretch(1);

  // Header: the close control and the title.
  auto *header = new QWidget;
  {
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto *close = new PortfolioGlyphButton(FontAwesomeGlyph{FontAwesomeGlyph::Style::solid, 0xf00d},
                                           style::palette::kPortfolioExposure, header);
    close->setObjectName(QStringLiteral("portfolio-transaction-close"));
    close->setToolTip(QStringLiteral("Close"));
    close_ = close;
    row->addWidget(close);
    auto *title = new QLabel(options_.title, header);
    title->setObjectName(QStringLiteral("portfolio-transaction-title"));
    applyTextStyle(title, style::kPortfolioLabel.withSize(compact ? 18 : 19).withWeight(500).withColor(style::palette::kWhite),
                   themeOf(modal));
    row->addWidget(title, 1);
  }

  auto *actions = new QWidget;
  {
    auto *column = new QVBoxLayout(actions);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    submit_ = new PortfolioButton(style::kPortfolioDialogPrimaryButton, options_.submitLabel, actions);
    submit_->setObjectName(QStringLiteral("portfolio-transaction-submit"));
    cancel_ = new PortfolioButton(style::kPortfolioDialogSecondaryButton, QStringLiteral("Cancel"), actions);
    cancel_->setObjectName(QStringLiteral("portfolio-transaction-cancel"));
    column->addWidget(submit_);
    column->addWidget(cancel_);
  }

  auto *scaffold = new PortfolioAdaptiveModalScaffold(
      {.title = options_.title,
       .presentation = compact ? PortfolioAdaptiveModalPresentation::fullScreen : PortfolioAdaptiveModalPresentation::dialog,
       .header = header,
       .body = body,
       .actions = actions,
       .dialogInsets = style::Insets::only(28, 20, 28, 24)},
      this);
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scaffold);

  connect(submit_, &QAbstractButton::clicked, this, &PortfolioTransactionDialogView::submit);
  connect(cancel_, &QAbstractButton::clicked, this, [this] {
    if (modal_) modal_->reject();
  });
  connect(close_, &QAbstractButton::clicked, this, [this] {
    if (modal_) modal_->reject();
  });
  if (modal_) {
    QPointer<PortfolioTransactionDialogView> self(this);
    // Closing is refused only while the write runs; during the ticker lookup the user may still
    // leave, and runSubmit then stops at its self check. The weak pointer lets the modal ask even
    // after the view is gone.
    modal_->setCanClose([self] { return !self || !self->submitting_; });
    modal_->setDefaultButton(submit_);
  }
  // The form's text is white and its hints white at alpha 0.44, over the
  // dialog's picture (the app's inputs elsewhere keep the theme's colours).
  for (QWidget *input : std::initializer_list<QWidget *>{ticker_->lineEdit(), units_, price_, fees_, date_, notes_}) {
    QPalette pal = input->palette();
    pal.setColor(QPalette::Text, style::palette::kWhite.toQColor());
    pal.setColor(QPalette::PlaceholderText, style::palette::kWhite.withAlpha(0.44).toQColor());
    input->setPalette(pal);
  }
  render();
}

// Closes the lane explicitly while the view's other members still exist, rather than leaving it to
// member destruction.
PortfolioTransactionDialogView::~PortfolioTransactionDialogView() { loads_->closeNow(); }

// Copies executedAt_ and submitting_ into the widgets. Nothing observes these members, so whoever
// changes one has to call this afterwards.
void PortfolioTransactionDialogView::render() {
  // The day is taken after converting to local time: 23:30 UTC shows as the next day for a user
  // two hours ahead.
  const QDate day = executedAt_.toLocal().toQDateTime().date();
  date_->setText(formatDate(day, DateStyle::numeric, QStringLiteral("--")));
  submit_->setBusy(submitting_);
  submit_->setEnabled(!submitting_);
  cancel_->setEnabled(!submitting_);
  close_->setEnabled(!submitting_);
}

void PortfolioTransactionDialogView::message(const QString &text) {
  // The message is anchored to the modal, or to the view's window when there is no modal.
  QWidget *page = modal_ ? static_cast<QWidget *>(modal_.data()) : window();
  SnackBar::showMessage(page, text, {}, style::kPortfolioFailureMessage);
}

void PortfolioTransactionDialogView::submit() {
  // resolving_ covers the ticker lookup and submitting_ the write. The coroutine runs at once up
  // to its first wait and sets the matching flag before it, so a quick second click already finds
  // it set.
  if (submitting_ || resolving_) return;  // one submit at a time
  fireAndForget(runSubmit());
}

QCoro::Task<> PortfolioTransactionDialogView::runSubmit() {
  // The view can be deleted during either co_await, so each resumption checks self before it
  // touches a member.
  QPointer<PortfolioTransactionDialogView> self(this);
  const QString ticker = normalizeTicker(ticker_->text());
  // Unreadable text becomes a value that the check below rejects: 0 for units, -1 for price. A
  // price of 0 passes, as for units received free of charge, while units must be above 0. Fees
  // stay optional and reach the draft as empty when they cannot be read.
  const double units = readFormNumber(units_->text()).value_or(0);
  const double price = readFormNumber(price_->text()).value_or(-1);
  const std::optional<double> fees = readFormNumber(fees_->text());
  // Written as !(units > 0) rather than units <= 0 so that a NaN is rejected too.
  if (ticker.isEmpty() || !(units > 0) || price < 0) {
    message(QString::fromLatin1(kMissingFields));
    co_return;
  }
  std::optional<TickerSearchOption> option;
  // The selection counts only if it still matches the text: with VT selected but VTI in the box,
  // VTI is looked up instead of being saved with VT's type.
  if (selected_ && selected_->symbol == ticker) {
    option = selected_;
  } else {
    resolving_ = true;
    // The local copy keeps the service alive through the wait even if the view and its own pointer
    // are destroyed.
    std::shared_ptr<TickerSearchService> search = search_;
    const TickerSearchService::Resolution resolution = co_await search->resolveChecked(ticker);
    if (!self) co_return;
    resolving_ = false;
    if (resolution.option) {
      selected_ = resolution.option;
      option = resolution.option;
      ticker_->setInitialSelection(resolution.option);  // the box names what it stands for
    } else {
      // A search that failed and a ticker that was not found get different messages, since only
      // the first may succeed on a plain retry. submitting_ was never set, so no render() is
      // needed here.
      message(QString::fromLatin1(resolution.searchFailed ? kSearchFailed : kUnknownTicker));
      co_return;
    }
  }
  submitting_ = true;
  render();
  PortfolioTransactionDraft draft{.ticker = option->symbol,
                                  .assetType = option->type,
                                  .side = side_,
                                  .units = units,
                                  .pricePerUnit = price,
                                  .fees = fees,
                                  .notes = notes_->toPlainText(),
                                  .executedAt = executedAt_};
  // The caller's write runs to its end (the modal refuses to close meanwhile).
  PortfolioTransactionSubmit submitAction = onSubmit_;
  // The lambda owns its copy of the callback and the draft, so the write does not depend on the
  // view staying alive.
  auto start = runsToTheEnd([submitAction, draft = std::move(draft)] { return submitAction(draft); });
  // A successful write returns nothing to show; success is recognised further down by failure
  // being empty.
  auto apply = [] {};
  std::optional<QString> failure;
  // Captures a local by reference, which holds because the coroutine's frame outlives the load it
  // awaits.
  auto fail = [&failure](const LoadError &e) { failure = portfolioErrorText(e.error); };
  LoadFailure how(QStringLiteral("Portfolio transaction not saved: "));
  how.expected = isNoAnswer;
  how.report = false;
  (void)co_await loads_->loadDetached(std::move(start), std::move(apply), std::move(fail), std::move(how));
  if (!self) co_return;
  // Cleared before accept(), because the modal's close check refuses while this flag is set.
  submitting_ = false;
  render();
  if (!failure) {
    if (modal_) modal_->accept();
    co_return;
  }
  // The form keeps its input and is enabled again, so the user can correct it and submit once
  // more.
  message(*failure);
}

void PortfolioTransactionDialogView::setExecutionDay(QDate day) {
  // Only year, month and day are passed on, in local time, so choosing a day drops the time of day
  // held before. Without a choice the initial time is kept.
  executedAt_ = DateTime::local(day.year(), day.month(), day.day());
  render();
}

void PortfolioTransactionDialogView::pickDate() {
  // render() does not disable the date field during a write, so the refusal has to be made here.
  if (submitting_) return;
  const QDate today = QDate::currentDate();
  DatePickerOptions picker;
  // An invalid stored date falls back to today. The clamp then bounds the day on both sides:
  // 1998-05-04 opens at 2000-01-01, and a future day opens at today.
  const QDate current = executedAt_.toLocal().toQDateTime().date();
  // A date beyond the picker's range (an old transaction opened for editing) opens at the nearest end.
  picker.selected = std::clamp(current.isValid() ? current : today, QDate(2000, 1, 1), today);
  picker.first = QDate(2000, 1, 1);
  picker.last = today;
  picker.objectName = QStringLiteral("portfolio-transaction-date-picker");
  // The picker reports back later, possibly after the view has been deleted.
  QPointer<PortfolioTransactionDialogView> self(this);
  openDatePicker(this, picker, [self](QDate day) {
    if (self) self->setExecutionDay(day);
  });
}

bool PortfolioTransactionDialogView::eventFilter(QObject *watched, QEvent *event) {
  // The release is passed on so that the line edit can finish its own mouse handling.
  if (watched == date_ && event->type() == QEvent::MouseButtonRelease) pickDate();
  if (watched == date_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
      pickDate();
      // Consuming the key keeps Return and Enter from reaching the dialog, where they would press
      // the default button and submit the form.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

PortfolioAdaptiveModal *showPortfolioTransactionDialog(QWidget *context, PortfolioTransactionSubmit onSubmit,
                                                       PortfolioTransactionDialogOptions options,
                                                       std::function<void()> onClosed,
                                                       std::shared_ptr<TickerSearchService> search) {
  auto *modal = new PortfolioAdaptiveModal(context, 840, 920);
  // The view makes itself a child of the modal's card, so the modal has to exist first.
  auto *view = new PortfolioTransactionDialogView(modal, std::move(onSubmit), std::move(options), std::move(search));
  modal->setContent(view);
  // finished fires for accept and reject alike and its result is dropped, so onClosed cannot tell
  // a saved trade from a cancelled one.
  if (onClosed) QObject::connect(modal, &QDialog::finished, modal, [onClosed](int) { onClosed(); });
  // open() returns at once, so the caller gets the modal while it is showing; the outcome arrives
  // through onSubmit and onClosed.
  modal->QDialog::open();
  return modal;
}

}  // namespace tarvolo
