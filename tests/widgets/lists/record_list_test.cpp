/*
 * Checks a list model that keeps its records in place and filters, sorts and groups them by index,
 * and the view that draws its rows. A row number leads through the model's order to a source index
 * and from there to the record; the view hands painting and hit areas to a row painter and reports
 * a tap either for the row or for the area under it. The copy counter is shared between tests, so
 * a test must reset it before it counts.
 */
#include "support/elements_test_support.h"

#include "widgets/lists/record_list_model.h"
#include "widgets/lists/record_list_view.h"

#include <QPainter>
#include <QSignalSpy>

namespace tarvolo::testing {
namespace {

// A record that counts its copies: the model must move indexes, not records.
struct CountedRecord {
  static inline int copies = 0;
  int id = 0;
  QString name;
  CountedRecord(int i, QString n) : id(i), name(std::move(n)) {}
  // Declaring the copy operations leaves the type without a move constructor, so a move falls back
  // to this one and is counted too.
  CountedRecord(const CountedRecord &o) : id(o.id), name(o.name) { ++copies; }
  CountedRecord &operator=(const CountedRecord &o) {
    id = o.id;
    name = o.name;
    ++copies;
    return *this;
  }
};

QList<CountedRecord> manyRecords(int n) {
  QList<CountedRecord> out;
  out.reserve(n);
  // 7919 shares no factor with 5000 or 6, so the numbers 0 to n - 1 each come up once in mixed
  // order: for n = 5000, record 1 is R02919 and record 2 is R00838.
  for (int i = 0; i < n; ++i) out.emplace_back(i, QStringLiteral("R%1").arg((i * 7919) % n, 5, 10, QLatin1Char('0')));
  return out;
}

TEST(RecordListModel, FiveThousandRowsFilterAndSortWithoutCopyingARecord) {
  const QList<CountedRecord> records = manyRecords(5000);
  RecordListModel<CountedRecord> model;
  CountedRecord::copies = 0;
  model.setRecords(records);
  EXPECT_EQ(model.records().constData(), records.constData());  // shared, not copied
  EXPECT_EQ(model.rowCount(), 5000);
  model.setOrder([](const CountedRecord &a, const CountedRecord &b) { return a.name < b.name; });
  // One name in ten ends in 7, which leaves 500 of the 5000 rows.
  model.setFilter([](const CountedRecord &r) { return r.name.endsWith(u'7'); });
  EXPECT_EQ(CountedRecord::copies, 0);
  ASSERT_EQ(model.rowCount(), 500);
  for (int row = 1; row < model.rowCount(); ++row) EXPECT_LT(model.recordAt(row - 1)->name, model.recordAt(row)->name);
  EXPECT_EQ(model.recordAt(0)->name, "R00007");
  const int source = model.sourceAt(0);
  EXPECT_EQ(&records[source], model.recordAt(0));
  EXPECT_EQ(model.rowOf(source), 0);
  EXPECT_EQ(model.recordAt(500), nullptr);
  model.setFilter({});
  EXPECT_EQ(model.rowCount(), 5000);
  EXPECT_EQ(CountedRecord::copies, 0);
}

TEST(RecordListModel, SectionsGetHeadersOnlyWhenTheyHoldRows) {
  RecordListModel<CountedRecord> model;
  // Records 4 and 1 stand in two sections: a header and 2 rows, no header for the empty section,
  // then a header and 6 rows make 10.
  model.setSections(manyRecords(6), {{QStringLiteral("Watchlist"), {4, 1}}, {QStringLiteral("Empty"), {}}, {QStringLiteral("All"), {0, 1, 2, 3, 4, 5}}});
  ASSERT_EQ(model.rowCount(), 10);
  EXPECT_EQ(model.kindAt(0), RecordListModelBase::RowKind::header);
  EXPECT_EQ(model.headerAt(0), "Watchlist");
  EXPECT_EQ(model.recordAt(1)->id, 4);
  EXPECT_EQ(model.headerAt(3), "All");
  EXPECT_EQ(model.data(model.index(3), RecordListModelBase::HeaderRole).toString(), "All");
  // The last section keeps 0, 2, 3 and 5, so 4 rows and a header remain.
  model.setFilter([](const CountedRecord &r) { return r.id != 4 && r.id != 1; });
  EXPECT_EQ(model.rowCount(), 5);  // the watchlist's header goes with its rows
  EXPECT_EQ(model.headerAt(0), "All");
}

class FixedRows : public RowPainter {
 public:
  int rowHeight(const QModelIndex &, int) const override { return 30; }
  void paintRow(QPainter &p, const RowPaint &row) const override {
    if (row.hovered) p.fillRect(row.rect, Qt::gray);
  }
  std::vector<HitArea> hitAreas(const QModelIndex &, const QRectF &r) const override {
    return {{QStringLiteral("star"), QRectF(r.right() - 30, r.top(), 30, r.height())}};
  }
};

TEST(RecordListView, PaintsOnlyTheRowsOnScreenAndReportsTapsByArea) {
  RecordListModel<CountedRecord> model;
  model.setRecords(manyRecords(5000));
  RecordListView view(std::make_unique<FixedRows>());
  view.setUniformItemSizes(true);
  view.setModel(&model);
  view.resize(400, 300);
  view.show();
  QApplication::processEvents();
  view.viewport()->repaint();
  const long long painted = view.rowDelegate()->paintedRows();
  EXPECT_GT(painted, 0);
  EXPECT_LE(painted, 40);  // ten rows on screen, a few paints each

  QSignalSpy rows(&view, &RecordListView::rowActivated);
  QSignalSpy areas(&view, &RecordListView::areaActivated);
  const QRect second = view.visualRect(model.index(1));
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(second.left() + 20, second.center().y()));
  // Falls into the star's 30 pixels at the right end, so it is reported as an area tap and the row
  // count stays at 1.
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(second.right() - 10, second.center().y()));
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0][0].toInt(), 1);
  ASSERT_EQ(areas.size(), 1);
  EXPECT_EQ(areas[0][1].toString(), "star");
  EXPECT_EQ(view.areaAt(QPoint(second.right() - 10, second.center().y())), "star");

  // The keyboard: Down moves the focus row, Enter opens it.
  view.setFocus();
  view.setCurrentIndex(model.index(1));
  QTest::keyClick(&view, Qt::Key_Down);
  QTest::keyClick(&view, Qt::Key_Return);
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[1][0].toInt(), 2);
}

}  // namespace
}  // namespace tarvolo::testing
