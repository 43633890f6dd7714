/*
 * Draws the tools page and rebuilds its body from the cubit's state. The constructor sets up the
 * fixed frame (bar, scroll area, stretch) and creates the cubit; after that, state changes lead to
 * render, which replaces body_ as a whole. Taps on chips and cards go through chooseCategory and
 * openTool, and the search dialog feeds its text to the cubit as it is typed. The selected
 * category and search text live in the screen, so they outlast the widgets that show them.
 */
#include "features/shell/tools_list/screens/tools_list_screen.h"

#include "utils/formatting/number_format.h"
#include "navigation/navigation.h"
#include "themes/apply_theme.h"
#include "themes/tarvolo_style.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "features/shell/tools_list/blocs/tools_list_cubit.h"
#include "utils/async/async.h"
#include "widgets/cards/surface_card.h"
#include "widgets/icons/font_awesome_icon.h"
#include "widgets/navigation/custom_sliver_app_bar_widget.h"
#include "widgets/state/error/error_state_widget.h"
#include "widgets/state/progress/circular_progress_indicator.h"

#include <QAction>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tarvolo {

namespace {

// Rounds to the nearest whole pixel, since layouts take integers while the style holds doubles;
// 13.5 becomes 14, where a plain cast would give 13.
int toolsPx(double v) { return int(std::lround(v)); }

constexpr FontAwesomeGlyph kToolsSearchGlyph{FontAwesomeGlyph::Style::solid, 0xf002};
constexpr FontAwesomeGlyph kToolsChevronGlyph{FontAwesomeGlyph::Style::solid, 0xf054};

// Plain text keeps markup characters in a title from being read as rich text. Mouse events pass
// through the label, so a press on the text reaches the card button under it.
QLabel *toolsLabel(const QString &text, const style::TextStyle &ts, const AppTheme &theme, QWidget *parent) {
  auto *label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setAttribute(Qt::WA_TransparentForMouseEvents, true);
  applyTextStyle(label, ts, theme);
  return label;
}

}  // namespace

// --- card --------------------------------------------------------------------

ToolCard::ToolCard(ToolItem tool, int usageCount, QWidget *parent)
    : QAbstractButton(parent), tool_(std::move(tool)), usageCount_(usageCount) {
  setObjectName(QStringLiteral("tool-card"));
  setText(tool_.title);
  setAccessibleName(tool_.title);
  // A disabled button emits no clicks; buildCard also leaves such a card unconnected.
  setEnabled(tool_.isEnabled);
  if (tool_.isEnabled) setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  const AppTheme &theme = themeOf(parent);

  auto *row = new QHBoxLayout(this);
  const int pad = toolsPx(st_.cardPadding);
  row->setContentsMargins(pad, pad, pad, pad);
  row->setSpacing(toolsPx(st_.emojiGap));
  QFont emojiFont = font();
  emojiFont.setPixelSize(toolsPx(st_.emojiSize));
  auto *emoji = new QLabel(tool_.icon, this);
  emoji->setFont(emojiFont);
  emoji->setAttribute(Qt::WA_TransparentForMouseEvents, true);
  row->addWidget(emoji);

  auto *texts = new QVBoxLayout;
  texts->setSpacing(0);
  texts->addWidget(toolsLabel(tool_.title, theme.text(st_.cardTitleRole).withWeight(st_.cardTitleWeight), theme, this));
  QLabel *description = toolsLabel(tool_.description, theme.text(st_.cardDescriptionRole), theme, this);
  description->setWordWrap(true);
  texts->addWidget(description);
  // The stretch gives the texts the spare width, which pushes the pill and the chevron to the end
  // of the row.
  row->addLayout(texts, 1);

  // Without a use there is no pill widget at all, and usagePill() stays null.
  if (usageCount_ > 0) {
    usagePill_ = toolsLabel(formatCount(double(usageCount_)),
                            style::TextStyle{st_.usagePillTextSize, style::weight::medium}.withColor(
                                theme.scheme.onPrimaryContainer),
                            theme, this);
    usagePill_->setObjectName(QStringLiteral("tool-usage-pill"));
    usagePill_->setContentsMargins(toolsPx(st_.usagePillPaddingH), toolsPx(st_.usagePillPaddingV),
                                   toolsPx(st_.usagePillPaddingH), toolsPx(st_.usagePillPaddingV));
    // A label does not fill its own background by default; with this on, it uses the palette's
    // Window colour set below.
    usagePill_->setAutoFillBackground(true);
    QPalette fill = usagePill_->palette();
    fill.setColor(QPalette::Window, theme.scheme.primaryContainer.toQColor());
    usagePill_->setPalette(fill);
    row->addWidget(usagePill_, 0, Qt::AlignVCenter);
  }
  // The glyph is smaller than its box: with chevronSize 20 it is 14, centred in a 20 by 20 widget
  // by the icon or its layout slot.
  auto *chevron = new FontAwesomeIcon(kToolsChevronGlyph, st_.chevronSize * 0.7, style::ColorRef::ofRole(style::ColorRole::onPrimary), this);
  chevron->setFixedSize(toolsPx(st_.chevronSize), toolsPx(st_.chevronSize));
  row->addWidget(chevron, 0, Qt::AlignVCenter);
}

