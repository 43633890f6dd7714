/*
 * Draws the derivatives panels as cards of stacked rows: texts, bars, sparklines and price
 * stripes. Each setData() calls clear(), queues rows in building_ with the add methods and ends
 * with finish(), which compares them with the rows shown in items_, measures the changed ones and
 * marks stale pictures. paintEvent() redraws stale rows that are in view into rowsPicture_ and
 * copies that picture onto the card. Measuring, painting and tooltips walk the rows with the same
 * heights and spacing, so cachedHeights_ must match items_ at the width in cachedWidth_.
 */
#include "features/derivatives/widgets/derivatives_panels.h"

#include "features/derivatives/widgets/derivatives_formats.h"
#include "style/derivatives_palette.h"
#include "style/typography.h"
#include "widgets/charts/sparkline.h"

#include "utils/formatting/number_format.h"

#include <QEvent>
#include <QFont>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace tarvolo {

namespace {
namespace dp = style::derivatives_palette;

// Logical pixels. Every walk down the rows starts at kMarginY and steps by a row's height plus
// kSpacing; a walk that differs would put tooltips or pictures on the wrong row.
constexpr int kMarginX = 16;
constexpr int kMarginY = 14;
constexpr int kSpacing = 4;
constexpr double kCardRadius = 14;
// Stands in for the panel's width while the widget has none yet, so rows can be measured before
// the first layout.
constexpr int kPreferredWidth = 320;

// Drawing and measuring share this one string, so a line's text starts exactly where the dot and
// its two spaces end.
const QString &dotPrefix() {
  static const QString prefix = QStringLiteral("\u25cf  ");
  return prefix;
}

// The font of each line role: body, title, label, hint.
const QFont &roleFont(int role) {
  // Built on the first call and kept. Qt needs the application object before fonts are used, so
  // nothing may call this during static initialization.
  static const std::array<QFont, 4> fonts = [] {
    std::array<QFont, 4> out;
    const int sizes[] = {12, 15, 13, 12};
    const QFont::Weight weights[] = {QFont::Normal, QFont::DemiBold, QFont::Medium, QFont::Normal};
    const QString family = QString::fromLatin1(style::kFontFamily.data(), qsizetype(style::kFontFamily.size()));
    for (int i = 0; i < 4; ++i) {
      out[std::size_t(i)].setFamily(family);
      out[std::size_t(i)].setPixelSize(sizes[i]);
      out[std::size_t(i)].setWeight(weights[i]);
    }
    return out;
  }();
  // A role out of range takes the nearest one: -1 gives the body font, 7 the hint font.
  return fonts[std::size_t(std::clamp(role, 0, 3))];
}

const QFontMetricsF &roleMetrics(int role) {
  static const std::array<QFontMetricsF, 4> metrics{QFontMetricsF(roleFont(0)), QFontMetricsF(roleFont(1)),
                                                    QFontMetricsF(roleFont(2)), QFontMetricsF(roleFont(3))};
  return metrics[std::size_t(std::clamp(role, 0, 3))];
}

// The width of the dot before a line of each role.
double dotIndent(int role) {
  static const std::array<double, 4> indents = [] {
    std::array<double, 4> out;
    for (int i = 0; i < 4; ++i) out[std::size_t(i)] = roleMetrics(i).horizontalAdvance(dotPrefix());
    return out;
  }();
  return indents[std::size_t(std::clamp(role, 0, 3))];
}

// Turns NaN and both infinities into 0 before limiting to 0..1, because clamping a NaN would
// return NaN and give a bar of undefined width. So 1.3 becomes 1, but infinity becomes 0, not a
// full bar.
double fractionOf(double fraction) { return std::clamp(std::isfinite(fraction) ? fraction : 0.0, 0.0, 1.0); }

// The track is painted at full width first and the filled part over it from the left. In a box 288
// px wide a fraction of 0.25 fills 72 px; a radius of half the height rounds the ends fully.
void paintBar(QPainter &p, const QRectF &box, double fraction, style::Argb color, style::Argb track) {
  p.setPen(Qt::NoPen);
  const double r = box.height() / 2.0;
  p.setBrush(QColor::fromRgba(track.value));
  p.drawRoundedRect(box, r, r);
  p.setBrush(QColor::fromRgba(color.value));
  p.drawRoundedRect(QRectF(box.left(), box.top(), box.width() * fractionOf(fraction), box.height()), r, r);
}
}  // namespace

MiniSparkline::MiniSparkline(std::vector<double> values, style::Argb color, int height, QWidget *parent)
    : QWidget(parent), values_(std::move(values)), color_(color) {
  setFixedHeight(height);
}

namespace {
// `s` over `d`, both premultiplied, rounded as the raster engine blends an
// image: a line written straight into a row's picture looks as its own
// transparent picture drawn there.
inline QRgb sourceOver(QRgb s, QRgb d) {
  const uint alpha = qAlpha(s);
  if (alpha == 255) return s;
  if (s == 0) return d;
  const uint inverse = 255 - alpha;
  // Divides by 255 without a division, rounding to nearest. With x = 200 and inverse = 127 the
  // product is 25400, and (25400 + 99 + 128) >> 8 gives 100, as 25400 / 255 = 99.6 rounds to.
  const auto mul = [inverse](uint x) {
    x *= inverse;
    return (x + (x >> 8) + 0x80) >> 8;
  };
  // One 32-bit addition adds all four channels. No channel can carry into the next: in
  // premultiplied `s` each is at most alpha, and each scaled channel of `d` is at most 255 -
  // alpha.
  return s + qRgba(int(mul(uint(qRed(d)))), int(mul(uint(qGreen(d)))), int(mul(uint(qBlue(d)))), int(mul(uint(qAlpha(d)))));
}

}  // namespace

