/*
 * Supplies the fixed tool catalogue and keeps the usage data in the preferences. The enabled list
 * and the categories are both derived from getAllTools, while counts and recent ids are stored per
 * tool id. The service holds no copy of the stored values: each read goes to the preferences, so a
 * new read sees what incrementUsage and recordRecent have written.
 */
#include "features/shell/tools_list/services/tools_list_service_v2.h"

#include "environment/environment.h"

#include <algorithm>

namespace tarvolo {

namespace {

// The values are matched to the members of ToolItem by position, so their order here must follow
// the struct. Texts and emoji are read as UTF-8; ids and routes are plain ASCII.
ToolItem catalogueTool(const char *id, const char *title, const char *icon, const char *route, const char *description,
                       int priority, bool enabled, std::optional<QVariantMap> arguments = std::nullopt) {
  return {QString::fromLatin1(id), QString::fromUtf8(title),       QString::fromUtf8(icon), QString::fromLatin1(route),
          std::move(arguments),    QString::fromUtf8(description), priority,                enabled};
}

}  // namespace

// The ids are also the keys of the stored counts and recents and appear again in
// getToolsByCategory, so renaming one loses its history and its category. The position matters
// too: it breaks ties in priority and in usage.
std::vector<ToolItem> ToolsListServiceV2::getAllTools() const {
  return {
      catalogueTool("trade_log", "Your Trades Log", "\U0001F3E6", "/trade-log", "View and manage all your trades in one place",
                    1, true),
      catalogueTool("company_fundamentals", "Company Insights", "\U0001F4CA", "/companies",
                    "Research company financials and key metrics", 2, true),
      catalogueTool("options_finder", "Options Trades Finder", "\U0001F4AA", "/options",
                    "Discover profitable options trading opportunities", 3, true),
      catalogueTool("derivatives", "BTC Derivatives", "\U0001F9F2", "/derivatives",
                    "Live perp analytics, liquidity, and liquidation zones", 3, true),
      catalogueTool("correlations", "Pattern Matching", "\U0001F3AF", "/companies",
                    "Analyze historical price correlations between stocks", 4, true,
                    QVariantMap{{QStringLiteral("isCorrelationMode"), true}}),
      catalogueTool("feed", "Feed", "\U0001F4AC", "/feed", "Community posts and trading ideas", 5, true),
      catalogueTool("etf_explorer", "ETF Explorer", "\U0001F9ED", "/etfs", "Browse ETFs, holdings, fees, and exposures", 6,
                    true),
      // The signed-in user's own profile tab.
      catalogueTool("profile", "Your profile", "\U0001FAF5", "/profile", "Manage your account and preferences", 7, true),
      catalogueTool("backtest", "Strategy Backtesting", "\u23EE\uFE0F", "/backtest", "Test your strategies on historical data",
                    7, false),
      catalogueTool("portfolio", "Portfolio Analysis", "\U0001F4BC", "/portfolio",
                    "Analyze your portfolio performance and risk", 8, true),
  };
}

std::vector<ToolItem> ToolsListServiceV2::getEnabledTools() const {
  // By priority, catalogue order among equals. The sort moves pointers, not
  // the items: GCC reads moving whole items through the sort's rotations as
  // a use of uninitialised members.
  std::vector<ToolItem> all = getAllTools();
  // These point into `all`, which must not grow or shrink until the items have been moved out
  // below.
  std::vector<ToolItem *> enabled;
  for (ToolItem &tool : all)
    if (tool.isEnabled) enabled.push_back(&tool);
  // Stable, so options_finder stays ahead of derivatives, both with priority 3.
  std::stable_sort(enabled.begin(), enabled.end(), [](const ToolItem *a, const ToolItem *b) { return a->priority < b->priority; });
  std::vector<ToolItem> tools;
  tools.reserve(enabled.size());
  for (ToolItem *tool : enabled) tools.push_back(std::move(*tool));
  return tools;
}

ToolsListServiceV2::Categories ToolsListServiceV2::getToolsByCategory() const {
  const std::vector<std::pair<const char *, QStringList>> categories = {
      {"Trading", {QStringLiteral("trade_log"), QStringLiteral("options_finder"), QStringLiteral("derivatives"),
                   QStringLiteral("backtest")}},
      {"Research", {QStringLiteral("company_fundamentals"), QStringLiteral("correlations"), QStringLiteral("etf_explorer")}},
      {"Social", {QStringLiteral("feed"), QStringLiteral("profile")}},
      {"Analysis", {QStringLiteral("portfolio")}},
  };
  // The tools of a category come in this list's priority order, not in the order of the ids above.
  // Trading gives trade_log, options_finder and derivatives; backtest is disabled and drops out.
  const std::vector<ToolItem> enabled = getEnabledTools();
  Categories out;
  for (const auto &[name, ids] : categories) {
    std::vector<ToolItem> tools;
    for (const ToolItem &tool : enabled)
      if (ids.contains(tool.id)) tools.push_back(tool);
    // Added even when no tool is left, so the category keeps its chip and shows an empty list.
    out.emplace_back(QString::fromLatin1(name), std::move(tools));
  }
  return out;
}

QStringList ToolsListServiceV2::getRecentTools() const {
  const QStringList stored =
      Environment::instance().prefs().getStringList(QString::fromLatin1(kRecentToolsKey)).value_or(QStringList());
  // mid stops at the end of a shorter list, so fewer stored ids are fine.
  return stored.mid(0, kRecentToolsShown);
}

ToolsListServiceV2::UsageCounts ToolsListServiceV2::getUsageCounts() const {
  auto &prefs = Environment::instance().prefs();
  UsageCounts counts;
  // Covers disabled tools as well, in catalogue order, with 0 for a tool that has no stored count.
  // mostUsed relies on this order for ties.
  for (const ToolItem &tool : getAllTools())
    counts.emplace_back(tool.id, int(prefs.getInt(QString::fromLatin1(kUsagePrefix) + tool.id).value_or(0)));
  return counts;
}

void ToolsListServiceV2::incrementUsage(const QString &toolId) const {
  auto &prefs = Environment::instance().prefs();
  const QString key = QString::fromLatin1(kUsagePrefix) + toolId;
  // A missing count reads as 0, so the first use stores 1.
  prefs.setInt(key, prefs.getInt(key).value_or(0) + 1);
}

void ToolsListServiceV2::recordRecent(const QString &toolId) const {
  auto &prefs = Environment::instance().prefs();
  const QString key = QString::fromLatin1(kRecentToolsKey);
  QStringList recent = prefs.getStringList(key).value_or(QStringList());
  // Removed before it is put in front, so an id appears once: feed, trade_log becomes trade_log,
  // feed after trade_log is used. In the opposite order the new entry would be removed too.
  recent.removeAll(toolId);
  recent.prepend(toolId);
  // Cut on writing, so the stored list stays bounded and the oldest ids fall off its end.
  prefs.setStringList(key, recent.mid(0, kRecentToolsShown));
}

void ToolsListServiceV2::trackScreenOpen() const {
  // Counts the whole catalogue, disabled tools included: 10, while the page lists 9.
  Environment::instance().trackScreenOpen(QStringLiteral("Tools List"), Json{{"toolsCount", int(getAllTools().size())}});
}

void ToolsListServiceV2::trackToolSelected(const ToolItem &tool) const {
  Environment::instance().trackEvent(QStringLiteral("Tool Selected"), Json{{"toolId", tool.id.toStdString()},
                                                                            {"toolTitle", tool.title.toStdString()},
                                                                            {"toolRoute", tool.route.toStdString()}});
}

}  // namespace tarvolo
