#pragma once

#include "widgets/social/feed_post_cell.h"
#include "models/social/user_post_model.h"
#include "widgets/lists/record_list_model.h"
#include "widgets/lists/record_list_view.h"

#include <QHash>
#include <QPointer>

#include <functional>
#include <list>
#include <memory>

namespace tarvolo {

// The posts of a feed, in the backend's order.
class FeedPostsModel : public RecordListModel<UserPost> {
 public:
  using RecordListModel<UserPost>::RecordListModel;
  // Shows `posts`: a list that continues the one shown only adds rows.
  void showPosts(const QList<UserPost> &posts);

 protected:
  QString accessibleText(const UserPost &post) const override { return post.content; }
};

// Draws each post with a FeedPostCell that is made when its row is first
// painted and kept, for reuse, while it is among the last rows painted: a
// feed of thousands of posts makes cells only for the rows in view. A row's
// height is estimated from its content until its cell measured it; a
// measured height that differs tells `heightChanged`, so the list lays the
// row out again. The cells' parts are the rows' hit areas ("like", "user",
// "menu", "trade", "text", "image").
class FeedPostRowPainter : public RowPainter {
 public:
  using CellFactory = std::function<FeedPostCell *(const UserPost &post, QWidget *host)>;
  static constexpr int kKeptCells = 24;

  FeedPostRowPainter(const FeedPostsModel *model, QWidget *host, CellFactory makeCell);
  ~FeedPostRowPainter() override;

  int rowHeight(const QModelIndex &index, int width) const override;
  void paintRow(QPainter &p, const RowPaint &row) const override;
  std::vector<HitArea> hitAreas(const QModelIndex &index, const QRectF &rect) const override;

  // The cell of `row` at `width`, made (or remade for a changed post) on need.
  FeedPostCell *cellFor(int row, int width) const;
  // Lets every cell go, so that each row's cell is made again (another viewer
  // sees other menus on the same posts).
  void forgetCells();
  // The widget the cells are made in (hidden children of it).
  void setHost(QWidget *host) { host_ = host; }
  // How many cells were ever made, and how many are kept now.
  int cellsMade() const { return made_; }
  int cellsKept() const { return int(cells_.size()); }
  // Tells the list a row's height changed (set by the list's owner).
  std::function<void(int row)> heightChanged;
  // Something inside a kept cell changed (a picture arrived): repaint.
  std::function<void()> repaint;

  // The estimate of a post's height at `width`, without making a cell.
  static int estimatedHeight(const UserPost &post, int width, const QWidget *context);

 private:
  struct Kept {
    UserPost post;
    int width = 0;
    int height = 0;
    QPointer<FeedPostCell> cell;  // a child of the host, which may delete it first
  };
  static void release(Kept &kept);

  const FeedPostsModel *model_;
  QPointer<QWidget> host_;
  CellFactory makeCell_;
  mutable std::list<Kept> cells_;  // most recently painted first
  mutable QHash<QString, int> measured_;  // post id -> height at measuredWidth_
  mutable int measuredWidth_ = -1;
  mutable int made_ = 0;
};

// The painted list of posts: a RecordListView over a FeedPostsModel whose
// cells `makeCell` builds, each with its callbacks. A tap on a row's part does
// what a click on that part of the cell does: the like, the author, the
// trade, the menu with "Delete" (at the point of the click), a highlight of
// the text. By default the list scrolls on its own; `setGrowsWithRows` makes
// it as tall as its rows, for a page that scrolls it with what is above it
// (only the rows in the page's view are painted, and only they get cells).
class PostListView : public RecordListView {
  Q_OBJECT
 public:
  PostListView(FeedPostsModel *model, FeedPostRowPainter::CellFactory makeCell, QWidget *parent = nullptr);

  FeedPostsModel *posts() const { return model_; }
  FeedPostRowPainter *rowPainter() const;
  void setGrowsWithRows(bool grows);
  // Does what a tap on `area` of `row` does.
  void activateArea(int row, const QString &area);
  void doItemsLayout() override;

 protected:
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  void fitHeight();

  FeedPostsModel *model_;
  QPoint lastRelease_;  // where the last click on the list ended, in the viewport
  bool grows_ = false;
};

}  // namespace tarvolo
