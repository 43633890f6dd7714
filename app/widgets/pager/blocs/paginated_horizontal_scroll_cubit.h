#pragma once

#include "state/safe_cubit.h"
#include "widgets/pager/blocs/paginated_horizontal_scroll_state.h"

namespace tarvolo {

// The pager's current page: Initial, then at once Loaded with page 0.
class PaginatedHorizontalScrollCubit : public SafeCubit<PaginatedHorizontalScrollState> {
  Q_OBJECT
 public:
  explicit PaginatedHorizontalScrollCubit(QObject *parent = nullptr);

  void setPage(int index);
  // The page of the loaded state, 0 before it.
  int currentPage() const;
};

}  // namespace tarvolo
