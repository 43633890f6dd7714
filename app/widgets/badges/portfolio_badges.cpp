/*
 * Supplies the portfolio pills in two forms: badge widgets that pass a label and colours to
 * PillBadge, and a painter function for rows that have no widget. Both tint the fill and border
 * from one colour at the same alphas, so a change to these in one place needs the same change in
 * the other. The row form has its own padding constants and doesn't read the chip style.
 */
#include "widgets/badges/portfolio_badges.h"

#include "style/portfolio_palette.h"
#include "utils/finance/currency_format.h"

#include <QFontMetricsF>
#include <QPainter>

namespace tarvolo {

namespace {

constexpr double kPortfolioPillPadX = 10;
constexpr double kPortfolioPillPadY = 3;

}  // namespace

// Trimming and upper-casing come before the comparison, so " etf " matches too; an empty type gets
// the colour for other assets.
style::Argb portfolioAssetColor(const QString &assetType) {
  return assetType.trimmed().toUpper() == QLatin1String("ETF") ? style::palette::kPortfolioEtf
                                                                 : style::palette::kPortfolioOtherAsset;
}

// Everything but BUY, an empty side included, takes the loss colour.
style::Argb portfolioSideColor(const QString &side) {
  return side.trimmed().toUpper() == QLatin1String("BUY") ? style::palette::kPortfolioGain : style::palette::kPortfolioLoss;
}

PillBadge::Colors portfolioPillColors(style::Argb color) {
  return {.color = color, .backgroundColor = color.withAlpha(0.12), .borderColor = color.withAlpha(0.35)};
}

PortfolioAssetBadge::PortfolioAssetBadge(const QString &assetType, QWidget *parent)
    : PillBadge(assetType.toUpper(), portfolioPillColors(portfolioAssetColor(assetType)), parent) {
  setObjectName(QStringLiteral("portfolio-asset-badge"));
}

PortfolioCurrencyBadge::PortfolioCurrencyBadge(const std::optional<QString> &currency, QWidget *parent)
    : PillBadge(normalizeCurrencyCode(currency), portfolioPillColors(style::palette::kPortfolioSlate), parent) {
  setObjectName(QStringLiteral("portfolio-currency-badge"));
}

PortfolioSideBadge::PortfolioSideBadge(const QString &side, QWidget *parent)
    : PillBadge(side.toUpper(), portfolioPillColors(portfolioSideColor(side)), parent) {
  setObjectName(QStringLiteral("portfolio-side-badge"));
}

// Shared with paintPortfolioPill, so a row that reserves this width with the same font gets
// exactly the width painted: a text advance of 30 takes 50.
double portfolioPillWidth(const QString &text, const QFont &font) {
  return QFontMetricsF(font).horizontalAdvance(text) + 2 * kPortfolioPillPadX;
}

QRectF paintPortfolioPill(QPainter &p, QPointF at, const QString &text, style::Argb color, const QFont &font,
                          bool alignRight) {
  const QFontMetricsF m(font);
  const QSizeF size(portfolioPillWidth(text, font), m.height() + 2 * kPortfolioPillPadY);
  // Right-aligned at x 200, a pill 50 wide starts at 150; the y coordinate is the top edge either
  // way.
  const QRectF r(alignRight ? QPointF(at.x() - size.width(), at.y()) : at, size);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(color.withAlpha(0.35).toQColor(), 1));
  p.setBrush(color.withAlpha(0.12).toQColor());
  // The 1-wide pen is centred on the outline, so the half-unit inset keeps the border inside the
  // returned box. A radius of half the height rounds the ends fully.
  p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), r.height() / 2, r.height() / 2);
  p.setFont(font);
  p.setPen(color.toQColor());
  p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, text);
  p.restore();
  return r;
}

}  // namespace tarvolo
