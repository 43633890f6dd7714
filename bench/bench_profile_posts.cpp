// A profile's posts (app/widgets/social/feed_post_list): 20 and 2,000 posts
// of text shown on a 1400 x 900 page that scrolls the header and the post
// list together, the list as tall as its rows. "Show" fills the list, lays
// its rows out (an estimate each) and paints the page's first screen; "scroll"
// is one frame of a wheel notch's 120 pixels. "Cells" builds the posts the
// way the profile laid them out before, one FeedPostCell widget per post in
// a column, for comparison.
//
// Counters: "cells_made" (the cells a show or scroll made: the rows in view,
// not the posts), "rows_painted" (the rows a scroll frame painted again).
// A frame is 16 ms.
#include "support/widget_bench_main.h"
#include "widgets/social/feed_post_cell.h"
#include "widgets/social/feed_post_list.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

namespace {

using namespace tarvolo;

QList<UserPost> benchPosts(int n) {
  User author;
  author.id = QStringLiteral("u-1");
  author.username = QStringLiteral("olivia.berg");
  author.displayName = QStringLiteral("Olivia Berg");
  QList<UserPost> posts;
  posts.reserve(n);
  for (int i = 0; i < n; ++i) {
    UserPost post;
    post.id = QStringLiteral("p-%1").arg(i);
    post.userId = author.id;
    post.user = author;
    post.content = QStringLiteral("Rolled my $META covered call out a month for a credit (%1). Slow and steady, #income @ava.berg").arg(i);
    post.likesCount = i % 200;
    post.createdAt = DateTime::now();
    posts.append(post);
  }
  return posts;
}

FeedPostCell *benchCell(const UserPost &post, QWidget *host) { return new FeedPostCell(post, std::nullopt, {}, host); }

// The page: a header's room over the grown list, in a scroll area.
struct ProfilePage {
  QScrollArea scroll;
  FeedPostsModel model;
  PostListView *list = nullptr;
  ProfilePage() {
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    auto *header = new QWidget(page);
    header->setFixedHeight(480);
    column->addWidget(header);
    list = new PostListView(&model, benchCell, page);
    list->setGrowsWithRows(true);
    column->addWidget(list);
    column->addStretch(1);
    scroll.setWidgetResizable(true);
    scroll.setWidget(page);
    scroll.resize(1400, 900);
    scroll.show();
    QApplication::processEvents();
  }
  // Until the list's height (fitted after its rows' layout) reached the page.
  void settle() {
    for (int turn = 0; turn < 4; ++turn) QApplication::processEvents();
    scroll.viewport()->repaint();
  }
};

void BM_ShowProfilePosts(benchmark::State &state) {
  ProfilePage page;
  const QList<UserPost> posts = benchPosts(int(state.range(0)));
  int made = 0;
  for (auto _ : state) {
    page.model.setRecords({});
    page.list->rowPainter()->forgetCells();
    const int before = page.list->rowPainter()->cellsMade();
    page.model.showPosts(posts);
    page.settle();
    made = page.list->rowPainter()->cellsMade() - before;
  }
  state.counters["cells_made"] = made;
  state.counters["list_height"] = page.list->height();
}
BENCHMARK(BM_ShowProfilePosts)->Arg(20)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_ProfileScrollFrame(benchmark::State &state) {
  ProfilePage page;
  page.model.showPosts(benchPosts(2000));
  page.settle();
  QScrollBar *bar = page.scroll.verticalScrollBar();
  long long painted = 0;
  int made = 0;
  for (auto _ : state) {
    const long long before = page.list->rowDelegate()->paintedRows();
    const int madeBefore = page.list->rowPainter()->cellsMade();
    bar->setValue(bar->value() + 120 > bar->maximum() ? 0 : bar->value() + 120);
    page.scroll.viewport()->repaint();
    painted = page.list->rowDelegate()->paintedRows() - before;
    made = page.list->rowPainter()->cellsMade() - madeBefore;
  }
  state.counters["rows_painted"] = double(painted);
  state.counters["cells_made"] = made;
}
BENCHMARK(BM_ProfileScrollFrame)->Unit(benchmark::kMillisecond);

// One widget per post, as the profile built them before.
void BM_CellPerPost(benchmark::State &state) {
  const QList<UserPost> posts = benchPosts(int(state.range(0)));
  for (auto _ : state) {
    QScrollArea scroll;
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    for (const UserPost &post : posts) column->addWidget(benchCell(post, page));
    scroll.setWidgetResizable(true);
    scroll.setWidget(page);
    scroll.resize(1400, 900);
    scroll.show();
    QApplication::processEvents();
    scroll.viewport()->repaint();
  }
  state.counters["cells_made"] = double(posts.size());
}
BENCHMARK(BM_CellPerPost)->Arg(20)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char **argv) { return tarvolo::bench::runWidgetBenchmarks(argc, argv); }
