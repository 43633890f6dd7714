/*
 * Turns CSV text, pasted or loaded through the picker, into portfolio rows: the text goes to the
 * service as a dry run, the answer is listed below the text box, and the real import is offered
 * once an answer has accepted rows and no rejected ones. Preview, import and file choice all pass
 * through runBusy, one at a time, with busy_ locking the buttons and the modal meanwhile. result_
 * and previewedText_ tie an answer to the text it was given for, so an edit drops both. render()
 * derives the buttons and the error line from these members and has to run after a change to them.
 */
#include "features/portfolio/widgets/portfolio_csv_import_dialog.h"

#include "features/portfolio/models/portfolio_transaction_draft.h"
#include "services/api/api_error_text.h"
#include "services/portfolio/portfolio_service.h"
#include "state/widget_load_lane.h"
#include "style/portfolio_style.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "utils/async/async.h"
#include "utils/formatting/number_format.h"
#include "utils/formatting/portfolio_format.h"
#include "widgets/buttons/portfolio_button.h"
#include "widgets/icons/font_awesome_icon.h"
#include "widgets/inputs/styled_inputs.h"
#include "widgets/layout/flow_layout.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace tarvolo {

namespace {

QLabel *csvLabel(const QString &text, QWidget *parent, const style::TextStyle &st) {
  auto *label = new QLabel(text, parent);
  label->setWordWrap(true);
  applyTextStyle(label, st, themeOf(parent));
  return label;
}

// The dialog's three buttons: one row at the right end while they fit, else
// "Cancel" and "Preview" in equal halves and "Import Rows" on the full width
// below (a narrow window never clips a button).
class PortfolioCsvActions : public QWidget {
 public:
  // Both the grid's spacing and a term of fits() and of the stacked height; these agree only while
  // they share this one value.
  static constexpr int kGap = 12;
  PortfolioCsvActions(QWidget *cancel, QWidget *preview, QWidget *import)
      : cancel_(cancel), preview_(preview), import_(import) {
    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setSpacing(kGap);
    for (QWidget *w : {cancel, preview, import}) w->setParent(this);
    // The grid is filled as a row before any width is known; the first resize event corrects it if
    // needed.
    place(false);
  }
  bool isStacked() const { return stacked_; }
  bool hasHeightForWidth() const override { return true; }
  // With buttons 40 high this gives 40 for a row and 40 * 2 + 12 = 92 for the stacked form.
  int heightForWidth(int width) const override { return fits(width) ? rowHeight() : rowHeight() * 2 + kGap; }

 protected:
  void resizeEvent(QResizeEvent *event) override {
    place(!fits(event->size().width()));
    QWidget::resizeEvent(event);
  }

 private:
  int rowHeight() const {
    return std::max({cancel_->sizeHint().height(), preview_->sizeHint().height(), import_->sizeHint().height()});
  }
  // Judged by the size hints, not the present widths, which stretch when stacked. Hints of 90, 100
  // and 130 need 320 + 2 * 12 = 344: a width of 344 keeps the row, 343 stacks.
  bool fits(int width) const {
    return cancel_->sizeHint().width() + preview_->sizeHint().width() + import_->sizeHint().width() + 2 * kGap <= width;
  }
  // Moves the buttons only when the arrangement changes, since the resize event calls this for
  // each new size and the new minimum height can bring on a further resize. placed_ lets the very
  // first call through, as stacked_ already starts out false.
  void place(bool stacked) {
    if (placed_ && stacked == stacked_) return;
    placed_ = true;
    stacked_ = stacked;
    // Takes the buttons out of the grid without deleting or reparenting them, so they can be added
    // again at other cells.
    for (QWidget *w : {cancel_, preview_, import_}) grid_->removeWidget(w);
    // A column keeps its stretch after its widget has left; without this reset column 1, stretched
    // when stacked, would widen "Cancel" in the row.
    for (int c = 0; c < 4; ++c) grid_->setColumnStretch(c, 0);
    if (stacked) {
      grid_->addWidget(cancel_, 0, 0);
      grid_->addWidget(preview_, 0, 1);
      grid_->addWidget(import_, 1, 0, 1, 2);
      grid_->setColumnStretch(0, 1);
      grid_->setColumnStretch(1, 1);
    } else {
      grid_->setColumnStretch(0, 1);  // the buttons at the right end
      grid_->addWidget(cancel_, 0, 1);
      grid_->addWidget(preview_, 0, 2);
      grid_->addWidget(import_, 0, 3);
    }
    // The frame's column may not squeeze the buttons: the body scrolls instead.
    setMinimumHeight(stacked ? rowHeight() * 2 + kGap : rowHeight());
    updateGeometry();
  }

