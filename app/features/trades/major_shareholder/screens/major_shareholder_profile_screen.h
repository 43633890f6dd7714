#pragma once

#include "features/trades/major_shareholder/blocs/major_shareholder_profile_cubit.h"
#include "models/actors/trade_actor_profile_arguments.h"
#include "widgets/lists/record_list_model.h"

#include <QWidget>

class QLabel;

namespace tarvolo {

class PageFrame;
class RecordListView;

// What one major shareholder holds: a line per holding with the ticker, the
// share of the company, the report's year and the position's value.
class MajorShareholderProfileScreen : public QWidget {
  Q_OBJECT
 public:
  // Creates its holder and asks for the holdings at once.
  MajorShareholderProfileScreen(MajorShareholderProfileArguments arguments, bool canGoBack, QWidget *parent = nullptr);
  // Tests: a holder of their own (taken, not asked for anything).
  MajorShareholderProfileScreen(MajorShareholderProfileArguments arguments, MajorShareholderProfileCubit *cubit, bool canGoBack,
                                QWidget *parent = nullptr);
  ~MajorShareholderProfileScreen() override;

  MajorShareholderProfileCubit *cubit() const { return cubit_; }
  RecordListView *holdingsList() const { return list_; }

 private:
  void render();

  MajorShareholderProfileArguments arguments_;
  MajorShareholderProfileCubit *cubit_;
  PageFrame *frame_ = nullptr;
  QWidget *messagePage_ = nullptr;
  QLabel *message_ = nullptr;
  RecordListModel<MajorShareholder> model_;
  RecordListView *list_ = nullptr;
};

}  // namespace tarvolo
