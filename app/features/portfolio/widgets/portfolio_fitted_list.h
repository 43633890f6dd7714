#pragma once

#include "widgets/lists/fitted_record_list_view.h"

namespace tarvolo {

// The portfolio's painted lists inside its scrolling tabs.
using PortfolioFittedList = FittedRecordListView;

}  // namespace tarvolo
