// Gallery of the shared view elements in the dark and the light theme.
//   gallery                       opens the window
//   gallery --screenshot FILE     lays the window out, saves it to FILE, quits
//   gallery --page NAME           opens on the tab of that name ("Elements", "Charts")
#include "gallery_window.h"

#include "themes/app_theme_dark.h"
#include "themes/apply_theme.h"
#include "themes/font_loader.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  QCommandLineParser parser;
  parser.addHelpOption();
  QCommandLineOption shot(QStringLiteral("screenshot"), QStringLiteral("Save the window to <file> and quit."),
                          QStringLiteral("file"));
  QCommandLineOption size(QStringLiteral("size"), QStringLiteral("Window size WxH."), QStringLiteral("size"),
                          QStringLiteral("1600x1000"));
  QCommandLineOption pageOption(QStringLiteral("page"), QStringLiteral("Open on the tab <name>."), QStringLiteral("name"));
  parser.addOption(shot);
  parser.addOption(size);
  parser.addOption(pageOption);
  parser.process(app);

  const tarvolo::FontLoadResult fonts = tarvolo::loadBundledFonts();
  std::fprintf(stderr, "fonts: %lld loaded, %lld missing\n", qlonglong(fonts.loadedFiles.size()),
               qlonglong(fonts.failedFiles.size()));
  tarvolo::applyTheme(app, tarvolo::AppThemeDark::theme());

  tarvolo::GalleryWindow window;
  const QStringList wh = parser.value(size).split(QLatin1Char('x'));
  window.resize(wh.value(0).toInt() > 0 ? wh.value(0).toInt() : 1600, wh.value(1).toInt() > 0 ? wh.value(1).toInt() : 1000);
  if (parser.isSet(pageOption) && !window.showPage(parser.value(pageOption))) {
    std::fprintf(stderr, "no page %s\n", qPrintable(parser.value(pageOption)));
  }
  window.show();

  if (parser.isSet(shot)) {
    const QString file = parser.value(shot);
    QTimer::singleShot(400, &window, [&window, file] {
      const bool ok = window.grab().save(file);
      std::fprintf(stderr, "%s %s\n", ok ? "saved" : "could not save", qPrintable(file));
      QApplication::exit(ok ? 0 : 1);
    });
  }
  return app.exec();
}
