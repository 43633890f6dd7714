#include "platform/connectivity_service.h"
#include "router/route_page.h"
#include "support/shell_fixture.h"
#include "app_services/connectivity/connectivity_manager.h"
#include "app_services/device/device_info_collector.h"
#include "features/shell/container/widgets/offline_dialog.h"
#include "utils/scrolling/hide_navbar.h"
#include "widgets/dialogs/alert_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimeZone>

namespace tarvolo::testing {
namespace {

using Kind = platform::ConnectionKind;

// The watch and the showing flag are static and outlive a single test, so each test has to leave
// them clear for the next one.
class ConnectivityTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    source = std::make_shared<platform::ManualConnectivity>();
    platform::PlatformRegistry::instance().provide<platform::ConnectivityService>(source);
    root.window->show();
  }
  // Listening stops first, so that no event can open another dialog while the open ones are
  // rejected. Settling then lets the closing finish before the base fixture takes the shell down.
  void TearDown() override {
    ConnectivityManager::stopListening();
    for (QDialog *dialog : offlineDialogs()) dialog->reject();
    settle();
    ShellTest::TearDown();
  }
  // Searches the top-level windows by object name. Only visible dialogs count, so one that is
  // closed but not yet destroyed is left out.
  static QList<QDialog *> offlineDialogs() {
    QList<QDialog *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
      if (auto *d = qobject_cast<QDialog *>(w); d && d->objectName() == QLatin1String(OfflineDialog::kObjectName) && d->isVisible())
        out.append(d);
    return out;
  }

  ProvidedRoot root;
  std::shared_ptr<platform::ManualConnectivity> source;
};

TEST_F(ConnectivityTest, OneOfflineDialogAtATimeAndAgainAfterItWasClosed) {
  OfflineDialog::watchConnectivity(root.window.get());
  // Both events arrive before the loop settles, so the second comes while the first dialog is
  // still on its way. One dialog must result.
  source->push({Kind::none});
  source->push({Kind::none});
  settle();
  ASSERT_EQ(offlineDialogs().size(), 1);
  QDialog *dialog = offlineDialogs().front();
  EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("dialog-title"))->text(), QStringLiteral("No Internet Connection"));
  EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("dialog-text"))->text(),
            QStringLiteral("Please check your internet connection."));

  // Coming back online closes nothing.
  source->push({Kind::wifi});
  settle();
  EXPECT_EQ(offlineDialogs().size(), 1);
  // Accepting the dialog also has to clear the showing flag; if it stayed set, the offline event
  // further down would open nothing.
  dialog->findChild<QPushButton *>(QStringLiteral("dialog-accept"))->click();
  settle();
  EXPECT_TRUE(offlineDialogs().isEmpty());
  EXPECT_FALSE(OfflineDialog::isShowing());

  // Wi-fi together with none still counts as offline.
  source->push({Kind::wifi, Kind::none});
  settle();
  EXPECT_EQ(offlineDialogs().size(), 1);
}

TEST_F(ConnectivityTest, AStartedWatchReplacesTheOldOneAndADeadViewShowsNothing) {
  auto *first = new QWidget(root.window.get());
  OfflineDialog::watchConnectivity(first);
  OfflineDialog::watchConnectivity(root.window.get());  // the only watch now
  // The first view dies before the event. The dialog must still come, which shows that the second
  // watch does not depend on the view it replaced.
  delete first;
  source->push({Kind::none});
  settle();
  EXPECT_EQ(offlineDialogs().size(), 1);
  offlineDialogs().front()->reject();
  settle();

  // A view that went away before the frame after the event: no dialog.
  auto *gone = new QWidget(root.window.get());
  OfflineDialog::watchConnectivity(gone);
  // The last list pushed was {none}. The ethernet event in between makes the next {none} a real
  // change rather than a repeat, so a missing dialog can only be due to the deleted view.
  source->push({Kind::ethernet});
  source->push({Kind::none});
  // Deleted after the event was pushed but before the loop runs, so the pending step has to notice
  // that its view is gone.
  delete gone;
  settle();
  EXPECT_TRUE(offlineDialogs().isEmpty());
}

// Five lists give three signals: {wifi}, {wifi, vpn} and {vpn, wifi}. Order matters in the
// comparison, so the same kinds in another order count as a change, while an identical neighbour
// is dropped.
TEST_F(ConnectivityTest, TheStreamDropsRepeatedLists) {
  auto stream = ConnectivityManager::connectivityChanges();
  QSignalSpy changes(stream.get(), &ConnectivityStream::changed);
  source->push({Kind::wifi});
  source->push({Kind::wifi});
  source->push({Kind::wifi, Kind::vpn});
  source->push({Kind::vpn, Kind::wifi});
  source->push({Kind::vpn, Kind::wifi});
  EXPECT_EQ(changes.size(), 3);
}

