#pragma once

// The company logo box of the list rows, the details header and elsewhere.

#include "style/color.h"
#include "style/palette.h"
#include "style/typography.h"

namespace tarvolo::style {

struct CompanyLogo {
  double side = 40;
  double radius = 500;  // clamped to half the side: a circle
  double innerMargin = 4;
  Argb fill = palette::kWhite.withAlphaByte(40);  // behind a picture that has an address
  double borderWidth = 0.5;
  double borderAlpha = 0.3;  // of the scheme's faint separator colour
  double clipInset = 0.5;    // the picture's clip radius is the box's less this
  double letterScale = 0.4;  // lettered fallback: its size as a share of the side
  int letterWeight = weight::semiBold;
  double letterAlpha = 0.85;  // of the scheme's secondary text colour
};
inline constexpr CompanyLogo kCompanyLogo = {};

}  // namespace tarvolo::style
