/*
 * Resolves each setting when it is asked for: the environment variable first, then the build
 * constant. Nothing is cached here, so a changed variable shows at the next call. The app name,
 * version and build number come from the build alone.
 */
#include "config/api_config.h"

#include "config/build_config.h"

#include <QtGlobal>

namespace tarvolo {

ApiConfig &ApiConfig::instance() {
  static ApiConfig config;
  return config;
}

namespace {
// An unset and an empty variable look the same here, so an empty one cannot blank out a build
// constant. Trailing slashes are cut from either source, however many there are, so "host//"
// becomes "host" and a path starting with a slash can be appended without doubling it.
QString fromEnv(const char *name, const char *fallback) {
  const QByteArray value = qgetenv(name);
  QString text = value.isEmpty() ? QString::fromUtf8(fallback) : QString::fromUtf8(value);
  while (text.endsWith(QLatin1Char('/'))) text.chop(1);
  return text;
}
}  // namespace

QString AppConfig::apiBase() { return fromEnv("TARVOLO_API_BASE", build::kApiBase); }
QString AppConfig::analysisBase() { return fromEnv("TARVOLO_ANALYSIS_BASE", build::kAnalysisBase); }
QString AppConfig::realtimeBase() { return fromEnv("TARVOLO_REALTIME_BASE", build::kRealtimeBase); }
QString AppConfig::webBase() { return fromEnv("TARVOLO_WEB_BASE", build::kWebBase); }
QString AppConfig::aiBase() { return fromEnv("TARVOLO_AI_BASE", build::kAiBase); }
QString AppConfig::crashReportEndpoint() {
  return fromEnv("TARVOLO_CRASH_REPORT_ENDPOINT", build::kCrashReportEndpoint);
}
QString AppConfig::googleClientId() { return fromEnv("TARVOLO_GOOGLE_CLIENT_ID", build::kGoogleClientId); }
QString AppConfig::googleClientSecret() {
  return fromEnv("TARVOLO_GOOGLE_CLIENT_SECRET", build::kGoogleClientSecret);
}
QString AppConfig::authServiceUrl() { return fromEnv("TARVOLO_AUTH_SERVICE_URL", build::kAuthServiceUrl); }
QString AppConfig::authServiceApiKey() { return fromEnv("TARVOLO_AUTH_SERVICE_API_KEY", build::kAuthServiceApiKey); }
QString AppConfig::geoIpUrl() { return fromEnv("TARVOLO_GEOIP_URL", build::kGeoIpUrl); }
QString AppConfig::appName() { return QString::fromUtf8(build::kAppName); }
QString AppConfig::appVersion() { return QString::fromUtf8(build::kAppVersion); }
QString AppConfig::buildNumber() { return QString::fromUtf8(build::kBuildNumber); }

}  // namespace tarvolo
