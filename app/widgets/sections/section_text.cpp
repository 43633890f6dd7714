/*
 * Colours labels by meaning: a tone is mapped to a palette colour and laid over the text style of
 * a theme role. ToneLabel keeps role, tone, figures and alpha as its state, and restyle works the
 * whole style out from them whenever one changes or Qt reports a new parent or style.
 */
#include "widgets/sections/section_text.h"

#include "style/palette.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"

#include <QEvent>

namespace tarvolo {

std::optional<style::Argb> toneColor(Tone tone) {
  switch (tone) {
    case Tone::plain: return std::nullopt;
    case Tone::good: return style::palette::kGain;
    case Tone::warning: return style::palette::kWarning;
    case Tone::bad: return style::palette::kLoss;
    case Tone::neutral: return style::palette::kNeutral;
    case Tone::info: return style::palette::kInfo;
  }
  // Reached only by a value outside the enum, which is treated like plain.
  return std::nullopt;
}

namespace sections {

ToneLabel::ToneLabel(const QString &text, style::TextRole role, Tone tone, Figures figures, QWidget *parent)
    : WrappingLabel(text, parent), role_(role), tone_(tone), figures_(figures) {
  setWordWrap(true);
  setTextFormat(Qt::PlainText);
  restyle();
}

void ToneLabel::setTone(Tone tone) {
  if (tone == tone_) return;
  tone_ = tone;
  restyle();
}

void ToneLabel::setOpacity(double alpha) {
  alpha_ = alpha;
  restyle();
}

void ToneLabel::changeEvent(QEvent *event) {
  WrappingLabel::changeEvent(event);
  // The theme is looked up from the label itself, so a new parent can mean another theme.
  if (event->type() == QEvent::ParentChange || event->type() == QEvent::StyleChange) restyle();
}

void ToneLabel::restyle() {
  // Applying the style can raise a StyleChange that comes back through changeEvent; the flag stops
  // that loop.
  if (styling_) return;
  styling_ = true;
  const AppTheme &theme = themeOf(this);
  style::TextStyle st = figures_ == Figures::tabular ? style::tabularFigures(theme.text(role_)) : theme.text(role_);
  if (const std::optional<style::Argb> c = toneColor(tone_)) st = st.withColor(*c);
  // Comes after the tone so that the tone's colour is the one dimmed; a style without a colour
  // falls back to onSurface.
  if (alpha_ < 1) st = st.withColor(st.color.value_or(theme.scheme.onSurface).withAlpha(alpha_));
  applyTextStyle(this, st, theme);
  styling_ = false;
}

ToneLabel *text(const QString &content, style::TextRole role, Tone tone, QWidget *parent) {
  return new ToneLabel(content, role, tone, Figures::proportional, parent);
}

ToneLabel *figure(const QString &content, style::TextRole role, Tone tone, QWidget *parent) {
  return new ToneLabel(content, role, tone, Figures::tabular, parent);
}

}  // namespace sections
}  // namespace tarvolo
