#pragma once

#include "models/portfolio/portfolio_dashboard_model.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace tarvolo {

class MarketService;
class PageFrame;
class PortfolioCsvPickerService;
class PortfolioService;
class WidgetLoadLane;

struct PortfolioTransactionDraft;

enum class PortfolioTab { overview, holdings, exposure, clarity };
QString portfolioTabName(PortfolioTab tab);

// "/portfolio" and "/portfolio-tab": the dashboard with its summary and four
// tabs, and the record, edit, delete and import flows. Its state lives here:
// waiting (a progress indicator only), failed (the error view with "Retry")
// or loaded. A dashboard cached within five minutes shows at once, with no
// request. Every reload empties the cache first; an answer that a newer
// reload superseded is dropped.
class PortfolioScreen : public QWidget {
  Q_OBJECT
 public:
  struct Services {
    std::shared_ptr<PortfolioService> portfolio;
    std::shared_ptr<MarketService> market;
    std::shared_ptr<PortfolioCsvPickerService> csvPicker;
  };
  explicit PortfolioScreen(bool canGoBack = false, QWidget *parent = nullptr, Services services = {});
  ~PortfolioScreen() override;

  enum class Phase { waiting, failed, loaded };
  Phase phase() const { return phase_; }
  const std::optional<PortfolioDashboard> &dashboard() const { return dashboard_; }
  QString failureText() const { return failureText_; }
  PortfolioTab selectedTab() const { return tab_; }
  PortfolioExposureDimension selectedDimension() const { return dimension_; }
  QWidget *tabContent() const { return tabContent_; }
  PageFrame *frame() const { return frame_; }

  void reload();
  void selectTab(PortfolioTab tab);
  void selectDimension(PortfolioExposureDimension dimension);
  void recordActivity();
  void editTransaction(const PortfolioTransactionItem &item);
  void deleteTransaction(const PortfolioTransactionItem &item);
  void importCsv();

  // The user's text of a failed load.
  static QString loadErrorMessage(const std::exception_ptr &error);
  // "This will remove the BUY SPY activity from your portfolio history."
  static QString deleteQuestion(const PortfolioTransactionItem &item);

 private:
  QCoro::Task<> load();
  QCoro::Task<> runDelete(PortfolioTransactionItem item);
  void showDashboard(const PortfolioDashboard &dashboard);
  void buildTab();
  void trackTabViews();
  void message(const QString &text, bool failure = false);

  Services services_;
  bool canGoBack_;
  PageFrame *frame_ = nullptr;
  QVBoxLayout *slot_ = nullptr;
  QPointer<QWidget> body_;
  QWidget *empty_ = nullptr;
  QPointer<QWidget> tabContent_;
  QVBoxLayout *tabSlot_ = nullptr;
  QWidget *tabRow_ = nullptr;
  Phase phase_ = Phase::waiting;
  std::optional<PortfolioDashboard> dashboard_;
  QString failureText_;
  PortfolioTab tab_ = PortfolioTab::overview;
  PortfolioExposureDimension dimension_ = PortfolioExposureDimension::companies;
  // The dashboard's lane (a reload supersedes the load before it) and the
  // deletes'; closed with the screen, so nothing answers into a gone one.
  std::unique_ptr<WidgetLoadLane> loads_;
};

}  // namespace tarvolo