QSize ToolCard::sizeHint() const { return layout() ? layout()->sizeHint() : QAbstractButton::sizeHint(); }

// Paints just the surface and the hover tint. Child widgets are painted after their parent, so the
// labels and the chevron stay on top of both.
void ToolCard::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  style::BoxDecoration box = SurfaceCard::decoration(this, std::nullopt, std::nullopt, st_.cardRadius);
  paintBox(p, QRectF(rect()), box);
  if (underMouse() && isEnabled()) {
    p.setPen(Qt::NoPen);
    p.setBrush(themeOf(this).scheme.onPrimary.withAlpha(0.04).toQColor());
    // The same radius as the surface, so the tint does not spill over the rounded corners.
    p.drawRoundedRect(QRectF(rect()), st_.cardRadius, st_.cardRadius);
  }
}

// --- category chip -----------------------------------------------------------

ToolCategoryChip::ToolCategoryChip(const QString &name, bool selected, QWidget *parent) : QAbstractButton(parent) {
  setObjectName(QStringLiteral("tools-category-chip"));
  setText(name);
  setAccessibleName(name);
  // A click toggles the chip before clicked is emitted, so the handler gets the new value:
  // pressing the selected chip passes false, which clears the category.
  setCheckable(true);
  setChecked(selected);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Shared by sizeHint and paintEvent so that the text is measured in the font it is drawn in. The
// weight depends on the checked state, which the constructor sets before the chip is laid out.
QFont ToolCategoryChip::labelFont() const {
  return toQFont(style::TextStyle{st_.chipTextSize, isChecked() ? style::weight::semiBold : style::weight::medium},
                 themeOf(this));
}

QSize ToolCategoryChip::sizeHint() const {
  const QFontMetrics fm(labelFont());
  return {fm.horizontalAdvance(text()) + toolsPx(2 * st_.chipPaddingH), fm.height() + toolsPx(2 * st_.chipPaddingV)};
}

void ToolCategoryChip::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  const AppTheme &theme = themeOf(this);
  // A pen of width 1 is centred on its path, so the half pixel inset keeps the whole outline
  // inside the widget. A chip 30 high gets a pill 29 high with a radius of 14.5, which makes its
  // ends half circles.
  const QRectF pill = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const double radius = pill.height() / 2;
  if (isChecked()) {
    p.setBrush(theme.scheme.primary.withAlpha(st_.chipSelectedFillAlpha).toQColor());
    p.setPen(QPen(theme.scheme.primary.toQColor(), 1));
  } else {
    p.setBrush(underMouse() ? theme.scheme.onPrimary.withAlpha(0.06).toQColor() : QColor(Qt::transparent));
    p.setPen(QPen(theme.scheme.onPrimary.withAlpha(st_.chipBorderAlpha).toQColor(), 1));
  }
  p.drawRoundedRect(pill, radius, radius);
  p.setFont(labelFont());
  p.setPen(theme.scheme.onPrimary.toQColor());
  p.drawText(rect(), Qt::AlignCenter, text());
}

// --- screen ------------------------------------------------------------------

