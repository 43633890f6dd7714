/*
 * Builds a sampler of shared widgets twice, once per theme, so both renderings can be compared at
 * a glance. makeElementsGalleryPage calls elementsPane with the dark theme and then the light one,
 * and joins the two halves in a row. Each pane stacks its sections in one column inside its own
 * scroll area, with small helpers supplying headings, body text, rows and update prompts. The
 * theme is handed explicitly to the helpers that style text, so both themes can be on screen
 * together. All content is literal sample data written into elementsPane and previewPrompt.
 */
#include "elements_gallery_page.h"

#include "themes/app_theme_dark.h"
#include "themes/app_theme_light.h"
#include "themes/apply_theme.h"
#include "themes/text_styles.h"
#include "themes/theme_painter.h"
#include "models/market/valuation_summary_model.h"
#include "widgets/badges/pill_badge.h"
#include "widgets/badges/valuation_badge.h"
#include "widgets/buttons/main_button.h"
#include "widgets/buttons/secondary_button.h"
#include "widgets/buttons/show_more_button.h"
#include "widgets/cards/surface_card.h"
#include "widgets/headers/company_detail_tab_header.h"
#include "widgets/loaders/loading_toast.h"
#include "widgets/loaders/skeleton_loaders.h"
#include "widgets/pager/paginated_horizontal_scroll_widget.h"
#include "widgets/text/gradient_text.h"
#include "features/updater/update_prompt.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tarvolo {

