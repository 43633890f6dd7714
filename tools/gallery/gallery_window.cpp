/*
 * Builds the gallery window, which shows the app's styles and widgets for viewing and screenshots.
 * A switch bar sits above a tab widget; the first tab holds a dark and a light pane made by the
 * same buildPane(), and the other tabs hold separately built pages. The helper functions return
 * blocks of samples that buildPane() stacks in a scrolling page, taking the pane's theme as an
 * argument. Panes carry their theme name in a "galleryTheme" property, which showThemes() uses to
 * show or hide them, while showPage() finds a tab by its label.
 */
#include "gallery_window.h"

#include "pages/activity_gallery_page.h"
#include "pages/charts_gallery_page.h"
#include "pages/company_details_gallery_page.h"
#include "pages/company_tabs_gallery_page.h"
#include "pages/elements_gallery_page.h"
#include "pages/heatmap_gallery_page.h"
#include "pages/options_gallery_page.h"
#include "pages/statements_gallery_page.h"
#include "pages/portfolio_gallery_page.h"
#include "pages/trade_gallery_page.h"

#include "style/typography.h"
#include "themes/app_theme_dark.h"
#include "themes/app_theme_light.h"
#include "themes/apply_theme.h"
#include "themes/tarvolo_style.h"
#include "themes/text_styles.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/navigation/custom_app_bar_widget.h"
#include "widgets/navigation/custom_sliver_app_bar_widget.h"
#include "widgets/navigation/pill_segment_row.h"
#include "widgets/navigation/pill_tab_bar.h"
#include "widgets/navigation/underlined_segment_row.h"
#include "widgets/state/error/error_state_widget.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tarvolo {

namespace {

// Gallery layout values: this program is a viewer, not part of the app.
constexpr int kGap = 14;
constexpr int kPaneMargin = 16;

// The style is applied once, with the theme passed in, so t must be the theme of the pane the
// label goes into.
QLabel *styled(const QString &text, const style::TextStyle &st, const AppTheme &t, QWidget *parent) {
  auto *l = new QLabel(text, parent);
  applyTextStyle(l, st, t);
  return l;
}

QLabel *sectionLabel(const QString &text, const AppTheme &t, QWidget *parent) {
  return styled(text, eyebrowTextStyle(t), t, parent);
}

// Paints one box decoration with centred text. The decoration and text style are fixed when it is
// created, but the theme used for the font and the fallback text colour is looked up at each
// paint.
class BoxSample : public QWidget {
 public:
  BoxSample(style::BoxDecoration box, QString text, style::TextStyle st, QWidget *parent)
      : QWidget(parent), box_(box), text_(std::move(text)), st_(st) {
    // The class gives no size hint and has no layout, so without a minimum a layout could squeeze
    // the sample to nothing.
    setMinimumSize(110, 34);
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    // Leaves 4 pixels free on each side of the box: at the minimum size of 110 by 34 the box is
    // 102 by 26.
    const QRectF r = QRectF(rect()).adjusted(4, 4, -4, -4);
    paintBox(p, r, box_);
    const AppTheme &t = themeOf(this);
    p.setFont(toQFont(st_, t));
    // A text style may have no colour of its own; the text then takes the theme's onSurface
    // colour.
    p.setPen(st_.color.value_or(t.scheme.onSurface).toQColor());
    p.drawText(r, Qt::AlignCenter, text_);
  }