ToolsListScreen::ToolsListScreen(bool showBackButton, QWidget *parent)
    : QWidget(parent), showBackButton_(showBackButton) {
  setObjectName(QStringLiteral("tools-list-screen"));
  auto *root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  // Lets the content follow the viewport's width, so cards stretch with the window.
  scroll_->setWidgetResizable(true);
  // Scrollable even when the content is short.
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll_->viewport()->setAutoFillBackground(false);
  auto *content = new QWidget;
  content->setAutoFillBackground(false);
  contentLayout_ = new QVBoxLayout(content);
  contentLayout_->setContentsMargins(0, 0, 0, 0);
  contentLayout_->setSpacing(0);

  auto *search = new QToolButton;
  search->setObjectName(QStringLiteral("tools-search-button"));
  search->setText(kToolsSearchGlyph.text());
  search->setFont(fontAwesomeFont(kToolsSearchGlyph.style, st_.searchIconSize));
  search->setToolTip(QStringLiteral("Search Tools"));
  search->setAutoRaise(true);
  search->setCursor(Qt::PointingHandCursor);
  connect(search, &QToolButton::clicked, this, [this] { openSearch(); });
  searchButton_ = search;
  auto *bar = new CustomSliverAppBarWidget(QString::fromLatin1(kTitle), {search}, showBackButton_, content);
  bar->setOnBack([] { Navigation::current().pop(); });
  contentLayout_->addWidget(bar);
  // The bar has index 0 and this stretch comes after it; render inserts the body at index 1,
  // between the two. The stretch takes up the spare height, so a short body stays under the bar.
  contentLayout_->addStretch(1);
  scroll_->setWidget(content);
  content->setAutoFillBackground(false);  // setWidget turns it on
  root->addWidget(scroll_);

  // The cubit loads inside its constructor, before the connection below exists. The direct call to
  // render shows whatever state that load has already reached.
  cubit_ = new ToolsListCubit(this);
  connect(cubit_, &CubitBase::stateChanged, this, &ToolsListScreen::render);
  render();
}

// Closed while the screen's members still exist; the cubit object itself is a child and is deleted
// later by the QObject base.
ToolsListScreen::~ToolsListScreen() { cubit_->closeNow(); }

ToolCard *ToolsListScreen::buildCard(const ToolItem &tool, QWidget *parent) {
  int count = 0;
  // Outside a loaded state the count stays 0, and so the card has no pill.
  if (const auto *loaded = std::get_if<ToolsListLoadedV2>(&cubit_->state())) count = loaded->usageCount(tool.id);
  auto *card = new ToolCard(tool, count, parent);
  // The handler captures a copy of the tool, because the vectors that render iterates over can be
  // gone by the time of the click.
  if (tool.isEnabled) connect(card, &QAbstractButton::clicked, this, [this, tool] { openTool(tool); });
  return card;
}

QWidget *ToolsListScreen::buildSection(const QString &title, const std::vector<ToolItem> &tools, QWidget *parent) {
  const AppTheme &theme = themeOf(this);
  auto *section = new QWidget(parent);
  section->setObjectName(QStringLiteral("tools-section"));
  // cards() finds a section by this property, as all sections share one object name.
  section->setProperty("title", title);
  auto *layout = new QVBoxLayout(section);
  const int pad = toolsPx(st_.sectionPadding);
  layout->setContentsMargins(pad, pad, pad, pad);
  // cardGap counts above and below a card, so two neighbours are twice that apart.
  layout->setSpacing(toolsPx(st_.cardGap * 2));
  layout->addWidget(toolsLabel(title, theme.text(st_.sectionTitleRole), theme, section));
  layout->addSpacing(toolsPx(st_.sectionTitleGap));
  for (const ToolItem &tool : tools) layout->addWidget(buildCard(tool, section));
  return section;
}

