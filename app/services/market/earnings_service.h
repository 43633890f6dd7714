#pragma once

#include "models/common/date_time.h"
#include "models/company/earnings_model.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tarvolo {

class MarketDataService;

// The earnings reports of a company and the date rules of the earnings line.
// "Now" is taken afresh by each operation (tests pass their own clock).
class EarningsService {
 public:
  using Clock = std::function<DateTime()>;

  EarningsService();
  explicit EarningsService(std::shared_ptr<MarketDataService> market, Clock clock = {});
  ~EarningsService();

  // The reports in the order received; any failure is logged, reported and
  // gives an empty list.
  QCoro::Task<std::vector<Earnings>> getEarnings(QString ticker);
  // The earliest report after now, or none.
  std::optional<DateTime> nextEarningsDate(const std::vector<Earnings> &earnings) const;
  // The latest report before now, or none.
  std::optional<DateTime> lastEarningsDate(const std::vector<Earnings> &earnings) const;
  // Whole days from now to the date, truncated toward zero; -1 without a date.
  int daysUntil(const std::optional<DateTime> &date) const;
  // "before_market" (BMO), "after_market" (AMC) or "unknown", ignoring case.
  static QString timingOf(const Earnings &earnings);
  static void trackEarningsViewed(int days, const QString &ticker);

  DateTime now() const;

 private:
  std::shared_ptr<MarketDataService> market_;
  Clock clock_;
};

}  // namespace tarvolo
