/*
 * Declares the page of one fund, which joins a cubit that loads the data, a tracker and the
 * widgets drawn from the cubit's state. The public select methods and reload change what is chosen
 * and lead to a redraw through the private render and rebuild methods. Widgets are held as plain
 * pointers and belong to their Qt parents, while the cubit belongs to the screen.
 */
#pragma once

#include "features/etf/blocs/etf_details_cubit.h"
#include "features/etf/models/etf_details_rules.h"
#include "features/etf/services/etf_analytics_tracker.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace tarvolo {

class PageFrame;
class TickerFavoriteIconButton;

// "/etf/:ticker" (optional "portfolioId"): one fund's price, profile and
// the Overview, Holdings, Exposure and Overlap tabs.
class EtfDetailsScreen : public QWidget {
  Q_OBJECT
 public:
  // A new tab needs a case in tabName and in rebuildTab, where the body would otherwise stay null
  // and still be used.
  enum class Tab { overview, holdings, exposure, overlap };
  // The add-to-portfolio flow: asset type, context, source, ticker, portfolio id.
  using AddToPortfolio = std::function<void(const QString &assetType, QWidget *context, const QString &source,
                                            const QString &ticker, const std::optional<QString> &portfolioId)>;

  EtfDetailsScreen(std::optional<QString> ticker, std::optional<QString> portfolioId, bool canGoBack,
                   QWidget *parent = nullptr, std::unique_ptr<EtfDetailsCubit> cubit = {}, EtfAnalyticsTracker tracker = {});
  ~EtfDetailsScreen() override;

  // Optional: until it is set, the add button has no effect.
  void setAddToPortfolio(AddToPortfolio add) { addToPortfolio_ = std::move(add); }
  void selectTab(Tab tab);
  void selectExposure(etf::ExposureDimension dimension);
  void selectRange(EtfChartRange range);
  void reload();

  EtfDetailsCubit *cubit() const { return cubit_.get(); }
  PageFrame *frame() const { return frame_; }
  QLabel *message() const { return message_; }
  QWidget *tabBody() const { return tabBody_; }
  Tab tab() const { return tab_; }
  EtfChartRange range() const { return range_; }

  static QString tabName(Tab tab);
  static QString dimensionName(etf::ExposureDimension dimension);

 protected:
  void resizeEvent(QResizeEvent *event) override;

 private:
  void render();
  void rebuildContent();
  void rebuildTab();
  void trackTab();

  std::unique_ptr<EtfDetailsCubit> cubit_;
  EtfAnalyticsTracker tracker_;
  std::optional<QString> ticker_;
  std::optional<QString> portfolioId_;
  bool canGoBack_;
  AddToPortfolio addToPortfolio_;
  Tab tab_ = Tab::overview;
  // Kept while other tabs are open, so the exposure tab returns to the last choice.
  etf::ExposureDimension exposure_ = etf::ExposureDimension::companies;
  EtfChartRange range_ = EtfChartRange::oneYear;
  PageFrame *frame_ = nullptr;
  QLabel *message_ = nullptr;
  QWidget *messagePage_ = nullptr;
  QWidget *content_ = nullptr;
  QWidget *hero_ = nullptr;
  QWidget *bento_ = nullptr;
  QWidget *tabBody_ = nullptr;
  // Guarded, so it reads null once the row has been deleted.
  QPointer<QWidget> tabRow_;
  QWidget *footer_ = nullptr;
  // Null when the ticker is missing or blank.
  TickerFavoriteIconButton *star_ = nullptr;
  // Serves for comparing addresses and is not to be dereferenced, as the details it points to may
  // be gone.
  const EtfDetails *shown_ = nullptr;
  std::array<std::optional<QList<Candle>>, 3> shownCandles_{};
  // -1 matches no width class, so the first resize with details loaded triggers a rebuild.
  int shownWidthClass_ = -1;
};

}  // namespace tarvolo