// Writes the line straight into the target's memory, so the target must have 32-bit pixels.
// `origin` is in device pixels, `box` in logical ones. The target is not read: `ground` must be
// the premultiplied colour already lying there, or the line's soft edges come out in the wrong
// shade. Pixels off the line are left untouched.
void drawSparkline(QImage &target, const QPoint &origin, const QSizeF &box, const std::vector<double> &values,
                   style::Argb color, qreal dpr, QRgb ground) {
  const int w = int(std::ceil(box.width() * dpr)), h = int(std::ceil(box.height() * dpr));
  const std::size_t n = values.size();
  // A single point has no segment, and `step` would divide by zero; below 3 device pixels the
  // margins leave hardly any room for the line.
  if (n < 2 || w < 3 || h < 3 || target.isNull()) return;
  double lo = values.front(), hi = values.front();
  for (const double v : values) {
    if (!std::isfinite(v)) continue;
    // The first value may itself be NaN or infinite, so the first finite one replaces it: {NaN, 3,
    // 5} gives lo = 3 and hi = 5. Without a finite value hi > lo fails and the line runs through
    // the middle.
    if (!std::isfinite(lo) || v < lo) lo = v;
    if (!std::isfinite(hi) || v > hi) hi = v;
  }
  // Device pixels: the line runs inside a pixel of margin, the low at its
  // bottom and the high at its top (a flat series through the middle).
  const double left = dpr, width = double(w) - 2 * dpr, top = dpr, height = double(h) - 2 * dpr;
  const double step = width / double(n - 1);
  // The points' heights, in a buffer kept for the next line.
  thread_local std::vector<double> heights;
  heights.resize(n);
  double *const ys = heights.data();
  const double perUnit = hi > lo ? 1.0 / (hi - lo) : 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    // A value that is not finite sits at half height instead of leaving a gap. For a 40 px box at
    // ratio 1 the line has 38 px of height: with lo = 10 and hi = 20, the value 15 lands at y =
    // 20, the high at 1 and the low at 39.
    const double t = hi > lo && std::isfinite(values[i]) ? (values[i] - lo) * perUnit : 0.5;
    ys[i] = top + (1 - t) * height;
  }
  const auto yAt = [&](double x) {  // the line at a device x inside it
    const double f = std::clamp((x - left) / step, 0.0, double(n - 1));
    // Stops at the last segment so that i + 1 stays a valid index: at the right end f is n - 1,
    // read as the end of segment n - 2.
    const std::size_t i = std::min(n - 2, static_cast<std::size_t>(f));
    return ys[i] + (ys[i + 1] - ys[i]) * (f - double(i));
  };
  // A 2 px line: each pixel column covers the line's low and high within a
  // pixel of the column's centre, widened by a pixel above and below; the
  // ends of the cover are shaded by how much of the pixel they take. Every
  // peak is kept, and the cost follows the pixels, not the points: stroking
  // 1,800 jagged points took the rasterizer a tenth of a second a line.
  const double half = dpr;
  const QRgb rgb = color.value;
  const int alpha = qAlpha(rgb);
  // Every pixel the line covers lies on `ground`: its finished value depends
  // on its shade alone, one of at most 256, each worked out once.
  std::array<QRgb, 256> finished;
  // `finished` starts uninitialized, so an entry may be read only once its flag here is set.
  std::array<bool, 256> known{};
  const auto onGround = [&](double cover) {
    // Coverage becomes an alpha level, rounded to nearest: a colour of alpha 200 covering a
    // quarter of a pixel gives level 50. The colour's channels are then scaled by that level,
    // since sourceOver() expects premultiplied input.
    const int level = std::clamp(int(alpha * cover + 0.5), 0, 255);
    const std::size_t at = std::size_t(level);
    if (!known[at]) {
      known[at] = true;
      finished[at] = sourceOver(qRgba(qRed(rgb) * level / 255, qGreen(rgb) * level / 255, qBlue(rgb) * level / 255, level), ground);
    }
    return finished[at];
  };
  const QRgb solid = onGround(1.0);
  // The picture's pixel (row, column) in the target, or none outside it.
  const int rows = target.height(), columns = target.width();
  // Taking the writable pointer detaches an image that shares its data, so it is taken once,
  // before any write, and used for the whole line.
  uchar *const bits = target.bits();
  const qsizetype stride = target.bytesPerLine();
  // Drops pixels outside the target. The picture's size is rounded up and its origin rounded apart
  // from it, so the last row or column may fall just beyond the edge.
  const auto put = [&](int r, int c, QRgb value) {
    const int y = origin.y() + r, x = origin.x() + c;
    if (y >= 0 && y < rows && x >= 0 && x < columns) reinterpret_cast<QRgb *>(bits + y * stride)[x] = value;
  };
  for (int c = 0; c < w; ++c) {
    // The stretch of line that this column shows, cut at the line's ends. At ratio 1 column 10
    // looks at x from 9.5 to 11.5.
    const double a = std::max(left, c + 0.5 - half), b = std::min(left + width, c + 0.5 + half);
    if (a > b) continue;
    // The line is straight between points, so its extremes over the stretch lie at the two ends or
    // at a point in between. The ends are taken here, the points below.
    const double ya = yAt(a), yb = yAt(b);
    double yLo = std::min(ya, yb), yHi = std::max(ya, yb);
    // The points in [a, b): the end is found from its estimate, not by
    // testing every point.
    const std::size_t from = static_cast<std::size_t>(std::ceil((a - left) / step));
    // With left = 1, step = 0.25 and a stretch from 9.5 to 11.5, `from` is 34 and `to` is 42, so
    // eight points are tested. The two loops below correct the estimate where the division rounded
    // to a neighbouring index.
    std::size_t to = std::min(n, static_cast<std::size_t>(std::max(0.0, std::ceil((b - left) / step))));
    while (to > 0 && !(left + double(to - 1) * step < b)) --to;
    while (to < n && left + double(to) * step < b) ++to;
    for (std::size_t i = from; i < to; ++i) {
      yLo = std::min(yLo, ys[i]);
      yHi = std::max(yHi, ys[i]);
    }
    const double y0 = std::max(0.0, yLo - half), y1 = std::min(double(h), yHi + half);
    if (y1 <= y0) continue;
    // For a cover from 10.25 to 13.5, `first` is 10 and `last` is 13: row 10 is shaded 0.75, rows
    // 11 and 12 are solid and row 13 is shaded 0.5. Rounding up and subtracting one keeps a cover
    // that ends at exactly 13 out of row 13.
    const int first = int(y0), last = std::min(h - 1, int(std::ceil(y1)) - 1);
    // Both ends lie in one row, so it is shaded once by the cover's whole height. put() replaces
    // pixels and does not add, so two partial writes would lose the first.
    if (first == last) {
      put(first, c, onGround(y1 - y0));
      continue;
    }
    put(first, c, onGround(double(first + 1) - y0));
    const int x = origin.x() + c;
    if (x >= 0 && x < columns) {
      // The solid run, clipped to the target.
      const int from = std::max(first + 1, -origin.y()), to = std::min(last, rows - origin.y());
      uchar *at = bits + qsizetype(origin.y() + from) * stride + qsizetype(x) * 4;
      for (int r = from; r < to; ++r, at += stride) *reinterpret_cast<QRgb *>(at) = solid;
    }
    put(last, c, onGround(y1 - double(last)));
  }
}