TEST(DeviceInformation, TheMapFollowsThePackageTheMachineAndTheClock) {
  platform::DeviceDescription mac;
  mac.computerName = QStringLiteral("desk");
  mac.model = QStringLiteral("MacBook Pro (16-inch)");
  mac.manufacturer = QStringLiteral("Framework");
  mac.majorVersion = 14;
  mac.minorVersion = 5;
  mac.patchVersion = 1;
  DeviceInfoCollector::Sources sources;
  sources.packageInfo = [] { return platform::PackageInfo{QStringLiteral("Tarvolo"), QStringLiteral("app"), QString(), QString()}; };
  sources.deviceDescription = [mac] { return mac; };
  // The offset is given in seconds: 5 * 3600 + 30 * 60 = 19800, which is 330 minutes. The half
  // hour would be lost if the collector counted whole hours.
  sources.now = [] { return QDateTime(QDate(2024, 6, 1), QTime(12, 0), QTimeZone(5 * 3600 + 30 * 60)); };
  const Json info = DeviceInfoCollector::collectFrom(sources);
  std::vector<std::string> keys;
  for (const auto &[key, value] : info.items()) keys.push_back(key);
  // Compares the keys as a sequence, so the map has to keep the order of insertion; sorted keys
  // would fail here.
  EXPECT_EQ(keys, (std::vector<std::string>{"timezoneOffsetMinutes", "appVersion", "buildNumber", "deviceType", "platform",
                                            "deviceName", "manufacturer", "model", "osVersion", "isPhysicalDevice",
                                            "supportsBiometric"}));
  EXPECT_EQ(info["timezoneOffsetMinutes"], 330);
  EXPECT_EQ(info["appVersion"], "0.0.0");  // an empty version
  EXPECT_EQ(info["buildNumber"], "1");     // an empty build number
  EXPECT_EQ(info["deviceType"], "MACOS");
  // Joined from major 14, minor 5 and patch 1.
  EXPECT_EQ(info["osVersion"], "14.5.1");
  EXPECT_EQ(info["supportsBiometric"], true);

  // Unreadable sources fall back instead of failing.
  sources.packageInfo = []() -> platform::PackageInfo { throw std::runtime_error("no package"); };
  sources.deviceDescription = []() -> platform::DeviceDescription { throw std::runtime_error("no device"); };
  sources.now = [] { return QDateTime(QDate(2024, 6, 1), QTime(12, 0), QTimeZone(-3 * 3600)); };
  // Without a device description the name, maker, model, version and biometric keys are left out
  // altogether, while the fixed device type and platform stay. The offset is -3 * 3600 seconds, or
  // -180 minutes.
  EXPECT_EQ(DeviceInfoCollector::collectFrom(sources), (Json{{"timezoneOffsetMinutes", -180},
                                                             {"appVersion", "0.0.0"},
                                                             {"buildNumber", "1"},
                                                             {"deviceType", "MACOS"},
                                                             {"platform", "macOS"}}));
}

TEST(DeviceInformation, BiometricsNeedAMacBookProOnTenTwelveOrLater) {
  struct BiometricCase {
    const char *model;
    int major;
    int minor;
    bool supported;
  };
  // The boundary lies between 10.11 and 10.12. The 11.0 row guards against comparing the minor
  // number alone: 0 is below 12, yet the higher major version is enough. The last two rows fail on
  // the model, whatever the version.
  const std::vector<BiometricCase> cases = {{"MacBook Pro", 10, 15, true}, {"MacBook Pro", 11, 0, true},
                                            {"MacBook Pro", 14, 5, true},  {"MacBook Pro", 10, 12, true},
                                            {"MacBook Pro", 10, 11, false}, {"MacBook Air", 14, 5, false},
                                            {"Linux PC", 12, 0, false}};
  for (const BiometricCase &c : cases) {
    SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.major) + "." + std::to_string(c.minor));
    EXPECT_EQ(DeviceInfoCollector::supportsBiometric(QString::fromLatin1(c.model), c.major, c.minor), c.supported);
  }
}

TEST(HideNavbarFlag, UserScrollingHidesAndShowsWithExactlyOneArea) {
  QWidget window;
  window.resize(300, 200);
  // Content 3000 pixels high in a 200 pixel area leaves a long way to scroll. The window owns the
  // areas.
  auto tallArea = [&window] {
    auto *area = new QScrollArea(&window);
    area->setGeometry(0, 0, 300, 200);
    auto *content = new QWidget;
    content->setFixedSize(280, 3000);
    area->setWidget(content);
    return area;
  };
  QScrollArea *one = tallArea();
  window.show();
  QCoreApplication::processEvents();
  // With no scroll range the actions below would move nothing, and the test would say nothing
  // about the flag.
  ASSERT_GT(one->verticalScrollBar()->maximum(), 0);
  HideNavbar navbar;
  EXPECT_TRUE(navbar.visible().value());
  navbar.attach(one);
  QSignalSpy flips(&navbar.visible(), &VisibilityFlag::valueChanged);

  // triggerAction emits actionTriggered, as a user's step does, whereas setValue merely changes
  // the value. The test relies on this to play both the user and the code.
  one->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);  // the user, downwards
  EXPECT_FALSE(navbar.visible().value());
  one->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  // The second page down finds the flag already hidden, so no further change is signalled.
  EXPECT_EQ(flips.size(), 1);
  one->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);  // upwards
  EXPECT_TRUE(navbar.visible().value());
  one->verticalScrollBar()->setValue(one->verticalScrollBar()->maximum());  // code, not the user
  EXPECT_TRUE(navbar.visible().value());

  // With two areas on the controller nothing changes.
  QScrollArea *two = tallArea();
  // From here on the user's steps on the first area must be ignored too, in both directions.
  navbar.attach(two);
  one->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
  one->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_TRUE(navbar.visible().value());
  // The two changes are the earlier hide and show; the steps made with two areas attached added
  // none.
  EXPECT_EQ(flips.size(), 2);
}

}  // namespace
}  // namespace tarvolo::testing
