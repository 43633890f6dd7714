#include "features/derivatives/widgets/derivatives_panels.h"

#include "features/derivatives/widgets/derivatives_formats.h"
#include "style/derivatives_palette.h"
#include "widgets/charts/sparkline.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tarvolo {

namespace {
namespace dp = style::derivatives_palette;

QString cssOf(style::Argb c) { return QColor::fromRgba(c.value).name(QColor::HexArgb); }

// A bar filled to a fraction over a track.
class FractionBar : public QWidget {
 public:
  FractionBar(double fraction, style::Argb color, style::Argb track, int height, QWidget *parent)
      : QWidget(parent), fraction_(std::clamp(std::isfinite(fraction) ? fraction : 0.0, 0.0, 1.0)), color_(color), track_(track) {
    setFixedHeight(height);
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const double r = height() / 2.0;
    p.setBrush(QColor::fromRgba(track_.value));
    p.drawRoundedRect(rect(), r, r);
    p.setBrush(QColor::fromRgba(color_.value));
    p.drawRoundedRect(QRectF(0, 0, width() * fraction_, height()), r, r);
  }

 private:
  double fraction_;
  style::Argb color_, track_;
};
}  // namespace

MiniSparkline::MiniSparkline(std::vector<double> values, style::Argb color, int height, QWidget *parent)
    : QWidget(parent), values_(std::move(values)), color_(color) {
  setFixedHeight(height);
}

void MiniSparkline::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  paintValueLine(p, QRectF(rect()).adjusted(1, 1, -1, -1), values_, QColor::fromRgba(color_.value), 2);
}

LiquidationStripe::LiquidationStripe(std::vector<DerivativesLiquidationBin> bins, std::optional<double> refPrice, QWidget *parent)
    : QWidget(parent), bins_(std::move(bins)), refPrice_(refPrice) {
  setFixedHeight(160);
}

void LiquidationStripe::paintEvent(QPaintEvent *) {
  if (bins_.empty()) return;
  QPainter p(this);
  const double W = width(), H = height();
  double D = 0;
  for (const auto &b : bins_) D = std::max(D, b.density);
  const std::size_t n = bins_.size();
  for (std::size_t i = 0; i < n; ++i) {
    const double t = D > 0 ? std::clamp(bins_[i].density / D, 0.0, 1.0) : 0.0;
    const double y = n == 1 ? H / 2 : static_cast<double>(i) / static_cast<double>(n - 1) * H;
    p.setPen(QPen(QColor::fromRgba(style::lerp(dp::kLiquidationCold, dp::kLiquidationHeat, t).value), 2));
    p.drawLine(QPointF(0, y), QPointF(W, y));
  }
  if (refPrice_) {
    const double lo = bins_.front().price, hi = bins_.back().price;
    if (lo < hi) {
      const double t = std::clamp((*refPrice_ - lo) / (hi - lo), 0.0, 1.0);
      p.setPen(QPen(QColor::fromRgba(dp::kReferencePrice.value), 1.5));
      p.drawLine(QPointF(0, t * H), QPointF(W, t * H));
    }
  }
}

DerivativesPanel::DerivativesPanel(QWidget *parent) : QFrame(parent) {
  setObjectName(QStringLiteral("derivatives-panel"));
  setStyleSheet(QStringLiteral("#derivatives-panel { background: %1; border-radius: 14px; }").arg(cssOf(dp::kCard)));
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(16, 14, 16, 14);
  body_ = new QWidget(this);
  layout_ = new QVBoxLayout(body_);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(4);
  outer->addWidget(body_);
}

void DerivativesPanel::clear() {
  while (QLayoutItem *item = layout_->takeAt(0)) {
    if (QWidget *w = item->widget()) w->deleteLater();
    delete item;
  }
}

