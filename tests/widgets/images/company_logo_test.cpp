/*
 * Checks the shared image loader, and the company logo that shows its pictures, against a local
 * HTTP server with canned answers. A picture is sought in memory, then on disk, then over the
 * network, and a failed address is remembered. The tests tell which source answered by counting
 * the requests that reach the server. The loader is a singleton, so the fixture resets it around
 * each test and gives it a fresh cache directory.
 */
#include "support/async_test.h"
#include "support/http_test_server.h"
#include "widgets/images/company_logo.h"
#include "widgets/images/image_loader.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

// PNG is lossless, so the tests can compare decoded pixels with the exact colour given here.
QByteArray pngOf(QColor color, int side = 16) {
  QImage image(side, side, QImage::Format_ARGB32);
  image.fill(color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

class ImageLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(disk.isValid());
    ASSERT_TRUE(server.start());
    loader().resetForTesting();
    loader().setDiskCacheDirectory(disk.path());
    server.on("GET", "/logo/red.png", CannedResponse::text(200, pngOf(Qt::red), "image/png"));
    // Status and content type both claim a picture, so this address can fail only when the bytes
    // are decoded.
    server.on("GET", "/logo/text.png", CannedResponse::text(200, "not a picture", "image/png"));
  }
  // The loader outlives the fixture, while QTemporaryDir deletes its directory when destroyed, so
  // the loader's path is replaced first.
  void TearDown() override {
    loader().resetForTesting();
    loader().setDiskCacheDirectory({});
  }
  static ImageLoader &loader() { return ImageLoader::instance(); }
  // Asks for a picture and waits until it is known: the picture, or none when it failed.
  static std::optional<QImage> load(const QString &url) {
    loader().request(url);
    // Either end state stops the wait; waiting for loaded alone would run into the timeout on each
    // failing address.
    spinUntil([&] {
      const ImageLoader::Status s = loader().status(url);
      return s == ImageLoader::Status::loaded || s == ImageLoader::Status::failed;
    });
    return loader().cached(url);
  }
  QString url(const QString &path) const { return server.baseUrl() + path; }

  QTemporaryDir disk;
  HttpTestServer server;
};

TEST_F(ImageLoaderTest, PictureComesFromMemoryThenDiskBeforeTheNetwork) {
  const QString red = url("/logo/red.png");
  const std::optional<QImage> first = (load(red));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->pixelColor(3, 3), QColor(Qt::red));
  ASSERT_TRUE((load(red)));  // memory
  EXPECT_EQ(server.count("GET", "/logo/red.png"), 1);

  loader().clearMemory();  // a new run: only the disk knows it
  EXPECT_EQ(loader().status(red), ImageLoader::Status::unknown);
  const std::optional<QImage> fromDisk = (load(red));
  ASSERT_TRUE(fromDisk);
  EXPECT_EQ(fromDisk->pixelColor(0, 0), QColor(Qt::red));
  // Still 1 after memory was cleared, so the picture came from the disk.
  EXPECT_EQ(server.count("GET", "/logo/red.png"), 1);
}

TEST_F(ImageLoaderTest, FailedAddressIsNotAskedAgainInTheRun) {
  struct Case {
    const char *name;
    QString address;
    int requests;  // reaching the server at the first attempt
  };
  const std::vector<Case> cases = {
      {"missing", url("/logo/none.png"), 1},
      {"no picture", url("/logo/text.png"), 1},
      {"refused scheme", QStringLiteral("file:///etc/passwd"), 0},
      {"no address", QStringLiteral("not a url"), 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case counts from zero, whatever the one before it sent.
    server.clearRequests();
    EXPECT_FALSE((load(c.address)));
    EXPECT_FALSE((load(c.address)));
    EXPECT_TRUE(loader().hasFailed(c.address));
    // The count covers both loads: 1 means that the second was answered from the remembered
    // failure, 0 that the address was turned down before the network.
    EXPECT_EQ(int(server.requests().size()), c.requests);
  }
}

TEST_F(ImageLoaderTest, DownloadsRunAtMostTheBoundAtOnceAndOneRequestPerAddress) {
  // Stalled answers keep their downloads running, so the slots stay taken while the limits are
  // checked.
  server.on("GET", "/slow/*", CannedResponse::stalled());
  loader().setMaxParallel(3);
  for (int i = 0; i < 8; ++i) {
    loader().request(url(QStringLiteral("/slow/%1.png").arg(i)));
    loader().request(url(QStringLiteral("/slow/%1.png").arg(i)));  // joins the first
  }
  ASSERT_TRUE(server.waitForRequests(3));
  // Waits for a fourth request that must not come; checking at once could miss one that is merely
  // late.
  EXPECT_FALSE(pollUntil([&] { return server.requests().size() > 3; }, 300));
  EXPECT_EQ(loader().activeDownloads(), 3);
  EXPECT_EQ(loader().peakParallel(), 3);
  EXPECT_EQ(loader().status(url("/slow/7.png")), ImageLoader::Status::queued);
}

TEST_F(ImageLoaderTest, LogoShowsThePictureOrTheLettersWhenItFails) {
  CompanyLogo good(url("/logo/red.png"), QStringLiteral("Apple Inc"), 40, 500);
  CompanyLogo broken(url("/logo/none.png"), QStringLiteral("Apple Inc"), 40, 500);
  CompanyLogo none(std::nullopt, QStringLiteral("AAPL"), 40, 500);
  EXPECT_EQ(good.status(), CompanyLogo::Status::loading);
  ASSERT_TRUE(spinUntil([&] { return good.status() == CompanyLogo::Status::loaded; }));
  ASSERT_TRUE(spinUntil([&] { return broken.status() == CompanyLogo::Status::failed; }));
  EXPECT_EQ(broken.letters(), QStringLiteral("AI"));
  EXPECT_EQ(none.status(), CompanyLogo::Status::none);
  EXPECT_EQ(none.letters(), QStringLiteral("A"));

  // A second logo of a failed address knows at once and asks nothing.
  server.clearRequests();
  // Relies on the wait for broken above, which has already marked this address as failed.
  CompanyLogo again(url("/logo/none.png"), QStringLiteral("Apple"), 40, 500);
  EXPECT_EQ(again.status(), CompanyLogo::Status::failed);
  EXPECT_TRUE(server.requests().isEmpty());

  // The picture is drawn inside the box: its centre is red, the corner (outside the circle) clear.
  good.resize(40, 40);
  QImage shot(40, 40, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined pixels, so without this fill the alpha check in the corner would
  // mean nothing.
  shot.fill(Qt::transparent);
  good.render(&shot);
  EXPECT_EQ(shot.pixelColor(20, 20), QColor(Qt::red));
  // (1, 1) lies about 27 pixels from the centre (20, 20), beyond the circle's radius of 20.
  EXPECT_EQ(shot.pixelColor(1, 1).alpha(), 0);
}

// The letters are the first characters of at most two words, in upper case. Surplus spaces do not
// count as words, and a digit may stand as a letter.
TEST(CompanyLogoLetters, FromTheLabel) {
  const std::vector<std::pair<QString, QString>> cases = {
      {"Apple Inc", "AI"}, {"AAPL", "A"}, {"  berkshire  hathaway  b ", "BH"}, {"", ""}, {"3M Co", "3C"}};
  for (const auto &[label, letters] : cases) EXPECT_EQ(companyLogoLetters(label), letters) << label.toStdString();
}

}  // namespace
}  // namespace tarvolo::testing