 private:
  style::BoxDecoration box_;
  QString text_;
  style::TextStyle st_;
};

// Shows the entries of style::kTextRoles, each written in its own style and labelled with name,
// size and weight. A role added to that table appears here without a change.
QWidget *textStylesBlock(const AppTheme &t, QWidget *parent) {
  auto *w = new QWidget(parent);
  auto *grid = new QGridLayout(w);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(kGap);
  grid->setVerticalSpacing(2);
  int i = 0;
  for (const auto &entry : style::kTextRoles) {
    // The name is converted with its explicit length, so it does not have to end in a null
    // character.
    const QString name = QString::fromUtf8(entry.name.data(), int(entry.name.size()));
    // Fills the grid downwards, eight rows to a column: entry 10 lands in row 2 of column 1.
    grid->addWidget(styled(QStringLiteral("%1 %2/%3").arg(name).arg(entry.size).arg(entry.weight), t.text(entry.role), t, w),
                    i % 8, i / 8);
    ++i;
  }
  return w;
}

// Puts the shared text styles in a grid of three rows and three columns, with a row of box samples
// below. Text and box styles are computed from t here, so the block belongs to one theme.
QWidget *sharedStylesBlock(const AppTheme &t, QWidget *parent) {
  auto *w = new QWidget(parent);
  auto *grid = new QGridLayout(w);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(kGap);
  grid->setVerticalSpacing(2);
  grid->addWidget(styled(QStringLiteral("Section title"), sectionTitleTextStyle(t), t, w), 0, 0);
  grid->addWidget(styled(QStringLiteral("Small title"), smallTitleTextStyle(t), t, w), 1, 0);
  grid->addWidget(styled(QStringLiteral("$12,480.55"), valueTextStyle(t), t, w), 2, 0);
  grid->addWidget(styled(QStringLiteral("Body text of a card"), bodyTextStyle(t), t, w), 0, 1);
  grid->addWidget(styled(QStringLiteral("Caption text"), captionTextStyle(t), t, w), 1, 1);
  grid->addWidget(styled(QStringLiteral("Label text"), labelTextStyle(t), t, w), 2, 1);
  grid->addWidget(styled(QStringLiteral("EYEBROW"), eyebrowTextStyle(t), t, w), 0, 2);
  grid->addWidget(styled(QStringLiteral("Tag"), tagTextStyle(t, t.scheme.secondary), t, w), 1, 2);
  // Only the fill and the radius are named; the other members of the decoration keep their
  // defaults.
  auto *badge = new BoxSample({.fill = t.scheme.primary, .radius = style::metrics::pillRadius},
                              QStringLiteral("Badge"), badgeTextStyle(t), w);
  grid->addWidget(badge, 2, 2);
  auto *row = new QHBoxLayout;
  row->addWidget(new BoxSample(tintedBoxDecoration(t, std::nullopt, 12), QStringLiteral("Tinted"), bodyTextStyle(t), w));
  row->addWidget(new BoxSample(tintedBoxDecoration(t, t.scheme.secondaryContainer, 12), QStringLiteral("Tinted lime"),
                               tagTextStyle(t, t.scheme.secondaryContainer), w));
  row->addWidget(new BoxSample(pillTrackDecoration(t), QStringLiteral("Track"), pillLabelTextStyle(t, false), w));
  row->addWidget(new BoxSample(pillSelectedDecoration(t), QStringLiteral("Selected"), pillLabelTextStyle(t, true), w));
  // The box samples have their own row layout spanning the three columns, so their widths do not
  // have to follow the text columns above.
  grid->addLayout(row, 3, 0, 1, 3);
  return w;
}

// Shows standard Qt controls in their different states. The code here sets variants and states but
// no colours, so the look has to come from the style and theme in force around them.
QWidget *controlsBlock(const AppTheme &t, QWidget *parent) {
  auto *w = new QWidget(parent);
  auto *v = new QVBoxLayout(w);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(kGap / 2);
  auto *buttons = new QHBoxLayout;
  buttons->setSpacing(kGap / 2);
  const std::pair<ButtonVariant, const char *> variants[] = {{ButtonVariant::elevated, "Elevated"},
                                                             {ButtonVariant::filled, "Filled"},
                                                             {ButtonVariant::outlined, "Outlined"},
                                                             {ButtonVariant::text, "Text"}};
  for (const auto &[variant, label] : variants) {
    auto *b = new QPushButton(QString::fromLatin1(label), w);
    setButtonVariant(b, variant);
    buttons->addWidget(b);
  }
  auto *disabled = new QPushButton(QStringLiteral("Disabled"), w);
  disabled->setEnabled(false);
  buttons->addWidget(disabled);
  // The stretch takes up the spare width, so the buttons stay together at the left.
  buttons->addStretch(1);
  v->addLayout(buttons);

  auto *inputs = new QHBoxLayout;
  auto *plain = new QLineEdit(w);
  plain->setPlaceholderText(QStringLiteral("Search ticker"));
  auto *filled = new QLineEdit(QStringLiteral("AAPL"), w);
  // Selects the text so that the field has a selection to show.
  filled->selectAll();
  auto *error = new QLineEdit(QStringLiteral("Bad value"), w);
  setInputError(error, true);
  inputs->addWidget(plain);
  inputs->addWidget(filled);
  inputs->addWidget(error);
  v->addLayout(inputs);

  auto *toggles = new QHBoxLayout;
  auto *c1 = new QCheckBox(QStringLiteral("Checked"), w);
  c1->setChecked(true);
  auto *c2 = new QCheckBox(QStringLiteral("Unchecked"), w);
  auto *c3 = new QCheckBox(QStringLiteral("Disabled"), w);
  c3->setChecked(true);
  c3->setEnabled(false);
  // Radio buttons with the same parent exclude each other by default, so this one and the next
  // form a group within w. Another radio button added to w would join that group.
  auto *r1 = new QRadioButton(QStringLiteral("Radio on"), w);
  r1->setChecked(true);
  auto *r2 = new QRadioButton(QStringLiteral("Off"), w);
  auto *s1 = new QCheckBox(QStringLiteral("Switch"), w);
  // A switch is an ordinary QCheckBox changed by makeSwitch(), so its state is still set with
  // setChecked().
  makeSwitch(s1);
  s1->setChecked(true);
  auto *s2 = new QCheckBox(QStringLiteral("Off"), w);
  makeSwitch(s2);
  // The casts give the list a single element type; with mixed QCheckBox and QRadioButton pointers
  // it could not be deduced.
  for (QWidget *x : {static_cast<QWidget *>(c1), static_cast<QWidget *>(c2), static_cast<QWidget *>(c3),
                     static_cast<QWidget *>(r1), static_cast<QWidget *>(r2), static_cast<QWidget *>(s1),
                     static_cast<QWidget *>(s2)}) {
    toggles->addWidget(x);
  }
  toggles->addStretch(1);
  v->addLayout(toggles);

  auto *tabs = new QTabBar(w);
  tabs->addTab(QStringLiteral("Overview"));
  tabs->addTab(QStringLiteral("Holdings"));
  tabs->addTab(QStringLiteral("Exposure"));
  // This bar stands alone with no page under it, so the base line is turned off, and without
  // expanding the tabs keep their natural width.
  tabs->setDrawBase(false);
  tabs->setExpanding(false);
  v->addWidget(tabs, 0, Qt::AlignLeft);
  return w;
}

// Lays out a card, a dialog and a menu side by side as plain children, so nothing here opens as a
// separate window.
QWidget *surfacesBlock(const AppTheme &t, QWidget *parent) {
  auto *w = new QWidget(parent);
  auto *h = new QHBoxLayout(w);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(kGap);
  // Builds one framed surface with title and body and adds it to the row. It returns the frame so
  // that the dialog can get its buttons afterwards. Dialogs take their text styles from t.dialog,
  // other kinds from the shared styles.
  auto surface = [&](Surface kind, const QString &title, const QString &body) {
    auto *f = new QFrame(w);
    setSurface(f, kind);
    auto *l = new QVBoxLayout(f);
    l->setContentsMargins(kGap, kGap, kGap, kGap);
    const style::TextStyle titleStyle = kind == Surface::dialog ? t.dialog.title : smallTitleTextStyle(t);
    l->addWidget(styled(title, titleStyle, t, f));
    l->addWidget(styled(body, kind == Surface::dialog ? t.dialog.content : bodyTextStyle(t), t, f));
    h->addWidget(f, 1);
    return f;
  };
  surface(Surface::card, QStringLiteral("Card"), QStringLiteral("Hairline, radius 15"));
  auto *dialog = surface(Surface::dialog, QStringLiteral("Dialog"), QStringLiteral("Hairline, radius 28"));
  auto *actions = new QHBoxLayout;
  actions->addStretch(1);
  auto *cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
  setButtonVariant(cancel, ButtonVariant::text);
  auto *ok = new QPushButton(QStringLiteral("OK"), dialog);
  actions->addWidget(cancel);
  actions->addWidget(ok);
  // The cast is valid because the surface lambda gives its frame a QVBoxLayout. Changing the
  // layout type there means changing it here too.
  static_cast<QVBoxLayout *>(dialog->layout())->addLayout(actions);

  // A menu drawn in place (as a plain child) so the screenshot shows it.
  auto *menu = new QMenu(w);
  // QMenu is a popup window by default; the plain widget type makes it an ordinary child that the
  // layout can place.
  menu->setWindowFlags(Qt::Widget);
  menu->addAction(QStringLiteral("Add to watchlist"));
  menu->addAction(QStringLiteral("Share"));
  menu->addSeparator();
  menu->addAction(QStringLiteral("Remove"));
  // Marks the first entry as active, so the highlighted look is visible without a mouse over it.
  // The list cannot be empty here, as the entries were added just above.
  menu->setActiveAction(menu->actions().first());
  // Aligned to the top so that the menu keeps its own height instead of stretching to that of the
  // frames.
  h->addWidget(menu, 0, Qt::AlignTop);
  return w;
}

}  // namespace

