/*
 * Paints a feed as list rows, using real cell widgets that are built hidden, laid out by hand and
 * rendered into the viewport. A paint asks cellFor for a kept or new cell, stores its true height
 * and, when that is news, has the view lay the row out again through heightChanged. A click
 * returns as a row and an area name, and activateArea fetches the cell again and drives the widget
 * in question. The kept cells and measured heights are changed by const methods, and no cell can
 * be made before a host is set.
 */
#include "widgets/social/feed_post_list.h"

#include "themes/app_theme.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "widgets/images/network_image.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace tarvolo {

void FeedPostsModel::showPosts(const QList<UserPost> &posts) {
  // The same posts, some changed (a like), or more of them: rows are kept
  // (and the scroll position with them); the changed ones repaint.
  const Records before = records();
  // Reads as many posts from `taken` as `shown` holds, with no bounds check, so `taken` must be at
  // least as long.
  const auto sameIds = [](const Records &shown, const Records &taken) {
    return std::equal(shown.begin(), shown.end(), taken.begin(),
                      [](const UserPost &a, const UserPost &b) { return a.id == b.id; });
  };
  extendRecords(posts, sameIds);
  // The length is tested first because sameIds would read past the end of a shorter list. Once ids
  // differ, old and new rows no longer pair up by position.
  if (posts.size() < before.size() || !sameIds(before, posts)) return;
  for (qsizetype i = 0; i < before.size(); ++i)
    if (!(before[i] == posts[i])) recordChanged(int(i));
}

FeedPostRowPainter::FeedPostRowPainter(const FeedPostsModel *model, QWidget *host, CellFactory makeCell)
    : model_(model), host_(host), makeCell_(std::move(makeCell)) {}

FeedPostRowPainter::~FeedPostRowPainter() {
  for (Kept &kept : cells_) release(kept);
}

// Deletion waits for the event loop, so a cell can be let go while one of its own signals is still
// running. A cell that the host deleted first reads as null and is skipped.
void FeedPostRowPainter::release(Kept &kept) {
  if (kept.cell) kept.cell->deleteLater();
}

int FeedPostRowPainter::estimatedHeight(const UserPost &post, int width, const QWidget *context) {
  const style::FeedPostCell &st = style::kFeedPostCell;
  const AppTheme &theme = themeOf(context);
  const double inner = std::max(80.0, width - st.padding.left - st.padding.right);
  double height = st.padding.top + st.padding.bottom + st.avatarSize;
  if (!post.content.isEmpty()) {
    const QFontMetricsF body(toQFont(theme.text(style::TextRole::bodyMedium), theme));
    height += st.sectionGap + body.boundingRect(QRectF(0, 0, inner, 1e6), Qt::TextWordWrap, post.content).height();
    const qsizetype images = post.imageUrls.size();
    if (images == 1) height += st.sectionGap + st.singleImageHeight;
    // Two images take one row of half height, three or more take two: at a singleImageHeight of
    // 240, three images add 2 * (120 + gridGap) after the section gap.
    if (images >= 2) height += st.sectionGap + (images > 2 ? 2 : 1) * (st.singleImageHeight / 2 + st.gridGap);
  }
  if (post.trade) height += st.sectionGap + 150;
  height += 2 * st.sectionGap + 1 + 32;  // the divider and the action row
  return int(std::ceil(height));
}

namespace {

// Lays a hidden cell out at its size now, its sections' own layouts too: a
// hidden widget's child layouts otherwise wait for their resize events,
// which come only once it is shown, so its parts would sit at their
// corners when hit-tested or painted.
void layOutNow(QWidget *widget) {
  // The parent's layout goes first because it gives the children the sizes that their own layouts
  // then divide.
  if (QLayout *layout = widget->layout()) layout->activate();
  for (QWidget *child : widget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
    // isVisibleTo ignores that the whole cell is hidden and asks only whether the child would show
    // along with it.
    if (!child->isWindow() && child->isVisibleTo(widget)) layOutNow(child);
  }
}

}  // namespace

