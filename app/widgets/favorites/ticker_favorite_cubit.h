#pragma once

#include "state/safe_cubit.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace tarvolo {

class UserService;

struct TickerFavoriteState {
  bool favorite = false;
  bool loading = true;
  bool toggling = false;
  bool operator==(const TickerFavoriteState &) const = default;
};

// The favourite star's holder: whether the ticker is in the user's watchlist
// (read from the profile; a profile that cannot be read shows no star) and
// the toggle that adds or removes it. A newer ticker's load supersedes and
// stops the older one; a toggle runs to its end, and a failed one leaves the
// star as it was.
class TickerFavoriteCubit : public SafeCubit<TickerFavoriteState> {
  Q_OBJECT
 public:
  explicit TickerFavoriteCubit(UserService &users, QObject *parent = nullptr);
  ~TickerFavoriteCubit() override;

  // The ticker trimmed and upper-cased, the form watchlist entries are compared in.
  static QString normalized(const QString &ticker);

  QCoro::Task<> loadFavorite(QString ticker);
  QCoro::Task<> toggleFavorite(QString ticker);

 private:
  static constexpr int kLoadLane = 0;
  UserService &users_;
};

}  // namespace tarvolo