// Makes the line as a transparent picture of its own. It returns a null image in the cases where
// drawSparkline() would draw nothing, and callers must test for that.
QImage sparklineImage(const QSizeF &box, const std::vector<double> &values, style::Argb color, qreal dpr) {
  const int w = int(std::ceil(box.width() * dpr)), h = int(std::ceil(box.height() * dpr));
  if (values.size() < 2 || w < 3 || h < 3) return {};
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  image.setDevicePixelRatio(dpr);
  // A ground of 0 is fully transparent, so blending leaves the line's own premultiplied pixels.
  // The drawing works in device pixels and takes the ratio as an argument; the one set on the
  // image serves whoever draws it later.
  drawSparkline(image, QPoint(0, 0), box, values, color, dpr, 0);
  return image;
}

void MiniSparkline::paint(QPainter &p, const QRectF &box, const std::vector<double> &values, style::Argb color) {
  // The picture is made at the pixel ratio of the device painted on, so one logical pixel of a 2x
  // screen gets its four device pixels. Without a device the ratio is 1.
  const QImage image = sparklineImage(box.size(), values, color, p.device() ? p.device()->devicePixelRatio() : 1.0);
  if (!image.isNull()) p.drawImage(box.topLeft(), image);
}

void MiniSparkline::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  paint(p, QRectF(rect()), values_, color_);
}

LiquidationStripe::LiquidationStripe(std::vector<DerivativesLiquidationBin> bins, std::optional<double> refPrice, QWidget *parent)
    : QWidget(parent), bins_(std::move(bins)), refPrice_(refPrice) {
  setFixedHeight(kHeight);
}

// Draws one horizontal line per bin, the first at the top, coloured between cold and heat by its
// density relative to the densest bin. The reference price is drawn last so that it stays visible
// over them.
void LiquidationStripe::paint(QPainter &p, const QRectF &box, const std::vector<DerivativesLiquidationBin> &bins,
                              const std::optional<double> &refPrice) {
  if (bins.empty()) return;
  const double W = box.width(), H = box.height();
  double D = 0;
  for (const auto &b : bins) D = std::max(D, b.density);
  const std::size_t n = bins.size();
  for (std::size_t i = 0; i < n; ++i) {
    // When no bin has a positive density D stays 0, and every line takes the cold colour instead
    // of dividing by zero.
    const double t = D > 0 ? std::clamp(bins[i].density / D, 0.0, 1.0) : 0.0;
    // Bins are placed by index, not by price: five bins in 100 px lie at 0, 25, 50, 75 and 100. A
    // single bin goes in the middle, where n - 1 would be a zero divisor.
    const double y = box.top() + (n == 1 ? H / 2 : static_cast<double>(i) / static_cast<double>(n - 1) * H);
    p.setPen(QPen(QColor::fromRgba(style::lerp(dp::kLiquidationCold, dp::kLiquidationHeat, t).value), 2));
    p.drawLine(QPointF(box.left(), y), QPointF(box.left() + W, y));
  }
  if (refPrice) {
    const double lo = bins.front().price, hi = bins.back().price;
    // Needs bins in rising price order; one bin, or equal end prices, shows no reference line.
    // Between 100 and 200 a price of 130 lies at 0.3 of the height, and a price outside the range
    // is held at the nearer edge.
    if (lo < hi) {
      const double t = std::clamp((*refPrice - lo) / (hi - lo), 0.0, 1.0);
      p.setPen(QPen(QColor::fromRgba(dp::kReferencePrice.value), 1.5));
      p.drawLine(QPointF(box.left(), box.top() + t * H), QPointF(box.left() + W, box.top() + t * H));
    }
  }
}

void LiquidationStripe::paintEvent(QPaintEvent *) {
  QPainter p(this);
  paint(p, QRectF(rect()), bins_, refPrice_);
}

DerivativesPanel::DerivativesPanel(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("derivatives-panel"));
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // Texts wrap, so a narrower panel is taller. With this set, layouts ask heightForWidth() for the
  // height.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

// Empties the queued rows alone. The rows on screen stay in items_ until finish(), so a repaint in
// between still shows complete old content.
void DerivativesPanel::clear() { building_.clear(); }

void DerivativesPanel::addLine(const QString &text, int role, std::optional<style::Argb> dot, QString toolTip) {
  DerivativesPanelItem item;
  item.kind = DerivativesPanelItem::Kind::line;
  item.text = text;
  // Limited when stored, because paintRow() picks the hint colour by testing for exactly 3: a role
  // of 5 is kept as 3 and gets both the hint font and its colour.
  item.role = std::clamp(role, 0, 3);
  item.dot = dot;
  item.toolTip = std::move(toolTip);
  building_.push_back(std::move(item));
}

