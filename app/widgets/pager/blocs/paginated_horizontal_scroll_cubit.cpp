/*
 * Keeps a pager's current page as a cubit state, moving from the initial state to page 0 during
 * construction.
 */
#include "widgets/pager/blocs/paginated_horizontal_scroll_cubit.h"

namespace tarvolo {

PaginatedHorizontalScrollCubit::PaginatedHorizontalScrollCubit(QObject *parent)
    : SafeCubit(PaginatedHorizontalScrollInitial{}, parent) {
  emit(PaginatedHorizontalScrollLoaded{0});
}

void PaginatedHorizontalScrollCubit::setPage(int index) { emit(PaginatedHorizontalScrollLoaded{index}); }

int PaginatedHorizontalScrollCubit::currentPage() const {
  // The initial state carries no page, so it reads as 0.
  if (const auto *loaded = std::get_if<PaginatedHorizontalScrollLoaded>(&state())) return loaded->currentPage;
  return 0;
}

}  // namespace tarvolo
