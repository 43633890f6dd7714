#pragma once

#include "features/shell/tools_list/models/tool_item.h"
#include "features/shell/tools_list/services/tools_list_service_v2.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>
#include <vector>

namespace tarvolo {

struct ToolsListInitialV2 {
  friend bool operator==(const ToolsListInitialV2 &, const ToolsListInitialV2 &) = default;
};

struct ToolsListLoadingV2 {
  QString message;
  friend bool operator==(const ToolsListLoadingV2 &, const ToolsListLoadingV2 &) = default;
};

struct ToolsListLoadedV2 {
  std::vector<ToolItem> allTools;
  std::vector<ToolItem> filteredTools;
  ToolsListServiceV2::Categories categories;
  QStringList recentTools;
  ToolsListServiceV2::UsageCounts usageCounts;
  std::optional<QString> selectedCategory;
  std::optional<QString> searchQuery;

  // The copy with `filteredTools` replaced; a category or query that is not
  // given keeps the previous one.
  ToolsListLoadedV2 copyWith(std::vector<ToolItem> filtered, std::optional<QString> category = std::nullopt,
                             std::optional<QString> query = std::nullopt) const;

  // For each recent id in order, its tool of `allTools` (unknown ids skipped).
  std::vector<ToolItem> recentlyUsed() const;
  // The three highest counts (catalogue order among equal counts, zeros
  // included), each as its tool of `allTools` (skipped when it has none).
  std::vector<ToolItem> mostUsed() const;
  int usageCount(const QString &toolId) const;

  friend bool operator==(const ToolsListLoadedV2 &, const ToolsListLoadedV2 &) = default;
};

struct ToolsListErrorV2 {
  QString message;
  QString error;
  friend bool operator==(const ToolsListErrorV2 &, const ToolsListErrorV2 &) = default;
};

using ToolsListState = std::variant<ToolsListInitialV2, ToolsListLoadingV2, ToolsListLoadedV2, ToolsListErrorV2>;

}  // namespace tarvolo
