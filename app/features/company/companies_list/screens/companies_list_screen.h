#pragma once

#include "features/company/companies_list/blocs/companies_list_cubit.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QStackedWidget;
class QToolButton;
class QWheelEvent;

namespace tarvolo {

class AppBarTitle;
class CompaniesCacheCubit;
class CompaniesListTooltip;
class CompaniesListWidget;
class CustomSliverAppBarWidget;
class ErrorStateWidget;
class ProgressSpinner;
class TutorialService;

// The companies list at "/companies" and as the companies tab: all active
// companies with a search, the watchlist, and the pickers (watchlist ticks,
// correlation, seasonality). Shows the app-wide cache's companies at once
// when it holds them, else loads them.
class CompaniesListScreen : public QWidget {
  Q_OBJECT
 public:
  struct Arguments {
    bool isCorrelationMode = false;
    bool isSearchSettingsMode = false;
    std::optional<QString> title{};  // replaces the mode's title
    QVariant extra{};                // the route's extra value (a map of "companies" and the modes)
    bool canGoBack = false;
  };

  static inline const QString kScreenName = QStringLiteral("Companies List");
  static inline const QString kThankYouTitle = QStringLiteral("Thank you!");
  static inline const QString kThankYouText = QStringLiteral("We will review the ticker, and will add it to the database shortly.");

  // `cache`: the app-wide company cache (none: the list loads on its own).
  CompaniesListScreen(Arguments arguments, CompaniesCacheCubit *cache, QWidget *parent = nullptr);
  // A holder of the test's own (its cache, its service).
  CompaniesListScreen(Arguments arguments, CompaniesCacheCubit *cache, std::unique_ptr<CompaniesListCubit> cubit,
                      QWidget *parent = nullptr);
  ~CompaniesListScreen() override;

  CompaniesListCubit &cubit() const { return *cubit_; }
  CompaniesListModes modes() const { return modes_; }
  QString title() const;
  QLineEdit *searchField() const { return search_; }
  CompaniesListWidget *listWidget() const { return list_; }
  CompaniesListTooltip *tooltip() const { return tooltip_; }
  bool isTooltipVisible() const { return tooltipVisible_; }
  QToolButton *refreshButton() const { return refreshButton_; }
  ErrorStateWidget *errorView() const { return error_; }

  // The user's reload (the refresh control, F5, a touchpad pull, a retry):
  // nothing while a load or a refresh runs.
  void reload();

  // The tap on a company: the route the mode calls for.
  void openCompany(const Company &company);
  // The watchlist tick of a company (search-settings mode).
  void toggleCompany(const Company &company);
  // Submits the text as a ticker for review; the dialog or the snack bar tells how it went.
  void addCompany(const QString &text);
  void dismissTooltip();

  // The tutorial key, title and subtitle of the modes.
  struct TutorialText {
    QString key, title, subtitle;
  };
  static TutorialText tutorialTextFor(bool isSeasonalityMode, bool isCorrelationMode);

 Q_SIGNALS:
  // The thank-you dialog (tests close it).
  void thankYouShown(QWidget *dialog);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  void build();
  void initialise(CompaniesCacheCubit *cache);
  void onCacheChanged();
  void render();
  void checkTutorial(const CompaniesListLoadedV2 &loaded);
  void showTooltip(const TutorialText &text);
  void placeTooltip();
  void pullToRefresh(const QWheelEvent &event);

  Arguments arguments_;
  std::unique_ptr<CompaniesListCubit> cubit_;
  QPointer<CompaniesCacheCubit> cache_;
  CompaniesListModes modes_;
  std::unique_ptr<TutorialService> tutorial_;
  CustomSliverAppBarWidget *appBar_ = nullptr;
  QLineEdit *search_ = nullptr;
  QStackedWidget *body_ = nullptr;
  QWidget *nothing_ = nullptr;
  ProgressSpinner *spinner_ = nullptr;
  ErrorStateWidget *error_ = nullptr;
  QToolButton *refreshButton_ = nullptr;
  ProgressSpinner *refreshSpinner_ = nullptr;
  CompaniesListWidget *list_ = nullptr;
  CompaniesListTooltip *tooltip_ = nullptr;
  bool tooltipVisible_ = false;
  bool tooltipScheduled_ = false;
  int pull_ = 0;
  bool loadingFromCache_ = false;  // a load from the cache runs its first steps
};

}  // namespace tarvolo
