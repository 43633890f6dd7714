/*
 * Holds one set of cloud options whose mere presence marks the core as initialized, so even
 * options with blank fields block a second call.
 */
#include "platform/cloud_services.h"

#include "platform/platform_registry.h"

#include <stdexcept>

namespace tarvolo::platform {

void LocalCloudServices::registerWith(Registrar &registrar) {
  registrar.provide<CloudServices>(std::make_shared<LocalCloudServices>());
}

void LocalCloudServices::initialize(const CloudOptions &options) {
  if (options_) throw std::runtime_error("The default cloud app is already initialized");
  options_ = options;
}

}  // namespace tarvolo::platform
