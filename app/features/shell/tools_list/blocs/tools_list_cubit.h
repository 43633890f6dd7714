#pragma once

#include "state/safe_cubit.h"
#include "features/shell/tools_list/blocs/tools_list_state.h"
#include "features/shell/tools_list/services/tools_list_service_v2.h"

#include <optional>

namespace tarvolo {

// The tools list's holder: loads the catalogue with the usage at creation,
// and filters it by category or by a search text.
class ToolsListCubit : public SafeCubit<ToolsListState> {
  Q_OBJECT
 public:
  static constexpr const char kLoadingMessage[] = "Loading tools...";
  static constexpr const char kErrorMessage[] = "Failed to load tools";

  // Starts loadTools at once.
  explicit ToolsListCubit(QObject *parent = nullptr);

  void loadTools();
  // Counts the use and reports it; the state stays as it is.
  void selectTool(const ToolItem &tool);
  // In Loaded: the category's tools (none for an unknown name), or every
  // tool without a category.
  void filterByCategory(const std::optional<QString> &category);
  // In Loaded: the tools whose title or description holds the query
  // (ignoring case), or every tool for an empty query.
  void searchTools(const QString &query);

 private:
  ToolsListServiceV2 service_;
};

}  // namespace tarvolo