  QWidget *cancel_;
  QWidget *preview_;
  QWidget *import_;
  QGridLayout *grid_ = nullptr;
  bool stacked_ = false;
  bool placed_ = false;
};

}  // namespace

// A rejected row shows its message alone; units and price are formatted for the other rows only.
QString portfolioCsvRowText(const PortfolioCsvImportRow &row) {
  const QString line = QStringLiteral("Line ") + formatCount(double(row.lineNumber)) + QStringLiteral(": ");
  if (row.isError()) return line + row.message.value_or(QStringLiteral("Invalid row"));
  const QString units = row.units ? formatPortfolioUnits(*row.units) : QStringLiteral("--");
  const QString price = row.pricePerUnit ? formatNumber(*row.pricePerUnit, {.decimals = 2, .grouping = false, .empty = QStringLiteral("--")})
                                         : QStringLiteral("--");
  QStringList parts{row.ticker};
  // An absent or empty side is left out before joining, so no double space appears: "SPY 2 at
  // 500.00".
  if (row.side && !row.side->isEmpty()) parts.append(*row.side);
  parts.append(units);
  return line + parts.join(QLatin1Char(' ')) + QStringLiteral(" at ") + price;
}

PortfolioCsvImportPreview::PortfolioCsvImportPreview(const PortfolioCsvImportResult &result, QWidget *parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("portfolio-csv-preview"));
  const AppTheme &theme = themeOf(parent);
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  summary_ = csvLabel(formatCount(double(result.acceptedRows)) + QStringLiteral(" rows ready, ") +
                          formatCount(double(result.rejectedRows)) + QStringLiteral(" rows need fixes"),
                      this, style::kPortfolioLabel);
  summary_->setObjectName(QStringLiteral("portfolio-csv-preview-summary"));
  column->addWidget(summary_);
  // An answer with 20 rows gives 8 lines here, while the summary above takes its numbers from the
  // answer's own totals.
  const std::size_t shown = std::min<std::size_t>(result.rows.size(), kShownRows);
  for (std::size_t i = 0; i < shown; ++i) {
    const PortfolioCsvImportRow &row = result.rows[i];
    auto *line = new QWidget(this);
    auto *h = new QHBoxLayout(line);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    const bool error = row.isError();
    // The status only chooses a glyph, and only for rows without an error; the colour and the
    // solid or regular style depend on the error alone.
    const bool imported = row.status == QLatin1String("imported");
    auto *icon = new QLabel(line);
    icon->setFont(fontAwesomeFont(error ? FontAwesomeGlyph::Style::solid : FontAwesomeGlyph::Style::regular, 16));
    icon->setText(FontAwesomeGlyph{error ? FontAwesomeGlyph::Style::solid : FontAwesomeGlyph::Style::regular,
                                   char32_t(error ? 0xf06a : (imported ? 0xf058 : 0xf14a))}
                      .text());
    // The fixed width lets the row texts start at the same x whichever glyph stands before them.
    icon->setFixedWidth(18);
    QPalette pal = icon->palette();
    pal.setColor(QPalette::WindowText, (error ? style::palette::kPortfolioLoss : style::palette::kPortfolioGain).toQColor());
    icon->setPalette(pal);
    // Keeps the icon beside the first line when a long message wraps.
    h->addWidget(icon, 0, Qt::AlignTop);
    auto *text = csvLabel(portfolioCsvRowText(row), line, style::kPortfolioBody.withSize(13).withTabularFigures());
    text->setObjectName(QStringLiteral("portfolio-csv-preview-row"));
    h->addWidget(text, 1);
    rows_.append(text);
    column->addWidget(line);
  }
  (void)theme;
}

QStringList PortfolioCsvImportPreview::shownRows() const {
  QStringList out;
  for (const QLabel *row : rows_) out.append(row->text());
  return out;
}

QString PortfolioCsvImportPreview::summaryText() const { return summary_->text(); }

