#pragma once

// The style table of the app: every colour, size and font value that a view
// shows comes from here. Nothing outside this folder writes a hex colour or a
// pixel number; features that need more add a small style header next to
// their code, built from these tokens.
//
//   color.h         Argb (0xAARRGGBB) with withAlpha ("X at alpha a": the alpha
//                   byte is a x 255 rounded, red/green/blue kept) and lerp.
//   style_types.h   Value types: TextStyle, Insets, Shadow, LinearGradient,
//                   BorderSide, RoundedBorder, BoxDecoration, StateColor.
//   palette.h       Every colour value of the app, written once under a name
//                   (brand colours, standard shades, meanings such as kGain
//                   or kDanger, the chart kit's fixed colours, the graph
//                   colours), and ColorScheme: the named colour roles, one
//                   value set per theme (palette::kDark, palette::kLight).
//   typography.h    The font family ("Poppins") and the fifteen text roles
//                   with their sizes, weights and tone (body or emphasis).
//   metrics.h       Spacing primitives, then radii, paddings and control sizes.
//   color_ref.h     ColorRef: a fixed colour or a theme role at an alpha, so
//                   one widget style value serves both themes.
//   widget_styles.h The style structs of the shared view elements (app bars,
//                   pill tabs, segment rows, error view, snack bar) and the
//                   brand, lime and flat gradients. A widget takes its struct in its
//                   constructor; a variant is another value of the struct.
//
// All values are plain constexpr data. The themes (themes/) assemble them
// into an AppTheme, map it onto Qt (palette, TarvoloStyle) and resolve
// ColorRefs at paint time (themeOf, resolveColor).

#include "style/color.h"
#include "style/color_ref.h"
#include "style/metrics.h"
#include "style/palette.h"
#include "style/style_types.h"
#include "style/typography.h"
#include "style/widget_styles.h"
