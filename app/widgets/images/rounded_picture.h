#pragma once

#include <QPixmap>
#include <QSize>

namespace tarvolo {

// `source` without its transparent margin, scaled to `pixels` (device pixels),
// with its corners rounded at `radius` (device pixels; half the smaller side
// gives a circle or a stadium). The margin goes first: a picture that is a
// rounded square inside a transparent border, cut to a circle of the whole,
// keeps the square's flat edges and reads as an octagon. The picture is
// painted as an antialiased fill rather than through a clip.
QPixmap roundedPicture(const QPixmap &source, QSize pixels, double radius);

// The smallest rectangle holding every pixel of `image` that is not fully
// transparent (empty for a wholly transparent image).
QRect opaqueBounds(const QImage &image);

}  // namespace tarvolo
