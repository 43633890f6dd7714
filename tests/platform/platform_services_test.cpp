/*
 * Exercises the desktop versions of the platform services one by one: opening addresses, push
 * messaging, picking files, sharing, sign-in and the main window. The opener and the file picker
 * take a callback in place of the real desktop, so the tests see exactly what would have reached
 * it and choose what it answers. Asynchronous calls are run to their end with QCoro::waitFor when
 * a result is expected and with awaitFailure when an error text is. The clipboard and window tests
 * work on the real Qt application objects.
 */
#include "platform/cloud_messaging.h"
#include "platform/cloud_services.h"
#include "platform/file_picker.h"
#include "platform/share_sheet.h"
#include "platform/sign_in_providers.h"
#include "platform/url_opener.h"
#include "platform/window_manager.h"

#include "await_failure.h"

#include <QClipboard>
#include <QCoro/QCoroTask>
#include <QFile>
#include <QGuiApplication>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace tarvolo::platform {
namespace {

TEST(UrlOpenerTest, OnlyWebAndMailAddressesReachTheDesktop) {
  struct Case {
    const char *url;
    bool opens;
  };
  const Case cases[] = {
      {"https://tarvolo.app/privacy-policy", true},
      {"http://example.com/a?b=c", true},
      {"HTTPS://EXAMPLE.COM", true},
      {"mailto:support@tarvolo.app", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com/file", false},
      {"tarvolo://company/AAPL", false},
      {"https://", false},
      {"mailto:", false},
      {"", false},
      {"not a url", false},
  };
  QList<QUrl> launched;
  DesktopUrlOpener opener([&](const QUrl &url) {
    launched << url;
    return true;
  });
  int expectedLaunches = 0;
  for (const Case &c : cases) {
    const QUrl url(QString::fromUtf8(c.url));
    EXPECT_EQ(opener.open(url), c.opens) << c.url;
    if (c.opens) ++expectedLaunches;
  }
  // Equal counts show that refused addresses were not launched on the way to returning false.
  EXPECT_EQ(launched.size(), expectedLaunches);

  DesktopUrlOpener failing([](const QUrl &) { return false; });
  EXPECT_FALSE(failing.open(QUrl(QStringLiteral("https://tarvolo.app"))));  // the desktop could not open it
}

TEST(CloudMessagingTest, LinuxGrantsNoPushPermissionAndHasNoToken) {
  UnavailableCloudMessaging messaging(std::make_shared<LocalCloudServices>());
  EXPECT_EQ(QCoro::waitFor(messaging.notificationSettings()).authorizationStatus,
            PushAuthorizationStatus::notDetermined);
  // Asking is what moves the status from notDetermined to denied, and the next query shows that
  // the answer is remembered.
  EXPECT_EQ(QCoro::waitFor(messaging.requestPermission({})).authorizationStatus, PushAuthorizationStatus::denied);
  EXPECT_EQ(QCoro::waitFor(messaging.notificationSettings()).authorizationStatus, PushAuthorizationStatus::denied);
  EXPECT_EQ(QCoro::waitFor(messaging.token()), std::nullopt);
  EXPECT_EQ(QCoro::waitFor(messaging.apnsToken()), std::nullopt);
  EXPECT_EQ(QCoro::waitFor(messaging.initialMessage()), std::nullopt);
}

TEST(FilePickerTest, ReadsTheChosenFileAndTreatsCancelAsNothing) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("trades.csv"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("ticker,qty\nAAPL,3\n");
  file.close();

  QString seenFilter;
  // Starts as the opposite of what is expected, so the check fails if the picker never passes the
  // flag on.
  bool seenMultiple = true;
  QStringList answer{path, dir.filePath(QStringLiteral("ignored.csv"))};
  // The answer is captured by reference, so changing the list below changes what the next dialog
  // returns.
  DialogFilePicker picker([&](const QString &, const QString &filter, bool multiple) {
    seenFilter = filter;
    seenMultiple = multiple;
    return answer;
  });

  const auto picked = QCoro::waitFor(picker.pickFiles({QString(), {QStringLiteral("csv")}, false, true}));
  EXPECT_EQ(seenFilter, QStringLiteral("Files (*.csv)"));
  EXPECT_FALSE(seenMultiple);
  ASSERT_TRUE(picked.has_value());
  ASSERT_EQ(picked->size(), 1);  // one file asked for, one given
  EXPECT_EQ(picked->front().name, QStringLiteral("trades.csv"));
  EXPECT_EQ(picked->front().bytes, QByteArray("ticker,qty\nAAPL,3\n"));

  // An empty list from the dialog means it was cancelled, which gives nullopt and not an empty
  // selection.
  answer.clear();
  EXPECT_EQ(QCoro::waitFor(picker.pickFiles({})), std::nullopt);

  answer = {dir.filePath(QStringLiteral("missing.csv"))};
  EXPECT_TRUE(awaitFailure(picker.pickFiles({QString(), {}, false, true})).startsWith(QStringLiteral("Could not read missing.csv")));
}

TEST(ShareSheetTest, CopiesTheTextToTheClipboard) {
  ClipboardShareSheet sheet;
  EXPECT_EQ(QCoro::waitFor(sheet.share(QStringLiteral("AAPL iron condor https://tarvolo.app/t/1"))),
            QStringLiteral("copied"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("AAPL iron condor https://tarvolo.app/t/1"));
  EXPECT_FALSE(awaitFailure(sheet.share(QString())).isEmpty());
}

TEST(SignInProvidersTest, GoogleWithoutClientIdAndAppleAreUnavailable) {
  BrowserGoogleSignIn google;
  EXPECT_FALSE(google.isConfigured());
  EXPECT_EQ(awaitFailure(google.authenticate({})), QStringLiteral("Google sign-in is not configured"));
  UnavailableAppleSignIn apple;
  EXPECT_EQ(awaitFailure(apple.signIn()), QStringLiteral("Sign in with Apple is not available on this platform"));
}

TEST(WindowManagerTest, SizesTitlesAndShowsTheAppWindowWithinItsMinimum) {
  // Both windows are QMainWindows; only the second has a central view named app-root-view, and
  // that is what sets them apart for findAppWindow.
  QMainWindow other;  // not the app's window
  QMainWindow window;
  auto *view = new QWidget;
  view->setObjectName(QStringLiteral("app-root-view"));
  window.setCentralWidget(view);
  EXPECT_EQ(MainWindowManager::findAppWindow(), &window);

  MainWindowManager manager;
  bool ready = false;
  manager.waitUntilReadyToShow([&] {
    manager.setMinimumSize(QSize(400, 700));
    manager.setSize(QSize(1200, 700));
    manager.center();
    manager.setTitle(QStringLiteral("Tarvolo"));
    manager.show();
    ready = true;
  });
  EXPECT_FALSE(ready);  // later, on the event loop
  // The callback refers to locals of this test, so the loop has to run it before the test goes on.
  ASSERT_TRUE(QTest::qWaitFor([&] { return ready; }, 2000));
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Tarvolo"));
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(other.isVisible());
  EXPECT_EQ(manager.size(), QSize(1200, 700));

  // Both sides lie below the minimum, so 300 by 300 becomes 400 by 700.
  manager.setSize(QSize(300, 300));
  EXPECT_EQ(manager.size(), QSize(400, 700));
  manager.hide();
  EXPECT_FALSE(manager.isVisible());
}

}  // namespace
}  // namespace tarvolo::platform
