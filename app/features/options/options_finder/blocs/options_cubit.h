#pragma once

#include "models/user/user_model.h"
#include "state/safe_cubit.h"

#include <QCoro/QCoroTask>
#include <QStringList>

#include <functional>
#include <memory>
#include <variant>

namespace tarvolo {

class MarketService;
class UserService;

struct OptionsInitialV2 {
  bool operator==(const OptionsInitialV2 &) const = default;
};
struct OptionsLoadingV2 {
  bool operator==(const OptionsLoadingV2 &) const = default;
};
struct OptionsLoadedV2 {
  User user;
  bool isMarketOpen = false;
  bool operator==(const OptionsLoadedV2 &) const = default;
};
struct OptionsErrorV2 {
  QString message;
  bool operator==(const OptionsErrorV2 &) const = default;
};
using OptionsState = std::variant<OptionsInitialV2, OptionsLoadingV2, OptionsLoadedV2, OptionsErrorV2>;

// The options finder's holder: the user (watchlist, enabled strategies) and
// whether the market is open, read once per screen.
class OptionsCubit : public SafeCubit<OptionsState> {
  Q_OBJECT
 public:
  struct Dependencies {
    UserService *users = nullptr;             // empty: the shared one
    std::shared_ptr<MarketService> market;    // empty: a new one over the shared client
    QStringList marketAlwaysOpenAccountIds;   // users for whom the market always counts as open
  };
  OptionsCubit();
  explicit OptionsCubit(Dependencies dependencies, QObject *parent = nullptr);
  ~OptionsCubit() override;

  QCoro::Task<> load();
  QCoro::Task<bool> checkMarketOpen(QString userId);
  QCoro::Task<User> loadUser();
  QCoro::Task<> refreshUser();
  void trackScreenOpen();

 private:
  static constexpr int kLoadLane = 0;
  static constexpr int kRefreshLane = 1;
  QCoro::Task<OptionsLoadedV2> fetchLoaded(std::stop_token stop);
  UserService *users_;
  std::shared_ptr<MarketService> market_;
  QStringList alwaysOpen_;
};

}  // namespace tarvolo
