// The companies list's hot paths against one frame (16 ms): a keystroke's
// filter over 5,000 companies followed by the model update it causes, and
// painting a screenful of rows (logos in memory, enrichment loaded) into an
// offscreen image of a 1400 by 900 window.
#include "widgets/companies/blocs/companies_list_data_cubit.h"
#include "features/company/companies_list/services/companies_list_service.h"
#include "widgets/companies/companies_list_model.h"
#include "widgets/companies/company_cell_delegate.h"
#include "themes/app_theme_dark.h"
#include "themes/apply_theme.h"
#include "widgets/images/image_loader.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>

#include <benchmark/benchmark.h>

#include <random>

namespace {

using namespace tarvolo;

// Three benchmarks share one generated list and follow it through the screen's stages: the filter
// picks companies, the model takes them as rows, and the delegate paints those rows. The
// generators have fixed seeds, so runs are comparable. Data is prepared before each timed loop,
// and main sets up the platform, theme and image loader before any benchmark runs.
constexpr int kCompanies = 5000;

// The list is built on the first call and kept in a static, so later benchmarks get the same
// companies. Adding, removing or reordering a draw from rng changes all the values drawn after it.
CompanyList companies() {
  static const CompanyList list = [] {
    std::mt19937 rng(7);
    const char *words[] = {"Apple", "Alpha", "Global", "Energy", "Systems", "Holdings", "Bank", "Health", "Aaron", "Micro"};
    CompanyList out;
    out.reserve(kCompanies);
    for (int i = 0; i < kCompanies; ++i) {
      QString ticker;
      // The bound is drawn again at each check, so a ticker gets two to four letters, and the
      // number of draws varies with it.
      for (int k = 0; k < 2 + int(rng() % 3); ++k) ticker.append(QChar(u'A' + char16_t(rng() % 26)));
      ticker += QString::number(i % 10);
      const QString name = QString::fromLatin1(words[rng() % 10]) + u' ' + QString::fromLatin1(words[rng() % 10]) + QStringLiteral(" Inc");
      Company c = Company::create(ticker, ticker, name);
      // Widened to 64 bits before multiplying, since a 32-bit draw times 1000 can reach about
      // 4.29e12.
      c.marketCap = BigInt(static_cast<std::int64_t>(rng()) * 1000);
      c.currency = QStringLiteral("USD");
      c.price = double(rng() % 90000) / 100 + 1;
      // The factor runs from 0.50 to 1.49, so the list mixes values below and above the price.
      c.dcf = *c.price * (0.5 + double(rng() % 100) / 100);
      c.logoUrl = QStringLiteral("http://127.0.0.1:9/logos/%1.png").arg(ticker);
      out.append(c);
    }
    return out;
  }();
  return list;
}

// One keystroke: the ranked filter over every company, then the list model
// taking the matches (sections rebuilt, views told to reset).
void BM_FilterAndModelUpdate(benchmark::State &state) {
  const CompanyList all = companies();
  const QStringList watchlist = {all[3].ticker, all[40].ticker, all[400].ticker};
  const QString queries[] = {QStringLiteral("a"), QStringLiteral("al"), QStringLiteral("alp"), QStringLiteral("he")};
  CompaniesListModel model;
  std::size_t i = 0;
  for (auto _ : state) {
    const CompanyList filtered = CompaniesListService::filterCompanies(all, queries[i++ % 4]);
    model.setContent(filtered, watchlist, false, queries[i % 4]);
    benchmark::DoNotOptimize(model.rowCount());
  }
}
BENCHMARK(BM_FilterAndModelUpdate)->Unit(benchmark::kMillisecond);

// The blank query: every company, both sections.
void BM_ModelUpdateFullList(benchmark::State &state) {
  const CompanyList all = companies();
  const QStringList watchlist = {all[3].ticker, all[40].ticker, all[400].ticker};
  CompaniesListModel model;
  for (auto _ : state) {
    // The filter call is inside the loop, so this time covers filtering as well as the model
    // update.
    model.setContent(CompaniesListService::filterCompanies(all, QString()), watchlist, false, QString());
    benchmark::DoNotOptimize(model.rowCount());
  }
}
BENCHMARK(BM_ModelUpdateFullList)->Unit(benchmark::kMillisecond);

// A screenful: the rows that fit 900 logical pixels, painted at 1400 wide.
void BM_PaintScreenful(benchmark::State &state) {
  const CompanyList all = companies();
  CompaniesListModel model;
  model.setContent(all, {}, false, QString());
  CompanyCellDelegate delegate;
  CompaniesListDataState enrichment;
  QImage logo(64, 64, QImage::Format_ARGB32_Premultiplied);
  logo.fill(QColor(200, 80, 120));
  std::mt19937 rng(3);
  for (int r = 0; r < 40; ++r) {
    // Starts at row 1, not row 0, and dereferences the result unchecked, so rows 1 to 40 must each
    // hold a company.
    const Company &c = *model.companyAt(r + 1);
    // Stored under the company's own logoUrl, the key that ties the image to the row.
    ImageLoader::instance().insert(*c.logoUrl, logo);
    std::vector<Candle> candles(30);
    double close = 100;
    // A random walk from 100 in steps of -5 to 5, each candle taking the sum so far. The cast to
    // int comes before the subtraction because the draw is unsigned and 0 - 5 would wrap.
    for (Candle &k : candles) k.close = close += double(int(rng() % 11) - 5);
    enrichment.candles[c.ticker] = candles;
    enrichment.valuations[c.ticker] = CompanyValuation{c.ticker, 120.0, std::nullopt, 100.0};
    enrichment.senators[c.ticker] = CongressTradingSummary{c.ticker, 3, 1, 2};
  }
  delegate.setEnrichment(&enrichment);
  const double dpr = double(state.range(0)) / 100.0;
  // The image is sized in device pixels and then given the ratio, so painting still uses 1400 by
  // 900 logical units. Arg 200 gives a ratio of 2.0 and an image of 2800 by 1800.
  QImage target(QSize(int(1400 * dpr), int(900 * dpr)), QImage::Format_ARGB32_Premultiplied);
  target.setDevicePixelRatio(dpr);
  QStyleOptionViewItem option;
  int rows = 0;
  for (auto _ : state) {
    target.fill(Qt::black);
    QPainter p(&target);
    int y = 0;
    // Reset on each pass, so the counter reports one screenful and not the sum over all passes.
    rows = 0;
    // Stops once y reaches 900 or the rows run out, so the last row painted may extend past the
    // bottom edge.
    for (int r = 0; y < 900 && r < model.rowCount(); ++r) {
      const QModelIndex index = model.index(r);
      // The height is asked for before rect is assigned, so sizeHint still sees the previous row's
      // rect.
      option.rect = QRect(0, y, 1400, delegate.sizeHint(option, index).height());
      delegate.paint(&p, option, index);
      y += option.rect.height();
      ++rows;
    }
  }
  state.counters["rows"] = rows;
}
BENCHMARK(BM_PaintScreenful)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
  // Has to come before QApplication, which picks its platform plugin when constructed. A variable
  // that is set but empty counts as unset.
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  tarvolo::applyTheme(app, tarvolo::AppThemeDark::theme());
  // The logos are put into memory by the benchmark; nothing is read from disk.
  tarvolo::ImageLoader::instance().setDiskCacheDirectory({});
  benchmark::Initialize(&argc, argv);
  // Initialize has removed the flags it knows from argv, so a leftover argument, such as a
  // mistyped flag, ends the run with 1 before anything is timed.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
