// The shared record list at 5,000 rows (app/widgets/lists): a filter
// keystroke (the filter set, the view laid out and the rows on screen
// painted) and one scroll frame (the view moved by a wheel notch's 120
// pixels and repainted), in a 1400 x 900 view of 72-pixel rows whose painter
// draws a title, a subtitle and two figures per row.
//
// Counters: "rows_shown" after the keystroke, "rows_painted" per repaint
// (the rows on screen, not the 5,000). A frame is 16 ms.
#include "support/widget_bench_main.h"
#include "themes/app_theme_dark.h"
#include "themes/apply_theme.h"
#include "utils/formatting/number_format.h"
#include "widgets/lists/record_list_model.h"
#include "widgets/lists/record_list_view.h"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>

#include <benchmark/benchmark.h>

namespace {

using namespace tarvolo;

struct BenchRecord {
  QString name;
  QString sector;
  double price = 0;
  double change = 0;
};

QList<BenchRecord> benchRecords(int n) {
  QList<BenchRecord> out;
  out.reserve(n);
  for (int i = 0; i < n; ++i) {
    const int k = (i * 7919) % n;
    out.append({QStringLiteral("Company %1 %2").arg(QChar(u'A' + k % 26)).arg(k), QStringLiteral("Sector %1").arg(k % 11),
                10.0 + k * 0.37, (k % 200 - 100) / 10.0});
  }
  return out;
}

class BenchRows : public RowPainter {
 public:
  int rowHeight(const QModelIndex &, int) const override { return 72; }
  void paintRow(QPainter &p, const RowPaint &row) const override {
    const auto *model = static_cast<const RecordListModel<BenchRecord> *>(row.index.model());
    const BenchRecord *r = model->recordAt(row.index.row());
    if (!r) return;
    const QRectF box = row.rect.adjusted(16, 8, -16, -8);
    p.setPen(Qt::white);
    p.drawText(box, Qt::AlignLeft | Qt::AlignTop, r->name);
    p.drawText(box, Qt::AlignLeft | Qt::AlignBottom, r->sector);
    p.drawText(box, Qt::AlignRight | Qt::AlignTop, formatMoney(r->price));
    p.drawText(box, Qt::AlignRight | Qt::AlignBottom, formatPercent(r->change, {.sign = Sign::always}));
  }
};

struct ListFixture {
  RecordListModel<BenchRecord> model;
  RecordListView view{std::make_unique<BenchRows>()};
  ListFixture() {
    model.setRecords(benchRecords(5000));
    view.setUniformItemSizes(true);
    view.setModel(&model);
    view.resize(1400, 900);
    view.show();
    QApplication::processEvents();
  }
};

void BM_FilterKeystroke(benchmark::State &state) {
  ListFixture f;
  const QStringList keys = {QStringLiteral("A"), QStringLiteral("A 1"), QStringLiteral("A 12"), QString()};
  int k = 0;
  long long before = 0;
  for (auto _ : state) {
    const QString text = keys[k++ % keys.size()];
    before = f.view.rowDelegate()->paintedRows();
    f.model.setFilter(text.isEmpty() ? RecordListModel<BenchRecord>::Filter{}
                                     : [text](const BenchRecord &r) { return r.name.contains(text, Qt::CaseInsensitive); });
    f.view.viewport()->repaint();
  }
  state.counters["rows_shown"] = f.model.rowCount();
  state.counters["rows_painted"] = double(f.view.rowDelegate()->paintedRows() - before);
}
BENCHMARK(BM_FilterKeystroke)->Unit(benchmark::kMillisecond);

void BM_ScrollFrame(benchmark::State &state) {
  ListFixture f;
  QScrollBar *bar = f.view.verticalScrollBar();
  long long before = 0;
  for (auto _ : state) {
    before = f.view.rowDelegate()->paintedRows();
    bar->setValue(bar->value() + 120 > bar->maximum() ? 0 : bar->value() + 120);
    f.view.viewport()->repaint();
  }
  state.counters["rows_painted"] = double(f.view.rowDelegate()->paintedRows() - before);
}
BENCHMARK(BM_ScrollFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) { return tarvolo::bench::runWidgetBenchmarks(argc, argv); }