// Returns null when the row has no post or the host is gone. The painter keeps the cell and a
// later call may release it, so callers fetch it anew and do not store the pointer.
FeedPostCell *FeedPostRowPainter::cellFor(int row, int width) const {
  const UserPost *post = model_->recordAt(row);
  if (!post || !host_) return nullptr;
  for (auto it = cells_.begin(); it != cells_.end(); ++it) {
    if (it->post.id != post->id) continue;
    // After the erase the iterator is dead, so the loop has to end there; control then reaches the
    // code below that makes a new cell.
    if (!(it->post == *post) || !it->cell) {
      release(*it);  // the post changed (a like): its cell is made again
      cells_.erase(it);
      break;
    }
    if (it->width != width) {
      it->width = width;
      it->height = it->cell->hasHeightForWidth() ? it->cell->heightForWidth(width) : it->cell->sizeHint().height();
      it->cell->resize(width, it->height);
      layOutNow(it->cell);
    }
    // Splicing moves the node to the front without copying the post, which keeps the list ordered
    // by last use.
    cells_.splice(cells_.begin(), cells_, it);
    return cells_.front().cell.data();
  }
  FeedPostCell *cell = makeCell_(*post, host_);
  ++made_;
  cell->hide();
  cell->setAttribute(Qt::WA_DontShowOnScreen, true);
  for (NetworkImageView *image : cell->findChildren<NetworkImageView *>()) {
    // The row on screen is only a picture of the cell, so an image that changes state later shows
    // up only after another paint.
    QObject::connect(image, &NetworkImageView::statusChanged, host_, [this] {
      if (repaint) repaint();
    });
  }
  Kept kept;
  kept.post = *post;
  kept.width = width;
  kept.height = cell->hasHeightForWidth() ? cell->heightForWidth(width) : cell->sizeHint().height();
  cell->resize(width, kept.height);
  layOutNow(cell);
  kept.cell = cell;
  cells_.push_front(std::move(kept));
  // The cells used longest ago go from the back: a 25th cell pushes one out, and the one just
  // added at the front stays.
  while (int(cells_.size()) > kKeptCells) {
    release(cells_.back());
    cells_.pop_back();
  }
  return cell;
}

// The measured heights stay, so rows keep their size until their new cells are painted and
// measured.
void FeedPostRowPainter::forgetCells() {
  for (Kept &kept : cells_) release(kept);
  cells_.clear();
}

int FeedPostRowPainter::rowHeight(const QModelIndex &index, int width) const {
  const UserPost *post = model_->recordAt(index.row());
  if (!post) return 0;
  // Heights hold for one width only, so a new width drops them all and rows go back to estimates
  // until painted.
  if (width != measuredWidth_) {
    measured_.clear();
    measuredWidth_ = width;
  }
  const auto it = measured_.constFind(post->id);
  if (it != measured_.constEnd()) return *it + int(style::metrics::space12);
  return estimatedHeight(*post, width, host_) + int(style::metrics::space12);
}

void FeedPostRowPainter::paintRow(QPainter &p, const RowPaint &row) const {
  const int width = int(row.rect.width());
  FeedPostCell *cell = cellFor(row.index.row(), width);
  if (!cell) return;
  // cellFor has just put this cell at the front, so the search ends at the first entry.
  const auto kept = std::find_if(cells_.begin(), cells_.end(), [cell](const Kept &k) { return k.cell.data() == cell; });
  const int height = kept->height;
  // The -1 stands for "not measured", so a first measurement is stored and reported even when it
  // equals the estimate. A height taken at a width other than rowHeight's is kept out.
  if (width == measuredWidth_ && measured_.value(kept->post.id, -1) != height) {
    measured_.insert(kept->post.id, height);
    // Laid out again after this paint, never inside it.
    const int rowNumber = row.index.row();
    QTimer::singleShot(0, host_, [this, rowNumber] {
      if (heightChanged) heightChanged(rowNumber);
    });
  }
  p.save();
  p.translate(row.rect.topLeft());
  cell->render(&p, QPoint(), QRegion(0, 0, width, height), QWidget::DrawChildren);
  p.restore();
}

std::vector<HitArea> FeedPostRowPainter::hitAreas(const QModelIndex &index, const QRectF &rect) const {
  FeedPostCell *cell = cellFor(index.row(), int(rect.width()));
  if (!cell) return {};
  std::vector<HitArea> areas;
  // Turns a part's place in the cell into list coordinates: a part at (12, 16) in a row whose
  // corner is (0, 400) lands at (12, 416). Missing or hidden parts give no area.
  const auto add = [&](const char *name, const QWidget *part) {
    if (!part || !part->isVisibleTo(cell)) return;
    const QRect r(part->mapTo(cell, QPoint(0, 0)), part->size());
    areas.push_back({QString::fromLatin1(name), QRectF(r).translated(rect.topLeft())});
  };
  // The menu and the like come before the sections that hold them.
  if (FeedCellUserSection *user = cell->userSection()) add("menu", user->menuButton());
  add("like", cell->likeButton());
  if (FeedCellPostSection *text = cell->postSection()) {
    for (NetworkImageView *image : text->images()) add("image", image);
    add("text", text->textLabel());
  }
  add("trade", cell->tradeSection());
  add("user", cell->userSection());
  return areas;
}

