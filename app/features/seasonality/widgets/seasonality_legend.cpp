/*
 * Lays out a chart legend in centred, wrapping rows and paints it. entryRects works out every
 * rectangle from the entries and a width alone; the height queries and the painting both call it,
 * so the height given to the parent layout fits the rows drawn. Nothing is cached, so new entries
 * or a new width only need a fresh geometry request and a repaint.
 */
#include "features/seasonality/widgets/seasonality_legend.h"

#include "themes/theme_context.h"
#include "widgets/charts/core/axis_painter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace tarvolo {

namespace {
// Rows tighter than the plot's own one-row legend, so that the ten years of
// a narrow peer card leave the lines most of the card.
constexpr double kRowHeight = 18;
constexpr double kRowGap = 2;
constexpr double kItemGap = 12;
}  // namespace

SeasonalityLegend::SeasonalityLegend(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("seasonality-legend"));
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // Without this flag a parent layout would not ask heightForWidth, and wrapped rows would get no
  // extra height.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void SeasonalityLegend::setEntries(std::vector<Entry> entries) {
  entries_ = std::move(entries);
  // New entries can change the number of rows, so the layout has to ask for the height again; a
  // repaint alone would keep the old one.
  updateGeometry();
  update();
}

QFont SeasonalityLegend::entryFont() const { return charts::chartFont(themeOf(this).fontFamily, st_.legendTextSize); }

double SeasonalityLegend::entryWidth(const Entry &entry) const {
  return st_.legendSwatch + st_.legendGap + QFontMetricsF(entryFont()).horizontalAdvance(entry.name);
}

std::vector<QRectF> SeasonalityLegend::entryRects(double width) const {
  std::vector<QRectF> out;
  if (entries_.empty()) return out;
  const double rowHeight = kRowHeight;
  // Fill rows greedily; an entry wider than the row gets a row of its own.
  std::vector<std::vector<double>> rows(1);
  double used = 0;
  for (const Entry &e : entries_) {
    const double w = entryWidth(e);
    // With a width of 100 and entries of 40, 40 and 30, the first two take 40 + 12 + 40 = 92; the
    // third would need 134 and opens a new row. The empty check keeps an overwide first entry from
    // leaving a blank row above it.
    if (!rows.back().empty() && used + kItemGap + w > width) {
      rows.emplace_back();
      used = 0;
    }
    used += (rows.back().empty() ? 0 : kItemGap) + w;
    rows.back().push_back(w);
  }
  double y = 0;
  for (const std::vector<double> &row : rows) {
    // Starting one gap below zero cancels the gap added after the last entry: two entries of 40
    // give 92, and in a width of 100 the row starts at 4.
    double total = -kItemGap;
    for (double w : row) total += w + kItemGap;
    double x = std::max(0.0, (width - total) / 2);
    for (double w : row) {
      out.emplace_back(x, y, w, rowHeight);
      x += w + kItemGap;
    }
    y += rowHeight + kRowGap;
  }
  return out;
}

int SeasonalityLegend::heightForWidth(int width) const {
  const std::vector<QRectF> rects = entryRects(width);
  // Rows run downwards, so the last rectangle has the lowest edge: two rows give 18 + 2 + 18 = 38.
  return rects.empty() ? 0 : int(std::ceil(rects.back().bottom()));
}

QSize SeasonalityLegend::sizeHint() const {
  // Before the first layout the width can be 0, which would put each entry on its own row; 320
  // gives a usable first height.
  return {int(std::ceil(st_.legendSwatch * 8)), heightForWidth(width() > 0 ? width() : 320)};
}

QSize SeasonalityLegend::minimumSizeHint() const { return {0, heightForWidth(width() > 0 ? width() : 320)}; }

void SeasonalityLegend::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  // The height depends on the width only, so a change of height alone asks for no new layout.
  if (event->oldSize().width() != event->size().width()) updateGeometry();
}

void SeasonalityLegend::paintEvent(QPaintEvent *) {
  const AppTheme &theme = themeOf(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setFont(entryFont());
  const std::vector<QRectF> rects = entryRects(width());
  // Rectangles come in the order of the entries, so one index serves both lists.
  for (std::size_t i = 0; i < rects.size() && i < entries_.size(); ++i) {
    const QRectF &r = rects[i];
    p.setPen(Qt::NoPen);
    p.setBrush(entries_[i].color);
    p.drawEllipse(QRectF(r.left(), r.center().y() - st_.legendSwatch / 2, st_.legendSwatch, st_.legendSwatch));
    p.setPen(theme.scheme.onSurface.toQColor());
    const double textLeft = r.left() + st_.legendSwatch + st_.legendGap;
    p.drawText(QRectF(textLeft, r.top(), r.right() - textLeft + 1, r.height()), Qt::AlignLeft | Qt::AlignVCenter, entries_[i].name);
  }
}

}  // namespace tarvolo
