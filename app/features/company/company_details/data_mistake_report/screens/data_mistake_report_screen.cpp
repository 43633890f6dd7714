/*
 * Builds the report page once and from then on redraws only what depends on the cubit's state: the
 * Send button and the notices. Typing goes from the editor to the cubit, which answers with a
 * draft state that enables or dims Send; a click on Send hands over the editor's text, and the
 * resulting state either closes the page or shows the failure on it. Cancel, Escape and success
 * all end in closeScreen(), which runs its steps once. The page covers its parent and follows the
 * parent's size through an event filter.
 */
#include "features/company/company_details/data_mistake_report/screens/data_mistake_report_screen.h"

#include "features/company/company_details/company_details_style.h"
#include "features/company/company_details/data_mistake_report/blocs/data_mistake_report_cubit.h"
#include "themes/text_styles.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "utils/async/async.h"
#include "widgets/dialogs/dialog_layer.h"
#include "widgets/feedback/snack_bar.h"

#include <QEvent>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace tarvolo {

namespace {

const style::DataMistakeReport &mistakeReportStyle() { return style::kDataMistakeReport; }

// The rounded box with "Viewing: ...".
class MistakeReportInfoBox : public QWidget {
 public:
  explicit MistakeReportInfoBox(QWidget *parent) : QWidget(parent) {}

 protected:
  void paintEvent(QPaintEvent *) override {
    const auto &st = mistakeReportStyle();
    const AppTheme &theme = themeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setBrush(resolveColor(st.infoFill, theme).toQColor());
    p.setPen(QPen(resolveColor(st.infoBorder, theme).toQColor(), style::metrics::hairlineWidth));
    // The half-pixel inset moves the outline inward; drawn on the exact edge, the outer half of
    // the line would be cut off.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), st.infoRadius, st.infoRadius);
    // The info mark: a ring with an "i".
    const double size = st.infoIconSize;
    // Centred in the height: in a box 40 high, a mark of 18 starts at (40 - 18) / 2 = 11. The text
    // beside it is kept clear by the row's left margin in build().
    const QRectF mark(st.infoPadding.left, (height() - size) / 2, size, size);
    const QColor color = resolveColor(st.infoIcon, theme).toQColor();
    p.setPen(QPen(color, 1.6));
    p.setBrush(Qt::NoBrush);
    // The pen is 1.6 wide and reaches 0.8 beyond the ellipse, so an inset of 1 keeps the ring
    // inside the mark's square.
    p.drawEllipse(mark.adjusted(1, 1, -1, -1));
    QFont font = p.font();
    // Pixel sizes are whole numbers: an icon size of 18 gives 12.6, rounded to 13.
    font.setPixelSize(int(std::lround(size * 0.7)));
    font.setBold(true);
    p.setFont(font);
    p.drawText(mark, Qt::AlignCenter, QStringLiteral("i"));
  }
};

QLabel *mistakeReportLabel(const QString &text, const style::TextStyle &textStyle, QWidget *parent, const char *name) {
  auto *label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  // Plain text keeps Qt from reading a ticker or tab name that looks like markup as rich text.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  applyTextStyle(label, textStyle, themeOf(parent));
  return label;
}

}  // namespace

DataMistakeReportScreen::DataMistakeReportScreen(QString ticker, QString tabName, QWidget *parent)
    : ScreenBackground(parent), cubit_(std::make_unique<DataMistakeReportCubit>(std::move(ticker), std::move(tabName))) {
  setObjectName(QStringLiteral("data-mistake-report-screen"));
  setAttribute(Qt::WA_DeleteOnClose);
  // The widgets have to exist before the first render(), which uses the Send button at once. That
  // call is needed because the signal reports later changes, not the state the cubit starts with.
  build();
  connect(cubit_.get(), &CubitBase::stateChanged, this, &DataMistakeReportScreen::render);
  render();
  if (parentWidget()) {
    parentWidget()->installEventFilter(this);
    followParent();
  }
}

// The cubit is closed before the widgets go, so an answer that arrives late finds no page to draw
// on.
DataMistakeReportScreen::~DataMistakeReportScreen() {
  if (parentWidget()) parentWidget()->removeEventFilter(this);
  cubit_->closeNow();
}

