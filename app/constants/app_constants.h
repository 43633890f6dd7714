#pragma once

#include <QColor>
#include <vector>

namespace tarvolo {

struct AppConstants {
  // Default series colours of the line charts, in order.
  static const std::vector<QColor> &graphColors();
};

}  // namespace tarvolo