// Builds the switch bar first and the tabs below it, with the tabs taking the remaining height.
// Pages are created here at once, not when their tab is first opened.
GalleryWindow::GalleryWindow(QWidget *parent) : QWidget(parent) {
  setWindowTitle(QStringLiteral("Tarvolo gallery"));
  auto *v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  // The theme switch: both themes side by side, or one of them over the whole width.
  auto *bar = new QWidget(this);
  // The bar keeps the dark theme whichever panes are showing.
  applyTheme(*bar, AppThemeDark::theme());
  bar->setAutoFillBackground(true);
  auto *barRow = new QHBoxLayout(bar);
  barRow->setContentsMargins(kPaneMargin, kGap / 2, kPaneMargin, kGap / 2);
  barRow->addWidget(sectionLabel(QStringLiteral("THEME"), AppThemeDark::theme(), bar));
  const PillSegmentRow<int>::Segments choices = {{0, QStringLiteral("Both")}, {1, QStringLiteral("Dark")}, {2, QStringLiteral("Light")}};
  // Created with an empty callback because the real one needs the pointer to the row, which exists
  // only after this line.
  auto *themeSwitch = new PillSegmentRow<int>(choices, 0, {}, bar);
  themeSwitch->setObjectName(QStringLiteral("gallery-theme-switch"));
  themeSwitch->setOnSelected([this, themeSwitch](const int &choice) {
    themeSwitch->setSelected(choice);
    // Choice 0 gives an empty name, meaning both panes; 1 and 2 give "Dark" and "Light". These
    // texts must match the names passed to buildPane() below, or the switch would hide both panes.
    showThemes(choice == 0 ? QString() : choice == 1 ? QStringLiteral("Dark") : QStringLiteral("Light"));
  });
  barRow->addWidget(themeSwitch, 1);
  v->addWidget(bar);
  tabs_ = new QTabWidget(this);
  v->addWidget(tabs_, 1);
  auto *themes = new QWidget(tabs_);
  auto *h = new QHBoxLayout(themes);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(0);
  // Equal stretch gives each pane half the width. When showThemes() hides one, the layout gives
  // the whole width to the other.
  h->addWidget(buildPane(AppThemeDark::theme(), QStringLiteral("Dark")), 1);
  h->addWidget(buildPane(AppThemeLight::theme(), QStringLiteral("Light")), 1);
  tabs_->addTab(themes, QStringLiteral("Theme"));
  // The labels of these tabs are also the names that showPage() accepts, so renaming one changes
  // what its callers must pass.
  tabs_->addTab(makeElementsGalleryPage(tabs_), QStringLiteral("Elements"));
  tabs_->addTab(makeChartsGalleryPage(tabs_), QStringLiteral("Charts"));
  tabs_->addTab(new HeatmapGalleryPage(tabs_), QStringLiteral("Heatmap"));
  tabs_->addTab(makeOptionsGalleryPage(tabs_), QStringLiteral("Options"));
  tabs_->addTab(new ActivityGalleryPage(tabs_), QStringLiteral("Activity"));
  tabs_->addTab(makeCompanyDetailsGalleryPage(tabs_), QStringLiteral("Company details"));
  tabs_->addTab(new CompanyTabsGalleryPage(tabs_), QStringLiteral("Company tabs"));
  tabs_->addTab(new StatementsGalleryPage(tabs_), QStringLiteral("Statements"));
  tabs_->addTab(makeTradeGalleryPage(tabs_), QStringLiteral("Trade"));
  tabs_->addTab(new PortfolioGalleryPage(tabs_), QStringLiteral("Portfolio"));
}

