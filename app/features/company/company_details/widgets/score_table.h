#pragma once

// The scored parts of the Info and Risk & Quality tabs: their card, the
// label/value rows, tables of toned cells and status pills, and the colours of
// the scores' tones. The rest of their sections is the shared kit's.

#include "features/company/company_details/tabs/info/company_info_rules.h"
#include "style/color.h"
#include "style/color_ref.h"
#include "style/metrics.h"
#include "style/palette.h"
#include "style/style_types.h"
#include "style/typography.h"

#include <QLabel>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>


namespace tarvolo {

namespace style {

struct DetailSections {
  double headerGap = metrics::space8;  // between a header and its content
  double cardRadius = metrics::cardRadius;
  Insets cardPadding = Insets::symmetric(metrics::space10, metrics::space20);
  ColorRef cardBorder = ColorRef::ofRole(ColorRole::onSurface, 0.2);
  double rowGap = metrics::space12;
  ColorRef separator = ColorRef::ofRole(ColorRole::onSurface, 0.2);
  double cellPadding = metrics::space8;
  double pillRadius = metrics::space8;
  Insets pillPadding = Insets::symmetric(metrics::space8, metrics::space4);
  double pillFillAlpha = 0.2;
  double pillTextSize = 12;
  double descriptionSize = 12;
  double dimmedAlpha = 0.6;
  double messagePadding = metrics::space16;
  Argb green = palette::kGain;
  Argb lightGreen = palette::kGreen300;
  Argb orange = palette::kWarning;
  Argb red = palette::kLoss;
  Argb grey = palette::kNeutral;
  Argb blue = palette::kInfo;
};
inline constexpr DetailSections kDetailSections = {};

}  // namespace style

// The colour of a tone under `context`'s theme; none for ValueTone::none.
std::optional<style::Argb> toneColor(ValueTone tone, const QWidget *context);

// A section card around `child` (the default surface gradient), optionally
// with the thin border; padding as given or the card's own.
QWidget *sectionCard(QWidget *child, QWidget *parent, bool bordered = false,
                     std::optional<style::Insets> padding = std::nullopt,
                     std::optional<double> radius = std::nullopt);
// Label/value rows with a line under each row that asks for one.
QWidget *labelValueRows(const std::vector<LabelValueRow> &rows, QWidget *parent);
// A status pill: the text semi-bold in the tone's colour on that colour at low opacity.
QLabel *statusPill(const ScoreStatus &status, QWidget *parent);

// A table of text cells: `stretches` gives the column proportions; cells
// may carry a tone and be bold. The first row is the header when asked. The
// columns after the first are figures, written with digits of equal width.
struct TableCell {
  QString text;
  ValueTone tone = ValueTone::none;
  bool bold = false;
  std::optional<ScoreStatus> pill{};
  double alpha = 1;  // opacity of the text's colour
  double size = 0;   // 0: the body size
};
QWidget *textTable(const std::vector<std::vector<TableCell>> &rows, const std::vector<int> &stretches, QWidget *parent,
                   bool boldHeader = true);

}  // namespace tarvolo
