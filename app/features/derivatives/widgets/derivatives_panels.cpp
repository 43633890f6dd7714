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

namespace tarvolo {

namespace {
namespace dp = style::derivatives_palette;

constexpr int kMarginX = 16;
constexpr int kMarginY = 14;
constexpr int kSpacing = 4;
constexpr double kCardRadius = 14;
constexpr int kPreferredWidth = 320;

const QString &dotPrefix() {
  static const QString prefix = QStringLiteral("\u25cf  ");
  return prefix;
}

// The font of each line role: body, title, label, hint.
const QFont &roleFont(int role) {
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
  return fonts[std::size_t(std::clamp(role, 0, 3))];
}

const QFontMetricsF &roleMetrics(int role) {
  static const std::array<QFontMetricsF, 4> metrics{QFontMetricsF(roleFont(0)), QFontMetricsF(roleFont(1)),
                                                    QFontMetricsF(roleFont(2)), QFontMetricsF(roleFont(3))};
  return metrics[std::size_t(std::clamp(role, 0, 3))];
}

double fractionOf(double fraction) { return std::clamp(std::isfinite(fraction) ? fraction : 0.0, 0.0, 1.0); }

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

QImage sparklineImage(const QSizeF &box, const std::vector<double> &values, style::Argb color, qreal dpr) {
  const int w = int(std::ceil(box.width() * dpr)), h = int(std::ceil(box.height() * dpr));
  const std::size_t n = values.size();
  if (n < 2 || w < 3 || h < 3) return {};
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  image.setDevicePixelRatio(dpr);
  double lo = values.front(), hi = values.front();
  for (const double v : values) {
    if (!std::isfinite(v)) continue;
    if (!std::isfinite(lo) || v < lo) lo = v;
    if (!std::isfinite(hi) || v > hi) hi = v;
  }
  // Device pixels: the line runs inside a pixel of margin, the low at its
  // bottom and the high at its top (a flat series through the middle).
  const double left = dpr, width = double(w) - 2 * dpr, top = dpr, height = double(h) - 2 * dpr;
  const double step = width / double(n - 1);
  std::vector<double> ys(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = hi > lo && std::isfinite(values[i]) ? (values[i] - lo) / (hi - lo) : 0.5;
    ys[i] = top + (1 - t) * height;
  }
  const auto yAt = [&](double x) {  // the line at a device x inside it
    const double f = std::clamp((x - left) / step, 0.0, double(n - 1));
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
  const auto shade = [&](double cover) {
    const int a = int(alpha * cover + 0.5);
    return qRgba(qRed(rgb) * a / 255, qGreen(rgb) * a / 255, qBlue(rgb) * a / 255, a);
  };
  const QRgb solid = shade(1.0);
  uchar *bits = image.bits();
  const qsizetype stride = image.bytesPerLine();
  const auto pixel = [&](int r, int c) -> QRgb & { return reinterpret_cast<QRgb *>(bits + r * stride)[c]; };
  for (int c = 0; c < w; ++c) {
    const double a = std::max(left, c + 0.5 - half), b = std::min(left + width, c + 0.5 + half);
    if (a > b) continue;
    double yLo = std::min(yAt(a), yAt(b)), yHi = std::max(yAt(a), yAt(b));
    for (std::size_t i = static_cast<std::size_t>(std::ceil((a - left) / step)); i < n && left + double(i) * step < b; ++i) {
      yLo = std::min(yLo, ys[i]);
      yHi = std::max(yHi, ys[i]);
    }
    const double y0 = std::max(0.0, yLo - half), y1 = std::min(double(h), yHi + half);
    if (y1 <= y0) continue;
    const int r0 = int(y0), r1 = std::min(h - 1, int(std::ceil(y1)) - 1);
    if (r0 == r1) {
      pixel(r0, c) = shade(y1 - y0);
      continue;
    }
    pixel(r0, c) = shade(double(r0 + 1) - y0);
    for (int r = r0 + 1; r < r1; ++r) pixel(r, c) = solid;
    pixel(r1, c) = shade(y1 - double(r1));
  }
  return image;
}

void MiniSparkline::paint(QPainter &p, const QRectF &box, const std::vector<double> &values, style::Argb color) {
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

void LiquidationStripe::paint(QPainter &p, const QRectF &box, const std::vector<DerivativesLiquidationBin> &bins,
                              const std::optional<double> &refPrice) {
  if (bins.empty()) return;
  const double W = box.width(), H = box.height();
  double D = 0;
  for (const auto &b : bins) D = std::max(D, b.density);
  const std::size_t n = bins.size();
  for (std::size_t i = 0; i < n; ++i) {
    const double t = D > 0 ? std::clamp(bins[i].density / D, 0.0, 1.0) : 0.0;
    const double y = box.top() + (n == 1 ? H / 2 : static_cast<double>(i) / static_cast<double>(n - 1) * H);
    p.setPen(QPen(QColor::fromRgba(style::lerp(dp::kLiquidationCold, dp::kLiquidationHeat, t).value), 2));
    p.drawLine(QPointF(box.left(), y), QPointF(box.left() + W, y));
  }
  if (refPrice) {
    const double lo = bins.front().price, hi = bins.back().price;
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
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void DerivativesPanel::clear() { building_.clear(); }

void DerivativesPanel::addLine(const QString &text, int role, std::optional<style::Argb> dot, QString toolTip) {
  DerivativesPanelItem item;
  item.kind = DerivativesPanelItem::Kind::line;
  item.text = text;
  item.role = std::clamp(role, 0, 3);
  item.dot = dot;
  item.toolTip = std::move(toolTip);
  building_.push_back(std::move(item));
}

void DerivativesPanel::addBar(double fraction, style::Argb color, style::Argb track, int height) {
  DerivativesPanelItem item;
  item.kind = DerivativesPanelItem::Kind::bar;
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

void DerivativesPanel::finish() {
  if (building_ == items_) {
    building_.clear();
    return;
  }
  const int content = contentWidth(width() > 0 ? width() : kPreferredWidth);
  const std::vector<int> before = cachedWidth_ == content ? cachedHeights_ : rowHeights(items_, content);
  items_.swap(building_);
  // The rows that stayed keep their pictures; the others are drawn anew.
  rowImages_.resize(items_.size());
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (i >= building_.size() || !(building_[i] == items_[i])) rowImages_[i] = QImage();
  building_.clear();
  cachedHeights_ = rowHeights(items_, content);
  cachedWidth_ = content;
  if (cachedHeights_ != before) updateGeometry();
  ++repaintsAsked_;
  update();
}

int DerivativesPanel::contentWidth(int width) const { return std::max(1, width - 2 * kMarginX); }

std::vector<int> DerivativesPanel::rowHeights(const std::vector<DerivativesPanelItem> &items, int width) const {
  std::vector<int> heights;
  heights.reserve(items.size());
  for (const DerivativesPanelItem &item : items) {
    if (item.kind != DerivativesPanelItem::Kind::line) {
      heights.push_back(item.height);
      continue;
    }
    const QFontMetricsF &m = roleMetrics(item.role);
    const double indent = item.dot ? m.horizontalAdvance(dotPrefix()) : 0.0;
    const double available = std::max(1.0, width - indent);
    // Most lines fit on one line: measured once, wrapped only when wider.
    if (m.horizontalAdvance(item.text) <= available) {
      heights.push_back(static_cast<int>(std::ceil(m.height())));
    } else {
      const QRectF wrapped = m.boundingRect(QRectF(0, 0, available, 1e6), Qt::TextWordWrap, item.text);
      heights.push_back(static_cast<int>(std::ceil(wrapped.height())));
    }
  }
  return heights;
}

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
QSize DerivativesPanel::minimumSizeHint() const { return {160, heightForWidth(width() > 0 ? width() : kPreferredWidth)}; }

namespace {
// The margin a row's picture keeps around its box: the strokes' half widths
// and the glyphs' overhang, no more than half the spacing between rows.
constexpr int kRowPadX = 4;
constexpr int kRowPadY = kSpacing / 2;

void paintRow(QPainter &p, const QRectF &box, const DerivativesPanelItem &item) {
  switch (item.kind) {
    case DerivativesPanelItem::Kind::line: {
      const QFontMetricsF &m = roleMetrics(item.role);
      p.setFont(roleFont(item.role));
      QRectF textBox = box;
      if (item.dot) {
        p.setPen(QColor::fromRgba(item.dot->value));
        p.drawText(box, Qt::AlignLeft | Qt::AlignTop, dotPrefix());
        textBox.setLeft(box.left() + m.horizontalAdvance(dotPrefix()));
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

const QImage &DerivativesPanel::rowImage(std::size_t i, const QSizeF &size, qreal dpr) {
  QImage &image = rowImages_[i];
  if (!image.isNull()) return image;
  const QSizeF logical(size.width() + 2 * kRowPadX, size.height() + 2 * kRowPadY);
  image = QImage(QSize(int(std::ceil(logical.width() * dpr)), int(std::ceil(logical.height() * dpr))),
                 QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(dpr);
  // The card is opaque: a row drawn on its colour and copied looks as one
  // drawn on the card itself.
  image.fill(QColor::fromRgba(dp::kCard.value));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  paintRow(p, QRectF(QPointF(kRowPadX, kRowPadY), size), items_[i]);
  return image;
}

void DerivativesPanel::paintEvent(QPaintEvent *event) {
  // In the dashboard's scrolling column only part of a panel is in view:
  // rows outside the exposed area are not drawn.
  const QRectF exposed = QRectF(event->rect()).adjusted(0, -2, 0, 2);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgba(dp::kCard.value));
  p.drawRoundedRect(QRectF(rect()), kCardRadius, kCardRadius);
  const int content = contentWidth(width());
  if (cachedWidth_ != content) {
    cachedHeights_ = rowHeights(items_, content);
    cachedWidth_ = content;
  }
  // Pictures are copied pixel for pixel only where the painter neither
  // scales nor turns; elsewhere (a scaled grab) every row is drawn.
  const bool copyRows = p.deviceTransform().type() <= QTransform::TxTranslate;
  const qreal dpr = devicePixelRatioF();
  if (rowImagesWidth_ != content || rowImagesDpr_ != dpr || rowImages_.size() != items_.size()) {
    rowImages_.assign(items_.size(), QImage());
    rowImagesWidth_ = content;
    rowImagesDpr_ = dpr;
  }
  double y = kMarginY;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const QRectF box(kMarginX, y, content, cachedHeights_[i]);
    y += cachedHeights_[i] + kSpacing;
    if (box.bottom() < exposed.top() || box.top() > exposed.bottom()) continue;
    if (copyRows) {
      p.drawImage(box.topLeft() - QPointF(kRowPadX, kRowPadY), rowImage(i, box.size(), dpr));
    } else {
      paintRow(p, box, items_[i]);
    }
  }
}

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
    event->ignore();
    return true;
  }
  return QWidget::event(event);
}

QStringList DerivativesPanel::texts() const {
  QStringList out;
  for (const DerivativesPanelItem &item : items_)
    if (item.kind == DerivativesPanelItem::Kind::line) out << item.text;
  return out;
}

void ExchangeDominanceBar::setData(const std::vector<DerivativesExchangeSnapshot> &exchanges,
                                   const std::optional<QString> &mode) {
  clear();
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
  std::stable_sort(sorted.begin(), sorted.end(), [&](const auto &a, const auto &b) { return score(a) > score(b); });
  const DominanceTexts t = dominanceTexts(exchanges, mode);
  addLine(t.title, 1, std::nullopt,
          t.comparable ? QString()
                       : QStringLiteral("Liquidity share uses proxy top-of-book estimates unless all venues provide depth."));
  for (const DerivativesExchangeSnapshot &e : sorted) {
    const style::Argb color = exchangeColor(e.id);
    addLine(e.name + QStringLiteral(" \u2014 ") + formatFixed(score(e), 1), 2);
    addBar(score(e) / 100.0, color, color.withAlpha(0.15), 8);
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
  if (a.fundingWeighted) addLine(QStringLiteral("Weighted funding: ") + formatFraction(a.fundingWeighted, 4));
  if (a.fundingDivergence) addLine(QStringLiteral("Funding divergence: ") + formatFraction(a.fundingDivergence, 4));
  if (a.oiDivergence) addLine(QStringLiteral("OI divergence: ") + formatFraction(a.oiDivergence, 2));
  if (a.crowdedness) addLine(QStringLiteral("Crowdedness (funding + basis + OI): ") + formatFixed(a.crowdedness, 2));
  for (const DerivativesExchangeSnapshot &e : s.exchanges) {
    const style::Argb color = exchangeColor(e.id);
    addLine(e.name + QStringLiteral("  ") + formatFraction(e.fundingRate, 4), 2, color);
    addSparkline(exchangeSeries(history, e.id, [](const auto &x) { return x.fundingRate; }), color, 40);
    addLine(QStringLiteral("OI: ") + (e.openInterestUsd ? formatDerivativesCompact(*e.openInterestUsd) : QStringLiteral("--")), 2);
    addSparkline(exchangeSeries(history, e.id, [](const auto &x) { return x.openInterestUsd; }), color.withAlpha(0.7), 30);
    QString facts = QStringLiteral("Delta OI (USD): ") + formatSignedCompact(e.openInterestDeltaUsd);
    if (e.openInterestDeltaContracts)
      facts += QStringLiteral("  ·  Delta OI (contracts): ") + formatSignedCompact(e.openInterestDeltaContracts);
    facts += QStringLiteral("  ·  OI delta z(t): ") + formatZScore(e.oiDeltaZTs) + QStringLiteral("  ·  Funding z(x): ") +
             formatZScore(e.fundingZXs) + QStringLiteral("  ·  Basis z(x): ") + formatZScore(e.basisZXs);
    addLine(facts, 3);
  }
  finish();
}

void SpotPerpDivergencePanel::setData(const DerivativesSnapshot &s, const DerivativesHistory &history) {
  clear();
  addLine(QStringLiteral("Spot vs Perp Divergence"), 1);
  const bool spot = s.spotIndex.has_value();
  const std::optional<double> composite = s.aggregates.spotPerpDivergenceComposite;
  for (const DerivativesExchangeSnapshot &e : s.exchanges) {
    const style::Argb color = exchangeColor(e.id);
    addLine(e.name + QStringLiteral("  ") + formatFraction(e.basis, 3), 2, color);
    addSparkline(exchangeSeries(history, e.id, [](const auto &x) { return x.basis; }), color, 40);
    addLine(spot ? QStringLiteral("SPD: ") + formatFixed(e.spd, 2, {.empty = QStringLiteral("--")})
                 : QStringLiteral("SPD: Spot index unavailable"));
  }
  if (spot && composite) addLine(QStringLiteral("Composite SPD: ") + formatFixed(composite, 2));
  addLine(divergenceSignal(spot, composite), 2);
  finish();
}

void LiquidityPanel::setData(const DerivativesSnapshot &s, const std::optional<DerivativesMetadata> &m) {
  clear();
  addLine(liquidityTitle(s, m), 1);
  if (const QString note = liquidityNote(s, m); !note.isEmpty()) addLine(note, 3);
  const std::array<int, 3> bands =
      resolveLiquidityBands(m ? std::optional<std::vector<int>>(m->liquidityBandsBps) : std::nullopt);
  auto depthAt = [](const DerivativesExchangeSnapshot &e, int i) {
    if (!e.liquidity) return 0.0;
    return i == 0 ? e.liquidity->depth10bpsUsd : i == 1 ? e.liquidity->depth25bpsUsd : e.liquidity->depth50bpsUsd;
  };
  std::array<double, 3> largest{0, 0, 0};
  for (const auto &e : s.exchanges)
    for (int i = 0; i < 3; ++i) largest[std::size_t(i)] = std::max(largest[std::size_t(i)], depthAt(e, i));
  for (const DerivativesExchangeSnapshot &e : s.exchanges) {
    const style::Argb color = e.liquidityStale ? dp::kOtherExchange : exchangeColor(e.id);
    QString header = e.name;
    if (e.liquidityMode) {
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
  if (!l) {
    addLine(QStringLiteral("No liquidation data yet"), 3);
    finish();
    return;
  }
  addStripe(l->bins, l->refPrice);
  addLine(QStringLiteral("Liquidation Pressure (LPI)"), 2);
  addBar((1 + l->lpi) / 2, l->lpi >= 0 ? dp::kPressureUp : dp::kPressureDown, dp::kPressureTrack, 10);
  addLine(QStringLiteral("LPI mass: ") + formatPercent(l->lpiMass * 100, {.decimals = 1}));
  addLine(QStringLiteral("Nearest up: ") + formatFraction(l->nearestClusterUpPct, 2) + QStringLiteral("    Nearest down: ") +
          formatFraction(l->nearestClusterDownPct, 2));
  addLine(QStringLiteral("Top clusters"), 2);
  for (std::size_t i = 0; i < l->clusters.size() && i < 4; ++i) addLine(clusterLine(l->clusters[i]));
  finish();
}

}  // namespace tarvolo
