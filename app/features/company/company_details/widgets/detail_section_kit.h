#pragma once

// Small view elements the Info and Risk & Quality tabs build their sections
// from: section cards, label/value rows, tables, status pills, tone colours
// and a slot that rebuilds its content only when its key changes.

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

class QGridLayout;
class QVBoxLayout;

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

// A plain text of a section in the body style; wraps.
QLabel *sectionText(const QString &text, QWidget *parent, const char *name = nullptr);
// The centred sentence of a section that has nothing to show or failed.
QWidget *sectionMessage(const QString &text, QWidget *parent);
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
// may carry a tone and be bold. The first row is the header when asked.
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

// A place in a column whose content is built anew only when its key changes.
// Holds `content` at its own minimum width when the space is narrower and
// lets it scroll sideways then; as high as the content (plus the bar).
QWidget *horizontalScroller(QWidget *content, QWidget *parent);

class SectionSlot {
 public:
  explicit SectionSlot(QVBoxLayout *column, QWidget *owner);
  // Builds the content with `build` when `key` differs from the last one.
  void show(const QString &key, const std::function<QWidget *(QWidget *parent)> &build);
  QWidget *content() const { return content_; }

 private:
  QWidget *holder_ = nullptr;
  QVBoxLayout *layout_ = nullptr;
  QWidget *content_ = nullptr;
  std::optional<QString> key_;
};

}  // namespace tarvolo
