#pragma once

#include "features/trades/recent_trades/blocs/recent_trades_cubit.h"
#include "widgets/lists/record_list_model.h"

#include <QWidget>

class QLabel;
class QStackedWidget;
class QStackedLayout;

namespace tarvolo {

class PageFrame;
class RecordListView;
class SparklineShimmer;

// "Recent Trades" ("Public Trades" in the sidebar): the insider and the
// senate feed side by side in a pager, chosen by a two-segment control or a
// sideways swipe; each an endless list of painted cards with the traded
// ticker's thirty-day sparkline. A tap on a card opens the trader's profile.
class RecentTradesScreen : public QWidget {
  Q_OBJECT
 public:
  // Takes the holder (and closes it with the page).
  RecentTradesScreen(RecentTradesCubit *cubit, bool canGoBack, QWidget *parent = nullptr);
  ~RecentTradesScreen() override;

  RecentTradesCubit *cubit() const { return cubit_; }
  int selectedTab() const { return selectedTab_; }
  // What the segment control and a swipe do: shows tab 0 (insider) or 1
  // (senate) and tells its opening; the tab already shown does nothing.
  void selectTab(int index);
  RecordListView *insiderList() const { return insider_.list; }
  RecordListView *senateList() const { return senate_.list; }

  static constexpr const char *kDisclosureText =
      "Disclosure: This list includes only recent reported trades. Older historical trades (years ago) and smaller "
      "transactions may be omitted.";

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  struct FeedPage {
    QWidget *page = nullptr;
    QWidget *note = nullptr;
    QStackedLayout *stack = nullptr;
    QWidget *spinner = nullptr;
    QLabel *message = nullptr;
    QWidget *listPage = nullptr;
    RecordListView *list = nullptr;
    QWidget *moreSpinner = nullptr;
    SparklineShimmer *shimmer = nullptr;
  };
  FeedPage buildPage(const QString &name);
  void render();
  void trackTabOpen(int index);
  template <class Record>
  void showFeed(FeedPage &page, RecordListModel<Record> &model, const QList<Record> &trades, bool loading, bool loadingMore,
                const std::optional<QString> &error, const QString &emptyText);

  RecentTradesCubit *cubit_;
  PageFrame *frame_ = nullptr;
  QWidget *segments_ = nullptr;
  QStackedWidget *pager_ = nullptr;
  FeedPage insider_;
  FeedPage senate_;
  RecordListModel<InsiderTrading> insiderModel_;
  RecordListModel<CongressionalTrading> senateModel_;
  int selectedTab_ = 0;
  QPoint pressAt_;
  bool pressing_ = false;
};

}  // namespace tarvolo
