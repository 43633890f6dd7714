/*
 * Defines the outcomes of an earnings load as a variant that holds one state at a time, and the
 * cubit that moves between them. A load passes from loading to empty, loaded or error. The states
 * compare by value, field by field.
 */
#pragma once

#include "models/common/date_time.h"
#include "models/company/company_model.h"
#include "models/company/earnings_model.h"
#include "state/safe_cubit.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace tarvolo {

class EarningsService;

struct EarningsInitialV2 {
  bool operator==(const EarningsInitialV2 &) const = default;
};
struct EarningsLoadingV2 {
  bool operator==(const EarningsLoadingV2 &) const = default;
};
// Covers both a company without reports and one with none upcoming; only the message tells them
// apart.
struct EarningsEmptyV2 {
  QString message;
  bool operator==(const EarningsEmptyV2 &) const = default;
};
struct EarningsLoadedV2 {
  std::vector<Earnings> earnings;
  DateTime nextEarningsDate;
  // Unset when no last date was found, and then `lastActualEPS` stays unset too.
  std::optional<DateTime> lastEarningsDate;
  int daysUntilEarnings = 0;
  QString timing;
  // Taken from the report dated `nextEarningsDate`, as `timing` is.
  std::optional<double> nextEstimatedEPS;
  std::optional<double> lastActualEPS;
  bool operator==(const EarningsLoadedV2 &) const = default;
};
struct EarningsErrorV2 {
  QString message;
  QString code;
  bool operator==(const EarningsErrorV2 &) const = default;
};
using EarningsState = std::variant<EarningsInitialV2, EarningsLoadingV2, EarningsEmptyV2, EarningsLoadedV2, EarningsErrorV2>;

// Loads a company's earnings reports once and works out the next and the last.
class EarningsCubit : public SafeCubit<EarningsState> {
  Q_OBJECT
 public:
  EarningsCubit();
  explicit EarningsCubit(std::shared_ptr<EarningsService> service);
  ~EarningsCubit() override;

  QCoro::Task<> loadEarnings(Company company);

 private:
  static constexpr int kEarningsLane = 0;
  std::shared_ptr<EarningsService> service_;
};

}  // namespace tarvolo
