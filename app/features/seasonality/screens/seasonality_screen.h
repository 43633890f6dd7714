#pragma once

#include "features/seasonality/blocs/seasonality_cubit.h"
#include "features/seasonality/widgets/seasonality_chart.h"
#include "widgets/tutorial/seasonality_tutorial.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QGridLayout;

namespace tarvolo {

class LoadingToast;
class PageFrame;

// "/seasonality": the company of the route's extra ({"ticker", "company"})
// with its period selector, its chart and its two peers' charts.
class SeasonalityScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMainChartHeight = 400;
  static constexpr int kPeerChartHeight = 300;

  // `clock`: today for the period's years; `cubit`: a holder of the caller's (tests).
  SeasonalityScreen(const QVariant &extra, bool canGoBack, QWidget *parent = nullptr,
                    std::unique_ptr<SeasonalityCubit> cubit = {}, SeasonalityClock clock = {});
  ~SeasonalityScreen() override;

  // The ticker and company of the extra, when it holds both.
  static std::optional<std::pair<QString, Company>> argumentsOf(const QVariant &extra);

  SeasonalityCubit *cubit() const { return cubit_.get(); }
  SeasonalityChart *mainChart() const { return mainChart_; }
  const std::vector<SeasonalityChart *> &peerCharts() const { return peerCharts_; }
  QString title() const;

  // The first-visit tutorial, once created (after the first loaded data).
  SeasonalityTutorial *tutorial() const { return tutorial_; }

 private:
  void render();
  void startTutorial();

  std::unique_ptr<SeasonalityCubit> cubit_;
  SeasonalityClock clock_;
  PageFrame *frame_ = nullptr;
  QWidget *loaded_ = nullptr;
  QWidget *loadingPage_ = nullptr;
  QWidget *errorPage_ = nullptr;
  QLabel *errorText_ = nullptr;
  QWidget *initialPage_ = nullptr;
  SeasonalityPeriodSelector *selector_ = nullptr;
  QLabel *companyName_ = nullptr;
  SeasonalityChart *mainChart_ = nullptr;
  QWidget *peers_ = nullptr;
  QGridLayout *peersLayout_ = nullptr;
  std::vector<SeasonalityChart *> peerCharts_;
  std::vector<QLabel *> peerNames_;
  QPointer<LoadingToast> toast_;
  QStringList shownPeers_;
  QPointer<SeasonalityTutorial> tutorial_;
  bool tutorialCreated_ = false;
};

}  // namespace tarvolo
