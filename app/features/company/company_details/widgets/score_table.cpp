/*
 * Turns scores and their labels into ready widget trees: cards, label/value rows, tables and
 * pills. Sizes and fixed colours come from one shared constant, and toneColor is the single place
 * where a tone becomes a colour, for table text and pills alike. The builders keep no state and no
 * link to the data they were given, so showing changed data means calling them again. The widgets
 * they create hang under the given parent, which also supplies the theme.
 */
#include "features/company/company_details/widgets/score_table.h"

#include "widgets/sections/section_parts.h"

#include "themes/text_styles.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "widgets/cards/surface_card.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QEvent>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tarvolo {

namespace {

const style::DetailSections &sectionKit() { return style::kDetailSections; }

// A pill behind its own text.
class SectionStatusPill : public QLabel {
 public:
  SectionStatusPill(const ScoreStatus &status, QWidget *parent) : QLabel(status.status, parent), tone_(status.tone) {
    const auto &st = sectionKit();
    setObjectName(QStringLiteral("status-pill"));
    const AppTheme &theme = themeOf(this);
    style::TextStyle text = theme.text(style::TextRole::bodySmall).withSize(st.pillTextSize).withWeight(style::weight::semiBold);
    // A tone without a colour leaves the text in the colour of its theme style, while paintEvent
    // falls back to grey for the fill.
    if (const auto color = toneColor(tone_, this)) text = text.withColor(*color);
    applyTextStyle(this, text, theme);
    setContentsMargins(int(st.pillPadding.left), int(st.pillPadding.top), int(st.pillPadding.right), int(st.pillPadding.bottom));
    // Maximum makes the width of the text and its padding the upper limit, so a layout cannot
    // stretch the pill across a row.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  }

 protected:
  void paintEvent(QPaintEvent *event) override {
    const auto &st = sectionKit();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The colour is looked up at each paint from the stored tone, so a tone that depends on the
    // theme is resolved against the current one.
    const style::Argb color = toneColor(tone_, this).value_or(st.grey);
    p.setPen(Qt::NoPen);
    p.setBrush(color.withAlpha(st.pillFillAlpha).toQColor());
    p.drawRoundedRect(QRectF(rect()), st.pillRadius, st.pillRadius);
    p.end();
    QLabel::paintEvent(event);
  }

 private:
  ValueTone tone_;
};

QFrame *sectionSeparator(QWidget *parent) {
  auto *line = new QFrame(parent);
  line->setFixedHeight(int(style::metrics::hairlineWidth));
  line->setFrameShape(QFrame::NoFrame);
  // The frame has no shape of its own; the line is just its background, which a child widget fills
  // with the palette's Window colour only when this is on.
  line->setAutoFillBackground(true);
  QPalette palette = line->palette();
  palette.setColor(QPalette::Window, resolveColor(sectionKit().separator, themeOf(parent)).toQColor());
  line->setPalette(palette);
  return line;
}

}  // namespace

// Most tones map to fixed colours of the kit; only onSurface looks at the theme of the context. An
// empty result means "keep the colour you have", and callers rely on that to leave a text style
// untouched.
std::optional<style::Argb> toneColor(ValueTone tone, const QWidget *context) {
  const auto &st = sectionKit();
  switch (tone) {
    case ValueTone::none: return std::nullopt;
    case ValueTone::grey: return st.grey;
    case ValueTone::green: return st.green;
    case ValueTone::lightGreen: return st.lightGreen;
    case ValueTone::orange: return st.orange;
    case ValueTone::red: return st.red;
    case ValueTone::blue: return st.blue;
    case ValueTone::onSurface: return resolveColor(style::ColorRef::ofRole(style::ColorRole::onPrimary), themeOf(context));
  }
  // Reached only for a value that no case names, which is then treated like a tone without a
  // colour.
  return std::nullopt;
}

QWidget *sectionCard(QWidget *child, QWidget *parent, bool bordered, std::optional<style::Insets> padding,
                     std::optional<double> radius) {
  SurfaceCard::Look look;
  // Only an absent value falls back to the kit. A radius of 0 or empty insets count as given and
  // are used as they are.
  look.padding = padding.value_or(sectionKit().cardPadding);
  look.borderRadius = radius.value_or(sectionKit().cardRadius);
  if (bordered) look.borderColor = resolveColor(sectionKit().cardBorder, themeOf(parent));
  QWidget *card = sections::card(child, look, parent);
  card->setObjectName(QStringLiteral("section-card"));
  return card;
}

QWidget *labelValueRows(const std::vector<LabelValueRow> &rows, QWidget *parent) {
  const auto &st = sectionKit();
  auto *box = new QWidget(parent);
  box->setObjectName(QStringLiteral("label-value-rows"));
  auto *column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(st.rowGap));
  const AppTheme &theme = themeOf(parent);
  for (const LabelValueRow &row : rows) {
    auto *line = new QHBoxLayout;
    auto *label = new QLabel(row.label, box);
    label->setObjectName(QStringLiteral("row-label"));
    label->setTextFormat(Qt::PlainText);
    applyTextStyle(label, bodyTextStyle(parent), theme);
    auto *value = new WrappingLabel(row.value, box);
    value->setObjectName(QStringLiteral("row-value"));
    value->setTextFormat(Qt::PlainText);
    value->setWordWrap(true);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    applyTextStyle(value, labelTextStyle(parent).withWeight(style::weight::semiBold).withTabularFigures(), theme);
    line->addWidget(label);
    // The value takes all the width the label leaves, which gives it room to wrap and sets it
    // against the right edge.
    line->addWidget(value, 1);
    column->addLayout(line);
    // The line is an entry of its own in the column, so the row gap appears both above and below
    // it. It depends on the row's flag alone, so a last row that asks for one gets it too.
    if (row.separator) column->addWidget(sectionSeparator(box));
  }
  return box;
}

