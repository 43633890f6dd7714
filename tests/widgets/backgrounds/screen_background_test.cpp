#include "widgets/backgrounds/screen_background.h"

#include "support/async_test.h"
#include "themes/app_theme.h"
#include "themes/theme_context.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QImage>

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

}  // namespace
}  // namespace tarvolo::testing
