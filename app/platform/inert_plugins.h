#pragma once

#include "models/common/json.h"

#include <QString>

namespace tarvolo::platform {

class Registrar;

// The native look of controls: Qt's own style already follows the desktop,
// so there is nothing to switch on.
class NativeControls {
 public:
  virtual ~NativeControls() = default;
  virtual bool usesNativeLook() const = 0;
};

class QtStyleNativeControls : public NativeControls {
 public:
  static void registerWith(Registrar &registrar);
  bool usesNativeLook() const override { return false; }
};

// The product analytics client is registered, but no code of the app calls
// it; its events go nowhere.
class ProductAnalytics {
 public:
  virtual ~ProductAnalytics() = default;
  virtual void track(const QString &event, const Json &properties) = 0;
};

class InertProductAnalytics : public ProductAnalytics {
 public:
  static void registerWith(Registrar &registrar);
  void track(const QString &, const Json &) override {}
};

}  // namespace tarvolo::platform
