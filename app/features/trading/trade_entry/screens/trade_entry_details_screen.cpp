/*
 * Shows one trade or log entry by rendering whatever state the cubit holds. The constructor builds
 * the frame, starts the load, draws the first state and only then listens, so later states arrive
 * through onState, which handles errors and deletion before passing the rest to render. render
 * chooses the page and calls buildContent only when the displayed data differs from shown_. The
 * two actions go the other way: closing hands the trade to the supplied opener, while deleting
 * asks for confirmation and then calls the cubit, whose states drive the page again.
 */
#include "features/trading/trade_entry/screens/trade_entry_details_screen.h"

#include "environment/environment.h"
#include "features/trading/models/trade_log_amounts.h"
#include "features/trading/trade_log/widgets/trade_entry_cell.h"
#include "widgets/trading/earnings_display.h"
#include "navigation/navigation.h"
#include "features/trading/trading_style.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "utils/async/async.h"
#include "utils/formatting/number_format.h"
#include "widgets/dialogs/confirm_dialog.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/icons/font_awesome_icon.h"
#include "widgets/sections/page_frame.h"
#include "widgets/sections/section_text.h"
#include "widgets/trading/trade_strikes_ladder.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvolo {

namespace {

constexpr FontAwesomeGlyph kEntryCloseGlyph{FontAwesomeGlyph::Style::regular, 0xf14a};
constexpr FontAwesomeGlyph kEntryChartGlyph{FontAwesomeGlyph::Style::solid, 0xf201};

// The tone colours only the value; the title stays plain.
struct EntryRow {
  QString title;
  QString value;
  Tone tone = Tone::plain;
};

// A headed section of title/value rows; none while it has no rows.
QWidget *entryRowsSection(const QString &heading, const std::vector<EntryRow> &rows, QWidget *parent) {
  // The null return lets buildContent leave the section out, heading included.
  if (rows.empty()) return nullptr;
  auto *box = new QWidget(parent);
  auto *column = new QVBoxLayout(box);
  column->setContentsMargins(0, 8, 0, 0);
  const AppTheme &theme = themeOf(parent);
  auto *title = new QLabel(heading, box);
  applyTextStyle(title, theme.text(style::TextRole::titleLarge).withWeight(style::weight::bold), theme);
  column->addWidget(title);
  for (const EntryRow &r : rows) {
    auto *line = new QHBoxLayout;
    line->addWidget(sections::text(r.title + QStringLiteral(": "), style::TextRole::bodyMedium, Tone::plain));
    auto *value = sections::figure(r.value, style::TextRole::bodyMedium, r.tone);
    // The name comes from the title, lower-cased with spaces turned into hyphens, so "Net" gives
    // "trade-entry-value-net". Renaming a title therefore renames its widget.
    value->setObjectName(QStringLiteral("trade-entry-value-") + r.title.toLower().replace(QLatin1Char(' '), QLatin1Char('-')));
    QFont f = value->font();
    f.setWeight(QFont::Black);
    value->setFont(f);
    line->addWidget(value, 1);
    column->addLayout(line);
  }
  return box;
}

std::vector<EntryRow> entryLogRows(const TradeLog &log) {
  const TradeEntryTexts t = TradeEntryTexts::of(log, DateTime::now());
  std::vector<EntryRow> rows = {{QStringLiteral("Action"), t.actionLabel, t.isBuy ? Tone::good : Tone::bad},
                           {QStringLiteral("Executed"), t.date},
                           {QStringLiteral("Quantity"), t.quantity},
                           {QStringLiteral("Price"), t.priceText},
                           {QStringLiteral("Total"), t.totalText}};
  // Net appears only beside a commission: without one these two rows are left out together.
  if (t.commissionText) {
    rows.push_back({QStringLiteral("Commission"), *t.commissionText, Tone::warning});
    rows.push_back({QStringLiteral("Net"), t.netText});
  }
  if (!t.notes.isEmpty()) rows.push_back({QStringLiteral("Notes"), t.notes});
  return rows;
}

}  // namespace

// Decides whether the close and delete actions are offered. A failure to read the user id counts
// as not owning the trade, and so does an empty id, which would otherwise match a trade whose
// userId is empty too.
bool TradeEntryDetailsScreen::isOwner(const Trade &trade) {
  std::optional<QString> me;
  try {
    me = Environment::instance().userId();
  } catch (const std::exception &) {
    return false;
  }
  return me && !me->isEmpty() && *me == trade.userId;
}

