#pragma once

#include "features/home/blocs/home_cubit.h"
#include "widgets/tutorial/home_tutorial.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QGridLayout;
class QLabel;

namespace tarvolo {

struct AppAnnouncement;
class CustomDatatreeGraphWidget;
class HomeAnnouncementsSection;
class TutorialPromptTooltip;
class WidgetLoadLane;
class ListTileGraphService;
class MarketExtremesCard;
class PageFrame;

// "/home": the market at a glance (SPY, QQQ, IWM), recent returns beside the
// portfolio, the sector treemap and five market-extremes sections.
class HomeScreen : public QWidget {
  Q_OBJECT
 public:
  using Track = std::function<void(const QString &, const Json &)>;
  explicit HomeScreen(QWidget *parent = nullptr, std::unique_ptr<HomeCubit> cubit = {}, Track track = {},
                      bool startLoad = true);
  ~HomeScreen() override;

  HomeCubit *cubit() const { return cubit_.get(); }
  MarketExtremesCard *section(int index) const { return sections_[std::size_t(index)]; }
  QWidget *returnsTable() const { return returns_; }
  void selectDays(int days);
  HomeAnnouncementsSection *announcements() const { return announcements_; }
  // An internal destination is pushed on the router, an external one opened in the browser.
  static void openAnnouncement(const AppAnnouncement &announcement);
  // The first-visit tutorial (made 100 ms after the first frame) and its prompt.
  HomeTutorial *tutorial() const { return tutorial_; }
  TutorialPromptTooltip *tutorialPrompt() const { return prompt_; }
  void createTutorial();

 protected:
  void resizeEvent(QResizeEvent *event) override;

 private:
  void setPromptShown(bool shown);
  void setNavbarShown(bool shown);
  QCoro::Task<> fetchAnnouncements();
  void render();
  void renderOverview(const HomeStateV2 &s);
  // Shows `failure` with "Retry" in `host`, or hides `host` without one.
  static void showFailure(QWidget *host, std::optional<QString> &shown, const std::optional<QString> &failure,
                          std::function<void()> retry);
  void renderReturns(const HomeStateV2 &s);
  void tabChanged(const QString &section, const QString &tab);

  std::unique_ptr<HomeCubit> cubit_;
  // The announcements' read: closed (its answer dropped) when the home goes.
  std::unique_ptr<WidgetLoadLane> loads_;
  Track track_;
  ListTileGraphService *tiles_ = nullptr;
  HomeAnnouncementsSection *announcements_ = nullptr;
  PageFrame *frame_ = nullptr;
  QWidget *overviewHost_ = nullptr;
  QWidget *overviewChart_ = nullptr;
  QString overviewShown_;
  qsizetype overviewSize_ = -1;
  QWidget *graphSwitch_ = nullptr;
  QWidget *returns_ = nullptr;
  QLabel *sectorsSubtitle_ = nullptr;
  QLabel *sectorsSkeleton_ = nullptr;
  QWidget *sectorsFailure_ = nullptr;
  std::optional<QString> sectorsFailureShown_;
  CustomDatatreeGraphWidget *treemap_ = nullptr;
  QWidget *sectorsAnchor_ = nullptr;
  QWidget *daysSwitch_ = nullptr;
  QLabel *maTitle_ = nullptr;
  std::array<MarketExtremesCard *, 5> sections_{};
  QList<TreemapNode> treemapRows_;
  QPointer<HomeTutorial> tutorial_;
  TutorialPromptTooltip *prompt_ = nullptr;
  int largestOffset_ = 0;
};

}  // namespace tarvolo