DataMistakeReportScreen *DataMistakeReportScreen::open(QWidget *context, const QString &ticker, const QString &tabName) {
  // Without a context there is no parent, and the page opens as a window of its own instead of
  // covering one.
  QWidget *window = context ? context->window() : nullptr;
  auto *screen = new DataMistakeReportScreen(ticker, tabName, window);
  screen->setNoticePage(context);
  screen->show();
  screen->raise();
  // The page deletes itself after closing, so a caller that keeps this pointer must expect it to
  // become invalid.
  return screen;
}

QString DataMistakeReportScreen::successMessage() {
  return QStringLiteral("Thank you for your report! We will review it as soon as possible.");
}

QAbstractButton *DataMistakeReportScreen::sendButton() const { return send_; }

QAbstractButton *DataMistakeReportScreen::cancelButton() const { return cancel_; }

QString DataMistakeReportScreen::viewingText() const { return viewing_->text(); }

void DataMistakeReportScreen::build() {
  const auto &st = mistakeReportStyle();
  const AppTheme &theme = themeOf(this);
  auto *root = new QVBoxLayout(this);
  root->setContentsMargins(int(st.padding.left), int(st.padding.top), int(st.padding.right), int(st.padding.bottom));
  root->setSpacing(int(st.gap));

  // The bar: "Cancel", the title, "Send".
  auto *bar = new QHBoxLayout;
  cancel_ = new DialogTextButton(QStringLiteral("Cancel"), std::nullopt, this);
  cancel_->setObjectName(QStringLiteral("report-cancel"));
  connect(cancel_, &QAbstractButton::clicked, this, [this] { closeScreen(false); });
  bar->addWidget(cancel_);
  auto *title = mistakeReportLabel(QStringLiteral("Report Data Mistake"), theme.text(style::TextRole::titleSmall), this, "report-bar-title");
  title->setAlignment(Qt::AlignCenter);
  bar->addWidget(title, 1);
  send_ = new DialogTextButton(QStringLiteral("Send"), std::nullopt, this);
  send_->setObjectName(QStringLiteral("report-send"));
  // The text is read at the moment of the click. The cubit trims it and ignores a blank one, so
  // nothing is checked here.
  connect(send_, &QAbstractButton::clicked, this, [this] { fireAndForget(cubit_->submit(editor_->toPlainText())); });
  bar->addWidget(send_);
  root->addLayout(bar);

  // The explanation.
  root->addWidget(mistakeReportLabel(QStringLiteral("Report a Data Mistake"), theme.text(st.titleRole), this, "report-title"));
  root->addWidget(mistakeReportLabel(QStringLiteral("If you found a mistake in the data, please report it below. Please let us know which "
                                             "parameter, ratio or metric is wrong, and we will fix it ASAP."),
                              theme.text(st.bodyRole), this, "report-explanation"));
  auto *info = new MistakeReportInfoBox(this);
  info->setObjectName(QStringLiteral("report-viewing"));
  auto *infoRow = new QHBoxLayout(info);
  // The left margin leaves room for the painted mark: the padding before it, its width and a gap
  // after it.
  infoRow->setContentsMargins(int(st.infoPadding.left + st.infoIconSize + st.gap), int(st.infoPadding.top),
                              int(st.infoPadding.right), int(st.infoPadding.bottom));
  // Both values go in with one arg() call, so a percent sign and digit inside the ticker is not
  // taken for the place of the tab name.
  viewing_ = mistakeReportLabel(QStringLiteral("Viewing: %1 - %2 tab").arg(cubit_->ticker(), cubit_->tabName()),
                         theme.text(st.bodyRole), info, "report-viewing-text");
  infoRow->addWidget(viewing_);
  root->addWidget(info);

  auto *divider = new QFrame(this);
  divider->setFrameShape(QFrame::HLine);
  divider->setFixedHeight(int(style::metrics::hairlineWidth));
  // HexArgb keeps the divider's alpha in the colour text; the default form of name() would drop it
  // and draw a solid line.
  divider->setStyleSheet(QStringLiteral("background: %1; border: none;")
                             .arg(resolveColor(st.divider, theme).toQColor().name(QColor::HexArgb)));
  root->addWidget(divider);

  editor_ = new QPlainTextEdit(this);
  editor_->setObjectName(QStringLiteral("report-text"));
  editor_->setPlaceholderText(QStringLiteral("Describe the data mistake you found..."));
  editor_->setFrameShape(QFrame::NoFrame);
  // Neither the viewport nor the editor fills its background, so the page behind them shows
  // through.
  editor_->viewport()->setAutoFillBackground(false);
  editor_->setAutoFillBackground(false);
  applyTextStyle(editor_, theme.text(st.bodyRole), theme);
  // Measured after the text style is applied, because the line spacing comes from the editor's
  // current font.
  editor_->setMinimumHeight(int(editor_->fontMetrics().lineSpacing() * st.minimumLines));
  connect(editor_, &QPlainTextEdit::textChanged, this, [this] { cubit_->onReportChanged(editor_->toPlainText()); });
  root->addWidget(editor_, 1);
}