void DerivativesPanel::addBar(double fraction, style::Argb color, style::Argb track, int height) {
  DerivativesPanelItem item;
  item.kind = DerivativesPanelItem::Kind::bar;
  // Limited when stored, so fractions of 1.2 and 1.5 both store 1 and do not by themselves make
  // finish() see a changed row.
  item.fraction = fractionOf(fraction);
  item.color = color;
  item.track = track;
  item.height = height;
  building_.push_back(std::move(item));
}

void DerivativesPanel::addSparkline(std::vector<double> values, style::Argb color, int height) {
  DerivativesPanelItem item;
  item.kind = DerivativesPanelItem::Kind::sparkline;
  item.values = std::move(values);
  item.color = color;
  item.height = height;
  building_.push_back(std::move(item));
}

void DerivativesPanel::addStripe(std::vector<DerivativesLiquidationBin> bins, std::optional<double> refPrice) {
  DerivativesPanelItem item;
  item.kind = DerivativesPanelItem::Kind::stripe;
  item.bins = std::move(bins);
  item.refPrice = refPrice;
  item.height = LiquidationStripe::kHeight;
  building_.push_back(std::move(item));
}

// Makes the queued rows the shown ones. Rows are compared by position, so a line inserted near the
// top makes the rows after it count as changed wherever they differ from what stood at that place.
void DerivativesPanel::finish() {
  const int content = contentWidth(width() > 0 ? width() : kPreferredWidth);
  // The heights reused below must be those of the shown rows at the present width; a resize or a
  // layout asking about another width may have replaced them.
  if (cachedWidth_ != content) {
    cachedHeights_ = rowHeights(items_, content);
    cachedWidth_ = content;
  }
  // Rows equal to the row shown at their place keep their height and their
  // picture; only the others are measured and drawn anew.
  std::vector<char> changed(building_.size(), 0);
  // Counts a shorter list as a change too, even when all of its rows equal the first rows shown.
  bool any = building_.size() != items_.size();
  for (std::size_t i = 0; i < building_.size(); ++i) {
    changed[i] = i >= items_.size() || !(building_[i] == items_[i]);
    any = any || changed[i];
  }
  // Nothing differs, so no repaint is asked for, and frequent updates with the same data stay
  // cheap.
  if (!any) {
    building_.clear();
    return;
  }
  std::vector<int> heights(building_.size());
  for (std::size_t i = 0; i < building_.size(); ++i)
    heights[i] = changed[i] ? rowHeight(building_[i], content) : cachedHeights_[i];
  // The swap leaves the old rows in building_, and clearing it keeps the vector's storage for the
  // next update.
  items_.swap(building_);
  building_.clear();
  // Comparing the vectors also compares their lengths, so an added or removed row counts as a
  // move. Heights going from {18, 18, 40} to {18, 36, 40} push the third row down 18 px, and its
  // old picture would be in the wrong place.
  const bool moved = heights != cachedHeights_;
  cachedHeights_ = std::move(heights);
  if (moved) {
    // The rows below a row of another height move: every picture is redrawn.
    rowStale_.assign(items_.size(), 1);
    // Tells the layout to ask for the height again; without it the panel would keep its old size
    // and cut off or pad the rows.
    updateGeometry();
  } else {
    rowStale_.resize(items_.size(), 1);
    // Adds to the flags instead of replacing them: a row that changed while scrolled out of view
    // has not been drawn yet and must stay stale through later updates.
    for (std::size_t i = 0; i < items_.size(); ++i) rowStale_[i] = rowStale_[i] || changed[i];
  }
  ++repaintsAsked_;
  update();
}

// At least 1, so a panel narrower than its margins still has a width to measure with: 20 px less
// 32 gives 1, not -12.
int DerivativesPanel::contentWidth(int width) const { return std::max(1, width - 2 * kMarginX); }

namespace {
// Whether a text of plain ASCII surely fits on one line of `available`
// pixels without shaping it: no glyph of the font is wider than its widest.
bool surelyFits(const QString &text, const QFontMetricsF &m, double available) {
  // Thirty characters with a widest glyph of 9 px need at most 270 px, so they fit in 288 without
  // being measured. Characters outside printable ASCII may come from a fallback font with wider
  // glyphs, so they are left to the real measurement.
  if (double(text.size()) * m.maxWidth() > available) return false;
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
}
}  // namespace

// Bars, sparklines and stripes carry their height; a line's height comes from its font and from
// wrapping. The font, the dot's indent and the word wrap must be those paintRow() uses, or wrapped
// text would be cut or leave a gap.
int DerivativesPanel::rowHeight(const DerivativesPanelItem &item, int width) {
  if (item.kind != DerivativesPanelItem::Kind::line) return item.height;
  const QFontMetricsF &m = roleMetrics(item.role);
  const double indent = item.dot ? dotIndent(item.role) : 0.0;
  const double available = std::max(1.0, width - indent);
  // Most lines fit on one line: measured once, wrapped only when wider.
  if (surelyFits(item.text, m, available) || m.horizontalAdvance(item.text) <= available)
    return static_cast<int>(std::ceil(m.height()));
  // The box is tall enough not to limit the text, so the result's height is that of all the
  // wrapped lines. It is rounded up so that no fraction of a pixel is lost.
  const QRectF wrapped = m.boundingRect(QRectF(0, 0, available, 1e6), Qt::TextWordWrap, item.text);
  return static_cast<int>(std::ceil(wrapped.height()));
}

std::vector<int> DerivativesPanel::rowHeights(const std::vector<DerivativesPanelItem> &items, int width) const {
  std::vector<int> heights;
  heights.reserve(items.size());
  for (const DerivativesPanelItem &item : items) heights.push_back(rowHeight(item, width));
  return heights;
}