TradeEntryDetailsScreen::TradeEntryDetailsScreen(const QVariant &extra, bool canGoBack, CloseTradeOpener openClose,
                                                 QWidget *parent, std::unique_ptr<TradeEntryDetailsCubit> cubit)
    : QWidget(parent),
      cubit_(cubit ? std::move(cubit) : std::make_unique<TradeEntryDetailsCubit>()),
      openClose_(std::move(openClose)) {
  setObjectName(QStringLiteral("trade-entry-details-screen"));
  frame_ = new PageFrame(this, {.scrollName = QStringLiteral("trade-entry-scroll"), .bar = PageFrame::Bar::fixed});
  close_ = PageFrame::glyphAction(kEntryCloseGlyph, QStringLiteral("trade-entry-close"), QStringLiteral("Close Trade"));
  close_->hide();
  connect(close_, &QToolButton::clicked, this, &TradeEntryDetailsScreen::openCloseDialog);
  frame_->setAppBar(QStringLiteral("Opened Trade Details"), {close_}, canGoBack);
  frame_->finish();
  message_ = new QLabel;
  message_->setObjectName(QStringLiteral("trade-entry-message"));
  message_->setAlignment(Qt::AlignCenter);
  message_->setWordWrap(true);
  applyTextStyle(message_, themeOf(this).text(style::TextRole::bodyLarge), themeOf(this));
  frame_->addPage(message_);

  // What the holder said before the screen listened shows as the page only.
  cubit_->initialize(TradeEntrySource::fromExtra(extra));
  // Drawing precedes the connection on purpose: if onState were already listening, an error
  // emitted inside initialize would raise a snack bar on top of the message page.
  render();
  connect(cubit_.get(), &CubitBase::stateChanged, this, &TradeEntryDetailsScreen::onState);
}

TradeEntryDetailsScreen::~TradeEntryDetailsScreen() { fireAndForget(cubit_->close()); }

void TradeEntryDetailsScreen::onState() {
  const TradeEntryDetailsState &state = cubit_->state();
  if (const auto *error = std::get_if<TradeEntryDetailsErrorV2>(&state)) {
    SnackBar::showMessage(this, error->message, {}, style::kTradeLogErrorBar);
    // A failed delete comes back to the content at once: the page stays.
    if (error->message == QLatin1String(TradeEntryDetailsCubit::kDeleteFailed) && shown_) return;
  }
  if (std::holds_alternative<TradeEntryDetailsDeletedV2>(state)) {
    // The flag lets the page pop once, even if the deleted state is signalled again before the
    // screen is destroyed.
    if (!leaving_) {
      leaving_ = true;
      Navigation::current().pop();
    }
    return;
  }
  render();
}

void TradeEntryDetailsScreen::render() {
  const TradeEntryDetailsState &state = cubit_->state();
  // Hidden up front so that only the loaded branch can bring the button back; no error or loading
  // page keeps it.
  close_->hide();
  if (const auto *error = std::get_if<TradeEntryDetailsErrorV2>(&state)) {
    message_->setText(error->message);
    frame_->showPage(message_);
  } else if (std::holds_alternative<TradeEntryDetailsLoadingV2>(state)) {
    frame_->showLoading();
  } else if (const auto *loaded = std::get_if<TradeEntryDetailsLoadedV2>(&state)) {
    // isDeleting is left out of the comparison, so starting or failing a delete changes only the
    // button below. Going from the placeholder company to the fetched one does rebuild the
    // content.
    if (!shown_ || shown_->trade != loaded->trade || shown_->company != loaded->company || shown_->log != loaded->log)
      buildContent(*loaded);
    if (delete_) {
      delete_->setEnabled(!loaded->isDeleting);
      delete_->setText(loaded->isDeleting ? QStringLiteral("Deleting...") : QStringLiteral("Delete Trade"));
    }
    // Stored after the comparison above, which needs the previously drawn state.
    shown_ = *loaded;
    // The log test is needed besides ownership, because the trade made from an entry carries the
    // entry's userId and could pass isOwner.
    const bool mine = !loaded->log && isOwner(loaded->trade);
    close_->setVisible(mine && !loaded->trade.exitDate);
    frame_->showContent();
  } else {
    message_->setText(QString::fromLatin1(TradeEntryDetailsCubit::kNoTrade));
    frame_->showPage(message_);
  }
}

