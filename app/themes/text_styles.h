#pragma once

#include "style/style_types.h"
#include "themes/app_theme.h"

#include <optional>

class QWidget;

namespace tarvolo {

// Recurring text colours, text styles and box decorations, derived from the
// active theme so they follow its brightness. Each comes in two forms: one
// that reads the theme of a widget (`context`) and one that takes the theme.

// Colour of the theme's title large style; without one, opaque white under a
// dark brightness and black at alpha 0xDD under a light one.
style::Argb primaryTextColor(const AppTheme &theme);
// Colour of the theme's body medium style; without one, white at alpha 0xB3
// under a dark brightness and black at alpha 0xDD under a light one.
style::Argb bodyTextColor(const AppTheme &theme);
style::Argb mutedTextColor(const AppTheme &theme, double alpha = 0.72);

style::TextStyle captionTextStyle(const AppTheme &theme, double size = 13);
style::TextStyle badgeTextStyle(const AppTheme &theme, double size = 12);
style::TextStyle labelTextStyle(const AppTheme &theme);
style::TextStyle bodyTextStyle(const AppTheme &theme);
style::TextStyle sectionTitleTextStyle(const AppTheme &theme, std::optional<style::Argb> color = std::nullopt);
style::TextStyle smallTitleTextStyle(const AppTheme &theme);
style::TextStyle valueTextStyle(const AppTheme &theme, double size = 22);
style::TextStyle tagTextStyle(const AppTheme &theme, style::Argb color);
style::TextStyle eyebrowTextStyle(const AppTheme &theme, std::optional<style::Argb> color = std::nullopt,
                                  double letterSpacing = 1.1, double size = 11);
style::TextStyle pillLabelTextStyle(const AppTheme &theme, bool selected, int selectedWeight = 500);

style::BoxDecoration tintedBoxDecoration(const AppTheme &theme, std::optional<style::Argb> color, double radius);
style::BoxDecoration pillSelectedDecoration(const AppTheme &theme);
style::BoxDecoration pillTrackDecoration(const AppTheme &theme);

// The same, reading the theme of `context`.
style::Argb primaryTextColor(const QWidget *context);
style::Argb bodyTextColor(const QWidget *context);
style::Argb mutedTextColor(const QWidget *context, double alpha = 0.72);
style::TextStyle captionTextStyle(const QWidget *context, double size = 13);
style::TextStyle badgeTextStyle(const QWidget *context, double size = 12);
style::TextStyle labelTextStyle(const QWidget *context);
style::TextStyle bodyTextStyle(const QWidget *context);
style::TextStyle sectionTitleTextStyle(const QWidget *context, std::optional<style::Argb> color = std::nullopt);
style::TextStyle smallTitleTextStyle(const QWidget *context);
style::TextStyle valueTextStyle(const QWidget *context, double size = 22);
style::TextStyle tagTextStyle(const QWidget *context, style::Argb color);
style::TextStyle eyebrowTextStyle(const QWidget *context, std::optional<style::Argb> color = std::nullopt,
                                  double letterSpacing = 1.1, double size = 11);
style::TextStyle pillLabelTextStyle(const QWidget *context, bool selected, int selectedWeight = 500);
style::BoxDecoration tintedBoxDecoration(const QWidget *context, std::optional<style::Argb> color, double radius);
style::BoxDecoration pillSelectedDecoration(const QWidget *context);
style::BoxDecoration pillTrackDecoration(const QWidget *context);

}  // namespace tarvolo
