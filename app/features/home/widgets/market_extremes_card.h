#pragma once

#include "features/home/models/home_rules.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace tarvolo {

class ListTileGraphService;
class RecordListView;
class ShowMoreButton;
template <class T>
class RecordListModel;
template <typename Look, typename T>
class SegmentRow;

// One extremes section of the home: title, scope switch, two tabs, painted
// rows (ticker, price, sparkline, the section's metric) and "Show more".
class MarketExtremesCard : public QWidget {
  Q_OBJECT
 public:
  struct Content {
    QString title;
    QString subtitle;
    QStringList tabs;
    home::MarketRows firstItems;
    home::MarketRows secondItems;
    int selectedTab = 0;
    int maxToShow = 5;
    QString sectionKey;
    QString scope;
    // The failed read's text: shown with "Retry" in place of the rows.
    std::optional<QString> failure;
    bool operator==(const Content &) const = default;
  };
  struct Actions {
    std::function<void(int)> tabChanged;
    std::function<void()> toggleShowMore;
    std::function<void(const QString &)> scopeChanged;
    std::function<void(const QString &ticker)> opened;
    std::function<void()> retry;
  };
  MarketExtremesCard(Actions actions, ListTileGraphService *tiles, QWidget *header = nullptr, QWidget *parent = nullptr);
  ~MarketExtremesCard() override;

  void setContent(const Content &content);
  const Content &content() const { return content_; }
  int rowsShown() const;
  ShowMoreButton *showMore() const { return showMore_; }
  QLabel *titleLabel() const { return title_; }
  // The failure view (text and "Retry") while the read failed, else null.
  QWidget *failureView() const { return failure_; }

 private:
  Actions actions_;
  ListTileGraphService *tiles_;
  Content content_;
  QLabel *title_ = nullptr;
  QLabel *subtitle_ = nullptr;
  QWidget *tabs_ = nullptr;
  QWidget *scopeSwitch_ = nullptr;
  QLabel *skeleton_ = nullptr;
  QWidget *failure_ = nullptr;
  std::optional<QString> failureShown_;
  std::unique_ptr<RecordListModel<MarketRow>> model_;
  RecordListView *list_ = nullptr;
  ShowMoreButton *showMore_ = nullptr;
  bool hasContent_ = false;
};

}  // namespace tarvolo
