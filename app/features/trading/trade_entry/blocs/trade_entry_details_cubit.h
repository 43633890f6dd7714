#pragma once

#include "features/trading/trade_entry/services/trade_entry_details_service.h"
#include "models/company/company_model.h"
#include "models/trade/trade_log_model.h"
#include "models/trade/trade_model.h"
#include "state/safe_cubit.h"

#include <QString>

#include <memory>
#include <optional>
#include <variant>

namespace tarvolo {

// What the screen was opened on: a trade, or a trade-log entry (shown on its
// own fields, with no close or delete).
struct TradeEntrySource {
  std::optional<Trade> trade;
  std::optional<TradeLog> log;
  bool empty() const { return !trade && !log; }
  // A Trade or TradeLog, or a map whose "trade" is one.
  static TradeEntrySource fromExtra(const QVariant &extra);
};

struct TradeEntryDetailsInitialV2 {
  bool operator==(const TradeEntryDetailsInitialV2 &) const = default;
};
struct TradeEntryDetailsLoadingV2 {
  bool operator==(const TradeEntryDetailsLoadingV2 &) const = default;
};
struct TradeEntryDetailsLoadedV2 {
  Trade trade;
  Company company;
  bool isDeleting = false;
  std::optional<TradeLog> log;  // opened on a trade-log entry
  TradeEntryDetailsLoadedV2 copyWith(bool deleting) const { return {trade, company, deleting, log}; }
  bool operator==(const TradeEntryDetailsLoadedV2 &) const = default;
};
struct TradeEntryDetailsErrorV2 {
  QString message;
  bool operator==(const TradeEntryDetailsErrorV2 &) const = default;
};
struct TradeEntryDetailsDeletedV2 {
  bool operator==(const TradeEntryDetailsDeletedV2 &) const = default;
};
using TradeEntryDetailsState = std::variant<TradeEntryDetailsInitialV2, TradeEntryDetailsLoadingV2, TradeEntryDetailsLoadedV2,
                                            TradeEntryDetailsErrorV2, TradeEntryDetailsDeletedV2>;

class TradeEntryDetailsCubit : public SafeCubit<TradeEntryDetailsState> {
  Q_OBJECT
 public:
  static constexpr const char kNoTrade[] = "No trade details available";
  static constexpr const char kInvalidTicker[] = "Invalid company ticker";
  static constexpr const char kDeleteFailed[] = "Error deleting trade";

  explicit TradeEntryDetailsCubit(std::shared_ptr<TradeEntryDetailsService> service = {});

  // Records the screen's opening, then loads (or reports there is nothing to show).
  void initialize(const TradeEntrySource &source);
  QCoro::Task<> loadTradeDetails(TradeEntrySource source);
  // Only in the loaded state of a trade, and only one at a time.
  QCoro::Task<> deleteTrade();
  void onDeleteTapped();
  void onCloseTapped();

  TradeEntryDetailsService &service() const { return *service_; }

 private:
  static constexpr int kCompanyLane = 0;
  std::shared_ptr<TradeEntryDetailsService> service_;
};

}  // namespace tarvolo
