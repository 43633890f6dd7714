#pragma once

// Text of the data screens by role and tone. The role is one of the theme's
// text styles; the tone says what a figure means, and the palette decides
// its colour under each theme:
//
//   layout->addWidget(sections::text(formatPercent(change), style::TextRole::bodyMedium,
//                                    change >= 0 ? Tone::good : Tone::bad));
//
// Figures of tables and cells take `Figures::tabular` (digits of equal width).

#include "style/color.h"
#include "style/typography.h"
#include "widgets/text/wrapping_label.h"

#include <QLabel>
#include <QString>

#include <optional>

namespace tarvolo {

// What a text means; never a colour.
enum class Tone {
  plain,    // the role's own colour
  good,     // a gain, a pass, a strong score
  warning,  // a borderline value, few days left
  bad,      // a loss, a failed check, an error
  neutral,  // no change, a caption, an unknown
  info,     // a note, a link-like mark
};

enum class Figures { proportional, tabular };

// The colour of a tone; none for `Tone::plain` (the role's colour applies).
std::optional<style::Argb> toneColor(Tone tone);

namespace sections {

// A label in `role`'s style coloured by `tone`, word-wrapped, plain text. It
// styles itself again when the theme changes.
class ToneLabel : public WrappingLabel {
  Q_OBJECT
 public:
  ToneLabel(const QString &text, style::TextRole role, Tone tone, Figures figures, QWidget *parent = nullptr);

  style::TextRole role() const { return role_; }
  Tone tone() const { return tone_; }
  void setTone(Tone tone);
  // The alpha of the text's colour (a dimmed caption: 0.6).
  void setOpacity(double alpha);

 protected:
  void changeEvent(QEvent *event) override;

 private:
  void restyle();

  style::TextRole role_;
  Tone tone_;
  Figures figures_;
  double alpha_ = 1;
  bool styling_ = false;
};

ToneLabel *text(const QString &content, style::TextRole role = style::TextRole::bodyMedium, Tone tone = Tone::plain,
                QWidget *parent = nullptr);
// A figure: the same with tabular digits.
ToneLabel *figure(const QString &content, style::TextRole role = style::TextRole::bodyMedium, Tone tone = Tone::plain,
                  QWidget *parent = nullptr);

}  // namespace sections
}  // namespace tarvolo
