#pragma once

#include <QWidget>

class QAbstractButton;
class QLabel;

namespace tarvolo {

class MainButton;
class PageFrame;
class OptionsCubit;
class OptionsFinderTour;

// The options finder ("/options-tab"): how many companies (the watchlist)
// and strategies (the enabled ones) a scan covers, with an edit control for
// each list, and "Start", which opens the search results. While the market
// is closed Start is drawn at half opacity and does nothing, and the page
// offers the two lists for browsing.
class OptionsScreen : public QWidget {
  Q_OBJECT
 public:
  explicit OptionsScreen(bool canGoBack, QWidget *parent = nullptr, OptionsCubit *cubit = nullptr);
  ~OptionsScreen() override;

  OptionsCubit *cubit() const { return cubit_; }
  QLabel *companiesCount() const { return companiesCount_; }
  QLabel *strategiesCount() const { return strategiesCount_; }
  QAbstractButton *companiesRow() const { return companiesRow_; }
  QAbstractButton *strategiesRow() const { return strategiesRow_; }
  MainButton *startButton() const { return start_; }
  QLabel *closedText() const { return closed_; }
  QLabel *messageLabel() const { return message_; }
  bool startEnabled() const { return startEnabled_; }

  void onStartPressed();
  void onChangeCompaniesList();
  void onChangeStrategiesList();

  static constexpr const char kClosedText[] =
      "Market is closed. Nothing to search for.\nBrowse the strategies and companies in the meanwhile.";

  // The guided tour of the two lists, shown once.
  OptionsFinderTour *tour() const { return tour_; }

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  void render();
  void setNavbarShown(bool shown);

  OptionsCubit *cubit_ = nullptr;
  PageFrame *frame_ = nullptr;
  QWidget *messagePage_ = nullptr;
  QLabel *message_ = nullptr;
  QLabel *companiesCount_ = nullptr;
  QLabel *strategiesCount_ = nullptr;
  QAbstractButton *companiesRow_ = nullptr;
  QAbstractButton *strategiesRow_ = nullptr;
  MainButton *start_ = nullptr;
  QLabel *closed_ = nullptr;
  QWidget *browseRow_ = nullptr;
  bool startEnabled_ = false;
  OptionsFinderTour *tour_ = nullptr;
};

}  // namespace tarvolo
