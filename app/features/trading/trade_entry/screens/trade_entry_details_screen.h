#pragma once

#include "features/trading/trade_entry/blocs/trade_entry_details_cubit.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QToolButton;

namespace tarvolo {

class PageFrame;

// One trade with its company ("/trade-entry"): the headline and price line,
// the legs, the next earnings and, for the trade's owner, close (a
// check-box in the bar, while the trade is open) and "Delete Trade". Opened
// on a trade-log entry it shows the entry's own fields and no actions.
class TradeEntryDetailsScreen : public QWidget {
  Q_OBJECT
 public:
  // Opens the close-trade dialog for a trade over `context` (the options
  // screens' dialog, handed in by whoever builds the screen).
  using CloseTradeOpener = std::function<void(const Trade &trade, QWidget *context)>;

  TradeEntryDetailsScreen(const QVariant &extra, bool canGoBack, CloseTradeOpener openClose, QWidget *parent = nullptr,
                          std::unique_ptr<TradeEntryDetailsCubit> cubit = {});
  ~TradeEntryDetailsScreen() override;

  TradeEntryDetailsCubit &cubit() const { return *cubit_; }
  PageFrame *frame() const { return frame_; }
  QToolButton *closeButton() const { return close_; }
  QPushButton *deleteButton() const { return delete_; }
  QWidget *content() const { return content_; }

  static constexpr const char kConfirmText[] = "Are you sure? All data will be lost.";
  static constexpr const char kPublicText[] =
      "Since trade is public, we will have to post that the trade has been removed (you can remove it from the feed)";

  // Whether the signed-in user owns the trade.
  static bool isOwner(const Trade &trade);

  QCoro::Task<> confirmDelete();
  void openCloseDialog();

 private:
  void render();
  void onState();
  void buildContent(const TradeEntryDetailsLoadedV2 &loaded);

  std::unique_ptr<TradeEntryDetailsCubit> cubit_;
  CloseTradeOpener openClose_;
  PageFrame *frame_ = nullptr;
  QLabel *message_ = nullptr;
  QToolButton *close_ = nullptr;
  QPushButton *delete_ = nullptr;  // in content_
  QPointer<QWidget> content_;
  std::optional<TradeEntryDetailsLoadedV2> shown_;
  bool confirming_ = false;
  bool leaving_ = false;
};

}  // namespace tarvolo
