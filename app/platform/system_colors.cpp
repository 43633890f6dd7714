/*
 * Translates colour names into entries of the application's palette. One fixed table drives both
 * the lookup and the list of names, so a row added there shows up in both.
 */
#include "platform/system_colors.h"

#include "platform/platform_registry.h"

#include <QGuiApplication>
#include <QPalette>

#include <utility>

namespace tarvolo::platform {

namespace {
struct Entry {
  const char *name;
  QPalette::ColorGroup group;
  QPalette::ColorRole role;
};

// "accent" and "highlight" share a role and give the same colour. "disabledText" uses the role of
// "text" but takes it from the disabled group.
constexpr Entry kEntries[] = {
    {"accent", QPalette::Active, QPalette::Highlight},
    {"highlight", QPalette::Active, QPalette::Highlight},
    {"highlightedText", QPalette::Active, QPalette::HighlightedText},
    {"windowBackground", QPalette::Active, QPalette::Window},
    {"text", QPalette::Active, QPalette::WindowText},
    {"controlBackground", QPalette::Active, QPalette::Button},
    {"controlText", QPalette::Active, QPalette::ButtonText},
    {"link", QPalette::Active, QPalette::Link},
    {"placeholderText", QPalette::Active, QPalette::PlaceholderText},
    {"disabledText", QPalette::Disabled, QPalette::WindowText},
};
}  // namespace

void PaletteSystemColors::registerWith(Registrar &registrar) {
  registrar.provide<SystemColors>(std::make_shared<PaletteSystemColors>());
}

std::optional<QColor> PaletteSystemColors::color(const QString &name) const {
  const QPalette palette = QGuiApplication::palette();
  for (const Entry &entry : kEntries) {
    // The comparison is case-sensitive: "Link" matches no row and ends as no value.
    if (name == QLatin1String(entry.name)) return palette.color(entry.group, entry.role);
  }
  return std::nullopt;
}

QStringList PaletteSystemColors::names() const {
  QStringList out;
  for (const Entry &entry : kEntries) out << QString::fromLatin1(entry.name);
  return out;
}

}  // namespace tarvolo::platform
