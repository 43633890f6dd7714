/*
 * Registers the complete table of host plug-ins and checks what the rest of the application relies
 * on: the names and their order, a service behind each interface looked up, and a working
 * environment start. The fixture fills the process-wide registry before each test and empties it
 * afterwards. The last test checks that two services fetched separately are connected, since
 * initialising the cloud core has to show in the messaging service.
 */
#include "platform/analytics_client.h"
#include "platform/cloud_messaging.h"
#include "platform/cloud_services.h"
#include "platform/connectivity_service.h"
#include "platform/crash_reporter.h"
#include "platform/device_info_service.h"
#include "platform/file_panels.h"
#include "platform/file_picker.h"
#include "platform/inert_plugins.h"
#include "platform/local_notifications.h"
#include "platform/package_info.h"
#include "platform/platform_registry.h"
#include "platform/plugins.h"
#include "platform/preferences_store.h"
#include "platform/screen_info.h"
#include "platform/secure_store.h"
#include "platform/share_sheet.h"
#include "platform/sign_in_providers.h"
#include "platform/standard_locations.h"
#include "platform/system_colors.h"
#include "platform/url_opener.h"
#include "platform/window_manager.h"
#include "platform/window_style.h"
#include "environment/environment.h"

#include "await_failure.h"

#include <QCoro/QCoroTask>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace tarvolo::platform {
namespace {

// Registers the host's plug-ins into the process registry the way the host
// does, keeping whatever was there before for the other tests.
class PluginsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Switched on before the plug-ins register, so paths they take from QStandardPaths lie in Qt's
    // test folders and not among the user's own files.
    QStandardPaths::setTestModeEnabled(true);
    PlatformRegistry::instance().clear();
    // Each plug-in receives a registrar made for its own name, and walking the table in order is
    // what gives registeredPlugins its order.
    for (const HostPlugin &plugin : hostPlugins()) {
      Registrar registrar = PlatformRegistry::instance().registrarFor(plugin.name);
      plugin.registerWith(registrar);
    }
  }
  void TearDown() override {
    // Reset while the registry is still filled, because the environment takes its services from
    // there.
    Environment::instance().resetForTesting();
    PlatformRegistry::instance().clear();
    QStandardPaths::setTestModeEnabled(false);
  }
};

TEST_F(PluginsTest, AllTwentyFourPluginsRegisterInTheHostsOrder) {
  // By the kind of service, in the order of the host's table.
  const QStringList expected{
      QStringLiteral("system_colors"),      QStringLiteral("window_frame"),
      QStringLiteral("connectivity"),       QStringLiteral("device_info"),
      QStringLiteral("file_picker"),        QStringLiteral("file_panels"),
      QStringLiteral("analytics"),          QStringLiteral("auth_service"),
      QStringLiteral("cloud_core"),         QStringLiteral("cloud_messaging"),
      QStringLiteral("local_notifications"), QStringLiteral("google_sign_in"),
      QStringLiteral("native_controls"),    QStringLiteral("window_appearance"),
      QStringLiteral("package_info"),       QStringLiteral("standard_locations"),
      QStringLiteral("product_analytics"),  QStringLiteral("screen_info"),
      QStringLiteral("crash_reporter"),     QStringLiteral("share_sheet"),
      QStringLiteral("preferences"),        QStringLiteral("apple_sign_in"),
      QStringLiteral("url_opener"),         QStringLiteral("window_manager"),
  };
  // List equality covers length and position, so a missing, additional or moved plug-in fails
  // here.
  EXPECT_EQ(PlatformRegistry::instance().registeredPlugins(), expected);
}

TEST_F(PluginsTest, EveryServiceTheAppLooksUpIsThereAfterRegistration) {
  // A lookup gives a pointer that is null when nobody provided the service, so each line below
  // tests for presence alone.
  auto &r = PlatformRegistry::instance();
  EXPECT_TRUE(r.get<SystemColors>());
  EXPECT_TRUE(r.get<WindowFrame>());
  EXPECT_TRUE(r.get<ConnectivityService>());
  EXPECT_TRUE(r.get<DeviceInfoService>());
  EXPECT_TRUE(r.get<FilePicker>());
  EXPECT_TRUE(r.get<FilePanels>());
  EXPECT_TRUE(r.get<AnalyticsClient>());
  EXPECT_TRUE(r.get<AuthServiceClient>());
  EXPECT_TRUE(r.get<CloudServices>());
  EXPECT_TRUE(r.get<CloudMessaging>());
  EXPECT_TRUE(r.get<LocalNotifications>());
  EXPECT_TRUE(r.get<GoogleSignIn>());
  EXPECT_TRUE(r.get<NativeControls>());
  EXPECT_TRUE(r.get<WindowAppearance>());
  EXPECT_TRUE(r.get<PackageInfoProvider>());
  EXPECT_TRUE(r.get<StandardLocations>());
  EXPECT_TRUE(r.get<ProductAnalytics>());
  EXPECT_TRUE(r.get<ScreenInfo>());
  EXPECT_TRUE(r.get<CrashReporter>());
  EXPECT_TRUE(r.get<ShareSheet>());
  EXPECT_TRUE(r.get<PreferencesStore>());
  // No name in the list above is for this store: twenty-five services come from twenty-four
  // plug-ins, so at least one plug-in provides more than one.
  EXPECT_TRUE(r.get<SecureStore>());
  EXPECT_TRUE(r.get<AppleSignIn>());
  EXPECT_TRUE(r.get<UrlOpener>());
  EXPECT_TRUE(r.get<WindowManager>());

  // The environment finds its preferences and package information.
  Environment::instance().resetForTesting();
  // awaitFailure returns the text of the error, so an empty string means that init finished
  // without one.
  EXPECT_EQ(awaitFailure(Environment::instance().init()), QString());
  EXPECT_EQ(Environment::instance().packageInfo().appName, QStringLiteral("Tarvolo"));
}

TEST_F(PluginsTest, CloudMessagingSeesWhetherTheCloudCoreWasInitialised) {
  auto &r = PlatformRegistry::instance();
  auto messaging = r.get<CloudMessaging>();
  auto cloud = r.get<CloudServices>();
  // Holds only while registration supplies a cloud service that has not been initialised yet.
  EXPECT_FALSE(messaging->hasConfiguredApp());

  CloudOptions first;
  first.apiKey = QStringLiteral("key");
  cloud->initialize(first);
  EXPECT_TRUE(messaging->hasConfiguredApp());
  // Written out by hand because the message is checked too; without ADD_FAILURE a call that did
  // not throw would pass unnoticed.
  try {
    CloudOptions second;
    second.apiKey = QStringLiteral("other");
    cloud->initialize(second);
    ADD_FAILURE() << "a second initialisation must fail";
  } catch (const std::exception &e) {
    EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("already initialized")));
  }
  EXPECT_EQ(cloud->options()->apiKey, QStringLiteral("key"));  // the first options stay
}

}  // namespace
}  // namespace tarvolo::platform
