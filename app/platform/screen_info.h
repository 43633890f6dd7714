/*
 * Describes the attached screens as plain values behind an interface, with a Qt implementation
 * that registers itself as the service.
 */
#pragma once

#include <QList>
#include <QRect>
#include <QString>

namespace tarvolo::platform {

class Registrar;

struct ScreenDescription {
  QString name;
  QRect geometry;           // logical pixels
  QRect availableGeometry;  // without panels and docks
  // Device pixels per logical pixel: at 2.0, a geometry 1920 wide covers 3840 device pixels.
  double devicePixelRatio = 1.0;
  bool primary = false;
};

class ScreenInfo {
 public:
  virtual ~ScreenInfo() = default;
  virtual QList<ScreenDescription> screens() const = 0;
};

class QtScreenInfo : public ScreenInfo {
 public:
  static void registerWith(Registrar &registrar);
  QList<ScreenDescription> screens() const override;
};

}  // namespace tarvolo::platform
