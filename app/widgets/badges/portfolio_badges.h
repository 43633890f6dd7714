#pragma once

#include "models/market/valuation_summary_model.h"
#include "style/style_types.h"
#include "widgets/badges/pill_badge.h"

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace tarvolo {

// The status pills of the portfolio, home and ETF screens: the text in the
// pill's colour on a fill of it at alpha 0.12 with a border at alpha 0.35.

// Blue for "ETF" (any case), amber for any other asset type.
style::Argb portfolioAssetColor(const QString &assetType);
// Green for "BUY" (any case), red for any other side.
style::Argb portfolioSideColor(const QString &side);
// The fill and border of a pill in `color`.
PillBadge::Colors portfolioPillColors(style::Argb color);

// The asset type upper-cased.
class PortfolioAssetBadge : public PillBadge {
  Q_OBJECT
 public:
  explicit PortfolioAssetBadge(const QString &assetType, QWidget *parent = nullptr);
};

// The normalised currency code ("USD" for none), in slate.
class PortfolioCurrencyBadge : public PillBadge {
  Q_OBJECT
 public:
  explicit PortfolioCurrencyBadge(const std::optional<QString> &currency, QWidget *parent = nullptr);
};

// The side upper-cased.
class PortfolioSideBadge : public PillBadge {
  Q_OBJECT
 public:
  explicit PortfolioSideBadge(const QString &side, QWidget *parent = nullptr);
};

// A pill drawn by a row painter: at `at` (its left end, or its right end when
// `alignRight`), the same look as the pill widgets. Gives the pill's box.
QRectF paintPortfolioPill(QPainter &p, QPointF at, const QString &text, style::Argb color, const QFont &font,
                          bool alignRight = false);
// The width a pill of `text` takes.
double portfolioPillWidth(const QString &text, const QFont &font);

}  // namespace tarvolo
