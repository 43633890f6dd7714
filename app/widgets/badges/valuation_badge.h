#pragma once

#include "models/market/valuation_summary_model.h"
#include "widgets/badges/pill_badge.h"

namespace tarvolo {

// The badge of a valuation verdict: a PillBadge with the verdict's label
// ("Undervalued", "Overvalued", "Fair Value") in its colour at weight 700, on
// the colour at alpha 0.12 with a border of the colour at alpha 0.35.
class ValuationBadge : public PillBadge {
  Q_OBJECT
 public:
  explicit ValuationBadge(const ValuationSummary &summary, QWidget *parent = nullptr);
  ValuationBadge(const style::PillBadge &st, const ValuationSummary &summary,
                 std::optional<style::TextStyle> textStyle = std::nullopt, QWidget *parent = nullptr);

  const ValuationSummary &summary() const { return summary_; }
  void setSummary(const ValuationSummary &summary);
  // The caller's text style, to which the verdict's weight and colour are applied.
  void setVerdictTextStyle(std::optional<style::TextStyle> textStyle);

  style::TextStyle resolvedTextStyle() const override;

 private:
  void apply();

  ValuationSummary summary_;
  std::optional<style::TextStyle> baseStyle_;
};

}  // namespace tarvolo
