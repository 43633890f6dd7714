/*
 * Turns edits of a ticker box into a delayed search, and the answer into a list of clickable tiles
 * in the field's own layout. An edit goes through handleTextChanged, which stores the question and
 * restarts the debounce timer; the timer starts runSearch, which fills options_; a click on a tile
 * ends in selectOption. The handlers change selection_, options_, loading_ and focused_ and then
 * call render, which derives what is visible from them. build has to run before the first render,
 * because render uses the widgets without checking them.
 */
#include "widgets/inputs/ticker_autocomplete_field.h"

#include "services/company/ticker_search_service.h"
#include "themes/app_theme.h"
#include "themes/text_styles.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "utils/async/async.h"
#include "widgets/loaders/progress_spinner.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QValidator>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tarvolo {

namespace {

constexpr int kNameGap = 8;
constexpr int kDropDownGap = 10;
constexpr double kCardRadius = 18;
constexpr double kBorderAlpha = 0.12;
constexpr double kDividerAlpha = 0.08;
// Slightly less than five tiles (5 * 52 = 260), so a fifth option already makes the list scroll.
constexpr int kMaxListHeight = 256;
constexpr int kTileHeight = 52;
constexpr int kTilePaddingX = 16;
constexpr int kLoadingHeight = 44;
constexpr int kSpinnerSide = 18;

// Upper-cases every edit, keeping the caret and the selection where they are.
class UpperCaseValidator : public QValidator {
 public:
  using QValidator::QValidator;
  // Answers Acceptable for every text, so no edit is refused: the validator serves only to rewrite
  // the string that QLineEdit then takes over. "aapl" becomes "AAPL".
  State validate(QString &input, int &) const override {
    input = input.toUpper();
    return Acceptable;
  }
};

// The card behind the drop-down.
class DropDownCard : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const AppTheme &theme = themeOf(this);
    p.setPen(QPen(primaryTextColor(theme).withAlpha(kBorderAlpha).toQColor(), 1));
    p.setBrush(theme.scheme.surface.toQColor());
    // A pen one pixel wide is centred on its path, so the half-pixel inset puts the whole border
    // inside the widget; without it the outer half would be cut off.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCardRadius, kCardRadius);
  }
};

// One option: the symbol as the title, the name under it, the type at the end.
class OptionTile : public QAbstractButton {
 public:
  OptionTile(TickerSearchOption option, bool divider, QWidget *parent)
      : QAbstractButton(parent), option_(std::move(option)), divider_(divider) {
    // render reads this name back to find out which options the tiles stand for, so it must stay
    // the same prefix and symbol that render builds.
    setObjectName(QStringLiteral("ticker-autocomplete-option-") + option_.symbol);
    setAccessibleName(option_.symbol + (option_.name.isEmpty() ? QString() : QStringLiteral(" ") + option_.name));
    setCursor(Qt::PointingHandCursor);
    // A tile that took the focus on a press would take it from the box, and the lost focus clears
    // the options before the click is complete.
    setFocusPolicy(Qt::NoFocus);
    setFixedHeight(kTileHeight);
  }
  QSize sizeHint() const override { return QSize(240, kTileHeight); }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const AppTheme &theme = themeOf(this);
    const QRectF box = QRectF(rect()).adjusted(kTilePaddingX, 0, -kTilePaddingX, 0);
    if (underMouse()) p.fillRect(rect(), primaryTextColor(theme).withAlpha(kDividerAlpha).toQColor());
    const QFont title = toQFont(sectionTitleTextStyle(theme).withSize(15), theme);
    const QFont body = toQFont(bodyTextStyle(theme), theme);
    const QFontMetricsF bm(body);
    // The type is measured first and keeps its full width plus a gap of 8; the symbol and the name
    // share what is left.
    const double typeWidth = bm.horizontalAdvance(option_.type) + 8;
    p.setFont(body);
    p.setPen(primaryTextColor(theme).toQColor());
    p.drawText(QRectF(box.right() - typeWidth, box.top(), typeWidth, box.height()), Qt::AlignRight | Qt::AlignVCenter, option_.type);
    const QRectF texts = box.adjusted(0, 0, -typeWidth, 0);
    if (option_.name.isEmpty()) {
      p.setFont(title);
      p.setPen(primaryTextColor(theme).toQColor());
      p.drawText(texts, Qt::AlignLeft | Qt::AlignVCenter, option_.symbol);
    } else {
      p.setFont(title);
      p.setPen(primaryTextColor(theme).toQColor());
      // The two lines meet at the middle of the tile. With a height of 52 the symbol sits at the
      // bottom of the band from 6 to 26, the name at the top of the band from 26 to 46.
      p.drawText(texts.adjusted(0, 6, 0, -texts.height() / 2), Qt::AlignLeft | Qt::AlignBottom, option_.symbol);
      p.setFont(body);
      p.setPen(bodyTextColor(theme).toQColor());
      p.drawText(texts.adjusted(0, texts.height() / 2, 0, -6), Qt::AlignLeft | Qt::AlignTop,
                 bm.elidedText(option_.name, Qt::ElideRight, texts.width()));
    }
    if (divider_) {
      p.setPen(QPen(primaryTextColor(theme).withAlpha(kDividerAlpha).toQColor(), 1));
      p.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
    }
  }
  // paintEvent asks underMouse for the hover fill, so entering and leaving must each request a
  // repaint.
  void enterEvent(QEnterEvent *event) override {
    QAbstractButton::enterEvent(event);
    update();
  }
  void leaveEvent(QEvent *event) override {
    QAbstractButton::leaveEvent(event);
    update();
  }

 private:
  TickerSearchOption option_;
  bool divider_;
};

}  // namespace