// A null service or picker is replaced by a default one. The closing render() sets the starting
// state: the box is blank and there is no result, so only "Choose CSV File" and "Cancel" are
// enabled.
PortfolioCsvImportDialogView::PortfolioCsvImportDialogView(PortfolioAdaptiveModal *modal,
                                                           std::shared_ptr<PortfolioService> service,
                                                           std::shared_ptr<PortfolioCsvPickerService> picker)
    : QWidget(modal ? modal->card() : nullptr), modal_(modal), service_(std::move(service)), picker_(std::move(picker)),
      loads_(std::make_unique<WidgetLoadLane>()) {
  setObjectName(QStringLiteral("portfolio-csv-import-dialog"));
  if (!service_) service_ = std::make_shared<PortfolioService>();
  if (!picker_) picker_ = std::make_shared<PortfolioCsvPickerService>();
  const AppTheme &theme = themeOf(modal);
  auto *body = new QWidget;
  auto *column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 6, 0);
  column->setSpacing(16);
  column->addWidget(csvLabel(QStringLiteral("Paste a CSV export with ticker, side, units, price, and execution date columns."),
                             body, style::kPortfolioBody.withColor(theme.scheme.onSurface.withAlpha(0.9))));
  auto *fileRow = new QWidget(body);
  auto *flow = new FlowLayout(fileRow, 12, 12);
  choose_ = new PortfolioButton(style::kPortfolioSecondaryButton,
                                QStringLiteral("Choose CSV File"), fileRow);
  choose_->setObjectName(QStringLiteral("portfolio-csv-choose"));
  fileName_ = csvLabel(QString(), fileRow, style::kPortfolioBody.withColor(theme.scheme.onSurface.withAlpha(0.6)));
  fileName_->setObjectName(QStringLiteral("portfolio-csv-file-name"));
  // csvLabel turns wrapping on; the file name stays on one line beside the button.
  fileName_->setWordWrap(false);
  fileName_->hide();
  flow->addWidget(choose_);
  flow->addWidget(fileName_);
  column->addWidget(fileRow);
  csv_ = new TextBox(body);
  csv_->setObjectName(QStringLiteral("portfolio-csv-import-input"));
  csv_->setPlaceholderText(QStringLiteral("ticker,side,units,price,date\nSPY,BUY,2,500,2024-01-01"));
  // The box is sized in lines of its own font: a line spacing of 16 gives a height between 16 * 10
  // + 20 = 180 and 16 * 14 + 20 = 244.
  const int line = QFontMetrics(csv_->font()).lineSpacing();
  csv_->setMinimumHeight(line * 10 + 20);
  csv_->setMaximumHeight(line * 14 + 20);
  column->addWidget(csv_);
  error_ = csvLabel(QString(), body, style::kPortfolioBody.withColor(style::palette::kPortfolioLoss));
  error_->setObjectName(QStringLiteral("portfolio-csv-error"));
  error_->hide();
  column->addWidget(error_);
  // The preview has a slot of its own, so showResult can swap it without knowing its place in the
  // column.
  auto *slot = new QWidget(body);
  previewSlot_ = new QVBoxLayout(slot);
  previewSlot_->setContentsMargins(0, 0, 0, 0);
  column->addWidget(slot);
  column->addStretch(1);

  // The three buttons are made without a parent; PortfolioCsvActions adopts them below.
  cancel_ = new PortfolioButton(style::kPortfolioSecondaryButton, QStringLiteral("Cancel"));
  cancel_->setObjectName(QStringLiteral("portfolio-csv-cancel"));
  preview_ = new PortfolioButton(style::kPortfolioSecondaryButton, QStringLiteral("Preview"));
  preview_->setObjectName(QStringLiteral("portfolio-csv-preview-button"));
  import_ = new PortfolioButton(style::kPortfolioPrimaryButton, QStringLiteral("Import Rows"));
  import_->setObjectName(QStringLiteral("portfolio-csv-import-button"));
  auto *actions = new PortfolioCsvActions(cancel_, preview_, import_);
  actions->setObjectName(QStringLiteral("portfolio-csv-actions"));

  auto *scaffold = new PortfolioAdaptiveModalScaffold({.title = QStringLiteral("Import Portfolio CSV"),
                                                       .body = body,
                                                       .actions = actions,
                                                       .dialogInsets = style::Insets::only(28, 28, 28, 24)},
                                                      this);
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scaffold);

  connect(csv_, &QPlainTextEdit::textChanged, this, &PortfolioCsvImportDialogView::handleCsvChanged);
  connect(cancel_, &QAbstractButton::clicked, this, [this] {
    if (modal_) modal_->reject();
  });
  connect(preview_, &QAbstractButton::clicked, this, &PortfolioCsvImportDialogView::previewImport);
  connect(import_, &QAbstractButton::clicked, this, &PortfolioCsvImportDialogView::confirmImport);
  connect(choose_, &QAbstractButton::clicked, this, &PortfolioCsvImportDialogView::pickCsvFile);
  if (modal_) {
    // The modal keeps this function and may ask it after the view is gone; the guarded pointer
    // then allows closing instead of reading a deleted view.
    QPointer<PortfolioCsvImportDialogView> self(this);
    modal_->setCanClose([self] { return !self || !self->busy_; });
  }
  render();
}