namespace {

// Gallery layout values: this page is a viewer, not part of the app.
constexpr int kElementsGap = 12;
constexpr int kElementsMargin = 16;

// Makes a section heading in the theme's eyebrow style. `parent` owns the label, but the caller
// still has to add it to a layout.
QLabel *elementsSection(const QString &text, const AppTheme &t, QWidget *parent) {
  auto *l = new QLabel(text, parent);
  applyTextStyle(l, eyebrowTextStyle(t), t);
  return l;
}

// Word wrap lets a long sentence grow downwards inside a narrow card instead of forcing the card
// wider.
QLabel *elementsBody(const QString &text, const AppTheme &t, QWidget *parent) {
  auto *l = new QLabel(text, parent);
  l->setWordWrap(true);
  applyTextStyle(l, bodyTextStyle(t), t);
  return l;
}

// The row has no parent yet: the caller must pass it to addLayout, which takes ownership. A row
// that is never added would leak.
QHBoxLayout *elementsRow() {
  auto *row = new QHBoxLayout;
  row->setSpacing(kElementsGap);
  return row;
}

// Builds a prompt from fixed versions, 1.0.0 installed and 1.4.10 on offer, so it has an update to
// show without asking a server for one.
UpdatePrompt *previewPrompt(UpdatePromptStatus status, QWidget *parent) {
  UpdatePromptInputs in;
  in.currentVersion = QStringLiteral("1.0.0");
  in.latestVersion = [] { return std::optional(QStringLiteral("1.4.10")); };
  auto *prompt = new UpdatePrompt(std::move(in), parent);
  // The available look is not forced: that prompt is returned just as its versions set it up. The
  // other statuses are put on by hand, since no download runs here to reach them.
  if (status != UpdatePromptStatus::available) prompt->previewStatus(status);
  return prompt;
}

// Builds one complete pane, owned by `parent`. `name` labels it twice: as the galleryTheme
// property and, in upper case, as the first heading, so "Dark" gives "DARK THEME".
QWidget *elementsPane(const AppTheme &t, const QString &name, QWidget *parent) {
  auto *pane = new QWidget(parent);
  pane->setProperty("galleryTheme", name);
  applyTheme(*pane, t);
  // A plain child widget does not paint its own background by default, so without this the two
  // halves would not show their own theme's window colour.
  pane->setAutoFillBackground(true);
  auto *outer = new QVBoxLayout(pane);
  outer->setContentsMargins(0, 0, 0, 0);
  auto *scroll = new QScrollArea(pane);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  // The page follows the viewport's width, so only vertical scrolling is offered. A widget whose
  // minimum width exceeds the pane runs past the edge with no bar to reach it, which matters when
  // adding wide elements.
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  // Created without a parent because setWidget takes ownership of it further down.
  auto *page = new QWidget;
  page->setAutoFillBackground(false);
  auto *v = new QVBoxLayout(page);
  v->setContentsMargins(kElementsMargin, kElementsMargin, kElementsMargin, kElementsMargin);
  v->setSpacing(kElementsGap);
  v->addWidget(elementsSection(name.toUpper() + QStringLiteral(" THEME"), t, page));

  v->addWidget(elementsSection(QStringLiteral("BUTTONS"), t, page));
  auto *buttons = elementsRow();
  buttons->addWidget(new MainButton(QStringLiteral("Edit Profile"), [] {}, GradientType::primary, page));
  buttons->addWidget(new MainButton(QStringLiteral("Login"), [] {}, GradientType::secondary, page));
  buttons->addWidget(new MainButton(QStringLiteral("Tertiary"), [] {}, GradientType::tertiary, page));
  buttons->addWidget(new SecondaryButton(QStringLiteral("Cancel"), [] {}, page));
  v->addLayout(buttons);
  auto *toggles = elementsRow();
  auto *more = new ShowMoreButton(QStringLiteral("Show more"), QStringLiteral("Show less"), true, {}, page);
  // The handler needs a pointer to its own button, so the button is built with an empty one and
  // gets the real one here. Each press reads the current state and sets the opposite.
  more->setOnPressed([more] { more->setCollapsed(!more->isCollapsed()); });
  toggles->addWidget(more);
  toggles->addWidget(new ShowMoreButton(QStringLiteral("Learn more"), QStringLiteral("Hide details"), false, [] {}, page));
  v->addLayout(toggles);

  v->addWidget(elementsSection(QStringLiteral("CARDS, BADGES AND GRADIENT TEXT"), t, page));
  auto *cards = elementsRow();
  cards->addWidget(new SurfaceCard(elementsBody(QStringLiteral("Default surface gradient"), t, page), {}, page));
  // Each Look starts from its defaults and changes only what its card demonstrates: this one the
  // background colour, the next one the corner radius and the gradient.
  SurfaceCard::Look coloured;
  coloured.backgroundColor = t.scheme.surface.withAlpha(0.5);
  cards->addWidget(new SurfaceCard(elementsBody(QStringLiteral("Background colour"), t, page), coloured, page));
  SurfaceCard::Look branded;
  branded.borderRadius = 14;
  branded.gradient = style::withAlpha(style::kBrandGradient, 0.35);
  cards->addWidget(new SurfaceCard(elementsBody(QStringLiteral("Brand gradient"), t, page), branded, page));
  v->addLayout(cards);
  auto *badges = elementsRow();
  for (const char *status : {"UNDERVALUED", "OVERVALUED", "FAIR"}) {
    // Only the status is filled in; the rest of the summary keeps its defaults.
    ValuationSummary s;
    s.status = QString::fromLatin1(status);
    badges->addWidget(new ValuationBadge(s, page));
  }
  // The leading FF is full opacity. The badge below reuses the same blue at 12% and 30% opacity,
  // so its three colours stay in step if this value changes.
  const style::Argb blue(0xFF58B8FF);
  badges->addWidget(new PillBadge(QStringLiteral("AAPL"),
                                  {blue, blue.withAlpha(0.12), blue.withAlpha(0.3)}, page));
  // The first and third colours are left unset, in contrast to the badge above, which sets all
  // three. The width cap puts a long text under pressure, to show how the badge copes with little
  // room.
  auto *longBadge = new PillBadge(QStringLiteral("Information Technology Services"),
                                  {std::nullopt, t.scheme.primary.withAlpha(0.2), std::nullopt}, page);
  longBadge->setMaximumWidth(120);
  badges->addWidget(longBadge);
  // Takes up the spare width, so the badges stay together on the left instead of being spread
  // across the row.
  badges->addStretch(1);
  v->addLayout(badges);
  v->addWidget(new GradientText(QStringLiteral("Gradient text across its own box"),
                                t.text(style::TextRole::headlineLarge), style::kBrandGradient, page));

  v->addWidget(elementsSection(QStringLiteral("SECTION HEADERS"), t, page));
  // The two headers differ on purpose: a short title with an empty second argument, then a long
  // title with a callback that does nothing.
  v->addWidget(new CompanyDetailTabHeader(QStringLiteral("Balance Sheet"), {}, page));
  v->addWidget(new CompanyDetailTabHeader(
      QStringLiteral("Cash Sources and Uses over the last ten fiscal years, compared with the sector median"),
      [](const QString &) {}, page));

  v->addWidget(elementsSection(QStringLiteral("PAGER"), t, page));
  QList<QWidget *> pages;
  // Counts from 1 because the number is shown to the reader: i = 2 gives "Page 2 of 4: drag
  // sideways or click a dot". The 4 in the text is a literal, so it has to change together with
  // the loop bound.
  for (int i = 1; i <= 4; ++i) {
    pages << new SurfaceCard(elementsBody(QStringLiteral("Page %1 of 4: drag sideways or click a dot").arg(i), t, page),
                             {}, page);
  }
  auto *pager = new PaginatedHorizontalScrollWidget(pages, 120, style::Insets::symmetric(8, 0), true, page);
  pager->jumpToPage(1);
  v->addWidget(pager);

  v->addWidget(elementsSection(QStringLiteral("UPDATE PROMPT"), t, page));
  auto *prompts = elementsRow();
  // One prompt per status, side by side; a new status has to be added to this list to appear in
  // the gallery.
  for (auto status : {UpdatePromptStatus::available, UpdatePromptStatus::downloading,
                      UpdatePromptStatus::readyToInstall, UpdatePromptStatus::error}) {
    prompts->addWidget(previewPrompt(status, page));
  }
  prompts->addStretch(1);
  v->addLayout(prompts);

  v->addWidget(elementsSection(QStringLiteral("LOADING TOAST"), t, page));
  auto *toastRow = elementsRow();
  toastRow->addWidget(new LoadingToast(QStringLiteral("Calculating average moves..."), page));
  toastRow->addStretch(1);
  v->addLayout(toastRow);

  v->addWidget(elementsSection(QStringLiteral("SKELETONS"), t, page));
  v->addWidget(new SkeletonList(page));
  v->addWidget(new SkeletonTable(3, 4, page));
  v->addWidget(new SkeletonTreemap(310, 3, 4, page));
  v->addWidget(new SkeletonLineGraph(3, 260.0, std::nullopt, page));
  auto *charts = elementsRow();
  // Only the bar graph has a stretch factor, so it takes the spare width while the pie chart keeps
  // the width it asks for.
  charts->addWidget(new SkeletonBarGraph(4, 40, std::nullopt, page), 1);
  charts->addWidget(new SkeletonPieChart(4, page));
  v->addLayout(charts);
  // Collects leftover height at the bottom, so sections are not pulled apart when the pane is
  // taller than its content.
  v->addStretch(1);

  // Comes after the layout is installed and filled, as QScrollArea expects of the widget it is
  // given.
  scroll->setWidget(page);
  outer->addWidget(scroll);
  // The first call ran on an empty pane; this one runs with the whole widget tree in place.
  applyTheme(*pane, t);
  return pane;
}

}  // namespace

QWidget *makeElementsGalleryPage(QWidget *parent) {
  auto *page = new QWidget(parent);
  auto *h = new QHBoxLayout(page);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(0);
  // Equal stretch factors split the width in half, and the zero margins and spacing put the panes
  // edge to edge.
  h->addWidget(elementsPane(AppThemeDark::theme(), QStringLiteral("Dark"), page), 1);
  h->addWidget(elementsPane(AppThemeLight::theme(), QStringLiteral("Light"), page), 1);
  return page;
}

}  // namespace tarvolo