// The painter is made before the base view exists, so it starts with a null host. The body sets
// the host ahead of the model, so that it is there for the first row asked for.
PostListView::PostListView(FeedPostsModel *model, FeedPostRowPainter::CellFactory makeCell, QWidget *parent)
    : RecordListView(std::make_unique<FeedPostRowPainter>(model, nullptr, std::move(makeCell)), parent), model_(model) {
  setStyleSheet(QStringLiteral("tarvolo--PostListView { background: transparent; }"));
  FeedPostRowPainter *rows = rowPainter();
  rows->setHost(this);  // the cells are the list's hidden children
  setModel(model);
  setSelectionMode(QAbstractItemView::NoSelection);
  setSpacing(0);
  rows->heightChanged = [this](int row) {
    // The call arrives from a timer after the paint, and the row may have gone by then.
    if (row < model_->rowCount()) Q_EMIT rowDelegate()->sizeHintChanged(model_->index(row));
  };
  rows->repaint = [this] { viewport()->update(); };
  connect(this, &RecordListView::areaActivated, this, &PostListView::activateArea);
}

FeedPostRowPainter *PostListView::rowPainter() const { return static_cast<FeedPostRowPainter *>(&rowDelegate()->painter()); }

void PostListView::setGrowsWithRows(bool grows) {
  grows_ = grows;
  setVerticalScrollBarPolicy(grows ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  // The keys scroll the page, not a list that does not scroll.
  setFocusPolicy(grows ? Qt::NoFocus : Qt::StrongFocus);
  if (grows) {
    fitHeight();
  } else {
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
  }
}

void PostListView::doItemsLayout() {
  // The base class lays the rows out first, since fitHeight reads the contents size that results.
  RecordListView::doItemsLayout();
  if (grows_) fitHeight();
}

void PostListView::fitHeight() {
  const int height = std::max(0, contentsSize().height()) + 2 * frameWidth();
  // Setting the height can cause another layout, which calls this again; the comparison ends that
  // circle once the height fits.
  if (height != minimumHeight() || height != maximumHeight()) setFixedHeight(height);
}

void PostListView::mouseReleaseEvent(QMouseEvent *event) {
  // Stored before the base class handles the release, because the menu and text branches of
  // activateArea read it.
  lastRelease_ = event->position().toPoint();
  RecordListView::mouseReleaseEvent(event);
}

// An area without a branch here, such as "image", does nothing.
void PostListView::activateArea(int row, const QString &area) {
  FeedPostCell *cell = rowPainter()->cellFor(row, viewport()->width());
  if (!cell) return;
  if (area == QLatin1String("like")) {
    cell->likeButton()->click();
  } else if (area == QLatin1String("trade")) {
    if (FeedCellTradeSection *trade = cell->tradeSection()) trade->tap();
  } else if (area == QLatin1String("user")) {
    if (FeedCellUserSection *user = cell->userSection()) user->tap();
  } else if (area == QLatin1String("menu")) {
    // The menu runs its own event loop, in which the cell may be remade or deleted; the QPointer
    // turns null then. Closing the menu without a choice returns null, which does not match
    // `remove`.
    QPointer<FeedCellUserSection> user = cell->userSection();
    QMenu menu(this);
    QAction *remove = menu.addAction(QStringLiteral("Delete"));
    if (menu.exec(viewport()->mapToGlobal(lastRelease_)) == remove && user) user->chooseDelete();
  } else if (area == QLatin1String("text") && cell->postSection()) {
    // A click on a highlight goes to the cell's text, which opens what it names.
    QLabel *text = cell->postSection()->textLabel();
    const QRect rowRect = visualRect(model_->index(row));
    // Goes from viewport to cell to label: a release at (30, 450) in a row starting at (0, 400) is
    // (30, 50) in the cell.
    const QPointF local = text->mapFrom(cell, lastRelease_ - rowRect.topLeft());
    QMouseEvent press(QEvent::MouseButtonPress, local, local, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, local, local, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers before it returns, so events on the stack will do. Press and release
    // share one point, which makes them a click and not a drag over the text.
    QCoreApplication::sendEvent(text, &press);
    QCoreApplication::sendEvent(text, &release);
  }
}

}  // namespace tarvolo