// Runs before the members are destroyed, so the lane closes while the rest of the view still
// exists.
PortfolioCsvImportDialogView::~PortfolioCsvImportDialogView() { loads_->closeNow(); }

void PortfolioCsvImportDialogView::render() {
  // Text of nothing but spaces and line breaks counts as blank.
  const bool blank = csv_->toPlainText().trimmed().isEmpty();
  choose_->setEnabled(!busy_);
  cancel_->setEnabled(!busy_);
  preview_->setEnabled(!busy_ && !blank);
  preview_->setBusy(busy_);
  // 12 accepted and 0 rejected rows enable the button; 11 and 1, or 0 and 0, do not. The text
  // itself is not compared here: that relies on handleCsvChanged having dropped result_ after an
  // edit.
  import_->setEnabled(!busy_ && result_ && result_->readable && result_->acceptedRows >= 1 && result_->rejectedRows == 0);
  error_->setVisible(errorMessage_.has_value());
  error_->setText(errorMessage_.value_or(QString()));
}

// Replaces the stored answer and its preview together; an empty optional just removes both. It
// leaves previewedText_ and the buttons alone, so callers set the one and call render() for the
// other.
void PortfolioCsvImportDialogView::showResult(const std::optional<PortfolioCsvImportResult> &result) {
  result_ = result;
  if (previewView_) {
    // deleteLater() acts only once control is back in the event loop; without hide() the old
    // preview would stay visible beside the new one until then.
    previewView_->hide();
    previewView_->deleteLater();
    previewView_ = nullptr;
  }
  if (result_) {
    previewView_ = new PortfolioCsvImportPreview(*result_, previewSlot_->parentWidget());
    previewSlot_->addWidget(previewView_);
    // The rows come below the text box: bring them into view once laid out.
    // The modal card can grow a pass or two later, so look again then.
    QPointer<PortfolioCsvImportPreview> shown(previewView_);
    for (int delay : {0, 60, 240})
      QTimer::singleShot(delay, this, [shown] {
        // A later answer may have replaced the preview before the last timer fires. If the whole
        // view goes, Qt drops the timers, as it is their context object.
        if (!shown) return;
        for (QWidget *w = shown->parentWidget(); w; w = w->parentWidget())
          if (auto *area = qobject_cast<QScrollArea *>(w)) {
            // Only the nearest scroll area above the preview is moved, with 16 of room kept above
            // and below.
            area->ensureWidgetVisible(shown, 0, 16);
            return;
          }
      });
  }
}

// Qt also emits textChanged for mere formatting, so the text itself is compared. Once an edit has
// dropped the preview, typing the old text back does not restore it: a new dry run is needed. An
// error message goes with any change.
void PortfolioCsvImportDialogView::handleCsvChanged() {
  const bool changed = previewedText_ && *previewedText_ != csv_->toPlainText();
  if (changed) {
    showResult(std::nullopt);
    previewedText_.reset();
  }
  errorMessage_.reset();
  render();
}

void PortfolioCsvImportDialogView::previewImport() {
  if (busy_ || csv_->toPlainText().trimmed().isEmpty()) return;
  fireAndForget(runBusy(Action::preview));
}

// The button's enabled state, last set by render(), serves as the condition here, so a direct call
// cannot send text that a click could not.
void PortfolioCsvImportDialogView::confirmImport() {
  if (busy_ || !import_->isEnabled()) return;
  fireAndForget(runBusy(Action::import));
}

void PortfolioCsvImportDialogView::pickCsvFile() {
  if (busy_) return;
  fireAndForget(runBusy(Action::pick));
}

