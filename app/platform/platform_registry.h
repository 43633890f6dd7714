#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <typeindex>
#include <unordered_map>

namespace tarvolo::platform {

class PlatformRegistry;

// Handed to one plug-in while it registers; carries the plug-in's name.
class Registrar {
 public:
  Registrar(QString pluginName, PlatformRegistry &registry)
      : name_(std::move(pluginName)), registry_(registry) {}
  const QString &pluginName() const { return name_; }
  PlatformRegistry &registry() const { return registry_; }

  template <typename Interface>
  void provide(std::shared_ptr<Interface> service);

 private:
  QString name_;
  PlatformRegistry &registry_;
};

// The process-wide table of platform services. The host registers the
// plug-ins in its fixed order; app code looks services up by interface type.
// Tests install their own implementations (in-memory stores and the like).
class PlatformRegistry {
 public:
  static PlatformRegistry &instance();

  Registrar registrarFor(const QString &pluginName);
  QStringList registeredPlugins() const { return plugins_; }

  template <typename Interface>
  void provide(std::shared_ptr<Interface> service) {
    services_[std::type_index(typeid(Interface))] = std::static_pointer_cast<void>(std::move(service));
  }

  template <typename Interface>
  std::shared_ptr<Interface> get() const {
    auto it = services_.find(std::type_index(typeid(Interface)));
    if (it == services_.end()) return nullptr;
    return std::static_pointer_cast<Interface>(it->second);
  }

  template <typename Interface>
  void remove() {
    services_.erase(std::type_index(typeid(Interface)));
  }

  // Drops every service and plug-in name (tests only).
  void clear() {
    services_.clear();
    plugins_.clear();
  }

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
  QStringList plugins_;
};

template <typename Interface>
void Registrar::provide(std::shared_ptr<Interface> service) {
  registry_.provide<Interface>(std::move(service));
}

}  // namespace tarvolo::platform
