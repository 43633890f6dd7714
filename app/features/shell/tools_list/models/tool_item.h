#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

namespace tarvolo {

// One tool (a main feature of the app) as the tools list shows it.
struct ToolItem {
  QString id;           // key of the usage counter and of the categories
  QString title;
  QString icon;         // one emoji
  QString route;        // pushed on tap
  std::optional<QVariantMap> arguments;  // the pushed route's extra value
  QString description;  // also searched
  int priority = 0;     // ascending
  bool isEnabled = true;

  bool operator==(const ToolItem &) const = default;
};

}  // namespace tarvolo