void ToolsListScreen::render() {
  // Read before the old body goes, as removing it can shrink the scroll range and move the value.
  const int scrollValue = scroll_->verticalScrollBar() ? scroll_->verticalScrollBar()->value() : 0;
  if (body_) {
    contentLayout_->removeWidget(body_);
    body_->hide();
    // render can run inside the click handler of a chip or the Clear button of this very body.
    // Deleting it at once would destroy the sender while its signal is still being delivered, so
    // it is hidden now and deleted by the event loop.
    body_->deleteLater();
    body_ = nullptr;
  }
  QWidget *content = scroll_->widget();
  body_ = new QWidget(content);
  body_->setObjectName(QStringLiteral("tools-list-body"));
  auto *layout = new QVBoxLayout(body_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  const ToolsListState &state = cubit_->state();

  // ToolsListInitialV2 matches none of these branches and gives an empty body.
  if (std::holds_alternative<ToolsListLoadingV2>(state)) {
    layout->addWidget(new CircularProgressIndicator(body_), 0, Qt::AlignCenter);
  } else if (const auto *error = std::get_if<ToolsListErrorV2>(&state)) {
    layout->addWidget(new ErrorStateWidget(error->message, [this] { cubit_->loadTools(); }, body_));
  } else if (const auto *loaded = std::get_if<ToolsListLoadedV2>(&state)) {
    const AppTheme &theme = themeOf(this);
    const std::vector<ToolItem> recent = loaded->recentlyUsed();
    if (!recent.empty()) layout->addWidget(buildSection(QString::fromLatin1(kRecentlyUsed), recent, body_));
    // Zero counts take part, so before any use this section still shows trade_log,
    // company_fundamentals and options_finder, while the recent section is left out.
    const std::vector<ToolItem> most = loaded->mostUsed();
    if (!most.empty()) layout->addWidget(buildSection(QString::fromLatin1(kMostUsed), most, body_));

    const int pad = toolsPx(st_.chipRowPadding);
    // This row and the chips read the screen's own selectedCategory_, not the field in the loaded
    // state.
    if (selectedCategory_) {
      auto *row = new QWidget(body_);
      row->setObjectName(QStringLiteral("tools-category-row"));
      auto *h = new QHBoxLayout(row);
      h->setContentsMargins(pad, 0, pad, 0);
      h->addWidget(toolsLabel(QStringLiteral("Category: ") + *selectedCategory_, theme.text(st_.categoryRole), theme, row), 1);
      auto *clear = new QPushButton(QStringLiteral("Clear"), row);
      clear->setObjectName(QStringLiteral("tools-category-clear"));
      setButtonVariant(clear, ButtonVariant::text);
      connect(clear, &QPushButton::clicked, this, [this] { chooseCategory(std::nullopt); });
      h->addWidget(clear);
      layout->addWidget(row);
    }

    auto *chips = new QScrollArea(body_);
    chips->setObjectName(QStringLiteral("tools-category-chips"));
    chips->setFrameShape(QFrame::NoFrame);
    chips->setWidgetResizable(true);
    chips->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chips->viewport()->setAutoFillBackground(false);
    auto *chipRow = new QWidget;
    chipRow->setAutoFillBackground(false);
    auto *h = new QHBoxLayout(chipRow);
    h->setContentsMargins(pad, toolsPx(st_.chipGap), pad, toolsPx(st_.chipGap));
    h->setSpacing(toolsPx(st_.chipGap));
    QStringList names;
    for (const auto &[name, tools] : loaded->categories) names.append(name);
    // Chips stand in alphabetical order (Analysis, Research, Social, Trading), not in the
    // service's order, which starts with Trading.
    names.sort();
    for (const QString &name : names) {
      // An optional without a value equals no name, so without a category no chip is checked.
      auto *chip = new ToolCategoryChip(name, selectedCategory_ == name, chipRow);
      connect(chip, &QAbstractButton::clicked, this, [this, name](bool checked) {
        chooseCategory(checked ? std::optional<QString>(name) : std::nullopt);
      });
      h->addWidget(chip);
    }
    // Keeps the chips together at the start when the row is wider than they need.
    h->addStretch(1);
    chips->setWidget(chipRow);
    chipRow->setAutoFillBackground(false);
    // A scroll area does not shrink to its content by itself. The height is taken after the chips
    // have been added, as the row's hint depends on them.
    chips->setFixedHeight(chipRow->sizeHint().height());
    layout->addWidget(chips);

    auto *list = new QWidget(body_);
    // cards() looks up this name to tell the main list from the two sections, which can hold cards
    // for the same tools.
    list->setObjectName(QStringLiteral("tools-list"));
    auto *v = new QVBoxLayout(list);
    v->setContentsMargins(toolsPx(st_.cardSideMargin), 0, toolsPx(st_.cardSideMargin), toolsPx(st_.sectionPadding));
    v->setSpacing(toolsPx(st_.cardGap * 2));
    for (const ToolItem &tool : loaded->filteredTools) v->addWidget(buildCard(tool, list));
    layout->addWidget(list);
  }
  contentLayout_->insertWidget(1, body_);
  // A widget created under an already visible parent stays hidden until it is shown.
  body_->show();
  // setValue limits the number to the bar's current range.
  if (scroll_->verticalScrollBar()) scroll_->verticalScrollBar()->setValue(scrollValue);
}

// Searches the current body_ alone, so cards of a replaced body that still awaits deletion are not
// returned. A title without a section gives an empty list.
QList<ToolCard *> ToolsListScreen::cards(const QString &section) const {
  QList<ToolCard *> out;
  if (!body_) return out;
  if (section.isEmpty()) {
    if (auto *list = body_->findChild<QWidget *>(QStringLiteral("tools-list"))) out = list->findChildren<ToolCard *>();
    return out;
  }
  for (auto *block : body_->findChildren<QWidget *>(QStringLiteral("tools-section")))
    if (block->property("title").toString() == section) out = block->findChildren<ToolCard *>();
  return out;
}

QAbstractButton *ToolsListScreen::chip(const QString &category) const {
  if (!body_) return nullptr;
  for (auto *button : body_->findChildren<ToolCategoryChip *>())
    if (button->text() == category) return button;
  return nullptr;
}

QAbstractButton *ToolsListScreen::clearCategoryButton() const {
  return body_ ? body_->findChild<QPushButton *>(QStringLiteral("tools-category-clear")) : nullptr;
}

void ToolsListScreen::chooseCategory(const std::optional<QString> &category) {
  // Set before the cubit filters, because a state change leads to render, which reads this field
  // for the chips and the category row.
  selectedCategory_ = category;
  cubit_->filterByCategory(category);
  // A filter equal to the one shown emits nothing; the chips still follow the view.
  render();
}

void ToolsListScreen::openTool(const ToolItem &tool) {
  // The use is recorded before the navigation starts, so it counts even if the push fails.
  cubit_->selectTool(tool);
  // Tools without arguments pass an invalid QVariant. For correlations it holds isCorrelationMode
  // = true, which sets it apart from company_fundamentals on the same "/companies" route.
  const QVariant extra = tool.arguments ? QVariant(*tool.arguments) : QVariant();
  // Copied, as are the arguments, so that the coroutine's captures hold no reference to the card's
  // tool.
  const QString route = tool.route;
  fireAndForget([route, extra]() -> QCoro::Task<> { co_await Navigation::current().push(route, extra); });
}

QWidget *ToolsListScreen::openSearch() {
  const AppTheme &theme = themeOf(this);
  auto *dialog = new QDialog(window());
  dialog->setObjectName(QStringLiteral("tools-search-dialog"));
  // Closing through accept() also deletes the dialog, so the returned pointer must not be used
  // after that.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(QStringLiteral("Search Tools"));
  applyTheme(*dialog, theme);
  dialog->setMinimumWidth(toolsPx(st_.dialogWidth));
  auto *layout = new QVBoxLayout(dialog);
  auto *title = new QLabel(QStringLiteral("Search Tools"), dialog);
  title->setObjectName(QStringLiteral("dialog-title"));
  applyTextStyle(title, theme.dialog.title, theme);
  layout->addWidget(title);
  // Starts with the last search text. The signal is connected further down, so filling the field
  // does not run a search.
  auto *field = new QLineEdit(searchText_, dialog);
  field->setObjectName(QStringLiteral("tools-search-field"));
  field->setPlaceholderText(QStringLiteral("Enter tool name..."));
  field->setClearButtonEnabled(false);
  auto *glyph = new QAction(field);
  glyph->setText(kToolsSearchGlyph.text());
  field->addAction(glyph, QLineEdit::LeadingPosition);
  // The dialog belongs to the window, not to this screen, and can outlive it. The QPointer turns
  // null when the screen is destroyed, and the handlers check it before touching the screen.
  QPointer<ToolsListScreen> self(this);
  connect(field, &QLineEdit::textChanged, dialog, [self](const QString &text) {
    if (!self) return;
    self->searchText_ = text;
    // Filters on each change of the text, so Done has nothing left to apply and just closes the
    // dialog.
    self->cubit_->searchTools(text);
  });
  layout->addWidget(field);
  auto *actions = new QHBoxLayout;
  actions->addStretch(1);
  auto *clear = new QPushButton(QStringLiteral("Clear"), dialog);
  clear->setObjectName(QStringLiteral("tools-search-clear"));
  setButtonVariant(clear, ButtonVariant::text);
  connect(clear, &QPushButton::clicked, dialog, [self, field, dialog] {
    field->clear();
    if (self) {
      self->searchText_.clear();
      self->cubit_->searchTools(QString());
    }
    dialog->accept();
  });
  auto *done = new QPushButton(QStringLiteral("Done"), dialog);
  done->setObjectName(QStringLiteral("tools-search-done"));
  setButtonVariant(done, ButtonVariant::text);
  connect(done, &QPushButton::clicked, dialog, &QDialog::accept);
  actions->addWidget(clear);
  actions->addWidget(done);
  layout->addLayout(actions);
  // open() returns at once, so the focus below is set while the dialog is up.
  dialog->open();
  field->setFocus();
  return dialog;
}

}  // namespace tarvolo
