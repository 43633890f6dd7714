/*
 * Checks that the images and fonts compiled into the Qt resources can be loaded and come out with
 * the expected size, brightness, family and weight.
 */
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <gtest/gtest.h>

namespace {

TEST(BundledAssetsTest, TheImagesAreInTheResources) {
  struct Case {
    const char *path;
    QSize size;
  };
  const Case cases[] = {
      {":/assets/app_icon/1024.png", {1024, 1024}},
      {":/assets/screen_background4.png", {1600, 1000}},
      {":/assets/screen_background_light.png", {1600, 1000}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.path);
    const QImage image(QString::fromLatin1(c.path));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), c.size);
    // The limit is 512000 bytes for the PNG file itself, not for the decoded pixels.
    EXPECT_LT(QFile(QString::fromLatin1(c.path)).size(), 500 * 1024);
  }
  // The dark background is dark and the light one light, where the splash anchors them.
  EXPECT_LT(QImage(QStringLiteral(":/assets/screen_background4.png")).pixelColor(1599, 0).lightness(), 100);
  // Pixel (1599, 0) is the top right corner of a 1600 wide image, and lightness runs from 0 to
  // 255.
  EXPECT_GT(QImage(QStringLiteral(":/assets/screen_background_light.png")).pixelColor(1599, 0).lightness(), 200);
}

TEST(BundledAssetsTest, EveryPoppinsWeightIsReachableThroughTheOneFamily) {
  for (const char *face : {"Light", "Regular", "Medium", "SemiBold", "Bold", "ExtraBold"}) {
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/assets/fonts/Poppins-%1.ttf").arg(QLatin1String(face)));
    ASSERT_GE(id, 0) << face;
    EXPECT_TRUE(QFontDatabase::applicationFontFamilies(id).contains(QStringLiteral("Poppins"))) << face;
  }
  // QFontInfo tells which font was matched, not which was asked for, so a weight without its own
  // face would show up here. The loop above must have registered the faces first.
  for (int weight : {300, 400, 500, 600, 700, 800}) {
    QFont font(QStringLiteral("Poppins"));
    font.setPixelSize(16);
    font.setWeight(static_cast<QFont::Weight>(weight));
    const QFontInfo info(font);
    EXPECT_EQ(info.family(), QStringLiteral("Poppins")) << weight;
    EXPECT_EQ(info.weight(), weight) << weight;
  }
  for (const char *file : {":/assets/fonts/fa-solid-900.ttf", ":/assets/fonts/fa-regular-400.ttf"})
    EXPECT_GE(QFontDatabase::addApplicationFont(QString::fromLatin1(file)), 0) << file;
}

}  // namespace
