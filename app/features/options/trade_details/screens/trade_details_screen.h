#pragma once

#include "models/trade/trade_model.h"
#include "widgets/backgrounds/screen_background.h"
#include "widgets/tutorial/trade_details_tutorial.h"

#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace tarvolo {

class TradeDetailsCubit;

// Which trade the screen shows: a Trade in the route's extra value (also
// under "trade" in an extra map) wins over the path's shared-trade id.
struct TradeDetailsSource {
  std::optional<Trade> trade;
  std::optional<QString> sharedTradeId;  // "" when neither is given
};
TradeDetailsSource tradeDetailsSource(const std::optional<QString> &tradeId, const QVariant &extra);

// One option trade in full: its legs on the strike ladder, the company's
// figures and next earnings, and the stats, checks and rating points of the
// trade; it shares the trade, opens it as one's own and leads to the
// ticker's historical pattern matches.
class TradeDetailsScreen : public ScreenBackground {
  Q_OBJECT
 public:
  TradeDetailsScreen(std::optional<QString> tradeId, const QVariant &extra, QWidget *parent = nullptr);
  TradeDetailsScreen(std::optional<QString> tradeId, const QVariant &extra, std::unique_ptr<TradeDetailsCubit> cubit,
                     QWidget *parent = nullptr);
  ~TradeDetailsScreen() override;

  TradeDetailsCubit &cubit() const { return *cubit_; }
  QWidget *content() const { return content_; }
  // The first-visit tutorial, once the trade has shown.
  TradeDetailsTutorial *tutorial() const { return tutorial_; }

  // What a share that went to the clipboard says.
  static constexpr const char kCopied[] = "Trade copied to clipboard";
  static constexpr const char kCopiedWithLink[] = "Trade and its link copied to clipboard";

 private:
  void render();
  void onState();
  void buildContent();
  void startTutorial();

  std::unique_ptr<TradeDetailsCubit> cubit_;
  QStackedWidget *stack_ = nullptr;
  QWidget *loading_ = nullptr;
  QLabel *empty_ = nullptr;
  QWidget *contentHost_ = nullptr;
  QVBoxLayout *contentLayout_ = nullptr;
  QPointer<QWidget> content_;
  QToolButton *share_ = nullptr;
  QToolButton *open_ = nullptr;
  std::optional<Trade> shownTrade_;
  std::optional<Company> shownCompany_;
  bool leaving_ = false;
  QPointer<TradeDetailsTutorial> tutorial_;
  bool tutorialStarted_ = false;
};

}  // namespace tarvolo
