#include "constants/app_constants.h"

namespace tarvolo {

const std::vector<QColor> &AppConstants::graphColors() {
  static const std::vector<QColor> colors = [] {
    const QRgb values[] = {0xFFC5EE43, 0xFFD67CF5, 0xFF00BBF9, 0xFFFF6464, 0xFFFFD6A5,
                           0xFF00F5D4, 0xFFCC85EA, 0xFFFEE440, 0xFF9B5DE5, 0xFFEEFC8E,
                           0xFFD44989, 0xFFA2D2FF, 0xFFFFAFCC, 0xFFFFC8DD, 0xFFF15BB5,
                           0xFF70E000, 0xFFCCFF33, 0xFFFFADAD, 0xFF9BF6FF};
    std::vector<QColor> out;
    for (QRgb v : values) out.push_back(QColor::fromRgba(v));
    return out;
  }();
  return colors;
}

}  // namespace tarvolo
