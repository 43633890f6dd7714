#pragma once

#include <QString>

#include <optional>

namespace tarvolo::platform {

class Registrar;

// Settings of the cloud project shared by the analytics, authentication and
// messaging clients (settings of the build).
struct CloudOptions {
  QString apiKey;
  QString appId;
  QString messagingSenderId;
  QString projectId;
  QString databaseUrl;
  QString storageBucket;
  QString androidClientId;
  QString iosClientId;
  QString bundleId;
};

// The cloud services' core: holds the options of the default app. The first
// `initialize` succeeds; any later one throws "... already initialized" and
// keeps the first options.
class CloudServices {
 public:
  virtual ~CloudServices() = default;
  virtual void initialize(const CloudOptions &options) = 0;
  virtual bool isInitialized() const = 0;
  virtual std::optional<CloudOptions> options() const = 0;
};

class LocalCloudServices : public CloudServices {
 public:
  static void registerWith(Registrar &registrar);

  void initialize(const CloudOptions &options) override;
  bool isInitialized() const override { return options_.has_value(); }
  std::optional<CloudOptions> options() const override { return options_; }

 private:
  std::optional<CloudOptions> options_;
};

}  // namespace tarvolo::platform
