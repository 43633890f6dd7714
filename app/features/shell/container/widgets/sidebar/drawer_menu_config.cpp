/*
 * Holds the sidebar's entries as fixed tables, each built on the first call of its function and
 * handed out by const reference from then on. An entry's index, not its position, picks the branch
 * in SideDrawerWidget::navigateTo, so the numbers run out of order and must stay matched to that
 * switch. Entries that share a route are told apart by index and arguments.
 */
#include "features/shell/container/widgets/sidebar/drawer_menu_config.h"

#include "navigation/tutorial_keys.h"

namespace tarvolo {

namespace {

// Title and route go through fromLatin1, so a UTF-8 literal with characters beyond ASCII would
// come out garbled.
DrawerMenuConfig drawerEntry(const char *title, FontAwesomeGlyph::Style style, char32_t codePoint, int index,
                             const char *route, std::optional<QVariantMap> arguments = std::nullopt,
                             TutorialAnchor *key = nullptr, std::optional<QString> badge = std::nullopt) {
  return {QString::fromLatin1(title), {style, codePoint}, index, QString::fromLatin1(route), std::move(arguments), key,
          std::move(badge)};
}

constexpr auto kDrawerSolid = FontAwesomeGlyph::Style::solid;
constexpr auto kDrawerRegular = FontAwesomeGlyph::Style::regular;

}  // namespace

const std::vector<DrawerMenuConfig> &drawerMainEntries() {
  static const std::vector<DrawerMenuConfig> entries = [] {
    // The rows keep plain pointers to members of this instance, so it has to outlive them.
    auto &keys = TutorialKeys::instance();
    return std::vector<DrawerMenuConfig>{
        drawerEntry("Home", kDrawerSolid, 61461, 0, "/home"),
        drawerEntry("Company Insights", kDrawerSolid, 58483, 1, "/companies", std::nullopt, &keys.menuCompanyFundamentals),
        drawerEntry("ETF Explorer", kDrawerSolid, 62973, 11, "/etfs", std::nullopt, &keys.menuEtfExplorer,
                    QStringLiteral("new!")),
        drawerEntry("Public Trades", kDrawerSolid, 63087, 5, "/recent-trades"),
        drawerEntry("Portfolio", kDrawerSolid, 61617, 12, "/portfolio", std::nullopt, &keys.menuPortfolio),
    };
  }();
  return entries;
}

const std::vector<DrawerMenuConfig> &drawerAdvancedEntries() {
  // Indexes 3 and 4 both push /companies, and only the map sent along tells the opened page which
  // mode was tapped.
  static const std::vector<DrawerMenuConfig> entries = {
      drawerEntry("Seasonality", kDrawerRegular, 61555, 3, "/companies", QVariantMap{{QStringLiteral("isSeasonalityMode"), true}}),
      drawerEntry("Pattern matching", kDrawerSolid, 61953, 4, "/companies",
                  QVariantMap{{QStringLiteral("isCorrelationMode"), true}}),
      drawerEntry("Options Finder", kDrawerSolid, 61442, 2, "/options"),
      drawerEntry("Trades Log", kDrawerSolid, 61485, 7, "/trade-log"),
  };
  return entries;
}

const std::vector<DrawerMenuConfig> &drawerSocialEntries() {
  static const std::vector<DrawerMenuConfig> entries = {
      drawerEntry("Feed", kDrawerRegular, 61574, 8, "/feed"),
      drawerEntry("Your Profile", kDrawerRegular, 61447, 9, "/profile"),
  };
  return entries;
}

const DrawerMenuConfig &drawerSettingsEntry() {
  static const DrawerMenuConfig entry = drawerEntry("Settings", kDrawerSolid, 61459, 10, "/settings");
  return entry;
}

}  // namespace tarvolo
