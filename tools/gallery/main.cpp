// Gallery of the shared view elements in the dark and the light theme.
//   gallery                       opens the window
//   gallery --screenshot FILE     lays the window out, saves it to FILE, quits
//   gallery --page NAME           opens on the tab of that name ("Elements", "Charts", "Heatmap")
//   gallery --theme NAME          shows one theme ("dark", "light") instead of both
//   gallery --size WxH            the window's size; by default it fits the screen
//   gallery --heatmap-backend URL [--heatmap-code CODE]
//                                 streams the demo backend's BTCUSDT book on the "Heatmap" tab
//   gallery --activity-backend URL [--activity-ticker T] [--activity-tab NAME]
//                                 the "Activity" tab shows a company's Dividends, Earnings or Trades tab
//   gallery --company-backend URL [--company-ticker T] [--company-tab Valuation|Growth|"Screen N"]
//                                 loads the Valuation and Growth tabs on the "Company tabs" tab
//   gallery --statements-backend URL [--statements-ticker TICKER] [--statements-tab TITLE]
//                                 the Balance Sheet and Cash Flow tabs of a demo company on the "Statements" tab
//   gallery --portfolio-backend URL [--portfolio-dialog record|csv]
//                                 the "Portfolio" tab: a fresh demo user's portfolio screen and its two dialogs
//   gallery --screenshot-delay MS waits that long before the screenshot (400 by default)
#include "gallery_window.h"
#include "pages/activity_gallery_page.h"
#include "pages/company_tabs_gallery_page.h"
#include "pages/heatmap_gallery_page.h"
#include "pages/portfolio_gallery_page.h"
#include "pages/statements_gallery_page.h"