// Runs for the first state and for each later one. Send is enabled on a draft with text, so it is
// off while a report is on its way.
void DataMistakeReportScreen::render() {
  const auto &st = mistakeReportStyle();
  const DataMistakeReportState &state = cubit_->state();
  const bool submitting = state.is<DataMistakeReportSubmitting>();
  send_->setText(submitting ? QStringLiteral("Sending...") : QStringLiteral("Send"));
  send_->setEnabled(state.canSend());
  if (send_->isEnabled()) {
    // Setting null also deletes the installed effect. The check below then finds none and makes a
    // new one the next time the button is dimmed, instead of one per state.
    send_->setGraphicsEffect(nullptr);
  } else if (!send_->graphicsEffect()) {
    auto *dim = new QGraphicsOpacityEffect(send_);
    dim->setOpacity(st.dimmedAlpha);
    send_->setGraphicsEffect(dim);
  }
  send_->updateGeometry();
  if (state.is<DataMistakeReportSuccess>()) {
    // A guarded pointer: if the page below is gone by now, the thanks are skipped and this page
    // still closes.
    if (noticePage_) {
      style::SnackBar look = style::kSnackBar;
      look.durationMs = st.successNoticeMs;
      look.background = st.successFill;
      SnackBar::showMessage(noticePage_, successMessage(), {}, look);
    }
    closeScreen(true);
  } else if (const auto *failure = std::get_if<DataMistakeReportFailure>(&state.value)) {
    // A failure is shown on this page, which stays open with the user's text in the editor.
    style::SnackBar look = style::kSnackBar;
    look.background = st.failureFill;
    SnackBar::showMessage(this, failure->message, {}, look);
  }
}

void DataMistakeReportScreen::closeScreen(bool sent) {
  // A second call does nothing, such as another Cancel click before the deletion runs or a call
  // made from inside onClosed_.
  if (closing_) return;
  closing_ = true;
  cubit_->closeNow();
  if (onClosed_) onClosed_(sent);
  hide();
  // Deletion waits for the event loop, because this can run inside a click of one of the page's
  // buttons or inside the cubit's own state signal.
  deleteLater();
}

void DataMistakeReportScreen::followParent() {
  if (QWidget *parent = parentWidget()) setGeometry(parent->rect());
}

bool DataMistakeReportScreen::eventFilter(QObject *watched, QEvent *event) {
  // The base class still gets the event, so the parent's own handling of the resize is not
  // blocked.
  if (watched == parentWidget() && event->type() == QEvent::Resize) followParent();
  return ScreenBackground::eventFilter(watched, event);
}

void DataMistakeReportScreen::showEvent(QShowEvent *event) {
  ScreenBackground::showEvent(event);
  followParent();
  // The field takes the focus once the page is drawn.
  QTimer::singleShot(0, editor_, [editor = editor_] { editor->setFocus(Qt::OtherFocusReason); });
}

void DataMistakeReportScreen::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape) {
    // Escape counts as Cancel: the owner is told that nothing was sent.
    closeScreen(false);
    return;
  }
  ScreenBackground::keyPressEvent(event);
}

}  // namespace tarvolo
