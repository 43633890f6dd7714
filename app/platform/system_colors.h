#pragma once

#include <QColor>
#include <QStringList>

#include <optional>

namespace tarvolo::platform {

class Registrar;

// Colours of the operating system's interface elements, by name: "accent",
// "highlight", "highlightedText", "windowBackground", "text",
// "controlBackground", "controlText", "link", "placeholderText",
// "disabledText".
class SystemColors {
 public:
  virtual ~SystemColors() = default;
  virtual std::optional<QColor> color(const QString &name) const = 0;
  virtual QStringList names() const = 0;
};

// Read from the application's current QPalette at each call, so a theme
// change of the desktop shows at once.
class PaletteSystemColors : public SystemColors {
 public:
  static void registerWith(Registrar &registrar);
  std::optional<QColor> color(const QString &name) const override;
  QStringList names() const override;
};

}  // namespace tarvolo::platform
