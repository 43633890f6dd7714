/*
 * Keeps the favourite star's state in step with the watchlist: a load searches the user's profile
 * for the ticker, a toggle asks the service to add or remove it. Both publish a copy of the
 * current state with a busy flag raised, and their success or failure callback publishes the
 * outcome with the flag lowered.
 */
#include "widgets/favorites/ticker_favorite_cubit.h"

#include "models/user/user_model.h"
#include "services/user/user_service.h"

namespace tarvolo {

TickerFavoriteCubit::TickerFavoriteCubit(UserService &users, QObject *parent)
    : SafeCubit<TickerFavoriteState>(TickerFavoriteState{}, parent), users_(users) {}

TickerFavoriteCubit::~TickerFavoriteCubit() { closeNow(); }

QString TickerFavoriteCubit::normalized(const QString &ticker) { return ticker.trimmed().toUpper(); }

QCoro::Task<> TickerFavoriteCubit::loadFavorite(QString ticker) {
  const QString wanted = normalized(ticker);
  // Copying the state keeps `favorite` as it was, so the previous ticker's answer stands until
  // this load ends.
  TickerFavoriteState next = state();
  next.loading = true;
  emit(next);
  const auto start = [this] { return users_.getProfile(); };
  const auto apply = [this, wanted](User user) {
    // Read afresh rather than captured, so a `toggling` flag changed during the wait is kept.
    TickerFavoriteState loaded = state();
    loaded.favorite = false;
    // Both sides are normalized, so an entry " abc" matches the ticker "Abc"; an empty watchlist
    // leaves false.
    for (const QString &entry : user.watchlist)
      if (normalized(entry) == wanted) loaded.favorite = true;
    loaded.loading = false;
    emit(loaded);
  };
  // Without a readable profile the star is shown empty; nothing is said.
  const auto failed = [this](const LoadError &) {
    TickerFavoriteState empty = state();
    empty.favorite = false;
    empty.loading = false;
    emit(empty);
  };
  LoadFailure how;
  how.log = false;
  how.report = false;
  co_await loadOn(kLoadLane, start, apply, failed, how);
}

QCoro::Task<> TickerFavoriteCubit::toggleFavorite(QString ticker) {
  const QString wanted = normalized(ticker);
  // Fixes the direction for both the request and the result, so a toggle expects a finished load
  // and no other toggle running.
  const bool wasFavorite = state().favorite;
  TickerFavoriteState next = state();
  next.toggling = true;
  emit(next);
  const auto start = runsToTheEnd([this, wanted, wasFavorite] {
    return wasFavorite ? users_.removeFromWatchlist(wanted) : users_.addToWatchlist(wanted);
  });
  const auto apply = [this, wasFavorite](QStringList) {
    TickerFavoriteState toggled = state();
    toggled.favorite = !wasFavorite;
    toggled.toggling = false;
    emit(toggled);
  };
  // Nothing is shown: the star keeps its look.
  const auto failed = [this](const LoadError &) {
    TickerFavoriteState kept = state();
    kept.toggling = false;
    emit(kept);
  };
  const LoadFailure how(QStringLiteral("Error changing the watchlist: "));
  co_await callDetached(start, apply, failed, how);
}

}  // namespace tarvolo
