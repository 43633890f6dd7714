/*
 * Loads the holdings of one major shareholder into a state and formats them for the list.
 * loadHoldings() hands the request, the state's loading and error fields and the way to store the
 * answer to loadOn(). The text functions below it are independent of the cubit and work on a
 * single holding.
 */
#include "features/trades/major_shareholder/blocs/major_shareholder_profile_cubit.h"

#include "utils/formatting/number_format.h"

#include "utils/finance/currency_format.h"

#include <utility>

namespace tarvolo {

MajorShareholderProfileCubit::MajorShareholderProfileCubit(QObject *parent)
    : MajorShareholderProfileCubit(std::make_shared<AnalysisService>(), parent) {}

MajorShareholderProfileCubit::MajorShareholderProfileCubit(std::shared_ptr<AnalysisService> analysis, QObject *parent)
    : SafeCubit<MajorShareholderProfileState>(MajorShareholderProfileState{}, parent), analysis_(std::move(analysis)) {}

MajorShareholderProfileCubit::~MajorShareholderProfileCubit() { closeNow(); }

// The arguments are taken by value because the coroutine can outlive the caller's strings while it
// waits.
QCoro::Task<> MajorShareholderProfileCubit::loadHoldings(std::optional<QString> cik, QString name) {
  using HoldingsState = MajorShareholderProfileState;
  // The request holds its own reference to the service and so does not need the cubit to keep it
  // alive.
  const std::shared_ptr<AnalysisService> service = analysis_;
  const auto start = [service, cik, name] { return service->getShareholderHoldings(cik, name); };
  const auto apply = [](HoldingsState &s, std::vector<MajorShareholder> holdings) {
    // The answer replaces the whole list; nothing is appended to earlier holdings.
    s.holdings = QList<MajorShareholder>(holdings.begin(), holdings.end());
  };
  const LoadFailure how{QStringLiteral("Error loading major shareholder holdings: ")};
  co_await loadOn(0, start, &HoldingsState::isLoading, &HoldingsState::error, apply, how);
}

QString shareholderSharesText(std::int64_t shares) {
  return formatCompactCount(static_cast<double>(shares));
}

// percentOfShares is printed unscaled, so it has to be a percentage already: 5 gives "5.00%",
// while 0.05 would give "0.05%".
QString shareholderStakeText(const MajorShareholder &holding) {
  return QString::number(holding.percentOfShares, 'f', 2) + QStringLiteral("% \u00B7 ") +
         QString::number(holding.reportDate.toQDateTime().date().year());
}

QString shareholderAmountText(const MajorShareholder &holding) {
  // Only a missing value leads to the share count; a value of 0 is still shown in dollars.
  if (holding.value) return currencyNumberFormat(QStringLiteral("USD"), true).format(double(*holding.value));
  return shareholderSharesText(holding.shares);
}

}  // namespace tarvolo
