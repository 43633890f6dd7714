#pragma once

#include "themes/app_theme.h"

namespace tarvolo {

// The light theme: complete, though the app fixes the mode to dark.
struct AppThemeLight {
  static AppTheme theme();
};

}  // namespace tarvolo