QWidget *DerivativesPanel::addLine(const QString &text, int role) {
  auto *label = new QLabel(text, body_);
  label->setObjectName(QStringLiteral("derivatives-text"));
  label->setWordWrap(true);
  static const char *const kStyles[] = {"font-size: 12px;", "font-size: 15px; font-weight: 600;",
                                        "font-size: 13px; font-weight: 500;", "font-size: 12px;"};
  label->setStyleSheet(QStringLiteral("color: %1; %2").arg(cssOf(role == 3 ? dp::kHint : dp::kText), QLatin1String(kStyles[role])));
  layout_->addWidget(label);
  return label;
}

void DerivativesPanel::addBar(double fraction, style::Argb color, style::Argb track, int height) {
  layout_->addWidget(new FractionBar(fraction, color, track, height, body_));
}

void DerivativesPanel::addWidget(QWidget *widget) {
  widget->setParent(body_);
  layout_->addWidget(widget);
}

QStringList DerivativesPanel::texts() const {
  QStringList out;
  for (int i = 0; i < layout_->count(); ++i)
    if (auto *label = qobject_cast<QLabel *>(layout_->itemAt(i)->widget())) out << label->text();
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
    return;
  }
  std::vector<DerivativesExchangeSnapshot> sorted = exchanges;
  auto score = [](const DerivativesExchangeSnapshot &e) { return e.dominance ? e.dominance->dominanceScore : 0.0; };
  std::stable_sort(sorted.begin(), sorted.end(), [&](const auto &a, const auto &b) { return score(a) > score(b); });
  const DominanceTexts t = dominanceTexts(exchanges, mode);
  QWidget *title = addLine(t.title, 1);
  if (!t.comparable) title->setToolTip(QStringLiteral("Liquidity share uses proxy top-of-book estimates unless all venues provide depth."));
  for (const DerivativesExchangeSnapshot &e : sorted) {
    const style::Argb color = exchangeColor(e.id);
    addLine(e.name + QStringLiteral(" \u2014 ") + QString::number(score(e), 'f', 1), 2);
    addBar(score(e) / 100.0, color, color.withAlpha(0.15), 8);
    addLine(QStringLiteral("OI share: ") + formatFraction(e.dominance ? e.dominance->oiShare : 0.0, 1));
    addLine(t.liquidityLabel + QStringLiteral(": ") + formatFraction(e.dominance ? e.dominance->liqShare : 0.0, 1) +
                (t.comparable ? QString() : QStringLiteral(" (not comparable)")),
            t.comparable ? 0 : 3);
  }
}

void FundingOiPanel::setData(const DerivativesSnapshot &s, const DerivativesHistory &history) {
  clear();
  addLine(QStringLiteral("Funding & Open Interest"), 1);
  const DerivativesAggregates &a = s.aggregates;
  if (a.fundingWeighted) addLine(QStringLiteral("Weighted funding: ") + formatFraction(a.fundingWeighted, 4));
  if (a.fundingDivergence) addLine(QStringLiteral("Funding divergence: ") + formatFraction(a.fundingDivergence, 4));
  if (a.oiDivergence) addLine(QStringLiteral("OI divergence: ") + formatFraction(a.oiDivergence, 2));
  if (a.crowdedness) addLine(QStringLiteral("Crowdedness (funding + basis + OI): ") + QString::number(*a.crowdedness, 'f', 2));
  for (const DerivativesExchangeSnapshot &e : s.exchanges) {
    const style::Argb color = exchangeColor(e.id);
    addLine(QStringLiteral("<span style='color:%1'>\u25cf</span> %2 &nbsp; %3")
                .arg(cssOf(color), e.name.toHtmlEscaped(), formatFraction(e.fundingRate, 4)),
            2);
    addWidget(new MiniSparkline(exchangeSeries(history, e.id, [](const auto &x) { return x.fundingRate; }), color, 40));
    addLine(QStringLiteral("OI: ") + (e.openInterestUsd ? formatDerivativesCompact(*e.openInterestUsd) : QStringLiteral("--")), 2);
    addWidget(new MiniSparkline(exchangeSeries(history, e.id, [](const auto &x) { return x.openInterestUsd; }),
                                color.withAlpha(0.7), 30));
    QString facts = QStringLiteral("Delta OI (USD): ") + formatSignedCompact(e.openInterestDeltaUsd);
    if (e.openInterestDeltaContracts)
      facts += QStringLiteral("  ·  Delta OI (contracts): ") + formatSignedCompact(e.openInterestDeltaContracts);
    facts += QStringLiteral("  ·  OI delta z(t): ") + formatZScore(e.oiDeltaZTs) + QStringLiteral("  ·  Funding z(x): ") +
             formatZScore(e.fundingZXs) + QStringLiteral("  ·  Basis z(x): ") + formatZScore(e.basisZXs);
    addLine(facts, 3);
  }
}

