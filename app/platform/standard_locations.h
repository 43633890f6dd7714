#pragma once

#include <QString>

namespace tarvolo::platform {

class Registrar;

// Standard folders of the file system. The application data folder is
// created when it does not exist yet.
class StandardLocations {
 public:
  virtual ~StandardLocations() = default;
  virtual QString documentsDirectory() const = 0;
  virtual QString applicationDataDirectory() const = 0;
  virtual QString temporaryDirectory() const = 0;
};

class QtStandardLocations : public StandardLocations {
 public:
  static void registerWith(Registrar &registrar);
  QString documentsDirectory() const override;
  QString applicationDataDirectory() const override;
  QString temporaryDirectory() const override;
};

}  // namespace tarvolo::platform
