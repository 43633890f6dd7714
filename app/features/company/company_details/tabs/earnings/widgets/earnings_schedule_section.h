#pragma once

#include "features/company/company_details/tabs/earnings/widgets/earnings_schedule_data.h"

#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

namespace tarvolo {

// A company's next earnings reports with their estimates and its latest
// past ones with the actual EPS against the estimate: a skeleton while
// loading, a message card on failure or without data, else one card.
class EarningsScheduleSection : public QWidget {
  Q_OBJECT
 public:
  EarningsScheduleSection(std::vector<Earnings> earnings, bool isLoading, std::optional<QString> error,
                          int maxUpcoming = EarningsScheduleUtils::kMaxUpcoming, int maxPast = EarningsScheduleUtils::kMaxPast,
                          QWidget *parent = nullptr);
};

}  // namespace tarvolo
