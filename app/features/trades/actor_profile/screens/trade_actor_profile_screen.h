#pragma once

#include "features/trades/actor_profile/blocs/trade_actor_profile_cubit.h"
#include "widgets/lists/record_list_model.h"

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace tarvolo {

class PageFrame;
class RecordListView;

// One insider's or member of Congress's page: the header card (avatar, name,
// role pills, the Profile/Trades switch), the summary, the estimated
// holdings and the actor's trades as an endless painted list.
class TradeActorProfileScreen : public QWidget {
  Q_OBJECT
 public:
  // Takes the holder (and closes it with the page).
  TradeActorProfileScreen(TradeActorProfileArguments arguments, TradeActorProfileCubit *cubit, bool canGoBack,
                          QWidget *parent = nullptr);
  ~TradeActorProfileScreen() override;

  TradeActorProfileCubit *cubit() const { return cubit_; }
  const TradeActorProfileArguments &arguments() const { return arguments_; }
  // The Profile/Trades pills: the page's own mode does nothing; "Trades"
  // opens the trades page above this one, "Profile" goes back to it.
  void switchViewMode(TradeActorProfileViewMode mode);
  RecordListView *tradeList() const { return list_; }

 private:
  void render();
  void buildProfile(const TradeActorProfile &profile);
  void fitList();

  TradeActorProfileArguments arguments_;
  TradeActorProfileCubit *cubit_;
  bool canGoBack_;
  PageFrame *frame_ = nullptr;
  QLabel *message_ = nullptr;
  QWidget *messagePage_ = nullptr;
  QWidget *profileBox_ = nullptr;
  QVBoxLayout *profileLayout_ = nullptr;
  std::optional<TradeActorProfile> shownProfile_;
  RecordListModel<InsiderTrading> insiderModel_;
  RecordListModel<CongressionalTrading> congressModel_;
  RecordListView *list_ = nullptr;
  QWidget *moreSpinner_ = nullptr;
};

}  // namespace tarvolo
