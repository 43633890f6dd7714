/*
 * Draws a row of clickable series labels, each a coloured dot with text, centred when they fit and
 * scrolled sideways when they do not. relayout measures the chips from x = 0 and stores their
 * rectangles; chipRect shifts them to where they appear, and painting and hit testing both use it,
 * so clicks match the picture. A click only reports the name through onToggle_; the faded look
 * follows from the hidden list given to setData.
 */
#include "widgets/charts/line/chart_labels_row.h"

#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "widgets/charts/line/line_chart_colors.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

namespace tarvolo {

ChartLabelsRow::ChartLabelsRow(QStringList seriesNames, std::vector<QColor> colors, QStringList hiddenSeries,
                               OnToggle onToggle, const style::ChartLabels &st, QWidget *parent)
    : QWidget(parent), st_(st), onToggle_(std::move(onToggle)) {
  setObjectName(QStringLiteral("chart-labels-row"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setData(std::move(seriesNames), std::move(colors), std::move(hiddenSeries));
}

void ChartLabelsRow::setData(QStringList seriesNames, std::vector<QColor> colors, QStringList hiddenSeries) {
  names_ = std::move(seriesNames);
  // Colours pair with names by index; a name beyond the end of the list gets missingColor from
  // chipColor.
  colors_ = std::move(colors);
  hidden_ = std::move(hiddenSeries);
  relayout();
  update();
}

QFont ChartLabelsRow::labelFont() const {
  const AppTheme &t = themeOf(this);
  return toQFont(t.text(st_.textRole), t);
}

void ChartLabelsRow::relayout() {
  const QFontMetricsF fm(labelFont());
  rects_.clear();
  double x = 0;
  for (const QString &n : names_) {
    const double w = st_.dotSize + st_.dotGap + fm.horizontalAdvance(formatSeriesLabel(n));
    rects_.emplace_back(x, 0, w, st_.height);
    x += w + st_.chipGap;
  }
  // The loop adds a gap after the last chip too; taking it off keeps the centring exact.
  contentWidth_ = rects_.empty() ? 0 : x - st_.chipGap;
  // A shorter list or a wider row pulls the scroll back into range. The inner max keeps the upper
  // bound from falling below the lower one, which std::clamp requires.
  scroll_ = std::clamp(scroll_, 0.0, std::max(0.0, contentWidth_ - width()));
  updateGeometry();
}

QColor ChartLabelsRow::chipColor(int index) const {
  if (index >= 0 && std::size_t(index) < colors_.size()) return colors_[std::size_t(index)];
  return st_.missingColor.toQColor();
}

double ChartLabelsRow::chipOpacity(int index) const {
  return index >= 0 && index < names_.size() && hidden_.contains(names_[index]) ? st_.hiddenOpacity : 1.0;
}

QRectF ChartLabelsRow::chipRect(int index) const {
  if (index < 0 || std::size_t(index) >= rects_.size()) return {};
  // Content 300 wide in a row of 500 starts at 100; content 800 wide scrolled by 120 starts at
  // -120.
  const double origin = contentWidth_ <= width() ? (width() - contentWidth_) / 2 : -scroll_;
  return rects_[std::size_t(index)].translated(origin, (height() - st_.height) / 2);
}

int ChartLabelsRow::chipAt(QPointF pos) const {
  for (int i = 0; i < int(rects_.size()); ++i) {
    if (chipRect(i).contains(pos)) return i;
  }
  return -1;
}

void ChartLabelsRow::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  const AppTheme &t = themeOf(this);
  const QFont font = labelFont();
  p.setFont(font);
  const QColor text = resolveColor(st_.textColor, t).toQColor();
  for (int i = 0; i < names_.size(); ++i) {
    const QRectF r = chipRect(i);
    if (r.right() < 0 || r.left() > width()) continue;
    p.setOpacity(chipOpacity(i));
    p.setPen(Qt::NoPen);
    p.setBrush(chipColor(i));
    p.drawEllipse(QRectF(r.left(), r.center().y() - st_.dotSize / 2, st_.dotSize, st_.dotSize));
    p.setPen(text);
    p.drawText(QRectF(r.left() + st_.dotSize + st_.dotGap, r.top(), r.width(), r.height()),
               Qt::AlignLeft | Qt::AlignVCenter, formatSeriesLabel(names_[i]));
  }
}

void ChartLabelsRow::resizeEvent(QResizeEvent *) { relayout(); }

void ChartLabelsRow::mousePressEvent(QMouseEvent *e) {
  pressed_ = chipAt(e->position());
  e->accept();
}

void ChartLabelsRow::mouseReleaseEvent(QMouseEvent *e) {
  const int at = chipAt(e->position());
  // Press and release must land on the same chip; sliding off it, or releasing in a gap, cancels
  // the click.
  if (at >= 0 && at == pressed_ && onToggle_) onToggle_(names_[at]);
  pressed_ = -1;
  e->accept();
}

void ChartLabelsRow::wheelEvent(QWheelEvent *e) {
  if (contentWidth_ <= width()) {
    // With nothing to scroll, the event is left for the parent widget.
    e->ignore();
    return;
  }
  const QPoint d = e->angleDelta();
  // A plain vertical wheel scrolls the row as well; sideways movement wins when there is some.
  const double delta = d.x() != 0 ? d.x() : d.y();
  // A delta of -120 moves the content 60 pixels to the left.
  scroll_ = std::clamp(scroll_ - delta / 2.0, 0.0, contentWidth_ - width());
  update();
  e->accept();
}

void ChartLabelsRow::changeEvent(QEvent *e) {
  // Chip widths come from the font's metrics, so they are measured again.
  if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) relayout();
  QWidget::changeEvent(e);
}

QSize ChartLabelsRow::sizeHint() const { return {int(std::ceil(contentWidth_)), int(st_.height)}; }
// No minimum width: a layout may squeeze the row, and scrolling reaches the rest.
QSize ChartLabelsRow::minimumSizeHint() const { return {0, int(st_.height)}; }

}  // namespace tarvolo