// Wraps the service in a Search and delegates. The lambda holds a reference to the service, not a
// copy, so the service has to live as long as searches can be started.
TickerAutocompleteField::TickerAutocompleteField(TickerSearchService &search,
                                                 std::optional<TickerSearchOption> initialSelection, OnSelected onSelected,
                                                 const QString &initialText, QWidget *parent)
    : TickerAutocompleteField(Search([&search](QString query) { return search.search(std::move(query)); }),
                              std::move(initialSelection), std::move(onSelected), initialText, parent) {}

TickerAutocompleteField::TickerAutocompleteField(Search search, std::optional<TickerSearchOption> initialSelection,
                                                 OnSelected onSelected, const QString &initialText, QWidget *parent)
    : QWidget(parent),
      search_(std::move(search)),
      onSelected_(std::move(onSelected)),
      initialSelection_(initialSelection),
      selection_(std::move(initialSelection)) {
  setObjectName(QStringLiteral("ticker-autocomplete-field"));
  build(initialText);
  render();
}

TickerAutocompleteField::~TickerAutocompleteField() { debounce_->stop(); }

void TickerAutocompleteField::build(const QString &initialText) {
  const AppTheme &theme = themeOf(this);
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  input_ = new QLineEdit(this);
  input_->setObjectName(QStringLiteral("ticker-autocomplete-input"));
  input_->setValidator(new UpperCaseValidator(input_));
  // The text given at the start, normalised before anything listens.
  if (!initialText.isEmpty()) input_->setText(normalizeTicker(initialText));
  column->addWidget(input_);

  selectionName_ = new QLabel(this);
  selectionName_->setObjectName(QStringLiteral("ticker-autocomplete-selection-name"));
  style::TextStyle nameStyle = bodyTextStyle(theme);
  nameStyle.color = primaryTextColor(theme);
  applyTextStyle(selectionName_, nameStyle, theme);
  selectionName_->setContentsMargins(0, kNameGap, 0, 0);
  column->addWidget(selectionName_);

  // The drop-down is an ordinary row of the column, not a popup: shown, it takes up room under the
  // box, and hidden, its top gap goes with it.
  dropDown_ = new QWidget(this);
  auto *dropColumn = new QVBoxLayout(dropDown_);
  dropColumn->setContentsMargins(0, kDropDownGap, 0, 0);
  auto *card = new DropDownCard(dropDown_);
  auto *cardColumn = new QVBoxLayout(card);
  // One pixel on each side keeps the rows off the border that DropDownCard paints.
  cardColumn->setContentsMargins(1, 1, 1, 1);
  cardColumn->setSpacing(0);
  loadingRow_ = new QWidget(card);
  loadingRow_->setObjectName(QStringLiteral("ticker-autocomplete-loading"));
  loadingRow_->setFixedHeight(kLoadingHeight);
  auto *loadingLayout = new QHBoxLayout(loadingRow_);
  loadingLayout->setContentsMargins(kTilePaddingX, 0, kTilePaddingX, 0);
  style::ProgressSpinner spinnerLook = style::kProgressSpinner;
  spinnerLook.size = kSpinnerSide;
  spinnerLook.stroke = 2;
  loadingLayout->addWidget(new ProgressSpinner(spinnerLook, loadingRow_));
  auto *loadingText = new QLabel(kLoadingText, loadingRow_);
  applyTextStyle(loadingText, bodyTextStyle(theme), theme);
  loadingLayout->addWidget(loadingText, 1);
  cardColumn->addWidget(loadingRow_);
  auto *scroll = new QScrollArea(card);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  optionsBox_ = new QWidget(scroll);
  optionsBox_->setAutoFillBackground(false);
  optionsLayout_ = new QVBoxLayout(optionsBox_);
  optionsLayout_->setContentsMargins(0, 0, 0, 0);
  optionsLayout_->setSpacing(0);
  // setWidget moves optionsBox_ into the scroll area's viewport; render relies on that nesting to
  // find the scroll area again.
  scroll->setWidget(optionsBox_);
  scroll->setObjectName(QStringLiteral("ticker-autocomplete-options"));
  cardColumn->addWidget(scroll);
  dropColumn->addWidget(card);
  column->addWidget(dropDown_);
  // A press in the list keeps the focus in the box: the list's scroll area
  // takes none, and the list hands any to the box. Otherwise the press gave
  // the focus to the scroll area (or a scrolling form around the field), the
  // box lost it, the list closed under the pointer and the release picked
  // nothing.
  scroll->setFocusPolicy(Qt::NoFocus);
  dropDown_->setFocusProxy(input_);

  debounce_ = new QTimer(this);
  debounce_->setSingleShot(true);
  debounce_->setInterval(kDebounce);
  // pendingQuery_ is read when the timer fires, so only the last of several quick edits is
  // searched. Each start() on the running timer begins the wait anew.
  connect(debounce_, &QTimer::timeout, this, [this] { fireAndForget(runSearch(pendingQuery_)); });
  connect(input_, &QLineEdit::textChanged, this, &TickerAutocompleteField::handleTextChanged);
  input_->installEventFilter(this);
}

