/*
 * Ties plug-in names to the functions that provide their services, as one ordered table for the
 * host to walk. Each function receives a registrar and puts its implementation into the registry
 * under an interface type, which is how app code later finds it. Nothing is registered here:
 * building the table only stores names and function pointers, and services come into being when
 * the host calls them.
 */
#include "platform/plugins.h"

#include "platform/analytics_client.h"
#include "platform/build_package_info.h"
#include "platform/cloud_messaging.h"
#include "platform/cloud_services.h"
#include "platform/connectivity_service.h"
#include "platform/desktop_notifications.h"
#include "platform/device_info_service.h"
#include "platform/file_panels.h"
#include "platform/file_picker.h"
#include "platform/inert_plugins.h"
#include "platform/json_file_preferences.h"
#include "platform/json_lines_crash_reporter.h"
#include "platform/keychain_secure_store.h"
#include "platform/platform_registry.h"
#include "platform/screen_info.h"
#include "platform/share_sheet.h"
#include "platform/sign_in_providers.h"
#include "platform/standard_locations.h"
#include "platform/system_colors.h"
#include "platform/url_opener.h"
#include "platform/window_manager.h"
#include "platform/window_style.h"

namespace tarvolo::platform {

namespace {
// The secure store has no plug-in of its own in the host's table; the
// preferences plug-in brings it along, as both are key stores of the app.
void registerPreferencesAndSecureStore(Registrar &registrar) {
  // Both stores are provided through the same registrar, so the secure store is registered under
  // the preferences plug-in's name. They are separate services with separate interface types, so
  // neither replaces the other.
  JsonFilePreferences::registerWith(registrar);
  KeychainSecureStore::registerWith(registrar);
}
}  // namespace

// The table is built on the first call and shared by later ones, so callers may keep the returned
// reference while the program runs.
const std::vector<HostPlugin> &hostPlugins() {
  // Position is registration order, so an entry that looks up another service while registering
  // must stand below the one that provides it, as cloud_messaging stands below cloud_core. The
  // registry holds one service per interface type: if two entries provide the same interface, the
  // later one replaces the earlier.
  static const std::vector<HostPlugin> plugins{
      {QStringLiteral("system_colors"), &PaletteSystemColors::registerWith},
      {QStringLiteral("window_frame"), &RecordingWindowFrame::registerWith},
      {QStringLiteral("connectivity"), &NetworkInformationConnectivity::registerWith},
      {QStringLiteral("device_info"), &LinuxDeviceInfo::registerWith},
      {QStringLiteral("file_picker"), &DialogFilePicker::registerWith},
      {QStringLiteral("file_panels"), &DialogFilePanels::registerWith},
      {QStringLiteral("analytics"), &JsonLinesAnalytics::registerWith},
      {QStringLiteral("auth_service"), &RestAuthServiceClient::registerWith},
      {QStringLiteral("cloud_core"), &LocalCloudServices::registerWith},
      {QStringLiteral("cloud_messaging"), &UnavailableCloudMessaging::registerWith},
      {QStringLiteral("local_notifications"), &DesktopNotifications::registerWith},
      {QStringLiteral("google_sign_in"), &BrowserGoogleSignIn::registerWith},
      {QStringLiteral("native_controls"), &QtStyleNativeControls::registerWith},
      {QStringLiteral("window_appearance"), &RecordingWindowAppearance::registerWith},
      {QStringLiteral("package_info"), &BuildPackageInfo::registerWith},
      {QStringLiteral("standard_locations"), &QtStandardLocations::registerWith},
      {QStringLiteral("product_analytics"), &InertProductAnalytics::registerWith},
      {QStringLiteral("screen_info"), &QtScreenInfo::registerWith},
      {QStringLiteral("crash_reporter"), &JsonLinesCrashReporter::registerWith},
      {QStringLiteral("share_sheet"), &ClipboardShareSheet::registerWith},
      {QStringLiteral("preferences"), &registerPreferencesAndSecureStore},
      {QStringLiteral("apple_sign_in"), &UnavailableAppleSignIn::registerWith},
      {QStringLiteral("url_opener"), &DesktopUrlOpener::registerWith},
      {QStringLiteral("window_manager"), &MainWindowManager::registerWith},
  };
  return plugins;
}

}  // namespace tarvolo::platform
