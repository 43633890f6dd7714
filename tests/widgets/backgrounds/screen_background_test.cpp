#include "widgets/backgrounds/screen_background.h"

#include "environment/environment.h"
#include "support/async_test.h"
#include "themes/app_theme.h"
#include "themes/theme_context.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QImage>

#include <algorithm>
#include <cmath>

namespace tarvolo::testing {
namespace {

class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

bool isOneColour(const QImage &image) {
  const QRgb first = image.pixel(0, 0);
  for (int y = 0; y < image.height(); y += 7)
    for (int x = 0; x < image.width(); x += 7)
      if (image.pixel(x, y) != first) return false;
  return true;
}

TEST(ScreenBackground, PaintsThePageColourUntilThePictureIsDecodedThenRepaintsWithIt) {
  ScreenBackground::forgetPictures();
  ScreenBackground page;
  page.resize(400, 300);
  PaintCounter counter;
  page.installEventFilter(&counter);
  ASSERT_FALSE(ScreenBackground::isPictureReady(&page));

  // The first paint does not wait for the decode: the plain page colour.
  const QImage before = page.grab().toImage();
  EXPECT_TRUE(isOneColour(before));
  EXPECT_EQ(QColor(before.pixel(0, 0)), themeOf(&page).pageBackground.toQColor());

  page.show();
  ASSERT_TRUE(spinUntil([&] { return ScreenBackground::isPictureReady(&page); }));
  // The page that painted without it is repainted, now with the picture.
  const int paintsWhenReady = counter.paints;
  EXPECT_TRUE(spinUntil([&] { return counter.paints > paintsWhenReady; }));
  EXPECT_FALSE(isOneColour(page.grab().toImage()));

  // A second page paints it at once.
  ScreenBackground second;
  second.resize(400, 300);
  EXPECT_FALSE(isOneColour(second.grab().toImage()));
}

// What a page of `size` shows once its picture is smoothly scaled: fitted to
// the width (the height when taller), anchored at the top right.
QImage smoothlyScaled(const QWidget &page, QSize size) {
  QImage source(QStringLiteral(":/") + Environment::backgroundImagePath(&page));
  source = source.convertToFormat(source.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  const double scale = std::max(double(size.width()) / source.width(), double(size.height()) / source.height());
  const QSize fitted(int(std::ceil(source.width() * scale)), int(std::ceil(source.height() * scale)));
  const QImage scaled = source.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return scaled.copy(fitted.width() - size.width(), 0, size.width(), size.height()).convertToFormat(QImage::Format_RGB32);
}

QImage shown(QWidget &page) { return page.grab().toImage().convertToFormat(QImage::Format_RGB32); }

bool isDark(const QWidget &page) {
  return Environment::backgroundImagePath(&page) == Environment::backgroundImagePathForDarkMode(true);
}

TEST(ScreenBackground, APageOfANewSizeDrawsThePictureAtOnceThenItsSmoothScale) {
  ScreenBackground::forgetPictures();
  ScreenBackground probe;
  ScreenBackground::preload(isDark(probe));
  ASSERT_TRUE(spinUntil([&] { return ScreenBackground::isPictureReady(&probe); }));

  ScreenBackground page;
  page.resize(410, 290);
  PaintCounter counter;
  page.installEventFilter(&counter);
  page.show();
  const QImage smooth = smoothlyScaled(page, page.size());
  // The first paint does not wait for the scale: the picture, unsmoothed.
  const QImage first = shown(page);
  EXPECT_FALSE(isOneColour(first));
  EXPECT_NE(first, smooth);
  // The scale is made on a worker and the page repainted with it.
  EXPECT_TRUE(spinUntil([&] { return shown(page) == smooth; }));
  EXPECT_GT(counter.paints, 0);
}

TEST(ScreenBackground, APreloadForAPageSizeScalesForItSoTheFirstPaintIsSmooth) {
  ScreenBackground::forgetPictures();
  ScreenBackground page;
  page.resize(430, 310);
  ScreenBackground::preload(isDark(page), page.size(), 1.0);
  ASSERT_TRUE(spinUntil([&] { return ScreenBackground::isPictureReady(&page); }));
  EXPECT_EQ(shown(page), smoothlyScaled(page, page.size()));
}

}  // namespace
}  // namespace tarvolo::testing
