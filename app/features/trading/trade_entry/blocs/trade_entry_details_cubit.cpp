/*
 * Turns the argument a page was opened with into a sequence of states. initialize records the
 * opening, rejects an empty source, and otherwise starts loadTradeDetails, which shows the record
 * at once beside a placeholder company and emits it again when the real company arrives.
 * deleteTrade starts from the loaded state and ends either in the deleted state or in an error
 * followed by the state held before. The service does the requests and tracking.
 */
#include "features/trading/trade_entry/blocs/trade_entry_details_cubit.h"

#include "services/api/api_exception.h"
#include "utils/async/async.h"

#include <QVariantMap>

#include <exception>

namespace tarvolo {

namespace {

// The company shown until the real one arrives: the ticker and nothing else.
Company placeholderCompany(const QString &ticker) {
  Company c;
  c.id = c.name = c.ticker = ticker;
  c.createdAt = c.updatedAt = DateTime::now();
  return c;
}

// Lets a log entry pass through the same loaded state as a trade. The entry itself travels beside
// it, and the null id makes deleteTrade stop early.
Trade tradeOfLog(const TradeLog &log) {
  Trade t;
  t.id = QString();  // no trade to close or delete
  t.userId = log.userId;
  t.ticker = log.ticker;
  t.type = TradeType::STOCK;
  t.createdAt = t.updatedAt = t.entryDate = log.executedAt;
  return t;
}

}  // namespace

TradeEntrySource TradeEntrySource::fromExtra(const QVariant &extra) {
  TradeEntrySource source;
  QVariant value = extra;
  // Only one level of map is unwrapped. A map without "trade" yields an invalid variant that
  // matches neither type, so the source stays empty and initialize reports kNoTrade.
  if (value.metaType() == QMetaType::fromType<QVariantMap>()) value = value.toMap().value(QStringLiteral("trade"));
  if (value.metaType() == QMetaType::fromType<Trade>()) source.trade = value.value<Trade>();
  else if (value.metaType() == QMetaType::fromType<TradeLog>()) source.log = value.value<TradeLog>();
  return source;
}

TradeEntryDetailsCubit::TradeEntryDetailsCubit(std::shared_ptr<TradeEntryDetailsService> service)
    : SafeCubit<TradeEntryDetailsState>(TradeEntryDetailsInitialV2{}),
      service_(service ? std::move(service) : std::make_shared<TradeEntryDetailsService>()) {}

void TradeEntryDetailsCubit::initialize(const TradeEntrySource &source) {
  service_->trackScreenOpen();
  if (source.empty()) {
    emit(TradeEntryDetailsErrorV2{QString::fromLatin1(kNoTrade)});
    return;
  }
  fireAndForget(loadTradeDetails(source));
}

QCoro::Task<> TradeEntryDetailsCubit::loadTradeDetails(TradeEntrySource source) {
  emit(TradeEntryDetailsLoadingV2{});
  // The log is dereferenced unchecked, so a caller other than initialize must pass a source that
  // is not empty.
  const Trade trade = source.trade ? *source.trade : tradeOfLog(*source.log);
  const QString ticker = trade.ticker.trimmed();
  if (ticker.isEmpty()) {
    emit(TradeEntryDetailsErrorV2{QString::fromLatin1(kInvalidTicker)});
    co_return;
  }
  emit(TradeEntryDetailsLoadedV2{trade, placeholderCompany(ticker), false, source.log});
  std::shared_ptr<TradeEntryDetailsService> service = service_;
  const auto start = [service, ticker] { return service->loadCompanyData(ticker); };
  const auto apply = [this, trade, log = source.log](Company company) {
    emit(TradeEntryDetailsLoadedV2{trade, std::move(company), false, log});
  };
  const bool ownFields = source.log.has_value();
  const auto fail = [this, ownFields](const LoadError &error) {
    // A journal entry stands on its own fields: without its company it
    // still shows, with "N/A" for the price.
    if (ownFields) return;
    emit(TradeEntryDetailsErrorV2{QStringLiteral("Error loading trade details: ") + error.userText});
  };
  const LoadFailure how(QStringLiteral("Error loading trade details: "));
  co_await loadOn(kCompanyLane, start, apply, fail, how);
}

QCoro::Task<> TradeEntryDetailsCubit::deleteTrade() {
  const auto *loaded = std::get_if<TradeEntryDetailsLoadedV2>(&state());
  if (!loaded || loaded->isDeleting || loaded->log || loaded->trade.id.isEmpty()) co_return;
  // The copy is taken before emitting, because loaded points into the state that the next emit
  // replaces.
  const TradeEntryDetailsLoadedV2 before = loaded->copyWith(false);
  emit(before.copyWith(true));
  std::shared_ptr<TradeEntryDetailsService> service = service_;
  const Trade trade = before.trade;
  const auto start = runsToTheEnd([service, trade] { return service->deleteTrade(trade); });
  const auto apply = [this, service] {
    service->trackDeleteDone();
    emit(TradeEntryDetailsDeletedV2{});
  };
  const auto fail = [this, before](const LoadError &) {
    // The order matters: the error is announced first, then the loaded state returns with
    // isDeleting false. Ending on the error would make the guard above refuse another attempt.
    emit(TradeEntryDetailsErrorV2{QString::fromLatin1(kDeleteFailed)});
    emit(before);
  };
  const LoadFailure how(QStringLiteral("Error deleting trade: "));
  co_await callDetached(start, apply, fail, how);
}

void TradeEntryDetailsCubit::onDeleteTapped() { service_->trackDeleteTapped(); }
void TradeEntryDetailsCubit::onCloseTapped() { service_->trackCloseTapped(); }

}  // namespace tarvolo