// Searches the whole widget tree below the window, since the panes sit inside the tab widget. A
// widget without the property yields an invalid QVariant and is left alone, so hidden parts of
// other pages stay as they are. An empty name shows both panes; otherwise the comparison is
// case-sensitive.
void GalleryWindow::showThemes(const QString &name) {
  for (QWidget *pane : findChildren<QWidget *>()) {
    const QVariant theme = pane->property("galleryTheme");
    if (theme.isValid()) pane->setVisible(name.isEmpty() || theme.toString() == name);
  }
}

// Compares the whole label, ignoring case: "company tabs" opens "Company tabs", but "company"
// matches nothing. When no label matches, the current tab stays and the result is false.
bool GalleryWindow::showPage(const QString &name) {
  for (int i = 0; i < tabs_->count(); ++i) {
    if (tabs_->tabText(i).compare(name, Qt::CaseInsensitive) == 0) {
      tabs_->setCurrentIndex(i);
      return true;
    }
  }
  return false;
}

// Builds the sample page for one theme: an app bar on top and a scrolling column of sections
// below. The name appears in the title and is stored as the property that showThemes() reads. The
// pane starts as a child of the window and is moved under the tab page when the constructor adds
// it to that layout.
QWidget *GalleryWindow::buildPane(const AppTheme &theme, const QString &name) {
  auto *pane = new QWidget(this);
  pane->setProperty("galleryTheme", name);
  applyTheme(*pane, theme);
  pane->setAutoFillBackground(true);
  auto *v = new QVBoxLayout(pane);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);

  auto *back = new QPushButton(QStringLiteral("Edit"), pane);
  setButtonVariant(back, ButtonVariant::text);
  v->addWidget(new CustomAppBarWidget(name + QStringLiteral(" theme"), {back}, true, pane));

  // The scrolling page: the floating bar is its first item.
  auto *scroll = new QScrollArea(pane);
  scroll->setFrameShape(QFrame::NoFrame);
  // The page follows the width of the viewport. With the horizontal bar switched off, content that
  // needs more width than the pane has is cut off instead of scrolled.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  // Created without a parent; setWidget() below hands it to the scroll area, which then owns it
  // together with its children.
  auto *page = new QWidget;
  page->setAutoFillBackground(false);
  auto *content = new QVBoxLayout(page);
  // No top margin, so the floating bar starts at the upper edge of the page.
  content->setContentsMargins(kPaneMargin, 0, kPaneMargin, kPaneMargin);
  content->setSpacing(kGap);
  content->addWidget(new CustomSliverAppBarWidget(QStringLiteral("Floating app bar"), {}, true, page));

  content->addWidget(sectionLabel(QStringLiteral("TEXT THEME"), theme, page));
  content->addWidget(textStylesBlock(theme, page));
  content->addWidget(sectionLabel(QStringLiteral("SHARED STYLES"), theme, page));
  content->addWidget(sharedStylesBlock(theme, page));

  content->addWidget(sectionLabel(QStringLiteral("TABS AND SEGMENTS"), theme, page));
  // The empty callback means a click on a tab changes nothing else in the gallery.
  content->addWidget(new PillTabBar({QStringLiteral("Profile"), QStringLiteral("Trades"), QStringLiteral("Alerts")}, 0,
                                    [](int) {}, page));
  const PillSegmentRow<int>::Segments dims = {{0, QStringLiteral("Companies")},
                                              {1, QStringLiteral("Sectors")},
                                              {2, QStringLiteral("Countries")},
                                              {3, QStringLiteral("Industries")}};
  auto *segments = new PillSegmentRow<int>(dims, 1, {}, page);
  // The row's own callback marks the new selection. The pointer is captured by value because the
  // local variable is gone once buildPane() returns, while clicks come later.
  segments->setOnSelected([segments](const int &v) { segments->setSelected(v); });
  content->addWidget(segments);
  const UnderlinedSegmentRow<int>::Segments sections = {{0, QStringLiteral("Overview")},
                                                        {1, QStringLiteral("Holdings")},
                                                        {2, QStringLiteral("Exposure")},
                                                        {3, QStringLiteral("Clarity")}};
  auto *underlined = new UnderlinedSegmentRow<int>(sections, 0, {}, page);
  underlined->setOnSelected([underlined](const int &v) { underlined->setSelected(v); });
  // Left alignment keeps the row at its natural width instead of stretching it across the page.
  content->addWidget(underlined, 0, Qt::AlignLeft);

  content->addWidget(sectionLabel(QStringLiteral("CONTROLS"), theme, page));
  content->addWidget(controlsBlock(theme, page));
  content->addWidget(sectionLabel(QStringLiteral("SURFACES"), theme, page));
  content->addWidget(surfacesBlock(theme, page));

  content->addWidget(sectionLabel(QStringLiteral("ERROR STATE AND DATE PICKER"), theme, page));
  auto *bottom = new QHBoxLayout;
  auto *errorFrame = new QFrame(page);
  setSurface(errorFrame, Surface::card);
  auto *ef = new QVBoxLayout(errorFrame);
  ef->setContentsMargins(0, 0, 0, 0);
  // The action is empty: there is nothing to load again in the gallery.
  ef->addWidget(new ErrorStateWidget(QStringLiteral("We could not load this company's financials."), [] {}, errorFrame));
  bottom->addWidget(errorFrame, 1);
  auto *calendarFrame = new QFrame(page);
  setSurface(calendarFrame, Surface::datePicker);
  auto *cf = new QVBoxLayout(calendarFrame);
  cf->setContentsMargins(kGap, kGap, kGap, kGap);
  auto *calendar = new QCalendarWidget(calendarFrame);
  calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  // A fixed date keeps the selected day and the visible month the same from one run to the next,
  // so screenshots can be compared.
  calendar->setSelectedDate(QDate(2024, 5, 17));
  calendar->setCurrentPage(2024, 5);
  cf->addWidget(calendar);
  bottom->addWidget(calendarFrame, 1);
  content->addLayout(bottom);
  // Spare height goes below the last section instead of being spread between the sections.
  content->addStretch(1);

  scroll->setWidget(page);
  v->addWidget(scroll, 1);
  // The first call came while the pane was still empty; this one runs with the bar and the
  // scrolled page in place. Widgets added to the pane should be created before it.
  applyTheme(*pane, theme);

  // The message is attached to the pane, not to the scrolled page, so each theme has its own. Its
  // Undo action does nothing.
  auto *bar = SnackBar::showMessage(pane, QStringLiteral("Saved to your watchlist"), {QStringLiteral("Undo"), [] {}});
  bar->keepShown();
  return pane;
}

}  // namespace tarvolo
