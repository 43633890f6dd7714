#pragma once

#include <QString>

namespace tarvolo {

// Empty configuration holder that the backend clients keep; the addresses
// themselves come from AppConfig.
class ApiConfig {
 public:
  static ApiConfig &instance();

 private:
  ApiConfig() = default;
};

// Backend base addresses: build constants, each overridable at run time by an
// environment variable of the same name, so tests and the demo backend can
// point the app at loopback.
struct AppConfig {
  static QString apiBase();       // TARVOLO_API_BASE, without "/api/v2"
  static QString analysisBase();  // TARVOLO_ANALYSIS_BASE, without "/api"
  static QString realtimeBase();  // TARVOLO_REALTIME_BASE, without "/api"
  static QString webBase();       // TARVOLO_WEB_BASE
  static QString aiBase();        // TARVOLO_AI_BASE: the pattern search and the chat
  static QString crashReportEndpoint();  // TARVOLO_CRASH_REPORT_ENDPOINT, may be empty
  static QString googleClientId();       // TARVOLO_GOOGLE_CLIENT_ID, may be empty
  static QString googleClientSecret();   // TARVOLO_GOOGLE_CLIENT_SECRET, may be empty
  static QString authServiceUrl();       // TARVOLO_AUTH_SERVICE_URL, the credential exchange's REST base
  static QString authServiceApiKey();    // TARVOLO_AUTH_SERVICE_API_KEY, may be empty
  static QString geoIpUrl();             // TARVOLO_GEOIP_URL, may be empty
  static QString appName();
  static QString appVersion();
  static QString buildNumber();
};

}  // namespace tarvolo