#include "themes/app_theme_dark.h"
#include "themes/apply_theme.h"
#include "themes/font_loader.h"
#include "widgets/focus/keyboard_navigation.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cstdio>

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  QCommandLineParser parser;
  parser.addHelpOption();
  QCommandLineOption shot(QStringLiteral("screenshot"), QStringLiteral("Save the window to <file> and quit."),
                          QStringLiteral("file"));
  QCommandLineOption size(QStringLiteral("size"), QStringLiteral("Window size WxH."), QStringLiteral("size"));
  QCommandLineOption themeOption(QStringLiteral("theme"), QStringLiteral("Show only the theme <name> (dark, light)."),
                                 QStringLiteral("name"));
  QCommandLineOption pageOption(QStringLiteral("page"), QStringLiteral("Open on the tab <name>."), QStringLiteral("name"));
  QCommandLineOption heatmapBackend(QStringLiteral("heatmap-backend"),
                                    QStringLiteral("Stream the heatmap from the demo backend at <url>."), QStringLiteral("url"));
  QCommandLineOption heatmapCode(QStringLiteral("heatmap-code"), QStringLiteral("The demo backend's sign-in code."),
                                 QStringLiteral("code"), QStringLiteral("123456"));
  QCommandLineOption shotDelay(QStringLiteral("screenshot-delay"), QStringLiteral("Milliseconds before the screenshot."),
                               QStringLiteral("ms"), QStringLiteral("400"));
  QCommandLineOption activityBackend(QStringLiteral("activity-backend"),
                                     QStringLiteral("Show the company tabs from the demo backend at <url>."), QStringLiteral("url"));
  QCommandLineOption activityTicker(QStringLiteral("activity-ticker"), QStringLiteral("The company of the tabs."),
                                    QStringLiteral("ticker"), QStringLiteral("AAPL"));
  QCommandLineOption activityTab(QStringLiteral("activity-tab"), QStringLiteral("dividends, earnings or trades."),
                                 QStringLiteral("name"), QStringLiteral("trades"));
  parser.addOption(activityBackend);
  parser.addOption(activityTicker);
  parser.addOption(activityTab);
  QCommandLineOption companyBackend(QStringLiteral("company-backend"),
                                    QStringLiteral("Load the Valuation and Growth tabs from the demo backend at <url>."),
                                    QStringLiteral("url"));
  QCommandLineOption companyTicker(QStringLiteral("company-ticker"), QStringLiteral("The company of the tabs."),
                                   QStringLiteral("ticker"), QStringLiteral("MSFT"));
  QCommandLineOption companyTab(QStringLiteral("company-tab"), QStringLiteral("Open the company tab <name>."),
                                QStringLiteral("name"), QStringLiteral("Valuation"));
  parser.addOption(companyBackend);
  parser.addOption(companyTicker);
  parser.addOption(companyTab);
  QCommandLineOption statementsBackend(QStringLiteral("statements-backend"),
                                       QStringLiteral("Load the statement tabs from the demo backend at <url>."),
                                       QStringLiteral("url"));
  QCommandLineOption statementsTicker(QStringLiteral("statements-ticker"), QStringLiteral("The statement tabs' company."),
                                      QStringLiteral("ticker"), QStringLiteral("AAPL"));
  QCommandLineOption statementsTab(QStringLiteral("statements-tab"), QStringLiteral("The statement tab to show first."),
                                   QStringLiteral("title"));
  parser.addOption(statementsBackend);
  parser.addOption(statementsTicker);
  parser.addOption(statementsTab);
  QCommandLineOption portfolioBackend(QStringLiteral("portfolio-backend"),
                                      QStringLiteral("Show a demo user's portfolio from the demo backend at <url>."),
                                      QStringLiteral("url"));
  QCommandLineOption portfolioDialog(QStringLiteral("portfolio-dialog"), QStringLiteral("Open the dialog <name> (record, csv)."),
                                     QStringLiteral("name"));
  parser.addOption(portfolioBackend);
  parser.addOption(portfolioDialog);
  parser.addOption(heatmapBackend);
  parser.addOption(heatmapCode);
  parser.addOption(shotDelay);
  parser.addOption(shot);
  parser.addOption(size);
  parser.addOption(pageOption);
  parser.addOption(themeOption);
  parser.process(app);

  const tarvolo::FontLoadResult fonts = tarvolo::loadBundledFonts();
  std::fprintf(stderr, "fonts: %lld loaded, %lld missing\n", qlonglong(fonts.loadedFiles.size()),
               qlonglong(fonts.failedFiles.size()));
  tarvolo::applyTheme(app, tarvolo::AppThemeDark::theme());
  tarvolo::KeyboardNavigation::install();

  tarvolo::GalleryWindow window;
  // Within the screen it opens on, centred, unless a size is asked for.
  const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                        : QRect(0, 0, 1600, 1000);
  const QStringList wh = parser.value(size).split(QLatin1Char('x'));
  const QSize wanted(wh.value(0).toInt() > 0 ? wh.value(0).toInt() : std::min(1600, screen.width() * 9 / 10),
                     wh.value(1).toInt() > 0 ? wh.value(1).toInt() : std::min(1000, screen.height() * 9 / 10));
  window.resize(wanted);
  if (!parser.isSet(size)) window.move(screen.center() - QPoint(wanted.width() / 2, wanted.height() / 2));
  if (parser.isSet(themeOption)) {
    const QString name = parser.value(themeOption).toLower();
    window.showThemes(name == QLatin1String("light") ? QStringLiteral("Light") : QStringLiteral("Dark"));
  }
  if (parser.isSet(pageOption) && !window.showPage(parser.value(pageOption))) {
    std::fprintf(stderr, "no page %s\n", qPrintable(parser.value(pageOption)));
  }
  window.show();
  if (parser.isSet(heatmapBackend)) {
    if (auto *heatmap = window.findChild<tarvolo::HeatmapGalleryPage *>())
      heatmap->start(parser.value(heatmapBackend), parser.value(heatmapCode));
  }

  if (parser.isSet(activityBackend)) {
    if (auto *activity = window.findChild<tarvolo::ActivityGalleryPage *>())
      activity->start(parser.value(activityBackend), parser.value(heatmapCode), parser.value(activityTicker),
                      parser.value(activityTab));
  }

  if (parser.isSet(companyBackend)) {
    if (auto *company = window.findChild<tarvolo::CompanyTabsGalleryPage *>()) {
      company->start(parser.value(companyBackend), parser.value(heatmapCode), parser.value(companyTicker));
      const QString tab = parser.value(companyTab);
      QTimer::singleShot(1500, company, [company, tab] { company->showTab(tab); });
    }
  }
  if (parser.isSet(statementsBackend)) {
    if (auto *statements = window.findChild<tarvolo::StatementsGalleryPage *>()) {
      statements->start(parser.value(statementsBackend), parser.value(statementsTicker), parser.value(heatmapCode));
      if (parser.isSet(statementsTab)) {
        const QString title = parser.value(statementsTab);
        QTimer::singleShot(1500, statements, [statements, title] { statements->showTab(title); });
      }
    }
  }

  if (parser.isSet(portfolioBackend)) {
    if (auto *portfolio = window.findChild<tarvolo::PortfolioGalleryPage *>())
      portfolio->start(parser.value(portfolioBackend), parser.value(heatmapCode), parser.value(portfolioDialog));
  }

  if (parser.isSet(shot)) {
    const QString file = parser.value(shot);
    QTimer::singleShot(std::max(0, parser.value(shotDelay).toInt()), &window, [&window, file] {
      const bool ok = window.grab().save(file);
      std::fprintf(stderr, "%s %s\n", ok ? "saved" : "could not save", qPrintable(file));
      QApplication::exit(ok ? 0 : 1);
    });
  }
  return app.exec();
}
