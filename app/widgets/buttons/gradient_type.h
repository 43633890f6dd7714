#pragma once

#include "style/style_types.h"

namespace tarvolo {

// The fill of a MainButton: brand gradient, lime gradient or flat dark grey.
enum class GradientType { primary, secondary, tertiary };

// The three-stop gradient of a type: secondary lime, tertiary flat, primary brand.
const style::LinearGradient &gradientFor(GradientType type);

}  // namespace tarvolo
