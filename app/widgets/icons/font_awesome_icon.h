#pragma once

#include "style/color_ref.h"

#include <QFont>
#include <QString>
#include <QWidget>

namespace tarvolo {

// A glyph of the bundled Font Awesome font, by style and code point.
struct FontAwesomeGlyph {
  enum class Style { solid, regular };
  Style style = Style::solid;
  char32_t codePoint = 0;

  QString text() const;
  bool operator==(const FontAwesomeGlyph &) const = default;
};

// The Font Awesome font of a style at `pixelSize` logical pixels.
QFont fontAwesomeFont(FontAwesomeGlyph::Style style, double pixelSize);

// A Font Awesome glyph as a widget: centred in its box, in a colour of the
// theme, optionally nudged by `offset`.
class FontAwesomeIcon : public QWidget {
  Q_OBJECT
 public:
  FontAwesomeIcon(FontAwesomeGlyph glyph, double size, style::ColorRef color, QWidget *parent = nullptr);

  const FontAwesomeGlyph &glyph() const { return glyph_; }
  double glyphSize() const { return size_; }
  void setGlyphSize(double size);
  void setOffset(QPointF offset);
  void setColor(style::ColorRef color);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  FontAwesomeGlyph glyph_;
  double size_;
  style::ColorRef color_;
  QPointF offset_;
};

}  // namespace tarvolo
