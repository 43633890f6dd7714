#pragma once

#include "features/company/company_details/tabs/info/blocs/company_info_state.h"
#include "models/company/company_model.h"
#include "models/market/candle_model.h"
#include "utils/async/next_turn_call.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace tarvolo {

class CompanyInfoCubitV2;
class FiftyTwoWeekBlock;
namespace sections {
class ContentSlot;
}  // namespace sections

// The Info tab: one column of sections about the company. The overview, the
// facts, the price action and the market data follow the company and the
// candles it is given (newer ones through setCompany and setCandles); the
// other sections come from its own CompanyInfoCubitV2, which starts its eight
// loads when the tab is built and is closed with it. Each section shows a
// skeleton while its part loads, its sentence when there is nothing, or its
// content. The sections below the first screen are built on the turns after
// the tab's own (`settled` tells when all are).
class CompanyDetailTabInfo : public QWidget {
  Q_OBJECT
 public:
  CompanyDetailTabInfo(const Company &company, std::vector<Candle> candles, QWidget *parent = nullptr);
  ~CompanyDetailTabInfo() override;

  void setCompany(const Company &company);
  void setCandles(std::vector<Candle> candles);
  const Company &company() const { return company_; }
  const std::vector<Candle> &candles() const { return candles_; }

  CompanyInfoCubitV2 &cubit() const { return *cubit_; }

  static QString formatScore(std::optional<double> score);

  // The section titles in order (the first two sections have none).
  static const QStringList &sectionTitles();
  // The current content of a section by its title ("Leadership"), or of the
  // overview ("overview") and facts ("facts") cards.
  QWidget *sectionContent(const QString &title) const;
  // Whether every section has been built: those below the first screen
  // follow on the turns after the tab's own.
  bool settled() const;

 protected:
  void resizeEvent(QResizeEvent *event) override;

 private:
  void startLoad();
  void render();
  void renderOverview();
  void renderPriceAction();
  void renderMarketData();
  void renderEarnings();
  void renderShareStructure();
  void renderProductivity();
  void renderHealthScores();
  void renderShareholderReturns();
  void renderLeadership();
  void renderEmployeeHistory();
  sections::ContentSlot &slot(const QString &title);
  static const std::array<void (CompanyDetailTabInfo::*)(), 7> &belowTheFold();
  void buildNextBelowTheFold();
  // Whether `render`, one of belowTheFold(), has built its section.
  bool isBuilt(void (CompanyDetailTabInfo::*render)()) const;

  Company company_;
  std::vector<Candle> candles_;
  std::unique_ptr<CompanyInfoCubitV2> cubit_;
  QVBoxLayout *column_ = nullptr;
  std::vector<std::pair<QString, sections::ContentSlot *>> slots_;
  QPointer<FiftyTwoWeekBlock> position_;
  int gridColumns_ = 0;
  bool wide_ = false;
  bool holdRender_ = false;  // while the load starts
  std::size_t builtBelowTheFold_ = 0;  // of belowTheFold(), in order
  // Tied to the tab: a tab that is gone drops it.
  NextTurnCall buildBelowTheFoldLater_{this, [this] { buildNextBelowTheFold(); }};
};

}  // namespace tarvolo