// Sends one action and sorts out its end in a fixed order: view gone, failure, picked file, import
// finished, text edited meanwhile, and last an answer to show. A QCoro task starts running at the
// call, so busy_ is already true when the caller gets the task back, and a second click is
// refused.
QCoro::Task<> PortfolioCsvImportDialogView::runBusy(Action action) {
  QPointer<PortfolioCsvImportDialogView> self(this);
  busy_ = true;
  render();
  // The request holds these copies and not the view, so service and picker stay alive for it even
  // if the dialog is deleted.
  std::shared_ptr<PortfolioService> service = service_;
  std::shared_ptr<PortfolioCsvPickerService> picker = picker_;
  // The text as it is sent; the box can still be edited during the wait, so it is compared with
  // this afterwards.
  const QString sent = csv_->toPlainText();
  std::optional<QString> failure;
  std::optional<PortfolioCsvImportResult> answer;
  std::optional<PortfolioCsvSelection> selection;
  // The callbacks write to locals of this coroutine, which live on in its frame during the
  // co_await.
  auto fail = [&failure](const LoadError &e) { failure = portfolioErrorText(e.error); };
  LoadFailure how(QStringLiteral("Portfolio CSV request failed: "));
  how.expected = isNoAnswer;
  how.report = false;
  if (action == Action::pick) {
    auto start = [picker] { return picker->pickCsv(); };
    auto apply = [&selection](std::optional<PortfolioCsvSelection> picked) { selection = std::move(picked); };
    (void)co_await loads_->loadDetached(std::move(start), std::move(apply), std::move(fail), std::move(how));
  } else {
    // A real import goes to its end once sent, also when the dialog goes.
    const bool dryRun = action == Action::preview;
    auto start = runsToTheEnd([service, sent, dryRun] { return dryRun ? service->previewCsvImport(sent) : service->importCsv(sent); });
    auto apply = [&answer](PortfolioCsvImportResult result) { answer = std::move(result); };
    (void)co_await loads_->loadDetached(std::move(start), std::move(apply), std::move(fail), std::move(how));
  }
  // The view can be deleted during the wait, so no member may be touched before this test.
  if (!self) co_return;
  // Has to come before all the exits below: render() and the modal's canClose both read it, and
  // the dialog would stay locked otherwise.
  busy_ = false;
  // A failure only shows its message; the text and a preview that still matches it remain, so the
  // action can be tried again.
  if (failure) {
    errorMessage_ = *failure;
    render();
    co_return;
  }
  if (action == Action::pick) {
    // Without a selection the box, the file name and the preview stay as they were.
    if (selection) {
      csv_->setPlainText(selection->text);
      fileName_->setText(selection->fileName);
      fileName_->setVisible(!selection->fileName.isEmpty());
      // setPlainText has already run handleCsvChanged, but that keeps the preview if the file
      // holds exactly the text last previewed. Clearing it here makes a picked file start without
      // an answer in that case too.
      showResult(std::nullopt);
      previewedText_.reset();
      errorMessage_.reset();
    }
    render();
    co_return;
  }
  // An answer that did not read also ends the dialog: rows may already be stored, and another
  // click could send them twice. A readable answer with 0 imported rows goes on below and is shown
  // like a dry run.
  if (action == Action::import && answer && (!answer->readable || answer->importedRows > 0)) {
    // The rows are in: the dialog closes with the answer whatever the box holds now.
    imported_ = answer;
    render();
    // imported_ must be set by now, because the finished handler in showPortfolioCsvImportDialog
    // reads it.
    if (modal_) modal_->accept();
    co_return;
  }
  if (csv_->toPlainText() != sent) {
    // Edited while the request ran: the answer belongs to text no longer shown.
    if (action == Action::import) errorMessage_ = QString::fromLatin1(kFixRows);
    render();
    co_return;
  }
  showResult(answer);
  previewedText_ = sent;
  errorMessage_.reset();
  // Set after the reset above: an import that took no rows leaves its rows listed under the box
  // together with this message.
  if (action == Action::import) errorMessage_ = QString::fromLatin1(kFixRows);
  render();
}

// Returns as soon as the dialog is open; the outcome arrives through onClosed, connected before
// opening.
PortfolioAdaptiveModal *showPortfolioCsvImportDialog(
    QWidget *context, std::shared_ptr<PortfolioCsvPickerService> picker, std::shared_ptr<PortfolioService> service,
    std::function<void(const std::optional<PortfolioCsvImportResult> &)> onClosed) {
  auto *modal = new PortfolioAdaptiveModal(context, 860, 980);
  auto *view = new PortfolioCsvImportDialogView(modal, std::move(service), std::move(picker));
  modal->setContent(view);
  if (onClosed) {
    QPointer<PortfolioCsvImportDialogView> watched(view);
    QObject::connect(modal, &QDialog::finished, modal, [onClosed, watched](int) {
      // A view already deleted counts as leaving without an import.
      onClosed(watched ? watched->imported() : std::nullopt);
    });
  }
  modal->QDialog::open();
  return modal;
}

}  // namespace tarvolo
