#pragma once

#include "themes/app_theme.h"

namespace tarvolo {

// The dark theme: the one the user always sees.
struct AppThemeDark {
  static AppTheme theme();
};

}  // namespace tarvolo
