#pragma once

#include <QColor>

#include <cstdint>

namespace tarvolo::style {

// A colour as a 32-bit ARGB value (0xAARRGGBB). `withAlpha(a)` replaces the
// alpha channel by a x 255 rounded to the nearest integer and keeps red, green
// and blue: "X at alpha a".
struct Argb {
  std::uint32_t value = 0;

  constexpr Argb() = default;
  constexpr explicit Argb(std::uint32_t v) : value(v) {}

  constexpr int alpha() const { return int((value >> 24) & 0xFFu); }
  constexpr int red() const { return int((value >> 16) & 0xFFu); }
  constexpr int green() const { return int((value >> 8) & 0xFFu); }
  constexpr int blue() const { return int(value & 0xFFu); }

  constexpr Argb withAlpha(double a) const {
    const double clamped = a < 0.0 ? 0.0 : (a > 1.0 ? 1.0 : a);
    const auto byte = static_cast<std::uint32_t>(clamped * 255.0 + 0.5);
    return Argb((value & 0xFFFFFFu) | (byte << 24));
  }
  constexpr Argb withAlphaByte(int byte) const {
    return Argb((value & 0xFFFFFFu) | (static_cast<std::uint32_t>(byte & 0xFF) << 24));
  }
  constexpr bool isTransparent() const { return alpha() == 0; }

  QColor toQColor() const { return QColor::fromRgba(value); }
  static Argb fromQColor(const QColor &c) { return Argb(c.rgba()); }

  friend constexpr bool operator==(Argb, Argb) = default;
};

// Straight (non-premultiplied) interpolation of each channel; t in [0, 1].
constexpr Argb lerp(Argb from, Argb to, double t) {
  const double k = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
  auto mix = [k](int a, int b) { return static_cast<std::uint32_t>(a + (b - a) * k + 0.5); };
  return Argb((mix(from.alpha(), to.alpha()) << 24) | (mix(from.red(), to.red()) << 16) |
              (mix(from.green(), to.green()) << 8) | mix(from.blue(), to.blue()));
}

}  // namespace tarvolo::style