QString TickerAutocompleteField::text() const { return input_->text(); }

// Tests the drop-down's own hidden flag, so the answer does not depend on whether the window
// around the field is on screen.
bool TickerAutocompleteField::isDropDownShown() const { return !dropDown_->isHidden(); }

// Compares symbols only. An owner that passes the same symbol again does not bring back a pick the
// user has edited away. A different symbol, or a change to or from none, replaces the selection
// without calling onSelected_ and without touching the text.
void TickerAutocompleteField::setInitialSelection(std::optional<TickerSearchOption> selection) {
  const std::optional<QString> before = initialSelection_ ? std::optional<QString>(initialSelection_->symbol) : std::nullopt;
  const std::optional<QString> after = selection ? std::optional<QString>(selection->symbol) : std::nullopt;
  initialSelection_ = selection;
  if (before == after) return;
  selection_ = std::move(selection);
  render();
}

// Runs on every change of the text, including those made by code. With AAPL picked, deleting the
// last letter gives "AAP": the pick is dropped, none is reported, and a search for "AAP" is
// scheduled. Text that is empty or equals the picked symbol needs no search and falls through to
// the clean-up at the end.
void TickerAutocompleteField::handleTextChanged() {
  const QString q = normalizeTicker(input_->text());
  if (selection_ && selection_->symbol != q) {
    selection_.reset();
    render();
    if (onSelected_) onSelected_(std::nullopt);
  }
  if (!q.isEmpty() && (!selection_ || selection_->symbol != q)) {
    pendingQuery_ = q;
    debounce_->start();
    return;
  }
  debounce_->stop();
  if (!options_.empty() || loading_) {
    options_.clear();
    loading_ = false;
    render();
  }
}

