/*
 * Draws a small bar with Grid and List buttons and an "Only best trades" switch. A click or toggle
 * first updates the bar's own cubit, then calls the owner's callback if there is one. State
 * changes come back through render, which restyles the buttons and sets the switch, so the look
 * follows the cubit and not the click itself. Because render also moves the switch, both the
 * toggle handler and render guard against treating that as user input.
 */
#include "features/options/search_results/widgets/desktop_view_settings_widget_bloc.h"

#include "themes/tarvolo_style.h"
#include "themes/text_styles.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "widgets/icons/glyph_icon.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <cmath>

namespace tarvolo {

namespace {
// Builds a text button from a label and an icon in a layout. The icon comes back through the out
// parameter, since render needs it later for recolouring; the label is found again by its object
// name.
QPushButton *desktopViewButton(const QString &text, GlyphIcon **icon, Glyph glyph, double iconSize, QWidget *parent) {
  auto *button = new QPushButton(parent);
  setButtonVariant(button, ButtonVariant::text);
  button->setCursor(Qt::PointingHandCursor);
  auto *row = new QHBoxLayout(button);
  row->setContentsMargins(int(style::metrics::space8), 0, int(style::metrics::space8), 0);
  row->setSpacing(int(style::metrics::space6));
  auto *label = new QLabel(text, button);
  label->setObjectName(QStringLiteral("desktop-view-label"));
  // Lets mouse events on the label pass to the button beneath it.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  row->addWidget(label);
  *icon = new GlyphIcon(glyph, iconSize, style::ColorRef::ofRole(style::ColorRole::primaryText), true, button);
  row->addWidget(*icon);
  // QPushButton works out its size from its own text and icon, which are unset here, so the width
  // has to come from the layout.
  button->setMinimumWidth(row->sizeHint().width());
  return button;
}
}  // namespace

DesktopViewSettingsWidgetBloc::DesktopViewSettingsWidgetBloc(Callbacks callbacks, bool showGrid,
                                                             bool shouldShowOnlyBestTrades, QWidget *parent)
    : DesktopViewSettingsWidgetBloc(style::kDesktopViewSettings, std::move(callbacks), showGrid, shouldShowOnlyBestTrades,
                                    parent) {}

DesktopViewSettingsWidgetBloc::DesktopViewSettingsWidgetBloc(const style::DesktopViewSettings &st, Callbacks callbacks,
                                                             bool showGrid, bool shouldShowOnlyBestTrades,
                                                             QWidget *parent)
    : QWidget(parent), st_(st), callbacks_(std::move(callbacks)) {
  setObjectName(QStringLiteral("desktop-view-settings"));
  cubit_ = new DesktopViewSettingsCubit(showGrid, shouldShowOnlyBestTrades, this);
  // Maximum keeps the bar from growing wider than its contents when the surrounding layout has
  // room to spare.
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(int(st_.barGap));
  grid_ = desktopViewButton(QStringLiteral("Grid"), &gridIcon_, Glyph::grid, st_.barIconSize, this);
  grid_->setObjectName(QStringLiteral("desktop-view-grid"));
  row->addWidget(grid_);
  list_ = desktopViewButton(QStringLiteral("List"), &listIcon_, Glyph::list, st_.barIconSize, this);
  list_->setObjectName(QStringLiteral("desktop-view-list"));
  row->addWidget(list_);
  auto *best = new QLabel(QStringLiteral("Only best trades"), this);
  const AppTheme &theme = themeOf(parent);
  applyTextStyle(best, theme.text(style::TextRole::bodyMedium), theme);
  row->addWidget(best);
  switch_ = new QCheckBox(this);
  switch_->setObjectName(QStringLiteral("desktop-view-best-trades"));
  makeSwitch(switch_);
  switch_->setAccessibleName(QStringLiteral("Only best trades"));
  row->addWidget(switch_);

  connect(grid_, &QPushButton::clicked, this, [this] {
    // The cubit changes before the callback runs, so an owner that reads the bar from its callback
    // finds the new choice requested already.
    cubit_->selectGrid();
    if (callbacks_.onGridChosen) callbacks_.onGridChosen();
  });
  connect(list_, &QPushButton::clicked, this, [this] {
    cubit_->selectList();
    if (callbacks_.onListChosen) callbacks_.onListChosen();
  });
  connect(switch_, &QCheckBox::toggled, this, [this](bool on) {
    // toggled also fires when code changes the switch. A value equal to the loaded state is no new
    // choice, so it must not reach the owner.
    const auto *loaded = std::get_if<DesktopViewSettingsLoaded>(&cubit_->state());
    if (loaded && loaded->shouldShowOnlyBestTrades == on) return;  // set by render
    cubit_->setOnlyBestTrades(on);
    if (callbacks_.onOnlyBestTradesChanged) callbacks_.onOnlyBestTradesChanged(on);
  });
  connect(cubit_, &CubitBase::stateChanged, this, &DesktopViewSettingsWidgetBloc::render);
  render();
}

// Until the cubit holds a loaded state, the values it was created with are shown.
void DesktopViewSettingsWidgetBloc::render() {
  bool showGrid = cubit_->initialShowGrid();
  bool onlyBest = cubit_->initialOnlyBestTrades();
  if (const auto *loaded = std::get_if<DesktopViewSettingsLoaded>(&cubit_->state())) {
    showGrid = loaded->showGrid;
    onlyBest = loaded->shouldShowOnlyBestTrades;
  }
  const AppTheme &theme = themeOf(this);
  const style::Argb full = primaryTextColor(theme);
  // Styles one button's label by whether it is chosen. With showGrid true, Grid gets weight 800 in
  // the full text colour, and List gets the regular weight at 0.5 alpha.
  auto look = [&](QPushButton *button, bool chosen) {
    auto *label = button->findChild<QLabel *>(QStringLiteral("desktop-view-label"));
    style::TextStyle text = theme.text(style::TextRole::bodyMedium)
                                .withWeight(chosen ? st_.chosenWeight : st_.otherWeight)
                                .withColor(chosen ? full : full.withAlpha(st_.otherTextAlpha));
    applyTextStyle(label, text, theme);
  };
  look(grid_, showGrid);
  look(list_, !showGrid);
  // The idle alphas differ by icon: 0.5 for the grid icon and 0.3 for the list icon. The chosen
  // icon is passed -1 in place of an idle alpha.
  gridIcon_->setColor(style::ColorRef::ofRole(style::ColorRole::primaryText, showGrid ? -1 : st_.gridIconIdleAlpha));
  listIcon_->setColor(style::ColorRef::ofRole(style::ColorRole::primaryText, showGrid ? st_.listIconIdleAlpha : -1));
  // Silences toggled while the switch is set, so that showing the state does not count as a user's
  // change. Signals resume when the blocker goes out of scope.
  const QSignalBlocker block(switch_);
  switch_->setChecked(onlyBest);
}

}  // namespace tarvolo
