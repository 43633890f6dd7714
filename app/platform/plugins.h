#pragma once

#include <QString>

#include <vector>

namespace tarvolo::platform {

class Registrar;

// One platform plug-in of the host: its registrar name and the function that
// provides its service.
struct HostPlugin {
  QString name;
  void (*registerWith)(Registrar &registrar);
};

// Every plug-in, in the order the host registers them. Order matters: cloud
// messaging looks up the cloud services' core, which comes before it.
const std::vector<HostPlugin> &hostPlugins();

}  // namespace tarvolo::platform
