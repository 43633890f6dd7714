/*
 * Lays out and paints a legend whose height depends on its width. entryRects is the single source
 * of positions: heightForWidth takes the height from it and paintEvent draws into it, so measuring
 * and painting agree. Text widths are cached until the rows, the font or the style change.
 */
#include "widgets/charts/pie/pie_legend.h"

#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "widgets/charts/core/axis_painter.h"
#include "widgets/charts/core/compact_number_format.h"
#include "widgets/charts/pie/pie_chart_rules.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace tarvolo {

PieLegend::PieLegend(Form form, std::vector<PieSlice> rows, const style::PieChart &st, QWidget *parent)
    : QWidget(parent), form_(form), rows_(std::move(rows)), st_(st) {
  setObjectName(form == Form::column ? QStringLiteral("pie-legend") : QStringLiteral("pie-legend-panel"));
  QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // Makes layouts ask heightForWidth, which the panel form needs because its entries wrap.
  sp.setHeightForWidth(true);
  setSizePolicy(sp);
}

void PieLegend::setRows(std::vector<PieSlice> rows) {
  rows_ = std::move(rows);
  // The cache is checked against the font only, so new rows must drop it here. updateGeometry then
  // makes the layout ask for the height again.
  measured_ = false;
  updateGeometry();
  update();
}

// Measuring and painting both take their font from here; with different fonts the text would not
// fit its rectangles.
QFont PieLegend::entryFont() const {
  const AppTheme &t = themeOf(this);
  if (form_ == Form::column) return charts::chartFont(t.fontFamily, st_.legendTextSize, QFont::Bold);
  QFont f = toQFont(t.text(style::TextRole::bodySmall), t);
  f.setPixelSize(int(st_.seriesLegendTextSize));
  return f;
}

const std::vector<double> &PieLegend::entryWidths(const QFontMetricsF &fm, const QFont &font) const {
  if (measured_ && font == measuredFont_) return entryWidths_;
  const CompactNumberFormat format;
  entryWidths_.clear();
  entryWidths_.reserve(rows_.size());
  // The text measured is the full "name (value)": a square of 10, a gap of 6 and a text of 50 give
  // 66.
  for (const PieSlice &r : rows_) entryWidths_.push_back(st_.legendSwatch + st_.legendGap + fm.horizontalAdvance(pierules::nameWithValue(r, format)));
  measuredFont_ = font;
  measured_ = true;
  return entryWidths_;
}

std::vector<QRectF> PieLegend::entryRects(double width) const {
  const QFont font = entryFont();
  const QFontMetricsF fm(font);
  const std::vector<double> &widths = entryWidths(fm, font);
  std::vector<QRectF> out;
  out.reserve(widths.size());
  // A line is as tall as the larger of text and square, so neither overlaps the next line.
  const double lineH = std::max(fm.height(), st_.legendSwatch);
  // The column ignores the given width: each entry gets its own line and is never wrapped.
  if (form_ == Form::column) {
    double y = 0;
    for (const double w : widths) {
      out.emplace_back(0, y, w, lineH);
      y += lineH + st_.legendRowGap;
    }
    return out;
  }
  const style::Insets pad = st_.legendPanelPadding;
  double x = pad.left, y = pad.top;
  const double right = width - pad.right;
  for (const double w : widths) {
    // The first test keeps an entry wider than the panel on its current line when it is already at
    // the left edge, which avoids an empty line. With padding 10, width 200, gap 10 and entries of
    // 80, the entries start at 10 and 100; the third would start at 190 and end at 270, past 190,
    // so it wraps.
    if (x > pad.left && x + w > right) {
      x = pad.left;
      y += lineH + st_.legendLineGap;
    }
    out.emplace_back(x, y, w, lineH);
    x += w + st_.legendEntryGap;
  }
  return out;
}

int PieLegend::heightForWidth(int width) const {
  const std::vector<QRectF> rects = entryRects(width);
  // Entries run downwards, so the last one has the lowest edge. An empty panel still gets its
  // bottom padding.
  double bottom = rects.empty() ? 0 : rects.back().bottom();
  if (form_ == Form::panel) bottom += st_.legendPanelPadding.bottom;
  // Rounded up, so 41.2 becomes 42 and the last line is not cut off.
  return int(std::ceil(bottom));
}

QSize PieLegend::sizeHint() const {
  // Before the first layout there may be no width yet, so 300 stands in for it.
  const int w = width() > 0 ? width() : 300;
  return {w, heightForWidth(w)};
}

void PieLegend::changeEvent(QEvent *event) {
  // A style or screen change may measure the same font differently.
  if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange) measured_ = false;
  QWidget::changeEvent(event);
}

void PieLegend::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  const AppTheme &t = themeOf(this);
  const QFont font = entryFont();
  const QFontMetricsF fm(font);
  const CompactNumberFormat format;
  if (form_ == Form::panel) {
    QLinearGradient g(rect().topLeft(), rect().bottomLeft());
    g.setColorAt(0, t.scheme.onPrimary.withAlpha(st_.legendPanelTopAlpha).toQColor());
    g.setColorAt(1, t.scheme.onSurface.withAlpha(st_.legendPanelBottomAlpha).toQColor());
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(rect()), st_.legendPanelRadius, st_.legendPanelRadius);
  }
  const std::vector<QRectF> rects = entryRects(width());
  // The column stands at the bottom of its box.
  const double shift = form_ == Form::column && !rects.empty() ? std::max(0.0, height() - rects.back().bottom()) : 0;
  p.setFont(font);
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    // entryRects returns one rectangle per row in row order, so i fits both lists.
    const QRectF r = rects[i].translated(0, shift);
    p.setPen(Qt::NoPen);
    p.setBrush(pierules::sliceColor(i));
    p.drawRect(QRectF(r.left(), r.center().y() - st_.legendSwatch / 2, st_.legendSwatch, st_.legendSwatch));
    const double tx = r.left() + st_.legendSwatch + st_.legendGap;
    const QString name = pierules::name(rows_[i]);
    // Together with the name this must spell the same text as nameWithValue, which the entry
    // widths were measured from.
    const QString value = QStringLiteral(" (") + format.format(pierules::value(rows_[i])) + QStringLiteral(")");
    if (form_ == Form::column) {
      p.setPen(t.scheme.onSurface.toQColor());
      // The extra pixel gives room for rounding, so the text is not clipped at its right edge.
      p.drawText(QRectF(tx, r.top(), r.right() - tx + 1, r.height()), Qt::AlignLeft | Qt::AlignVCenter, name + value);
    } else {
      const double nw = fm.horizontalAdvance(name);
      p.setPen(t.scheme.onSurface.toQColor());
      p.drawText(QRectF(tx, r.top(), nw + 1, r.height()), Qt::AlignLeft | Qt::AlignVCenter, name);
      p.setPen(t.scheme.onPrimary.toQColor());
      // The value starts where the name's measured width ends, so the two colours read as one
      // text.
      p.drawText(QRectF(tx + nw, r.top(), fm.horizontalAdvance(value) + 1, r.height()), Qt::AlignLeft | Qt::AlignVCenter, value);
    }
  }
}

}  // namespace tarvolo
