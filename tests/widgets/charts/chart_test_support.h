/*
 * Gives the chart tests a common way to build dated points, show a widget and judge the pixels it
 * paints. A test derives from the fixture, passes its widget to render, and gets back an image
 * that closest and blend can be used on. The theme is applied to the application once per suite
 * and again to each host, so colours match the dark theme.
 */
#pragma once

#include "themes/app_theme_dark.h"
#include "themes/apply_theme.h"
#include "models/common/date_time.h"
#include "widgets/charts/line/line_point.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace tarvolo::testing {

inline LinePoint point(int year, int month, int day, const QString &name, double value) {
  return {DateTime::local(year, month, day), name, value};
}

inline int channelDistance(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// Smallest channel distance to `target` of any pixel in `area`.
inline int closest(const QImage &img, const QRect &area, QRgb target) {
  // 255 is the largest distance there is, so an area wholly outside the image reports no match.
  int best = 255;
  const QRect r = area.intersected(img.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) best = std::min(best, channelDistance(img.pixel(x, y), target));
  return best;
}

// Straight alpha blend of `fg` at `alpha` (0..255) over an opaque `bg`.
inline QRgb blend(QRgb fg, int alpha, QRgb bg) {
  // Adding 127 rounds the division: 255 at alpha 128 over 0 gives 32767 / 255 = 128.
  auto mix = [alpha](int f, int b) { return (f * alpha + b * (255 - alpha) + 127) / 255; };
  return qRgb(mix(qRed(fg), qRed(bg)), mix(qGreen(fg), qGreen(bg)), mix(qBlue(fg), qBlue(bg)));
}

// Shows `w` alone in a themed host of `size` and grabs its rendering.
class RenderedChart : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { applyTheme(*qApp, AppThemeDark::theme()); }

  QImage render(QWidget *w, QSize size) {
    // Replacing the host deletes the previous one with its chart, so pointers from an earlier
    // render are dead afterwards.
    host_ = std::make_unique<QWidget>();
    applyTheme(*host_, AppThemeDark::theme());
    host_->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(host_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(w);
    host_->resize(size);
    host_->show();
    // Runs the pending show and layout events before the grab.
    QTest::qWait(0);
    return grab(w);
  }
  static QImage grab(QWidget *w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }

  std::unique_ptr<QWidget> host_;
};

}  // namespace tarvolo::testing