// Keeps the heights of one width at a time: asking about another width replaces them, which is why
// finish() and paintEvent() check cachedWidth_ before relying on them. Rows of 18, 8 and 40 px
// give 28 of margin, 66 of rows and 8 of spacing, 102 in all.
int DerivativesPanel::heightForWidth(int width) const {
  const int content = contentWidth(width);
  if (cachedWidth_ != content) {
    cachedHeights_ = rowHeights(items_, content);
    cachedWidth_ = content;
  }
  int total = 2 * kMarginY;
  for (std::size_t i = 0; i < cachedHeights_.size(); ++i) total += cachedHeights_[i] + (i > 0 ? kSpacing : 0);
  return total;
}

QSize DerivativesPanel::sizeHint() const { return {kPreferredWidth, heightForWidth(kPreferredWidth)}; }
// The height is measured at the present width, since at the minimum width of 160 the texts might
// wrap onto more lines than they now take.
QSize DerivativesPanel::minimumSizeHint() const { return {160, heightForWidth(width() > 0 ? width() : kPreferredWidth)}; }

namespace {
// The margin a row's picture keeps around its box: the strokes' half widths
// and the glyphs' overhang, no more than half the spacing between rows.
constexpr int kRowPadX = 4;
constexpr int kRowPadY = kSpacing / 2;

// Draws one row into `box`, in the painter's own logical coordinates. It serves both the direct
// drawing on the widget and the drawing into rowsPicture_.
void paintRow(QPainter &p, const QRectF &box, const DerivativesPanelItem &item) {
  switch (item.kind) {
    case DerivativesPanelItem::Kind::line: {
      p.setFont(roleFont(item.role));
      QRectF textBox = box;
      if (item.dot) {
        p.setPen(QColor::fromRgba(item.dot->value));
        p.drawText(box, Qt::AlignLeft | Qt::AlignTop, dotPrefix());
        // Wrapped lines start under the text, not under the dot.
        textBox.setLeft(box.left() + dotIndent(item.role));
      }
      p.setPen(QColor::fromRgba((item.role == 3 ? dp::kHint : dp::kText).value));
      p.drawText(textBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, item.text);
      break;
    }
    case DerivativesPanelItem::Kind::bar:
      paintBar(p, box, item.fraction, item.color, item.track);
      break;
    case DerivativesPanelItem::Kind::sparkline:
      MiniSparkline::paint(p, box, item.values, item.color);
      break;
    case DerivativesPanelItem::Kind::stripe:
      LiquidationStripe::paint(p, box, item.bins, item.refPrice);
      break;
  }
}
}  // namespace

// Paints the card everywhere but under `rows`, which the opaque picture covers afterwards; filling
// that area too would be work thrown away.
void DerivativesPanel::paintCard(QPainter &p, const QRect &rows) const {
  const QColor card = QColor::fromRgba(dp::kCard.value);
  const int w = width(), h = height(), corner = int(std::ceil(kCardRadius));
  p.setPen(Qt::NoPen);
  p.setBrush(card);
  // The rounded ends: within its first and last rows of pixels the card is
  // a rounded rectangle a little taller than the corners, cut to the strip
  // (the whole card's outline would be rasterized for every row of it).
  const int end = std::min(h, 2 * corner + 2);
  // The second strip starts no higher than the first one ends, so a panel shorter than two corners
  // does not paint its soft edges twice. It may reach below the widget, where nothing is drawn.
  const QRect strips[] = {QRect(0, 0, w, std::min(corner, h)), QRect(0, std::max(corner, h - corner), w, h)};
  // For a height of 200 the shapes cover 0..30 and 170..200, while the strips show 0..14 and
  // 186..200: the inner corners of each shape are clipped away.
  const QRectF ends[] = {QRectF(0, 0, w, end), QRectF(0, h - end, w, end)};
  for (int i = 0; i < 2; ++i) {
    if (strips[i].height() <= 0 || (i == 1 && h <= corner)) continue;
    p.save();
    p.setClipRect(strips[i]);
    p.drawRoundedRect(ends[i], kCardRadius, kCardRadius);
    p.restore();
  }
  // Between them straight edges: the margins beside the rows' picture and
  // any band above or below it, filled without anti-aliasing.
  const int top = corner, bottom = h - corner;
  if (bottom <= top) return;
  // QRect::bottom() is the last row inside, hence the + 1. The rows' area starts at 12, above the
  // 14 px corner strip, so its top is first held to 14.
  const int inTop = std::clamp(rows.top(), top, bottom), inBottom = std::clamp(rows.bottom() + 1, inTop, bottom);
  if (inTop > top) p.fillRect(QRect(0, top, w, inTop - top), card);
  if (bottom > inBottom) p.fillRect(QRect(0, inBottom, w, bottom - inBottom), card);
  if (inBottom > inTop) {
    p.fillRect(QRect(0, inTop, std::max(0, rows.left()), inBottom - inTop), card);
    p.fillRect(QRect(rows.right() + 1, inTop, std::max(0, w - rows.right() - 1), inBottom - inTop), card);
  }
}