void SpotPerpDivergencePanel::setData(const DerivativesSnapshot &s, const DerivativesHistory &history) {
  clear();
  addLine(QStringLiteral("Spot vs Perp Divergence"), 1);
  const bool spot = s.spotIndex.has_value();
  const std::optional<double> composite = s.aggregates.spotPerpDivergenceComposite;
  for (const DerivativesExchangeSnapshot &e : s.exchanges) {
    const style::Argb color = exchangeColor(e.id);
    addLine(QStringLiteral("<span style='color:%1'>\u25cf</span> %2 &nbsp; %3")
                .arg(cssOf(color), e.name.toHtmlEscaped(), formatFraction(e.basis, 3)),
            2);
    addWidget(new MiniSparkline(exchangeSeries(history, e.id, [](const auto &x) { return x.basis; }), color, 40));
    addLine(spot ? QStringLiteral("SPD: ") + (e.spd ? QString::number(*e.spd, 'f', 2) : QStringLiteral("--"))
                 : QStringLiteral("SPD: Spot index unavailable"));
  }
  if (spot && composite) addLine(QStringLiteral("Composite SPD: ") + QString::number(*composite, 'f', 2));
  addLine(divergenceSignal(spot, composite), 2);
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
      addLine(QString::number(bands[std::size_t(i)]) + QStringLiteral(" bps: ") + formatDerivativesCompact(depth));
      addBar(max > 0 ? depth / max : 0.0, bar, bar.withAlpha(bar.alpha() / 255.0 * 0.2), 8);
    }
    addLine(e.liquidityStale ? QStringLiteral("Imbalance: stale")
                             : QStringLiteral("Imbalance: ") +
                                   (e.liquidity ? QString::number(e.liquidity->imbalance, 'f', 2) : QStringLiteral("--")),
            2);
  }
}

void LiquidationPanel::setData(const std::optional<DerivativesLiquidation> &l, const std::optional<DerivativesCoverage> &coverage,
                               const std::optional<DerivativesMetadata> &m) {
  clear();
  addLine(QStringLiteral("Estimated Liquidation Zones"), 1);
  if (coverage && coverage->total > 0)
    addLine(QStringLiteral("Coverage: %1/%2 exchanges").arg(coverage->active).arg(coverage->total));
  addLine(QStringLiteral("Vol input: rolling return vol (window: ") + liquidationWindowText(m) + QLatin1Char(')'));
  addLine(QStringLiteral("Calibrated heuristic (k=") + liquidationKText(m) + QStringLiteral(", rolling-return vol)"));
  if (!l) {
    addLine(QStringLiteral("No liquidation data yet"), 3);
    return;
  }
  addWidget(new LiquidationStripe(l->bins, l->refPrice));
  addLine(QStringLiteral("Liquidation Pressure (LPI)"), 2);
  addBar((1 + l->lpi) / 2, l->lpi >= 0 ? dp::kPressureUp : dp::kPressureDown, dp::kPressureTrack, 10);
  addLine(QStringLiteral("LPI mass: ") + QString::number(l->lpiMass * 100, 'f', 1) + QLatin1Char('%'));
  addLine(QStringLiteral("Nearest up: ") + formatFraction(l->nearestClusterUpPct, 2) + QStringLiteral("    Nearest down: ") +
          formatFraction(l->nearestClusterDownPct, 2));
  addLine(QStringLiteral("Top clusters"), 2);
  for (std::size_t i = 0; i < l->clusters.size() && i < 4; ++i) addLine(clusterLine(l->clusters[i]));
}

}  // namespace tarvolo
