/*
 * Turns the tool catalogue and the stored usage into one loaded state and derives the filtered
 * views from it. The constructor runs loadTools, which ends in a loaded or an error state; the two
 * filters then act on a loaded state and do nothing in the others. Each filter starts again from
 * the full data and replaces filteredTools, so results never narrow step by step.
 */
#include "features/shell/tools_list/blocs/tools_list_cubit.h"

#include "utils/diagnostics/stack_trace.h"
#include "environment/environment.h"

#include <algorithm>

namespace tarvolo {

ToolsListLoadedV2 ToolsListLoadedV2::copyWith(std::vector<ToolItem> filtered, std::optional<QString> category,
                                              std::optional<QString> query) const {
  // nullopt means keep, so this method cannot clear a category or query; filterByCategory writes
  // its field directly for that reason. An empty string is a given value and does replace the old
  // query.
  ToolsListLoadedV2 copy = *this;
  copy.filteredTools = std::move(filtered);
  if (category) copy.selectedCategory = std::move(category);
  if (query) copy.searchQuery = std::move(query);
  return copy;
}

namespace {

std::optional<ToolItem> toolWithId(const std::vector<ToolItem> &tools, const QString &id) {
  const auto it = std::find_if(tools.begin(), tools.end(), [&id](const ToolItem &tool) { return tool.id == id; });
  if (it == tools.end()) return std::nullopt;
  return *it;
}

}  // namespace

std::vector<ToolItem> ToolsListLoadedV2::recentlyUsed() const {
  std::vector<ToolItem> out;
  for (const QString &id : recentTools)
    if (auto tool = toolWithId(allTools, id)) out.push_back(*tool);
  return out;
}

std::vector<ToolItem> ToolsListLoadedV2::mostUsed() const {
  // Sorts a copy, since the order of usageCounts decides ties. With feed at 5, trade_log at 2 and
  // the rest at 0, the result is feed, trade_log, company_fundamentals. The limit of three applies
  // before the lookup, so a skipped id is not replaced by the fourth.
  ToolsListServiceV2::UsageCounts sorted = usageCounts;
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
  std::vector<ToolItem> out;
  for (std::size_t i = 0; i < sorted.size() && i < 3; ++i)
    if (auto tool = toolWithId(allTools, sorted[i].first)) out.push_back(*tool);
  return out;
}

int ToolsListLoadedV2::usageCount(const QString &toolId) const {
  for (const auto &[id, count] : usageCounts)
    if (id == toolId) return count;
  return 0;
}

ToolsListCubit::ToolsListCubit(QObject *parent) : SafeCubit(ToolsListInitialV2{}, parent) { loadTools(); }

void ToolsListCubit::loadTools() {
  emit(ToolsListLoadingV2{QString::fromLatin1(kLoadingMessage)});
  try {
    // Inside the try, so a failure in tracking also ends in the error state.
    service_.trackScreenOpen();
    ToolsListLoadedV2 loaded;
    loaded.allTools = service_.getEnabledTools();
    loaded.filteredTools = loaded.allTools;
    loaded.categories = service_.getToolsByCategory();
    loaded.recentTools = service_.getRecentTools();
    loaded.usageCounts = service_.getUsageCounts();
    emit(std::move(loaded));
  } catch (...) {
    const auto error = std::current_exception();
    Environment::instance().logger().error(QStringLiteral("Failed to load tools: "), exceptionMessage(error));
    Environment::instance().captureException(error, currentStackTrace());
    emit(ToolsListErrorV2{QString::fromLatin1(kErrorMessage), exceptionMessage(error)});
  }
}

void ToolsListCubit::selectTool(const ToolItem &tool) {
  // Writes to the stored counts and recents; the loaded state keeps the numbers read by the last
  // loadTools.
  service_.trackToolSelected(tool);
  service_.incrementUsage(tool.id);
  service_.recordRecent(tool.id);
}

void ToolsListCubit::filterByCategory(const std::optional<QString> &category) {
  const auto *loaded = std::get_if<ToolsListLoadedV2>(&state());
  if (!loaded) return;
  ToolsListLoadedV2 next = *loaded;
  if (category && !category->isEmpty()) {
    // Emptied first, so a name that matches no category leaves an empty list.
    next.filteredTools.clear();
    for (const auto &[name, tools] : loaded->categories)
      if (name == *category) next.filteredTools = tools;
  } else {
    next.filteredTools = loaded->allTools;
  }
  // Clearing the category clears it in the state too.
  next.selectedCategory = category && !category->isEmpty() ? category : std::nullopt;
  emit(std::move(next));
}

void ToolsListCubit::searchTools(const QString &query) {
  const auto *loaded = std::get_if<ToolsListLoadedV2>(&state());
  if (!loaded) return;
  std::vector<ToolItem> filtered;
  if (query.isEmpty()) {
    filtered = loaded->allTools;
  } else {
    const QString needle = query.toLower();
    for (const ToolItem &tool : loaded->allTools)
      if (tool.title.toLower().contains(needle) || tool.description.toLower().contains(needle)) filtered.push_back(tool);
  }
  emit(loaded->copyWith(std::move(filtered), std::nullopt, query));
}

}  // namespace tarvolo