void DerivativesPanel::paintEvent(QPaintEvent *event) {
  // In the dashboard's scrolling column only part of a panel is in view:
  // rows outside the exposed area are not drawn.
  const QRectF exposed = QRectF(event->rect()).adjusted(0, -2, 0, 2);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const int content = contentWidth(width());
  // Also needed when the widget kept its size, because a layout may have asked heightForWidth()
  // about another width since the last paint.
  if (cachedWidth_ != content) {
    cachedHeights_ = rowHeights(items_, content);
    cachedWidth_ = content;
  }
  // The picture is copied pixel for pixel only where the painter neither
  // scales nor turns; elsewhere (a scaled grab) every row is drawn.
  if (p.deviceTransform().type() > QTransform::TxTranslate) {
    // Draws straight onto the widget and leaves rowsPicture_ and the stale flags alone, so the
    // next ordinary paint goes on as before.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(dp::kCard.value));
    p.drawRoundedRect(QRectF(rect()), kCardRadius, kCardRadius);
    double y = kMarginY;
    for (std::size_t i = 0; i < items_.size(); ++i) {
      const QRectF box(kMarginX, y, content, cachedHeights_[i]);
      // Moves on before the visibility test, so rows that are skipped still push the later ones
      // down.
      y += cachedHeights_[i] + kSpacing;
      if (box.bottom() >= exposed.top() && box.top() <= exposed.bottom()) paintRow(p, box, items_[i]);
    }
    return;
  }
  int rowsHeight = 0;
  for (std::size_t i = 0; i < cachedHeights_.size(); ++i) rowsHeight += cachedHeights_[i] + (i > 0 ? kSpacing : 0);
  // The picture spans the rows' boxes and their pads (logical pixels).
  const QRect area(kMarginX - kRowPadX, kMarginY - kRowPadY, content + 2 * kRowPadX, rowsHeight + 2 * kRowPadY);
  // Comes before the picture that is copied over it. The picture's top left lies 12 px in on both
  // axes, inside the 14 px rounding, so its square corner does not stick out of the card.
  paintCard(p, area);
  const qreal dpr = devicePixelRatioF();
  const QSize device(int(std::ceil(area.width() * dpr)), int(std::ceil(area.height() * dpr)));
  // A picture of another size or pixel ratio is replaced by one whose memory is uninitialized, so
  // every row becomes stale. Rows out of view stay so until they are exposed.
  if (rowsPicture_.size() != device || rowsPicture_.devicePixelRatio() != dpr) {
    rowsPicture_ = QImage(device, QImage::Format_ARGB32_Premultiplied);
    rowsPicture_.setDevicePixelRatio(dpr);
    rowStale_.assign(items_.size(), 1);
  }
  rowStale_.resize(items_.size(), 1);
  std::optional<QPainter> rowPainter;  // opened for the first row drawn
  double y = kMarginY;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const QRectF box(kMarginX, y, content, cachedHeights_[i]);
    y += cachedHeights_[i] + kSpacing;
    // The exposed area was widened by 2 px, the height of a row's pad: a row of which just the pad
    // shows must be drawn too, before those pixels are copied.
    if (!rowStale_[i] || box.bottom() < exposed.top() || box.top() > exposed.bottom()) continue;
    // The row's place in the picture, its pads included: the card is opaque,
    // so a row drawn on its colour and copied looks as one drawn on the card.
    const QRectF inPicture = box.translated(-area.topLeft());
    const QRectF padded = inPicture.adjusted(-kRowPadX, -kRowPadY, kRowPadX, kRowPadY);
    // The card's colour under the row, written straight into the picture.
    const int x0 = qRound(padded.left() * dpr), x1 = std::min(device.width(), qRound(padded.right() * dpr));
    // Neighbouring rows share a padded edge and round it alike, so no pixel row is missed or wiped
    // by both: at ratio 1.25 an edge at 22 is 27.5, which becomes 28 for the two of them.
    const int y0 = qRound(padded.top() * dpr), y1 = std::min(device.height(), qRound(padded.bottom() * dpr));
    for (int row = std::max(0, y0); row < y1; ++row) {
      QRgb *line = reinterpret_cast<QRgb *>(rowsPicture_.scanLine(row));
      std::fill(line + std::max(0, x0), line + std::max(x0, x1), dp::kCard.value);
    }
    if (items_[i].kind == DerivativesPanelItem::Kind::sparkline) {
      // Sparklines need no painter: they are written over the card colour just filled in, which is
      // also passed as their ground. The origin is rounded to whole device pixels.
      const QPoint origin(qRound(inPicture.left() * dpr), qRound(inPicture.top() * dpr));
      drawSparkline(rowsPicture_, origin, inPicture.size(), items_[i].values, items_[i].color, dpr, dp::kCard.value);
    } else {
      if (!rowPainter) {
        rowPainter.emplace(&rowsPicture_);
        rowPainter->setRenderHint(QPainter::Antialiasing);
      }
      // Neighbours that are not stale will not be redrawn, so anything this row painted over them
      // would stay.
      rowPainter->setClipRect(padded);
      paintRow(*rowPainter, inPicture, items_[i]);
    }
    // Cleared for rows really drawn; the `continue` above leaves the others stale for a later
    // paint.
    rowStale_[i] = 0;
  }
  // Ends the drawing into the picture before it is read as a source.
  rowPainter.reset();
  // The rows in view, copied: the picture is opaque.
  const QRect shown = area.intersected(event->rect());
  if (shown.isEmpty()) return;
  p.setCompositionMode(QPainter::CompositionMode_Source);
  // The source is in the picture's device pixels, counted from its own corner: with the area at y
  // = 12, a shown part from y = 112 at ratio 2 starts at 200.
  const QRectF source(QPointF(shown.topLeft() - area.topLeft()) * dpr, QSizeF(shown.size()) * dpr);
  p.drawImage(QRectF(shown), rowsPicture_, source);
}

// Finds the row under the pointer by the same walk as the painting. The spacing between rows
// belongs to none of them, so no tip shows there.
bool DerivativesPanel::event(QEvent *event) {
  if (event->type() == QEvent::ToolTip) {
    auto *help = static_cast<QHelpEvent *>(event);
    double y = kMarginY;
    for (std::size_t i = 0; i < items_.size() && i < cachedHeights_.size(); ++i) {
      if (help->pos().y() >= y && help->pos().y() < y + cachedHeights_[i]) {
        if (!items_[i].toolTip.isEmpty()) {
          QToolTip::showText(help->globalPos(), items_[i].toolTip, this);
          return true;
        }
        break;
      }
      y += cachedHeights_[i] + kSpacing;
    }
    QToolTip::hideText();
    // The old tip is hidden and the event left unaccepted, so the parent widget can be asked for a
    // tip of its own.
    event->ignore();
    return true;
  }
  return QWidget::event(event);
}

