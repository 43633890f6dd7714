/*
 * Keeps a pill badge in step with a valuation summary, whose single colour gives the text, fill
 * and border. The constructor and both setters store their input first and then run apply(), which
 * pushes label and colours into the base class.
 */
#include "widgets/badges/valuation_badge.h"

#include "themes/theme_context.h"


namespace tarvolo {

ValuationBadge::ValuationBadge(const ValuationSummary &summary, QWidget *parent)
    : ValuationBadge(style::kPillBadge, summary, std::nullopt, parent) {}

ValuationBadge::ValuationBadge(const style::PillBadge &st, const ValuationSummary &summary,
                               std::optional<style::TextStyle> textStyle, QWidget *parent)
    : PillBadge(st, summary.label(), {}, parent), summary_(summary), baseStyle_(std::move(textStyle)) {
  apply();
}

void ValuationBadge::setSummary(const ValuationSummary &summary) {
  summary_ = summary;
  apply();
}

void ValuationBadge::setVerdictTextStyle(std::optional<style::TextStyle> textStyle) {
  baseStyle_ = std::move(textStyle);
  apply();
}

void ValuationBadge::apply() {
  const style::Argb verdict(summary_.color());
  setLabel(summary_.label());
  setColors({verdict, verdict.withAlpha(st().verdictFillAlpha), verdict.withAlpha(st().verdictBorderAlpha)});
  updateGeometry();
  update();
}

// Weight and colour are applied last, so they override those of the caller's style or the theme's;
// the other attributes come through unchanged.
style::TextStyle ValuationBadge::resolvedTextStyle() const {
  const style::TextStyle base = baseStyle_.value_or(themeOf(this).text(st().labelRole));
  return base.withWeight(st().verdictWeight).withColor(style::Argb(summary_.color()));
}

}  // namespace tarvolo
