#pragma once

// The main of a widget benchmark: an offscreen application (unless the caller
// chose a platform) in the dark theme, then Google Benchmark's own run.

#include "themes/app_theme_dark.h"
#include "themes/apply_theme.h"

#include <QApplication>
#include <QByteArray>

#include <benchmark/benchmark.h>

namespace tarvolo::bench {

inline int runWidgetBenchmarks(int argc, char **argv) {
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
  QApplication app(argc, argv);
  applyTheme(app, AppThemeDark::theme());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace tarvolo::bench