QCoro::Task<> TickerAutocompleteField::runSearch(QString query) {
  // Each search takes the next number; after the wait, a number that no longer equals request_
  // marks the answer as outdated.
  const std::uint64_t request = ++request_;
  // The field may be deleted while the search is awaited. The guarded pointer shows that
  // afterwards, and the local copy of search_ keeps the callable alive in the coroutine until
  // then.
  QPointer<TickerAutocompleteField> self(this);
  loading_ = true;
  options_.clear();
  render();
  const Search search = search_;
  std::vector<TickerSearchOption> results;
  try {
    results = co_await search(query);
  } catch (...) {
    // The search never fails; should it anyway, no options.
  }
  // If "AA" is request 1 and "AAP" request 2, an answer to 1 that comes late finds request_ at 2
  // and leaves everything alone, so the loading row stays for request 2. The test of self must
  // come first, since request_ is a member.
  if (!self || self->request_ != request) co_return;  // a newer question was asked
  self->options_ = std::move(results);
  self->loading_ = false;
  self->render();
}

// Losing the focus discards the listed options, so returning to the box does not bring them back.
// An answer that arrives while the box has no focus is stored but not shown until the focus
// returns.
void TickerAutocompleteField::handleFocusChanged(bool focused) {
  focused_ = focused;
  if (!focused && !options_.empty()) options_.clear();
  render();
}

void TickerAutocompleteField::selectOption(const TickerSearchOption &option) {
  // Runs handleTextChanged at once, while selection_ still holds the earlier pick; if that had
  // another symbol, none is reported before the new option is.
  input_->setText(option.symbol);
  input_->setCursorPosition(int(option.symbol.size()));
  selection_ = option;
  options_.clear();
  render();
  if (onSelected_) onSelected_(option);
  input_->clearFocus();
  // clearFocus normally gets here through the event filter and has already reset focused_; this
  // covers the case where no FocusOut arrived.
  if (focused_) handleFocusChanged(false);
}

// Brings the widgets in line with the state and may be called after any change. The drop-down
// needs three things at once: the focus, a text that is not empty, and either a running search or
// options to list.
void TickerAutocompleteField::render() {
  selectionName_->setVisible(selection_ && !selection_->name.isEmpty());
  if (selection_) selectionName_->setText(selection_->name);
  const bool show = focused_ && !normalizeTicker(input_->text()).isEmpty() && (loading_ || !options_.empty());
  loadingRow_->setVisible(loading_);
  // Up from the box to the viewport, and from there to the scroll area.
  auto *scroll = optionsBox_->parentWidget() ? optionsBox_->parentWidget()->parentWidget() : nullptr;
  if (scroll) scroll->setVisible(!loading_ && !options_.empty());
  // The tiles anew only when the options changed.
  QStringList shown;
  for (QObject *child : optionsBox_->children())
    if (auto *tile = qobject_cast<QAbstractButton *>(child)) shown.append(tile->objectName());
  QStringList wanted;
  for (const TickerSearchOption &o : options_) wanted.append(QStringLiteral("ticker-autocomplete-option-") + o.symbol);
  if (shown != wanted) {
    while (QLayoutItem *item = optionsLayout_->takeAt(0)) {
      // A click reaches selectOption from inside a tile's own signal, and that call renders again.
      // Deleting the tile at once would destroy it while it is still emitting. The layout item
      // belongs to the caller of takeAt and is deleted separately.
      if (QWidget *w = item->widget()) w->deleteLater();
      delete item;
    }
    for (std::size_t i = 0; i < options_.size(); ++i) {
      // Every tile but the last has a divider: of three options, the first two.
      auto *tile = new OptionTile(options_[i], i + 1 < options_.size(), optionsBox_);
      // The handler captures its own copy, because selectOption clears options_ before it reports
      // the option.
      const TickerSearchOption option = options_[i];
      connect(tile, &QAbstractButton::clicked, this, [this, option] { selectOption(option); });
      optionsLayout_->addWidget(tile);
    }
  }
  // Three options give 156 pixels; five would give 260 and are held at 256. The height is set
  // before the drop-down is shown.
  if (scroll) scroll->setFixedHeight(std::min(kMaxListHeight, int(options_.size()) * kTileHeight));
  dropDown_->setVisible(show);
}

// Only observes the focus of the box; the event goes on to the box as usual.
bool TickerAutocompleteField::eventFilter(QObject *watched, QEvent *event) {
  if (watched == input_) {
    if (event->type() == QEvent::FocusIn) handleFocusChanged(true);
    else if (event->type() == QEvent::FocusOut) handleFocusChanged(false);
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace tarvolo