// Lists the shown rows, so lines added since clear() appear after finish().
QStringList DerivativesPanel::texts() const {
  QStringList out;
  for (const DerivativesPanelItem &item : items_)
    if (item.kind == DerivativesPanelItem::Kind::line) out << item.text;
  return out;
}

void ExchangeDominanceBar::setData(const std::vector<DerivativesExchangeSnapshot> &exchanges,
                                   const std::optional<QString> &mode) {
  clear();
  // One positive share on one exchange is enough; otherwise a single hint replaces a list of
  // zeros.
  const bool any = std::any_of(exchanges.begin(), exchanges.end(), [](const DerivativesExchangeSnapshot &e) {
    return e.dominance && (e.dominance->oiShare > 0 || e.dominance->liqShare > 0);
  });
  if (!any) {
    addLine(QStringLiteral("No dominance data"), 3);
    finish();
    return;
  }
  std::vector<DerivativesExchangeSnapshot> sorted = exchanges;
  auto score = [](const DerivativesExchangeSnapshot &e) { return e.dominance ? e.dominance->dominanceScore : 0.0; };
  // Highest score first. An exchange without dominance counts as 0, and the stable sort keeps
  // equal scores in their incoming order, so rows do not swap places between updates.
  std::stable_sort(sorted.begin(), sorted.end(), [&](const auto &a, const auto &b) { return score(a) > score(b); });
  const DominanceTexts t = dominanceTexts(exchanges, mode);
  addLine(t.title, 1, std::nullopt,
          t.comparable ? QString()
                       : QStringLiteral("Liquidity share uses proxy top-of-book estimates unless all venues provide depth."));
  for (const DerivativesExchangeSnapshot &e : sorted) {
    const style::Argb color = exchangeColor(e.id);
    addLine(e.name + QStringLiteral(" \u2014 ") + formatFixed(score(e), 1), 2);
    // Scores run to 100 here, so 62.5 fills 0.625 of the bar; addBar() limits anything beyond.
    addBar(score(e) / 100.0, color, color.withAlpha(0.15), 8);
    // An exchange without dominance passes 0, not an empty value, and so reads 0.0% instead of
    // "--".
    addLine(QStringLiteral("OI share: ") + formatFraction(e.dominance ? e.dominance->oiShare : 0.0, 1));
    addLine(t.liquidityLabel + QStringLiteral(": ") + formatFraction(e.dominance ? e.dominance->liqShare : 0.0, 1) +
                (t.comparable ? QString() : QStringLiteral(" (not comparable)")),
            t.comparable ? 0 : 3);
  }
  finish();
}

void FundingOiPanel::setData(const DerivativesSnapshot &s, const DerivativesHistory &history) {
  clear();
  addLine(QStringLiteral("Funding & Open Interest"), 1);
  const DerivativesAggregates &a = s.aggregates;
  // Each aggregate gets a line when it has a value, so the number of rows can change from one
  // update to the next; finish() then lays out all of them again.
  if (a.fundingWeighted) addLine(QStringLiteral("Weighted funding: ") + formatFraction(a.fundingWeighted, 4));
  if (a.fundingDivergence) addLine(QStringLiteral("Funding divergence: ") + formatFraction(a.fundingDivergence, 4));
  if (a.oiDivergence) addLine(QStringLiteral("OI divergence: ") + formatFraction(a.oiDivergence, 2));
  if (a.crowdedness) addLine(QStringLiteral("Crowdedness (funding + basis + OI): ") + formatFixed(a.crowdedness, 2));
  for (const DerivativesExchangeSnapshot &e : s.exchanges) {
    const style::Argb color = exchangeColor(e.id);
    addLine(e.name + QStringLiteral("  ") + formatFraction(e.fundingRate, 4), 2, color);
    // The pointer to member picks the field that makes the line, so the same call serves funding
    // here and open interest below.
    addSparkline(series_.series(history, e.id, &DerivativesExchangeSnapshot::fundingRate), color, 40);
    addLine(QStringLiteral("OI: ") + (e.openInterestUsd ? formatDerivativesCompact(*e.openInterestUsd) : QStringLiteral("--")), 2);
    addSparkline(series_.series(history, e.id, &DerivativesExchangeSnapshot::openInterestUsd), color.withAlpha(0.7), 30);
    QString facts = QStringLiteral("Delta OI (USD): ") + formatSignedCompact(e.openInterestDeltaUsd);
    if (e.openInterestDeltaContracts)
      facts += QStringLiteral("  ·  Delta OI (contracts): ") + formatSignedCompact(e.openInterestDeltaContracts);
    facts += QStringLiteral("  ·  OI delta z(t): ") + formatZScore(e.oiDeltaZTs) + QStringLiteral("  ·  Funding z(x): ") +
             formatZScore(e.fundingZXs) + QStringLiteral("  ·  Basis z(x): ") + formatZScore(e.basisZXs);
    // All the facts form one row, which wraps between words when the panel is narrow.
    addLine(facts, 3);
  }
  series_.prune();
  finish();
}

