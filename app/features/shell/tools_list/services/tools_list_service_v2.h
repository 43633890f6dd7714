#pragma once

#include "features/shell/tools_list/models/tool_item.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace tarvolo {

// The catalogue of tools with their categories, and the usage that the
// tools list keeps in the preferences ("tool_usage_" + id, "recent_tools").
// Every call reads the preferences afresh; they fail with the environment's
// state error before it is initialised.
class ToolsListServiceV2 {
 public:
  using Categories = std::vector<std::pair<QString, std::vector<ToolItem>>>;
  using UsageCounts = std::vector<std::pair<QString, int>>;

  static constexpr const char kUsagePrefix[] = "tool_usage_";
  static constexpr const char kRecentToolsKey[] = "recent_tools";
  static constexpr int kRecentToolsShown = 3;

  // The whole catalogue, disabled tools included, in catalogue order.
  std::vector<ToolItem> getAllTools() const;
  // The enabled tools by priority (catalogue order among equals).
  std::vector<ToolItem> getEnabledTools() const;
  // "Trading", "Research", "Social", "Analysis": the enabled tools of each.
  Categories getToolsByCategory() const;
  // The first three ids of "recent_tools".
  QStringList getRecentTools() const;
  // Every catalogue id, in catalogue order, with its counter (0 when absent).
  UsageCounts getUsageCounts() const;
  void incrementUsage(const QString &toolId) const;
  // Puts the tool first in "recent_tools" (once), keeping the three latest.
  void recordRecent(const QString &toolId) const;

  void trackScreenOpen() const;
  void trackToolSelected(const ToolItem &tool) const;
};

}  // namespace tarvolo
