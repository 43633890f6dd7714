#pragma once

#include "models/common/json.h"
#include "models/company/company_model.h"
#include "widgets/backgrounds/screen_background.h"
#include "widgets/tutorial/company_details_tutorial.h"

#include <QPointer>
#include <QString>
#include <QVariant>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace tarvolo {

class CompanyDetailsCubit;
class CompanyDetailsHeader;
class CustomSliverAppBarWidget;
class CompanyDetailsActionButton;
class ItemRowWidget;
class StatementDataFooter;

// The page of one company, rendered from its CompanyDetailsCubit: the app
// bar with the favourite star and the plus, the header, the tab bar, the
// selected tab's body (only that one exists; switching builds it anew), the
// "Found a data mistake?" link and, on the statement tabs, the footer that
// dates the figures.
class CompanyDetailsView : public ScreenBackground {
  Q_OBJECT
 public:
  explicit CompanyDetailsView(CompanyDetailsCubit &cubit, QWidget *parent = nullptr);
  ~CompanyDetailsView() override;

  // Selects a tab as a tap on the tab bar does: tracks the selection and
  // hands it to the holder; the index already selected does nothing.
  void selectTab(int index);
  // Opens the data-mistake report for the tab shown.
  void openReport();

  QScrollArea *scrollArea() const { return scroll_; }
  // The first-visit tutorial, once started (after the first state with a
  // company description).
  CompanyDetailsTutorial *tutorial() const { return tutorial_; }
  CompanyDetailsHeader *header() const { return header_; }
  QWidget *tabBar() const;
  QWidget *tabBody() const { return body_; }
  int bodyTab() const { return bodyTab_; }
  // None while no period date is known for the tab.
  StatementDataFooter *footer() const { return footer_; }
  QAbstractButton *favoriteButton() const;
  QAbstractButton *plusButton() const;
  QAbstractButton *reportLink() const { return reportLink_; }
  bool isLoadingShown() const;
  // The star is tinted (the company is a favourite).
  bool isFavoriteShown() const;

  // What the plus opens: the stock-trade dialog of the trade log, handed in
  // by the route (a feature does not include another's files). None: the
  // plus says that recording a trade is not available here.
  using RecordTradeOpener = std::function<void(QWidget *context, const QString &ticker, double currentPrice)>;
  void setRecordTradeOpener(RecordTradeOpener opener) { recordTrade_ = std::move(opener); }
  // Opens it for the company shown: its ticker and its mid price (0 when none).
  void recordTrade();
  // What "Add to Portfolio" opens, handed in by the route; none: it says that
  // adding is not available here.
  using AddToPortfolioOpener = std::function<void(QWidget *context, const QString &ticker)>;
  void setAddToPortfolioOpener(AddToPortfolioOpener opener) { addToPortfolio_ = std::move(opener); }
  void addToPortfolio();

  // The tab-selection event's name and properties.
  static QString tabSelectedEvent();
  static Json tabSelectedProperties(const QString &title, const QString &ticker);

 private:
  void build();
  void render();
  void renderBody();
  void renderFooter();
  void startTutorial();
  void scrollPageToEnd();

  CompanyDetailsCubit &cubit_;
  QScrollArea *scroll_ = nullptr;
  CustomSliverAppBarWidget *appBar_ = nullptr;
  CompanyDetailsActionButton *star_ = nullptr;
  CompanyDetailsActionButton *plus_ = nullptr;
  RecordTradeOpener recordTrade_;
  AddToPortfolioOpener addToPortfolio_;
  QWidget *loading_ = nullptr;
  QWidget *content_ = nullptr;
  CompanyDetailsHeader *header_ = nullptr;
  ItemRowWidget *tabBar_ = nullptr;
  QVBoxLayout *bodySlot_ = nullptr;
  QPointer<QWidget> body_;
  QPointer<CompanyDetailsTutorial> tutorial_;
  bool tutorialStarted_ = false;
  int bodyTab_ = -1;
  QAbstractButton *reportLink_ = nullptr;
  QVBoxLayout *footerSlot_ = nullptr;
  StatementDataFooter *footer_ = nullptr;
  QString footerKey_;
};

// The company details screen of "/company/:ticker": works out the company
// from the route, creates the holder that loads it and shows the view; with
// neither a ticker nor a company, only "No company data available".
class CompanyDetailsScreen : public QWidget {
  Q_OBJECT
 public:
  // The company the route names: the extra map's "company" when it holds
  // one, else a company made of the ticker alone (the extra map's "ticker"
  // before the path's); none when neither is known.
  static std::optional<Company> resolveCompany(const QString &pathTicker, const QVariant &extra);

  explicit CompanyDetailsScreen(std::optional<Company> company, QWidget *parent = nullptr);
  ~CompanyDetailsScreen() override;

  CompanyDetailsCubit *cubit() const { return cubit_.get(); }
  CompanyDetailsView *view() const { return view_; }
  void setRecordTradeOpener(CompanyDetailsView::RecordTradeOpener opener) {
    if (view_) view_->setRecordTradeOpener(std::move(opener));
  }
  void setAddToPortfolioOpener(CompanyDetailsView::AddToPortfolioOpener opener) {
    if (view_) view_->setAddToPortfolioOpener(std::move(opener));
  }

 private:
  std::unique_ptr<CompanyDetailsCubit> cubit_;
  CompanyDetailsView *view_ = nullptr;
};

}  // namespace tarvolo