// Builds the whole content anew and puts it in the frame's column. render has to call this before
// it touches delete_, since the button is replaced here as well.
void TradeEntryDetailsScreen::buildContent(const TradeEntryDetailsLoadedV2 &loaded) {
  // Deferred deletion lets a handler still running in the old content finish before its widgets go
  // away.
  if (content_) content_->deleteLater();
  auto *content = new QWidget(frame_->columnWidget());
  content_ = content;
  content->setObjectName(QStringLiteral("trade-entry-content"));
  auto *column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  const AppTheme &theme = themeOf(this);
  const Trade &trade = loaded.trade;

  auto *head = new QHBoxLayout;
  // Trades made from log entries have type STOCK, so they never get the icon.
  if (trade.type != TradeType::STOCK) {
    auto *icon = new QLabel(FontAwesomeGlyph(kEntryChartGlyph).text(), content);
    icon->setObjectName(QStringLiteral("trade-entry-chart-icon"));
    icon->setFont(fontAwesomeFont(kEntryChartGlyph.style, 36));
    QPalette pal = icon->palette();
    pal.setColor(QPalette::WindowText, theme.scheme.primary.toQColor());
    icon->setPalette(pal);
    head->addWidget(icon);
  }
  auto *titles = new QVBoxLayout;
  // A "buy" entry on XYZ reads "Buy on $XYZ", while a trade with no strategy reads "Unknown
  // Strategy on $XYZ".
  const QString what = loaded.log ? TradeEntryTexts::actionLabelOf(loaded.log->action)
                                  : trade.strategyType.value_or(QStringLiteral("Unknown Strategy"));
  auto *headline = new QLabel(what + QStringLiteral(" on $") + loaded.company.ticker, content);
  headline->setObjectName(QStringLiteral("trade-entry-headline"));
  applyTextStyle(headline, theme.text(style::TextRole::titleSmall).withWeight(style::weight::bold), theme);
  titles->addWidget(headline);
  // In the company's currency; "N/A" without a price (no symbol before it).
  const QString price = formatMoney(loaded.company.currentPrice, {.currency = loaded.company.currency, .decimals = 2, .grouping = false});
  auto *priceLine = sections::figure(QStringLiteral("Current $") + loaded.company.ticker + QStringLiteral(" price: ") + price,
                                     style::TextRole::bodyMedium, Tone::plain);
  priceLine->setObjectName(QStringLiteral("trade-entry-price"));
  titles->addWidget(priceLine);
  head->addLayout(titles, 1);
  column->addLayout(head);

  if (!trade.legs.empty()) column->addWidget(new TradeStrikesWidget(trade, trade_strikes::Options::list(), content));
  column->addWidget(new EarningsWidget(loaded.company, content));
  // The company's and the trade's rows: only sections that have any.
  if (QWidget *data = entryRowsSection(QStringLiteral("TRADE DATA"), loaded.log ? entryLogRows(*loaded.log) : std::vector<EntryRow>{}, content))
    column->addWidget(data);

  // The old button belongs to the content being deleted. Without this reset, a rebuild that adds
  // no button would leave render with a pointer to it.
  delete_ = nullptr;
  if (!loaded.log && isOwner(trade)) {
    auto *del = new QPushButton(QStringLiteral("Delete Trade"), content);
    del->setObjectName(QStringLiteral("trade-entry-delete"));
    del->setFlat(true);
    QPalette pal = del->palette();
    pal.setColor(QPalette::ButtonText, style::palette::kDanger.toQColor());
    del->setPalette(pal);
    connect(del, &QPushButton::clicked, this, [this] { fireAndForget(confirmDelete()); });
    column->addWidget(del, 0, Qt::AlignLeft);
    delete_ = del;
  }
  // Index 0 places the content above whatever else the column already holds.
  frame_->column()->insertWidget(0, content);
}

void TradeEntryDetailsScreen::openCloseDialog() {
  // Recorded before the checks, so a tap counts even when no dialog can be opened.
  cubit_->onCloseTapped();
  const auto *loaded = std::get_if<TradeEntryDetailsLoadedV2>(&cubit_->state());
  if (!loaded || loaded->trade.id.isEmpty() || !openClose_) return;
  openClose_(loaded->trade, this);
}

// Asks first and deletes second, suspending while the dialog is open. Everything needed from
// loaded is read before that wait, because the state may be replaced meanwhile.
QCoro::Task<> TradeEntryDetailsScreen::confirmDelete() {
  cubit_->onDeleteTapped();
  const auto *loaded = std::get_if<TradeEntryDetailsLoadedV2>(&cubit_->state());
  // confirming_ covers the time the dialog is open, when isDeleting is still false, so a second
  // click cannot open another one.
  if (!loaded || loaded->trade.id.isEmpty() || loaded->isDeleting || confirming_) co_return;
  confirming_ = true;
  QPointer<TradeEntryDetailsScreen> self(this);
  ConfirmDialogContent question;
  question.objectName = QStringLiteral("trade-entry-delete-confirm");
  question.title = QStringLiteral("Delete Trade");
  question.text = QString::fromLatin1(kConfirmText);
  // The note about the feed is added for every privacy value other than PRIVATE.
  if (loaded->trade.privacy != TradePrivacy::PRIVATE)
    question.text += QStringLiteral("\n\n") + QString::fromLatin1(kPublicText);
  question.cancelLabel = QStringLiteral("Cancel");
  question.confirmLabel = QStringLiteral("Delete");
  question.destructive = true;
  question.cancelIsDefault = true;
  const bool confirmed = co_await showConfirmDialog(this, question);
  // The screen can be destroyed while the dialog waits. self is then null, and no member may be
  // touched, not even confirming_.
  if (!self) co_return;
  confirming_ = false;
  if (!confirmed) co_return;
  // The state may have changed during the wait; deleteTrade checks it again and does nothing
  // unless a deletable trade is still loaded.
  co_await cubit_->deleteTrade();
}

}  // namespace tarvolo
