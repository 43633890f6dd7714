/*
 * Converts the palette's graph colours to QColor once, on first use, and returns the same list
 * afterwards.
 */
#include "constants/app_constants.h"

#include "style/palette.h"

namespace tarvolo {

const std::vector<QColor> &AppConstants::graphColors() {
  static const std::vector<QColor> colors = [] {
    std::vector<QColor> out;
    for (const style::Argb c : style::palette::kGraphColors) out.push_back(c.toQColor());
    return out;
  }();
  return colors;
}

}  // namespace tarvolo
