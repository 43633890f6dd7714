#pragma once

#include "widgets/icons/font_awesome_icon.h"

#include <QString>
#include <QVariantMap>

#include <optional>
#include <vector>

namespace tarvolo {

class TutorialAnchor;

// One entry of the sidebar. `index` decides what a tap does (see
// SideDrawerWidget::navigateTo); `arguments` go with a pushed route as its
// extra value.
struct DrawerMenuConfig {
  QString title;
  FontAwesomeGlyph icon;
  int index = 0;
  QString route;
  std::optional<QVariantMap> arguments;
  TutorialAnchor *tutorialKey = nullptr;
  std::optional<QString> badge;
};

// The entries, in display order.
const std::vector<DrawerMenuConfig> &drawerMainEntries();      // Home ... Portfolio
const std::vector<DrawerMenuConfig> &drawerAdvancedEntries();  // Seasonality ... Trades Log
const std::vector<DrawerMenuConfig> &drawerSocialEntries();    // Feed, Your Profile
const DrawerMenuConfig &drawerSettingsEntry();                 // the header's settings button

}  // namespace tarvolo
