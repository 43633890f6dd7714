#pragma once

#include "style/color.h"

#include <array>
#include <cstddef>
#include <optional>

namespace tarvolo::style {

enum class Brightness { dark, light };

// Sizes are logical pixels, weights on the 100..900 scale. A style without a
// colour takes the colour of its surroundings; an unset line height or letter
// spacing keeps the font's own.
struct TextStyle {
  double size = 14;
  int weight = 400;
  std::optional<Argb> color{};
  std::optional<double> height{};         // line height as a multiple of the size
  std::optional<double> letterSpacing{};  // logical pixels
  bool tabularFigures = false;            // digits of equal width (typography.h)

  constexpr TextStyle withSize(double s) const { TextStyle t = *this; t.size = s; return t; }
  constexpr TextStyle withWeight(int w) const { TextStyle t = *this; t.weight = w; return t; }
  constexpr TextStyle withColor(Argb c) const { TextStyle t = *this; t.color = c; return t; }
  constexpr TextStyle withHeight(double h) const { TextStyle t = *this; t.height = h; return t; }
  constexpr TextStyle withLetterSpacing(double l) const { TextStyle t = *this; t.letterSpacing = l; return t; }
  constexpr TextStyle withTabularFigures(bool on = true) const { TextStyle t = *this; t.tabularFigures = on; return t; }

  friend constexpr bool operator==(const TextStyle &, const TextStyle &) = default;
};

struct Insets {
  double left = 0, top = 0, right = 0, bottom = 0;

  static constexpr Insets all(double v) { return {v, v, v, v}; }
  static constexpr Insets symmetric(double horizontal, double vertical) {
    return {horizontal, vertical, horizontal, vertical};
  }
  static constexpr Insets only(double l, double t, double r, double b) { return {l, t, r, b}; }
  constexpr double horizontal() const { return left + right; }
  constexpr double vertical() const { return top + bottom; }

  friend constexpr bool operator==(const Insets &, const Insets &) = default;
};

struct Shadow {
  Argb color{};
  double dx = 0, dy = 0;
  double blurRadius = 0;
  double spreadRadius = 0;

  friend constexpr bool operator==(const Shadow &, const Shadow &) = default;
};

// The direction a linear gradient runs across its box.
enum class GradientAxis { leftToRight, topToBottom };

// Linear gradient (left to right unless its axis says otherwise), clamped
// beyond its ends.
struct LinearGradient {
  static constexpr std::size_t kMaxStops = 4;
  std::array<Argb, kMaxStops> colors{};
  std::array<double, kMaxStops> stops{};
  std::size_t count = 0;
  GradientAxis axis = GradientAxis::leftToRight;

  // Colour at position t in [0, 1] along the gradient (clamped).
  constexpr Argb at(double t) const {
    if (count == 0) return Argb();
    if (t <= stops[0]) return colors[0];
    for (std::size_t i = 1; i < count; ++i) {
      if (t <= stops[i]) {
        const double span = stops[i] - stops[i - 1];
        return lerp(colors[i - 1], colors[i], span > 0 ? (t - stops[i - 1]) / span : 1.0);
      }
    }
    return colors[count - 1];
  }

  friend constexpr bool operator==(const LinearGradient &, const LinearGradient &) = default;
};

struct BorderSide {
  Argb color{};
  double width = 1;

  friend constexpr bool operator==(const BorderSide &, const BorderSide &) = default;
};

// A rounded rectangle with an optional solid border: `roundedBorder` and the
// outline input border. A radius of `kPillRadius` turns any box into a capsule.
struct RoundedBorder {
  double radius = 0;
  std::optional<BorderSide> side{};

  friend constexpr bool operator==(const RoundedBorder &, const RoundedBorder &) = default;
};

// A box: fill (colour or gradient), optional border on all four sides or at the
// bottom only, corner radius and up to one shadow.
struct BoxDecoration {
  std::optional<Argb> fill{};
  std::optional<LinearGradient> gradient{};
  std::optional<BorderSide> border{};
  std::optional<BorderSide> bottomBorder{};
  double radius = 0;
  std::optional<Shadow> shadow{};

  friend constexpr bool operator==(const BoxDecoration &, const BoxDecoration &) = default;
};

// Interaction states of a control, for the state-dependent colour rules.
struct WidgetStates {
  bool disabled = false;
  bool selected = false;
};

// A state-dependent colour: the first matching rule applies, disabled first,
// then selected, else `otherwise`. An unset rule never matches.
struct StateColor {
  std::optional<Argb> disabled{};
  std::optional<Argb> selected{};
  Argb otherwise{};

  static constexpr StateColor any(Argb c) { return {std::nullopt, std::nullopt, c}; }

  constexpr Argb resolve(WidgetStates s) const {
    if (s.disabled && disabled) return *disabled;
    if (s.selected && selected) return *selected;
    return otherwise;
  }

  friend constexpr bool operator==(const StateColor &, const StateColor &) = default;
};

}  // namespace tarvolo::style