QLabel *statusPill(const ScoreStatus &status, QWidget *parent) { return new SectionStatusPill(status, parent); }

// Lays the cells out by their row and column index. Rows may differ in length: a short row leaves
// its remaining columns empty, and no rows at all give an empty box.
QWidget *textTable(const std::vector<std::vector<TableCell>> &rows, const std::vector<int> &stretches, QWidget *parent,
                   bool boldHeader) {
  const auto &st = sectionKit();
  auto *box = new QWidget(parent);
  box->setObjectName(QStringLiteral("text-table"));
  auto *grid = new QGridLayout(box);
  grid->setContentsMargins(0, 0, 0, 0);
  // The grid adds no gaps; the distance between texts comes from the padding inside each cell, so
  // two neighbours stand two paddings apart.
  grid->setSpacing(0);
  const AppTheme &theme = themeOf(parent);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      const TableCell &cell = rows[r][c];
      QWidget *widget = nullptr;
      // A pill replaces the whole cell: its text, tone, weight, size and alpha are not used. The
      // wrapper carries the cell padding and fills the grid cell, while the pill inside stays at
      // its own size on the left.
      if (cell.pill) {
        auto *wrap = new QWidget(box);
        auto *line = new QHBoxLayout(wrap);
        const int pad = int(st.cellPadding);
        line->setContentsMargins(pad, pad, pad, pad);
        line->addWidget(statusPill(*cell.pill, wrap), 0, Qt::AlignLeft | Qt::AlignVCenter);
        widget = wrap;
      } else {
        auto *label = new WrappingLabel(cell.text, box);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        const int pad = int(st.cellPadding);
        label->setContentsMargins(pad, pad, pad, pad);
        style::TextStyle text = bodyTextStyle(parent);
        // Only row 0 can be the header. It turns bold whatever its cells say and keeps normal
        // digits, since it holds titles rather than figures.
        const bool header = boldHeader && r == 0;
        if (cell.bold || header) text = text.withWeight(style::weight::bold);
        // The columns after the first hold the figures: digits of equal width.
        if (c > 0 && !header) text = text.withTabularFigures();
        if (cell.size > 0) text = text.withSize(cell.size);
        if (const auto color = toneColor(cell.tone, parent)) text = text.withColor(*color);
        // Has to follow the tone, because setting a colour afterwards would discard the alpha. A
        // red cell with alpha 0.6 takes red first and then fades that red; a cell without any
        // colour fades the body colour instead.
        if (cell.alpha < 1) text = text.withColor(text.color.value_or(bodyTextColor(theme)).withAlpha(cell.alpha));
        applyTextStyle(label, text, theme);
        widget = label;
      }
      // Both numbers start at 0 and the header row counts, so the first cell below a header is
      // "cell-1-0".
      widget->setObjectName(QStringLiteral("cell-%1-%2").arg(r).arg(c));
      grid->addWidget(widget, int(r), int(c));
    }
  }
  // The stretches are relative shares: 2, 1, 1 on a width of 400 aims at 200, 100 and 100, as far
  // as the minimum widths of the cells allow. A column without an entry keeps Qt's default of 0.
  for (std::size_t c = 0; c < stretches.size(); ++c) grid->setColumnStretch(int(c), stretches[c]);
  return box;
}

}  // namespace tarvolo
