#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace tarvolo {

// One element that tutorials point at. A screen attaches the widget that the
// anchor names; the anchor lets go of it by itself when the widget is
// destroyed. At most one widget is attached at a time: attaching another
// replaces it.
class TutorialAnchor {
 public:
  explicit TutorialAnchor(const char *name) : name_(QString::fromLatin1(name)) {}
  TutorialAnchor(const TutorialAnchor &) = delete;
  TutorialAnchor &operator=(const TutorialAnchor &) = delete;

  // The anchor's name, also its debug label ("sectorsOverview").
  const QString &name() const { return name_; }

  void attach(QWidget *widget) { widget_ = widget; }
  // Detaches `widget` when it is the one attached (a screen going away must
  // not detach its successor's widget).
  void detach(QWidget *widget) {
    if (widget_ == widget) widget_.clear();
  }
  QWidget *widget() const { return widget_.data(); }
  bool isAttached() const { return !widget_.isNull(); }

 private:
  QString name_;
  QPointer<QWidget> widget_;
};

// The process-wide anchors by which screens mark the elements that the
// tutorials highlight.
class TutorialKeys {
 public:
  static TutorialKeys &instance();

  // Home.
  TutorialAnchor sectorsOverview{"sectorsOverview"};
  TutorialAnchor extremePriceLevels{"extremePriceLevels"};
  // Sidebar.
  TutorialAnchor menuCompanyFundamentals{"menuCompanyFundamentals"};
  TutorialAnchor menuEtfExplorer{"menuEtfExplorer"};
  TutorialAnchor menuPortfolio{"menuPortfolio"};
  TutorialAnchor menuAdvancedFeatures{"menuAdvancedFeatures"};
  // Company details.
  TutorialAnchor companyDetailsTabBar{"companyDetailsTabBar"};
  TutorialAnchor companyDetailsPE{"companyDetailsPE"};
  TutorialAnchor companyDetailsInsiderTrading{"companyDetailsInsiderTrading"};
  // Seasonality.
  TutorialAnchor seasonalityPeriodSelector{"seasonalityPeriodSelector"};
  TutorialAnchor seasonalityMainChart{"seasonalityMainChart"};
  TutorialAnchor seasonalityPeerChart{"seasonalityPeerChart"};
  // Pattern matching.
  TutorialAnchor correlationMainChart{"correlationMainChart"};
  TutorialAnchor correlationMovesChart{"correlationMovesChart"};
  TutorialAnchor correlationFirstMatch{"correlationFirstMatch"};
  TutorialAnchor correlationFirstMatchChart{"correlationFirstMatchChart"};
  // Trade details.
  TutorialAnchor tradeDetailsStructure{"tradeDetailsStructure"};
  TutorialAnchor tradeDetailsStats{"tradeDetailsStats"};
  TutorialAnchor tradeDetailsDescription{"tradeDetailsDescription"};
  // Options finder.
  TutorialAnchor optionsWatchlist{"optionsWatchlist"};
  TutorialAnchor optionsPlaybook{"optionsPlaybook"};

  // Every anchor, in the order above.
  QList<TutorialAnchor *> all();
  // The anchor of that name, or nullptr.
  TutorialAnchor *find(const QString &name);

  // Ready: attached to a widget that is shown (with all its ancestors) and
  // laid out with a size.
  static bool isAnchorReady(const TutorialAnchor &anchor);
  // The two home anchors, the second tested only when the first is ready.
  bool homeAnchorsReady() const;

  // Tests: detaches every anchor.
  void detachAll();

 private:
  TutorialKeys() = default;
};

}  // namespace tarvolo