void SpotPerpDivergencePanel::setData(const DerivativesSnapshot &s, const DerivativesHistory &history) {
  clear();
  addLine(QStringLiteral("Spot vs Perp Divergence"), 1);
  // Without a spot index each exchange says so in place of its figure and the composite line is
  // left out, while the signal line still appears.
  const bool spot = s.spotIndex.has_value();
  const std::optional<double> composite = s.aggregates.spotPerpDivergenceComposite;
  for (const DerivativesExchangeSnapshot &e : s.exchanges) {
    const style::Argb color = exchangeColor(e.id);
    addLine(e.name + QStringLiteral("  ") + formatFraction(e.basis, 3), 2, color);
    addSparkline(series_.series(history, e.id, &DerivativesExchangeSnapshot::basis), color, 40);
    addLine(spot ? QStringLiteral("SPD: ") + formatFixed(e.spd, 2, {.empty = QStringLiteral("--")})
                 : QStringLiteral("SPD: Spot index unavailable"));
  }
  if (spot && composite) addLine(QStringLiteral("Composite SPD: ") + formatFixed(composite, 2));
  addLine(divergenceSignal(spot, composite), 2);
  series_.prune();
  finish();
}

void LiquidityPanel::setData(const DerivativesSnapshot &s, const std::optional<DerivativesMetadata> &m) {
  clear();
  addLine(liquidityTitle(s, m), 1);
  if (const QString note = liquidityNote(s, m); !note.isEmpty()) addLine(note, 3);
  const std::array<int, 3> bands =
      resolveLiquidityBands(m ? std::optional<std::vector<int>>(m->liquidityBandsBps) : std::nullopt);
  auto depthAt = [](const DerivativesExchangeSnapshot &e, int i) {
    // An exchange without liquidity counts as depth 0, so it gets empty bars and does not affect
    // the largest depths.
    if (!e.liquidity) return 0.0;
    return i == 0 ? e.liquidity->depth10bpsUsd : i == 1 ? e.liquidity->depth25bpsUsd : e.liquidity->depth50bpsUsd;
  };
  // Each band has its own largest depth among the exchanges, and bars compare exchanges within a
  // band: 2M where the largest is 8M fills a quarter. Bars of different bands do not share a
  // scale.
  std::array<double, 3> largest{0, 0, 0};
  for (const auto &e : s.exchanges)
    for (int i = 0; i < 3; ++i) largest[std::size_t(i)] = std::max(largest[std::size_t(i)], depthAt(e, i));
  for (const DerivativesExchangeSnapshot &e : s.exchanges) {
    const style::Argb color = e.liquidityStale ? dp::kOtherExchange : exchangeColor(e.id);
    QString header = e.name;
    if (e.liquidityMode) {
      // The two known modes get a capitalized label; another mode is shown as it came.
      const QString label = *e.liquidityMode == QLatin1String("depth")   ? QStringLiteral("Depth")
                            : *e.liquidityMode == QLatin1String("proxy") ? QStringLiteral("Proxy")
                                                                        : *e.liquidityMode;
      header += QStringLiteral(" \u2014 ") + label + (e.liquidityStale ? QStringLiteral(" (stale)") : QString());
    }
    addLine(header, 2);
    for (int i = 0; i < 3; ++i) {
      const double depth = depthAt(e, i);
      const double max = largest[std::size_t(i)];
      const style::Argb bar = i == 0 ? color : color.withAlpha(i == 1 ? 0.85 : 0.7);
      addLine(formatCount(bands[std::size_t(i)]) + QStringLiteral(" bps: ") + formatDerivativesCompact(depth));
      // When no exchange has depth in the band the bar is empty, instead of dividing by zero. The
      // track has a fifth of the bar's own opacity: 0.2 under the first band, about 0.17 under the
      // second.
      addBar(max > 0 ? depth / max : 0.0, bar, bar.withAlpha(bar.alpha() / 255.0 * 0.2), 8);
    }
    addLine(e.liquidityStale ? QStringLiteral("Imbalance: stale")
                             : QStringLiteral("Imbalance: ") +
                                   (e.liquidity ? formatFixed(e.liquidity->imbalance, 2, {.empty = QStringLiteral("--")})
                                                : QStringLiteral("--")),
            2);
  }
  finish();
}

void LiquidationPanel::setData(const std::optional<DerivativesLiquidation> &l, const std::optional<DerivativesCoverage> &coverage,
                               const std::optional<DerivativesMetadata> &m) {
  clear();
  addLine(QStringLiteral("Estimated Liquidation Zones"), 1);
  if (coverage && coverage->total > 0)
    addLine(QStringLiteral("Coverage: ") + formatCount(coverage->active) + QLatin1Char('/') + formatCount(coverage->total) +
            QStringLiteral(" exchanges"));
  addLine(QStringLiteral("Vol input: rolling return vol (window: ") + liquidationWindowText(m) + QLatin1Char(')'));
  addLine(QStringLiteral("Calibrated heuristic (k=") + liquidationKText(m) + QStringLiteral(", rolling-return vol)"));
  // The lines above do not depend on the estimate and appear without it. This early way out also
  // needs finish(), or the panel would go on showing its previous rows.
  if (!l) {
    addLine(QStringLiteral("No liquidation data yet"), 3);
    finish();
    return;
  }
  addStripe(l->bins, l->refPrice);
  addLine(QStringLiteral("Liquidation Pressure (LPI)"), 2);
  // Maps a pressure of -1..1 onto 0..1, with balance at half: -0.4 fills 0.3 and 0.5 fills 0.75.
  // The colour follows the sign, and 0 counts as up.
  addBar((1 + l->lpi) / 2, l->lpi >= 0 ? dp::kPressureUp : dp::kPressureDown, dp::kPressureTrack, 10);
  addLine(QStringLiteral("LPI mass: ") + formatPercent(l->lpiMass * 100, {.decimals = 1}));
  addLine(QStringLiteral("Nearest up: ") + formatFraction(l->nearestClusterUpPct, 2) + QStringLiteral("    Nearest down: ") +
          formatFraction(l->nearestClusterDownPct, 2));
  addLine(QStringLiteral("Top clusters"), 2);
  // Takes at most the first four clusters in the order given, without sorting them.
  for (std::size_t i = 0; i < l->clusters.size() && i < 4; ++i) addLine(clusterLine(l->clusters[i]));
  finish();
}

}  // namespace tarvolo
