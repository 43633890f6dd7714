#pragma once

// Remote pictures (avatars, post images).

#include "style/color_ref.h"
#include "style/metrics.h"
#include "style/palette.h"
#include "style/style_types.h"
#include "style/typography.h"
#include "style/widget_styles.h"

namespace tarvolo::style {

// A remote picture (avatars, post images) while it loads or when it fails.
struct NetworkImage {
  ColorRef placeholder = ColorRef::ofRole(ColorRole::onSurface, 0.12);
  ColorRef brokenIcon = ColorRef::ofRole(ColorRole::onSurface, 0.6);
  double brokenIconSize = 28;
  qint64 maxBytes = 8 * 1024 * 1024;
};
inline constexpr NetworkImage kNetworkImage = {};

}  // namespace tarvolo::style
